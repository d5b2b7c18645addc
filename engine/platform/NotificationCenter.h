#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

/// Synchronous notifications by name, on the GL thread. Targets are not retained: a target
/// removes its observers before it goes away (its exit hook or destructor is the usual place).
/// Observers may add or remove observers, themselves included, while a notification is posted;
/// one removed during a post is not called afterwards, one added during a post waits for the next.
class NotificationCenter {
public:
    /// Posted by the engine when the application returns to the foreground with a new GL context.
    static constexpr const char* FOREGROUND = "engine.foreground";

    static NotificationCenter& getInstance();

    /// Calls `(target->*selector)(object)` for every post of `name`; with a sender, only for posts
    /// whose object is that sender. Adding the same target and name again is ignored.
    void addObserver(Ref* target, ObjectFn selector, const std::string& name, Ref* sender = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    /// Removes every observer of the target; returns how many there were.
    int removeAllObservers(Ref* target);
    void postNotification(const std::string& name, Ref* object = nullptr);

    bool hasObserver(const Ref* target, const std::string& name) const;
    size_t observerCount() const { return m_observers.size(); }

private:
    struct Observer {
        Ref* target;
        ObjectFn selector;
        std::string name;
        Ref* sender;
        bool removed = false;
    };

    std::vector<std::shared_ptr<Observer>> m_observers;
};

}  // namespace engine
