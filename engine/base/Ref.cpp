/*
 * Counts references and tells weak references when their object dies. The weak references to an
 * object share one bool, kept in a locked table keyed by address, and the count's top bit says
 * whether the table has an entry. An object nobody watched is thus destroyed without touching the
 * lock.
 */
#include "engine/base/Ref.h"

#include <cassert>
#include <mutex>
#include <unordered_map>

#include "engine/base/AutoreleasePool.h"

namespace engine {
namespace {
struct AliveFlags {
    std::mutex mutex;
    std::unordered_map<const Ref*, std::shared_ptr<bool>> byObject;
};

// Never destroyed: objects may outlive the end of static destruction.
AliveFlags& aliveFlags() {
    static AliveFlags* flags = new AliveFlags();
    return *flags;
}
}  // namespace

Ref::~Ref() { expireWeakRefs(); }

std::shared_ptr<bool> Ref::aliveFlag() const {
    AliveFlags& flags = aliveFlags();
    std::lock_guard<std::mutex> lock(flags.mutex);
    std::shared_ptr<bool>& flag = flags.byObject[this];
    if (!flag) {
        flag = std::make_shared<bool>(true);
        m_referenceCount.fetch_or(WATCHED, std::memory_order_relaxed);
    }
    return flag;
}

void Ref::expireWeakRefs() {
    if (!(m_referenceCount.load(std::memory_order_relaxed) & WATCHED)) return;
    AliveFlags& flags = aliveFlags();
    std::lock_guard<std::mutex> lock(flags.mutex);
    auto it = flags.byObject.find(this);
    if (it != flags.byObject.end()) {
        *it->second = false;
        flags.byObject.erase(it);
    }
    // With the bit cleared, the second call, from ~Ref, returns early when release has already
    // done the work.
    m_referenceCount.fetch_and(~WATCHED, std::memory_order_relaxed);
}

void Ref::retain() {
    assert(getReferenceCount() > 0);
    m_referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release() {
    assert(getReferenceCount() > 0);
    // fetch_sub gives the value before the subtraction, so 1 means this was the last reference; a
    // watched object's 0x80000001 also masks to 1.
    if ((m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) & ~WATCHED) != 1) return;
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
