#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace engine {

/// Reference-counted base of every engine object. A new object has a count of 1; `autorelease`
/// hands that reference to the frame's pool, which releases it when the frame ends.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();  // destroys the object when the count reaches 0
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_referenceCount.load(std::memory_order_relaxed) & ~WATCHED; }

private:
    template <class T>
    friend class WeakRef;
    /// Shared with every weak reference to this object; set to false as its destruction begins.
    /// Few objects are ever watched, so the flags live in a table of their own rather than in
    /// every object: an object is its vtable pointer and its count, and a subclass's first
    /// members fill the rest of its 16 bytes.
    std::shared_ptr<bool> aliveFlag() const;
    void expireWeakRefs();

    /// The top bit of the count: the object has a flag in the table.
    static constexpr unsigned WATCHED = 1u << 31;
    mutable std::atomic<unsigned> m_referenceCount{1};
};

/// A pointer that does not keep its object alive and reads as null once the object is being
/// destroyed, whoever destroys it (the last release, a scope end, a delete). Not locked: take and
/// read it on the thread that destroys the object.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) { reset(p); }  // NOLINT: implicit on purpose

    void reset(T* p = nullptr) {
        m_ptr = p;
        m_alive = p ? static_cast<const Ref*>(p)->aliveFlag() : nullptr;
    }
    T* get() const { return m_alive && *m_alive ? m_ptr : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<bool> m_alive;
};

/// Member functions of reference-counted targets, kept as comparable values so that
/// "unschedule this function of this target" can find what was scheduled.
using ScheduleFn = void (Ref::*)(float);
using CallFn = void (Ref::*)();
class Node;
using CallNodeFn = void (Ref::*)(Node*);
using CallNodeDataFn = void (Ref::*)(Node*, void*);
using ObjectFn = void (Ref::*)(Ref*);

template <class T>
ScheduleFn scheduleFn(void (T::*fn)(float)) {
    return static_cast<ScheduleFn>(fn);
}
template <class T>
CallFn callFn(void (T::*fn)()) {
    return static_cast<CallFn>(fn);
}
template <class T>
CallNodeFn callNodeFn(void (T::*fn)(Node*)) {
    return static_cast<CallNodeFn>(fn);
}
template <class T>
CallNodeDataFn callNodeDataFn(void (T::*fn)(Node*, void*)) {
    return static_cast<CallNodeDataFn>(fn);
}
template <class T>
ObjectFn objectFn(void (T::*fn)(Ref*)) {
    return static_cast<ObjectFn>(fn);
}

template <class T>
inline void safeRetain(T* p) {
    if (p) p->retain();
}
template <class T>
inline void safeRelease(T* p) {
    if (p) p->release();
}

/// Replaces a retained pointer: retains the new object before releasing the old one.
template <class T>
inline void assignRetained(T*& slot, T* value) {
    if (slot == value) return;
    safeRetain(value);
    safeRelease(slot);
    slot = value;
}

/// The body of every factory: hands a new object (fresh from `new`) to the frame's pool and
/// returns it.
template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

/// The same after `init(object)`: a failing init destroys the object and the factory gives null.
template <class T, class Init>
T* autoreleased(T* object, Init&& init) {
    if (!std::forward<Init>(init)(object)) {
        object->release();
        return nullptr;
    }
    return autoreleased(object);
}

}  // namespace engine
