#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

namespace engine {

/// Hands touches to registered delegates. Used on the GL thread only.
///
/// Single-touch ("targeted") delegates are offered each new touch in ascending priority, equal
/// priorities in registration order. Every delegate that claims the touch gets its moves, end and
/// cancel; a swallowing claimer hides the touch from every delegate served after it. All-touches
/// ("standard") delegates then get the event's touches that were not swallowed.
///
/// Registrations, removals and priority changes asked for while a dispatch runs take effect when
/// it ends, except that a removed delegate is not called again from that moment on. Delegates are
/// retained while registered; a removed delegate loses the touches it claimed.
class TouchDispatcher {
public:
    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;
    ~TouchDispatcher();

    /// A delegate already registered in the same way is left as it is.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    /// Removes both kinds of registration.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    /// Changes every registration of the delegate.
    void setPriority(int priority, TouchDelegate* delegate);
    /// Registered, or about to be once the running dispatch ends.
    bool hasDelegate(TouchDelegate* delegate) const;

    /// While disabled, incoming events reach no delegate; touches that end meanwhile are forgotten.
    bool isDispatchEnabled() const { return m_dispatchEnabled; }
    void setDispatchEnabled(bool enabled) { m_dispatchEnabled = enabled; }

    /// Moves, ends and cancels of touches that did not begin through this dispatcher while it
    /// was enabled are ignored; so is a second begin of a touch that is still down.
    void touchesBegan(const std::vector<Touch*>& touches);
    void touchesMoved(const std::vector<Touch*>& touches);
    void touchesEnded(const std::vector<Touch*>& touches);
    void touchesCancelled(const std::vector<Touch*>& touches);
    void touchesBegan(Touch* touch) { touchesBegan(std::vector<Touch*>{touch}); }
    void touchesMoved(Touch* touch) { touchesMoved(std::vector<Touch*>{touch}); }
    void touchesEnded(Touch* touch) { touchesEnded(std::vector<Touch*>{touch}); }
    void touchesCancelled(Touch* touch) { touchesCancelled(std::vector<Touch*>{touch}); }

    bool isDispatching() const { return m_dispatchDepth > 0; }
    /// Touches that began and have not ended or been cancelled yet.
    size_t activeTouchCount() const { return m_activeTouches.size(); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    enum class Kind { Targeted, Standard };
    struct Handler {
        TouchDelegate* delegate;
        RefPtr<Ref> ref;
        int priority;
        uint64_t order;
        bool swallows;
        bool removed;  // removal asked for during a dispatch: skipped until it is carried out
        std::vector<Touch*> claimed;
    };
    enum class OpType { AddTargeted, AddStandard, Remove, RemoveAll, SetPriority };
    struct Op {
        OpType type;
        TouchDelegate* delegate;
        RefPtr<Ref> ref;  // null but for an addition
        int priority;
        bool swallows;
    };

    void dispatch(Phase phase, const std::vector<Touch*>& touches);
    bool dispatchTargeted(Phase phase, Touch* touch);  // true when a swallowing delegate claimed it
    void dispatchStandard(Phase phase, const std::vector<Touch*>& touches);
    std::vector<Touch*> filterTouches(Phase phase, const std::vector<Touch*>& touches) const;
    void forgetTouches(const std::vector<Touch*>& touches);
    bool isActive(const Touch* touch) const;
    bool isSwallowed(const Touch* touch) const;
    void finishDispatch();

    void add(Kind kind, TouchDelegate* delegate, RefPtr<Ref> ref, int priority, bool swallows);
    void remove(TouchDelegate* delegate);
    void removeAll();
    void changePriority(int priority, TouchDelegate* delegate, bool warnIfUnknown);
    void markRemoved(TouchDelegate* delegate);
    std::vector<Handler>& handlers(Kind kind) { return kind == Kind::Targeted ? m_targeted : m_standard; }
    static bool contains(const std::vector<Handler>& list, TouchDelegate* delegate);
    static void insertSorted(std::vector<Handler>& list, Handler handler);
    static void sortHandlers(std::vector<Handler>& list);

    std::vector<Handler> m_targeted;
    std::vector<Handler> m_standard;
    std::vector<Op> m_pending;
    struct ActiveTouch {
        RefPtr<Touch> touch;  // keeps the touch valid until its end or cancel has been handed out
        bool swallowed;
    };

    std::vector<ActiveTouch> m_activeTouches;
    uint64_t m_nextOrder = 0;
    int m_dispatchDepth = 0;
    bool m_dispatchEnabled = true;
};

}  // namespace engine
