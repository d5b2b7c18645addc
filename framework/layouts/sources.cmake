# Layouts read from property-list files.
set(FRAMEWORK_LAYOUTS_SOURCES
  layouts/ZKLayerPList.cpp
  layouts/ZKNodePList.cpp
  layouts/ZKSpritePList.cpp
)
