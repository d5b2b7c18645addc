# Layouts read from property-list files, and the preloader of JSON layouts and skeletons.
set(FRAMEWORK_LAYOUTS_SOURCES
  layouts/ZKLayerJsonPreload.cpp
  layouts/ZKLayerPList.cpp
  layouts/ZKNodePList.cpp
  layouts/ZKSpritePList.cpp
)
