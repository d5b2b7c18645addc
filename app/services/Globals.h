#pragma once

/// The visible width of the screen in design points divided by 768, set once at launch. Scenes scale
/// their layouts, buttons and decorations by it.
extern float TO_SCALE_WIDTH;
/// Declared beside it; never changed or read.
extern float TO_SCALE_HEIGHT;
/// The snowman model the child picked, 1 to 4: the building scene reads "snow/model<N>/".
extern int g_modelNo;
