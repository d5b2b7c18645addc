/*
 * Keeps an ordered list of delegates and calls one member function on each when a key arrives.
 * While m_dispatchDepth is above zero, additions and removals are queued in m_pending instead of
 * touching the list, and the outermost dispatch applies them in the order they were asked for.
 * Releasing a delegate may run code that calls back in, so the private methods take entries out of
 * the containers before letting their references go.
 */
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

namespace engine {

namespace {
const char* const TAG = "KeypadDispatcher";
}

KeypadDispatcher::~KeypadDispatcher() {
    removeAll();
    std::vector<Op> pending;
    pending.swap(m_pending);  // emptied before the releases, which may call back in
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) {
        log::warn(TAG, "addDelegate: null delegate ignored");
        return;
    }
    // A cast across to a sibling base: KeypadDelegate is no Ref itself, so this gives null unless
    // the object's class also derives from Ref.
    Ref* ref = dynamic_cast<Ref*>(delegate);
    if (!ref) {
        log::error(TAG, "addDelegate: delegate %p is not reference-counted, ignored", (void*)delegate);
        return;
    }
    if (m_dispatchDepth > 0) {
        m_pending.push_back({OpType::Add, delegate, ref});
        return;
    }
    add(delegate, ref);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    if (m_dispatchDepth > 0) {
        // The mark stops the running loop from calling the delegate, while the entry stays in
        // place until the queued removal erases it.
        for (Entry& e : m_delegates)
            if (e.delegate == delegate) e.removed = true;
        // No reference is needed, since the pointer is only compared when the removal is applied.
        m_pending.push_back({OpType::Remove, delegate, nullptr});
        return;
    }
    remove(delegate);
}

void KeypadDispatcher::removeAllDelegates() {
    if (m_dispatchDepth > 0) {
        for (Entry& e : m_delegates) e.removed = true;
        m_pending.push_back({OpType::RemoveAll, nullptr, nullptr});
        return;
    }
    removeAll();
}

bool KeypadDispatcher::hasDelegate(KeypadDelegate* delegate) const {
    if (!delegate) return false;
    bool registered = contains(delegate);
    // Replays the queue over the present list, and the last operation that concerns the delegate
    // decides. A registered delegate with a removal and then an addition waiting is reported as
    // registered.
    for (const Op& op : m_pending) {
        if (op.type == OpType::RemoveAll)
            registered = false;
        else if (op.delegate == delegate)
            registered = op.type == OpType::Add;
    }
    return registered;
}

void KeypadDispatcher::dispatchBack() { dispatch(&KeypadDelegate::keyBackClicked); }

void KeypadDispatcher::dispatchMenu() { dispatch(&KeypadDelegate::keyMenuClicked); }

void KeypadDispatcher::dispatch(void (KeypadDelegate::*key)()) {
    ++m_dispatchDepth;
    // The list keeps its shape while dispatching (changes wait in m_pending), so indices stay valid.
    for (size_t i = 0; i < m_delegates.size(); ++i) {
        if (m_delegates[i].removed) continue;
        (m_delegates[i].delegate->*key)();
    }
    // A delegate may start another dispatch from its callback. Only the outermost one goes on to
    // change the list, as the outer loops still hold indices into it.
    if (--m_dispatchDepth > 0) return;
    while (!m_pending.empty()) {
        Op op = std::move(m_pending.front());
        // Taken off the queue before it is applied: a release may call back in and start a
        // dispatch, which would drain this same queue and must not meet the operation twice.
        m_pending.erase(m_pending.begin());
        switch (op.type) {
            case OpType::Add:
                add(op.delegate, std::move(op.ref));
                break;
            case OpType::Remove:
                remove(op.delegate);
                break;
            case OpType::RemoveAll:
                removeAll();
                break;
        }
    }
}

void KeypadDispatcher::add(KeypadDelegate* delegate, RefPtr<Ref> ref) {
    // Entries marked as removed count here too. A delegate removed and added again in one dispatch
    // has lost its old entry by this point, so it joins at the end.
    if (contains(delegate)) return;  // the registration already holds its own reference
    m_delegates.push_back({delegate, std::move(ref), false});
}

void KeypadDispatcher::remove(KeypadDelegate* delegate) {
    auto it = std::find_if(m_delegates.begin(), m_delegates.end(),
                           [delegate](const Entry& e) { return e.delegate == delegate; });
    if (it == m_delegates.end()) return;
    // Released after the erase: the delegate's destructor may call back in.
    RefPtr<Ref> ref = std::move(it->ref);
    m_delegates.erase(it);
}

void KeypadDispatcher::removeAll() {
    std::vector<Entry> entries;
    entries.swap(m_delegates);  // emptied before the releases, which may call back in
}

bool KeypadDispatcher::contains(KeypadDelegate* delegate) const {
    return std::any_of(m_delegates.begin(), m_delegates.end(),
                       [delegate](const Entry& e) { return e.delegate == delegate; });
}

}  // namespace engine
