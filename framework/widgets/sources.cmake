# The scroll widgets: the page-dot track bar and the wheel.
set(FRAMEWORK_WIDGETS_SOURCES
  widgets/ZKTrackBar.cpp
  widgets/ZKWheelItem.cpp
  widgets/ZKWheelLayer.cpp
)
# The scroll lists and their items.
list(APPEND FRAMEWORK_WIDGETS_SOURCES
  widgets/ZKScrollItem.cpp
  widgets/ZKScrollLayer.cpp
  widgets/ZKHScrollLayer.cpp
  widgets/ZKVScrollLayer.cpp
)
