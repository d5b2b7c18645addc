/*
 * Gives the shared globals their starting values, before launch sets the real width scale.
 */
#include "app/services/Globals.h"

float TO_SCALE_WIDTH = 1.0f;
float TO_SCALE_HEIGHT = 1.0f;
int g_modelNo = 1;
ZKLayer* g_modelToShow = nullptr;
