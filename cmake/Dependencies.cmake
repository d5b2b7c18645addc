# Third-party libraries, all from Debian packages (see scripts/packages.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
