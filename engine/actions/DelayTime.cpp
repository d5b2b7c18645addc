#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* d = new DelayTime(duration);
    d->autorelease();
    return d;
}

}  // namespace engine
