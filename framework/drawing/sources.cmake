# The drawing kit: flood fill and alpha conversions on images in memory.
set(FRAMEWORK_DRAWING_SOURCES
  drawing/ZKGraphics.cpp
)
# The pens that stamp strokes into render textures.
list(APPEND FRAMEWORK_DRAWING_SOURCES
  drawing/ZKPen.cpp
  drawing/ZKPenDouble.cpp
)
# The finger-painting canvas.
list(APPEND FRAMEWORK_DRAWING_SOURCES
  drawing/ZKCanvas.cpp
)
