# Layouts read from property-list files and from the UI editor's JSON files, and the preloader of
# JSON layouts and skeletons.
set(FRAMEWORK_LAYOUTS_SOURCES
  layouts/ZKJsonAnimation.cpp
  layouts/ZKLayerJson.cpp
  layouts/ZKLayerJsonDocument.cpp
  layouts/ZKLayerJsonPreload.cpp
  layouts/ZKLayerPList.cpp
  layouts/ZKNodePList.cpp
  layouts/ZKSpritePList.cpp
)
