#pragma once

class ZKLayer;

/// The visible width of the screen in design points divided by 768, set once at launch. Scenes scale
/// their layouts, buttons and decorations by it.
extern float TO_SCALE_WIDTH;
/// Declared beside it; never changed or read.
extern float TO_SCALE_HEIGHT;
/// The snowman model the child picked, 1 to 4: the building scene reads "snow/model<N>/".
extern int g_modelNo;
/// The decorated snowman (the decoration scene's model layer) on its way between the decoration and
/// the show scene. Whoever stores it here out of a scene gives it one extra reference, which the
/// scene that adopts it gives back; from then on it is borrowed from that scene. Null: the next
/// decoration scene starts with a fresh snowman.
extern ZKLayer* g_modelToShow;
