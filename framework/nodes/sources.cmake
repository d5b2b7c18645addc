# The interactive node classes: the touch behaviour, the sprite, layer and skeleton nodes, the
# frame-animation and tiled nodes, the skeleton data cache and the actions.
set(FRAMEWORK_NODES_SOURCES
  nodes/ZKActionDelayTimeRandom.cpp
  nodes/ZKActionHide.cpp
  nodes/ZKActionRemove.cpp
  nodes/ZKActionSetEnabled.cpp
  nodes/ZKActionSetUserTag.cpp
  nodes/ZKActionSetZOrder.cpp
  nodes/ZKActionShow.cpp
  nodes/ZKActionStopEffect.cpp
  nodes/ZKBase.cpp
  nodes/ZKButton.cpp
  nodes/ZKLayer.cpp
  nodes/ZKLayerTile.cpp
  nodes/ZKSkeletonAnimation.cpp
  nodes/ZKSkeletonDataCache.cpp
  nodes/ZKSprite.cpp
  nodes/ZKSpriteAni.cpp
  nodes/ZKSpriteBlendEquation.cpp
  nodes/ZKSpriteShader.cpp
  nodes/ZKSpriteShaderColorHSL.cpp
  nodes/ZKSpriteTile.cpp
)
