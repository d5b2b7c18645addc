#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() { expireWeakRefs(); }

const std::shared_ptr<bool>& Ref::aliveFlag() const {
    if (!m_alive) m_alive = std::make_shared<bool>(true);
    return m_alive;
}

void Ref::expireWeakRefs() {
    if (m_alive) *m_alive = false;
}

void Ref::retain() {
    assert(getReferenceCount() > 0);
    m_referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release() {
    assert(getReferenceCount() > 0);
    if (m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Before the subclasses' destructors run: a half-destroyed object is already gone to its
    // weak references.
    expireWeakRefs();
    delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

}  // namespace engine
