# The ZKUtils helpers and the bridge to the application shell.
set(FRAMEWORK_UTILS_SOURCES
  utils/ZKAlbumFiles.cpp
  utils/ZKShell.cpp
  utils/ZKUtilsBase64.cpp
  utils/ZKUtilsBezier.cpp
  utils/ZKUtilsBridge.cpp
  utils/ZKUtilsCapture.cpp
  utils/ZKUtilsGeneral.cpp
  utils/ZKUtilsGeometry.cpp
  utils/ZKUtilsSound.cpp
  utils/ZKUtilsTimer.cpp
)
