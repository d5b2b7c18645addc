# Debian packages each command needs. Sourced by ./run, ./test, ./bench and ./package.
# shellcheck shell=bash

BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libegl-dev libgles-dev libgl1-mesa-dri
  libsdl2-dev libsdl2-mixer-dev
  libpng-dev zlib1g-dev libjpeg62-turbo-dev libturbojpeg0-dev
  libfreetype-dev fonts-dejavu-core libcjson-dev libpugixml-dev
  libcairo2-dev libmp3lame-dev
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev glslang-tools
  clang libclang-rt-14-dev default-jdk-headless
)
BENCH_PACKAGES=(libbenchmark-dev libopencv-imgproc-dev libopencv-core-dev rapidjson-dev)
WINDOW_PACKAGES=(xvfb xauth xdotool imagemagick xfonts-base x11-utils)
# Making the Debian package (dpkg-shlibdeps finds its dependencies, file tells it the programs) and
# checking its desktop entry and metainfo.
PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils appstream)

# Installs whatever of the given packages is missing: with apt-get when running as root,
# otherwise prints the exact command to run and fails.
ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
