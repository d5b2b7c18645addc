/*
 * Bends the progress of an inner interval action before passing it on. Start and stop go straight
 * through to the inner action, and update gives it the curve's value, or exactly 1 from progress 1
 * on. The create functions return null for a null action.
 */
#pragma once

#include "engine/actions/Tween.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Action.h"

namespace engine {

/// Runs an interval action along an easing curve.
class ActionEase : public ActionInterval {
public:
    static ActionEase* create(ActionInterval* inner, Tween kind);
    /// The 1-D cubic Bézier ease over four control values.
    static ActionEase* createBezier(ActionInterval* inner, float p0, float p1, float p2, float p3);
    // A period of 0 or less makes tween fall back to 0.3.
    static ActionEase* createElastic(ActionInterval* inner, Tween kind, float period);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }
    Tween getTween() const { return m_kind; }

private:
    ActionEase(ActionInterval* inner, Tween kind);
    RefPtr<ActionInterval> m_inner;
    Tween m_kind;
    // Holds the four control values for CubicBezier, or the period in the first entry for the
    // elastic kinds.
    float m_params[4] = {0, 0, 0, 0};
};

inline ActionEase* easeBackOut(ActionInterval* a) { return ActionEase::create(a, Tween::BackOut); }
inline ActionEase* easeBackIn(ActionInterval* a) { return ActionEase::create(a, Tween::BackIn); }
inline ActionEase* easeSineIn(ActionInterval* a) { return ActionEase::create(a, Tween::SineIn); }
inline ActionEase* easeSineOut(ActionInterval* a) { return ActionEase::create(a, Tween::SineOut); }

}  // namespace engine
