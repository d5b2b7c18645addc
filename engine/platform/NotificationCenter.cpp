/*
 * Keeps a flat list of observers and calls the matching ones directly from postNotification(), in
 * the order they were added. Observers are shared pointers, so a post can work on its own snapshot
 * while handlers change the list. There is no lock, so calls must stay on one thread.
 */
#include "engine/platform/NotificationCenter.h"

#include <algorithm>

#include "engine/base/RefPtr.h"

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter instance;
    return instance;
}

void NotificationCenter::addObserver(Ref* target, ObjectFn selector, const std::string& name, Ref* sender) {
    // Target and name alone form the key: a second add with another selector or sender changes
    // nothing until the first is removed.
    if (!target || !selector || hasObserver(target, name)) return;
    m_observers.push_back(std::make_shared<Observer>(Observer{target, selector, name, sender}));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    auto it = std::find_if(m_observers.begin(), m_observers.end(),
                           [&](const auto& o) { return o->target == target && o->name == name; });
    if (it == m_observers.end()) return;
    (*it)->removed = true;
    // A running post may still hold this observer in its snapshot, so the flag set above is what
    // stops the call.
    m_observers.erase(it);
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int count = 0;
    for (auto& observer : m_observers) {
        if (observer->target != target) continue;
        observer->removed = true;
        ++count;
    }
    m_observers.erase(
        std::remove_if(m_observers.begin(), m_observers.end(), [](const auto& o) { return o->removed; }),
        m_observers.end());
    return count;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Observers are called from a snapshot; the removed flag keeps a removed one from being called.
    std::vector<std::shared_ptr<Observer>> receivers;
    // An observer without a sender matches whatever object is posted. Handlers are not called from
    // this loop, as a change to m_observers would invalidate its iterators.
    for (const auto& observer : m_observers)
        if (observer->name == name && (!observer->sender || observer->sender == object))
            receivers.push_back(observer);
    for (const auto& observer : receivers) {
        // Checked right before each call, since an earlier handler in this same post may have
        // removed this observer.
        if (observer->removed) continue;
        // Held for the call so that a target letting go of itself inside its handler survives it.
        RefPtr<Ref> target = observer->target;
        (target.get()->*(observer->selector))(object);
    }
}

bool NotificationCenter::hasObserver(const Ref* target, const std::string& name) const {
    return std::any_of(m_observers.begin(), m_observers.end(),
                       [&](const auto& o) { return o->target == target && o->name == name; });
}

}  // namespace engine
