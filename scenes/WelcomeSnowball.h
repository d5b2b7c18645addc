#pragma once

class ZKSprite;

/// The snowball the home scene throws at its bird: a frame animation of its flight, impact and
/// splat, playing once. Apart from the scene's own source because the frame-animation and skeleton
/// headers each name an engine `Animation` of their own. Null when its first picture cannot be loaded.
ZKSprite* createWelcomeSnowball();
