#pragma once

#include <vector>

namespace engine {

class Touch;

/// Receives touches from the TouchDispatcher. Mixed into a class that also derives from Ref: the
/// dispatcher keeps the object alive while it is registered.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    /// Single-touch delivery: answer true to claim the touch and receive its moves, end or cancel.
    virtual bool onTouchBegan(Touch*) { return false; }
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}

    /// All-touches delivery: the touches of one event that no swallowing delegate has taken.
    virtual void onTouchesBegan(const std::vector<Touch*>&) {}
    virtual void onTouchesMoved(const std::vector<Touch*>&) {}
    virtual void onTouchesEnded(const std::vector<Touch*>&) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>&) {}
};

}  // namespace engine
