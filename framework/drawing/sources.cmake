# The drawing kit: flood fill and alpha conversions on images in memory.
set(FRAMEWORK_DRAWING_SOURCES
  drawing/ZKGraphics.cpp
)
