#pragma once

#include <utility>

#include "engine/base/Ref.h"

namespace engine {

/// Owning smart pointer for reference-counted objects: retains what it holds.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    /// Takes over the reference a new object is born with, instead of adding one.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.m_ptr = p;
        return r;
    }
    RefPtr(T* p) : m_ptr(p) { safeRetain(m_ptr); }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& other) : m_ptr(other.m_ptr) { safeRetain(m_ptr); }
    RefPtr(RefPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    ~RefPtr() { safeRelease(m_ptr); }

    RefPtr& operator=(const RefPtr& other) {
        reset(other.m_ptr);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            safeRelease(m_ptr);
            m_ptr = std::exchange(other.m_ptr, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }

    void reset(T* p = nullptr) { assignRetained(m_ptr, p); }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const T* p) const { return m_ptr == p; }
    bool operator!=(const T* p) const { return m_ptr != p; }

private:
    T* m_ptr = nullptr;
};

/// A factory's hand-out of what a maker returned in a RefPtr: the frame's pool takes a reference
/// of its own, so the object outlives `p` until the frame ends.
template <class T>
T* autoreleased(const RefPtr<T>& p) {
    if (!p) return nullptr;
    p->retain();
    p->autorelease();
    return p.get();
}

}  // namespace engine
