/*
 * Routes touch events through one path, dispatch(), which filters the touches, offers each to the
 * targeted handlers, then passes what was not swallowed to the standard ones. Callbacks may
 * register, remove or dispatch again, so while m_dispatchDepth is above zero, changes are queued
 * in m_pending, and finishDispatch() applies them in order once the outermost dispatch is over.
 * m_activeTouches records which touches are down and whether they were swallowed, and each
 * targeted handler records the touches it claimed. Both handler lists stay sorted by priority,
 * then registration order.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {
const char* const TAG = "TouchDispatcher";

// The cast goes sideways from the delegate interface to Ref, so it depends on the run-time type
// and fails for an object that does not derive from both. Callers give up on null, which keeps
// objects that cannot be retained out of the lists.
Ref* refOf(TouchDelegate* delegate, const char* operation) {
    if (!delegate) {
        log::warn(TAG, "%s: null delegate ignored", operation);
        return nullptr;
    }
    Ref* ref = dynamic_cast<Ref*>(delegate);
    if (!ref)
        log::error(TAG, "%s: delegate %p is not reference-counted, ignored", operation, (void*)delegate);
    return ref;
}
}  // namespace

TouchDispatcher::~TouchDispatcher() {
    removeAll();
    std::vector<Op> pending;
    pending.swap(m_pending);  // emptied before the releases, which may call back in
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    Ref* ref = refOf(delegate, "addTargetedDelegate");
    if (!ref) return;
    if (m_dispatchDepth > 0) {
        // The op holds its own reference, so the delegate stays alive until the addition is
        // carried out, even if its owner lets go of it during the dispatch.
        m_pending.push_back({OpType::AddTargeted, delegate, ref, priority, swallowsTouches});
        return;
    }
    add(Kind::Targeted, delegate, ref, priority, swallowsTouches);
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    Ref* ref = refOf(delegate, "addStandardDelegate");
    if (!ref) return;
    if (m_dispatchDepth > 0) {
        m_pending.push_back({OpType::AddStandard, delegate, ref, priority, false});
        return;
    }
    add(Kind::Standard, delegate, ref, priority, false);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    if (m_dispatchDepth > 0) {
        // The flag stops further calls at once, while the entry stays in place because the loops
        // in progress walk the lists by index. The queued op erases it later.
        markRemoved(delegate);
        m_pending.push_back({OpType::Remove, delegate, nullptr, 0, false});
        return;
    }
    remove(delegate);
}

void TouchDispatcher::removeAllDelegates() {
    if (m_dispatchDepth > 0) {
        for (Handler& h : m_targeted) h.removed = true;
        for (Handler& h : m_standard) h.removed = true;
        m_pending.push_back({OpType::RemoveAll, nullptr, nullptr, 0, false});
        return;
    }
    removeAll();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (!delegate) return;
    if (m_dispatchDepth > 0) {
        m_pending.push_back({OpType::SetPriority, delegate, nullptr, priority, false});
        return;
    }
    changePriority(priority, delegate, true);
}

bool TouchDispatcher::hasDelegate(TouchDelegate* delegate) const {
    if (!delegate) return false;
    // Entries flagged as removed still count here; replaying the queue corrects that. For a
    // registered delegate that is removed and added again during a dispatch, the value goes true,
    // false, true.
    bool registered = contains(m_targeted, delegate) || contains(m_standard, delegate);
    for (const Op& op : m_pending) {
        switch (op.type) {
            case OpType::AddTargeted:
            case OpType::AddStandard:
                if (op.delegate == delegate) registered = true;
                break;
            case OpType::Remove:
                if (op.delegate == delegate) registered = false;
                break;
            case OpType::RemoveAll:
                registered = false;
                break;
            case OpType::SetPriority:
                break;
        }
    }
    return registered;
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) { dispatch(Phase::Began, touches); }
void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) { dispatch(Phase::Moved, touches); }
void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) { dispatch(Phase::Ended, touches); }
void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) {
    dispatch(Phase::Cancelled, touches);
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<Touch*>& touches) {
    std::vector<Touch*> set = filterTouches(phase, touches);
    if (set.empty()) return;
    bool finishing = phase == Phase::Ended || phase == Phase::Cancelled;
    if (!m_dispatchEnabled) {
        // Nobody hears about these touches; a claim on one that ends now must not outlive it.
        if (finishing) forgetTouches(set);
        return;
    }
    // A callback may dispatch again and end one of these touches there.
    std::vector<RefPtr<Touch>> keepAlive(set.begin(), set.end());
    // Listed before a delegate is called, so that a nested move or end from a callback finds the
    // touch active and is not filtered out.
    if (phase == Phase::Began) {
        for (Touch* t : set) m_activeTouches.push_back({t, false});
    }

    // From here on, changes to the handler lists are queued. Nested dispatches raise the count
    // further, and only the outermost brings it back to zero.
    ++m_dispatchDepth;
    std::vector<Touch*> unswallowed;
    for (Touch* t : set) {
        bool swallowedNow = dispatchTargeted(phase, t);
        if (phase == Phase::Began && swallowedNow) {
            // Looked up again by pointer because a callback may have changed m_activeTouches. The
            // flag outlives this event, so later moves and the end are also kept from the standard
            // delegates.
            for (ActiveTouch& a : m_activeTouches)
                if (a.touch.get() == t) a.swallowed = true;
        }
        if (!isSwallowed(t)) unswallowed.push_back(t);
    }
    if (!unswallowed.empty()) dispatchStandard(phase, unswallowed);
    --m_dispatchDepth;

    if (finishing) forgetTouches(set);
    finishDispatch();
}

bool TouchDispatcher::dispatchTargeted(Phase phase, Touch* touch) {
    // The list keeps its shape during a dispatch (changes wait in m_pending), so indices stay valid.
    for (size_t i = 0; i < m_targeted.size(); ++i) {
        if (m_targeted[i].removed) continue;
        TouchDelegate* delegate = m_targeted[i].delegate;
        if (phase == Phase::Began) {
            if (!delegate->onTouchBegan(touch)) continue;
            // Fetched again after the callback, which may have asked for this delegate's removal.
            // In that case no claim is recorded, yet a swallowing handler still swallows the
            // touch.
            Handler& h = m_targeted[i];
            if (!h.removed) h.claimed.push_back(touch);
            if (h.swallows) return true;
            continue;
        }
        // Used only before the callback, which may change the claims through a nested dispatch.
        const std::vector<Touch*>& claimed = m_targeted[i].claimed;
        if (std::find(claimed.begin(), claimed.end(), touch) == claimed.end()) continue;
        switch (phase) {
            case Phase::Moved:
                delegate->onTouchMoved(touch);
                break;
            case Phase::Ended:
                delegate->onTouchEnded(touch);
                break;
            case Phase::Cancelled:
                delegate->onTouchCancelled(touch);
                break;
            case Phase::Began:
                break;
        }
    }
    // Swallowing is decided when a touch begins. Later phases also end here with false, and
    // dispatch() relies on the stored flag for them.
    return false;
}

void TouchDispatcher::dispatchStandard(Phase phase, const std::vector<Touch*>& touches) {
    for (size_t i = 0; i < m_standard.size(); ++i) {
        if (m_standard[i].removed) continue;
        TouchDelegate* delegate = m_standard[i].delegate;
        switch (phase) {
            case Phase::Began:
                delegate->onTouchesBegan(touches);
                break;
            case Phase::Moved:
                delegate->onTouchesMoved(touches);
                break;
            case Phase::Ended:
                delegate->onTouchesEnded(touches);
                break;
            case Phase::Cancelled:
                delegate->onTouchesCancelled(touches);
                break;
        }
    }
}

std::vector<Touch*> TouchDispatcher::filterTouches(Phase phase, const std::vector<Touch*>& touches) const {
    std::vector<Touch*> set;
    set.reserve(touches.size());
    for (Touch* t : touches) {
        // The result keeps the incoming order without nulls or repeats. With only B already down,
        // a begin of {A, null, A, B} yields {A}, and a move of the same list yields {B}.
        if (!t || std::find(set.begin(), set.end(), t) != set.end()) continue;
        bool active = isActive(t);
        if (phase == Phase::Began && active) {
            log::warn(TAG, "touch %d began again while down, ignored", t->getId());
            continue;
        }
        if (phase != Phase::Began && !active) continue;
        set.push_back(t);
    }
    return set;
}

void TouchDispatcher::forgetTouches(const std::vector<Touch*>& touches) {
    auto forget = [&touches](std::vector<Touch*>& claimed) {
        claimed.erase(std::remove_if(claimed.begin(), claimed.end(),
                                     [&touches](Touch* t) {
                                         return std::find(touches.begin(), touches.end(), t) != touches.end();
                                     }),
                      claimed.end());
    };
    for (Handler& h : m_targeted) forget(h.claimed);
    // Moved out first: releasing a touch may destroy it, and nothing may see a half-edited list.
    std::vector<ActiveTouch> gone;
    // Touches still down stay in front in their old order; the finished ones gather at the back,
    // are moved into gone and lose these references when it goes out of scope.
    auto it = std::stable_partition(
        m_activeTouches.begin(), m_activeTouches.end(), [&touches](const ActiveTouch& a) {
            return std::find(touches.begin(), touches.end(), a.touch.get()) == touches.end();
        });
    std::move(it, m_activeTouches.end(), std::back_inserter(gone));
    m_activeTouches.erase(it, m_activeTouches.end());
}

bool TouchDispatcher::isActive(const Touch* touch) const {
    return std::any_of(m_activeTouches.begin(), m_activeTouches.end(),
                       [touch](const ActiveTouch& a) { return a.touch.get() == touch; });
}

bool TouchDispatcher::isSwallowed(const Touch* touch) const {
    return std::any_of(m_activeTouches.begin(), m_activeTouches.end(),
                       [touch](const ActiveTouch& a) { return a.touch.get() == touch && a.swallowed; });
}

void TouchDispatcher::finishDispatch() {
    if (m_dispatchDepth > 0) return;
    // Ops run one by one: releasing a delegate may run code that registers or removes others.
    while (!m_pending.empty()) {
        // Taken off the queue before it runs, so if a release starts another dispatch, that one
        // carries on with the remaining ops and none runs twice. The depth is zero here, so
        // changes asked for meanwhile act at once.
        Op op = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        switch (op.type) {
            case OpType::AddTargeted:
                add(Kind::Targeted, op.delegate, std::move(op.ref), op.priority, op.swallows);
                break;
            case OpType::AddStandard:
                add(Kind::Standard, op.delegate, std::move(op.ref), op.priority, false);
                break;
            case OpType::Remove:
                remove(op.delegate);
                break;
            case OpType::RemoveAll:
                removeAll();
                break;
            case OpType::SetPriority:
                changePriority(op.priority, op.delegate, false);
                break;
        }
    }
}

void TouchDispatcher::add(Kind kind, TouchDelegate* delegate, RefPtr<Ref> ref, int priority, bool swallows) {
    std::vector<Handler>& list = handlers(kind);
    if (contains(list, delegate)) return;  // the registration already holds its own reference
    // The counter is shared by both lists and only grows, so a new entry has the highest order and
    // goes behind its equals in priority.
    insertSorted(list, Handler{delegate, std::move(ref), priority, m_nextOrder++, swallows, false, {}});
}

void TouchDispatcher::remove(TouchDelegate* delegate) {
    // Released only at the end: the last release may destroy the delegate, whose destructor may
    // call back in.
    std::vector<RefPtr<Ref>> released;
    for (std::vector<Handler>* list : {&m_targeted, &m_standard}) {
        auto it = std::remove_if(list->begin(), list->end(), [&](const Handler& h) {
            if (h.delegate != delegate) return false;
            // A copy of the reference, since the predicate sees a const handler. It keeps the
            // delegate alive while remove_if() overwrites the entry.
            released.push_back(h.ref);
            return true;
        });
        list->erase(it, list->end());
    }
}

void TouchDispatcher::removeAll() {
    std::vector<Handler> targeted, standard;
    // Emptied before the releases, which may call back in.
    targeted.swap(m_targeted);
    standard.swap(m_standard);
    targeted.clear();
    standard.clear();
}

void TouchDispatcher::changePriority(int priority, TouchDelegate* delegate, bool warnIfUnknown) {
    bool found = false;
    for (std::vector<Handler>* list : {&m_targeted, &m_standard}) {
        bool changed = false;
        for (Handler& h : *list) {
            if (h.delegate != delegate) continue;
            found = true;
            if (h.priority == priority) continue;
            h.priority = priority;
            changed = true;
        }
        // Sorted after the loop, as moving entries during it could skip some. The order value is
        // kept, so among equals the delegate takes its registration rank, not the last place.
        if (changed) sortHandlers(*list);
    }
    if (!found && warnIfUnknown)
        log::warn(TAG, "setPriority: delegate %p is not registered", (void*)delegate);
}

void TouchDispatcher::markRemoved(TouchDelegate* delegate) {
    for (Handler& h : m_targeted)
        if (h.delegate == delegate) h.removed = true;
    for (Handler& h : m_standard)
        if (h.delegate == delegate) h.removed = true;
}

bool TouchDispatcher::contains(const std::vector<Handler>& list, TouchDelegate* delegate) {
    return std::any_of(list.begin(), list.end(),
                       [delegate](const Handler& h) { return h.delegate == delegate; });
}

namespace {
// Priority decides first, then order, which is unique, so no two handlers tie and the unstable
// std::sort still gives one definite result. Handlers registered with priorities 0, -1, 0 are
// served second, first and third.
template <class H>
bool servedBefore(const H& a, const H& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
}
}  // namespace

void TouchDispatcher::insertSorted(std::vector<Handler>& list, Handler handler) {
    auto at = std::upper_bound(list.begin(), list.end(), handler, servedBefore<Handler>);
    list.insert(at, std::move(handler));
}

void TouchDispatcher::sortHandlers(std::vector<Handler>& list) {
    std::sort(list.begin(), list.end(), servedBefore<Handler>);
}

}  // namespace engine
