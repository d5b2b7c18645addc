# The scroll widgets: the page-dot track bar.
set(FRAMEWORK_WIDGETS_SOURCES
  widgets/ZKTrackBar.cpp
)
