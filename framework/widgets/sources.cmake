# The scroll widgets: the scroll layers and their items, the page-dot track bar.
set(FRAMEWORK_WIDGETS_SOURCES
  widgets/ZKTrackBar.cpp
  widgets/ZKScrollItem.cpp
  widgets/ZKScrollLayer.cpp
  widgets/ZKHScrollLayer.cpp
  widgets/ZKVScrollLayer.cpp
)
