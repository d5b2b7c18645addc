#pragma once

/// The visible width of the screen in design points divided by 768, set once at launch. Scenes scale
/// their layouts, buttons and decorations by it.
extern float TO_SCALE_WIDTH;
/// Declared beside it; never changed or read.
extern float TO_SCALE_HEIGHT;
