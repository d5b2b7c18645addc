/*
 * Makes delays, intervals that add no update of their own.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

}  // namespace engine
