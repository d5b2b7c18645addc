/*
 * Checks reference counting, the autorelease pool, the owning RefPtr and the non-owning WeakRef.
 * The tests hand out objects that add to a counter when destroyed, so each step can assert how
 * many have died. A new object starts with one reference; autorelease leaves that reference to the
 * pool, which gives it up at the next drain. The pool is a single shared instance, so a test that
 * leaves objects in it would affect the sizes seen by later ones.
 */
#include <gtest/gtest.h>

#include <new>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"

using namespace engine;

namespace {
// Adds one to the caller's counter on destruction. The counter is not owned, so it must outlive
// the object, including any time the object spends waiting in the pool.
struct Tracked : Ref {
    explicit Tracked(int* deaths) : m_deaths(deaths) {}
    ~Tracked() override { ++*m_deaths; }
    int* m_deaths;
};
}  // namespace

TEST(Ref, AutoreleasedObjectLivesUntilTheDrainUnlessRetained) {
    int deaths = 0;
    auto* kept = new Tracked(&deaths);
    auto* dropped = new Tracked(&deaths);
    kept->autorelease();
    dropped->autorelease();
    // Raises the count to 2, so the drain takes it to 1 and the object lives on, while the other
    // object goes from 1 to 0.
    kept->retain();
    EXPECT_EQ(deaths, 0);
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, ObjectAutoreleasedDuringDrainWaitsForTheNextDrain) {
    int deaths = 0;
    struct Chain : Tracked {
        using Tracked::Tracked;
        // Runs inside the drain and puts a new object into the pool being emptied. The base
        // destructor then counts the first death, so the first drain ends with one death and one
        // object still pooled.
        ~Chain() override { (new Tracked(m_deaths))->autorelease(); }
    };
    (new Chain(&deaths))->autorelease();
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 1u);
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 2);
}

TEST(RefPtr, RetainsAndReleases) {
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    {
        RefPtr<Tracked> a(object);
        RefPtr<Tracked> b = a;
        // One reference from new and one for each of the two pointers; clearing b or leaving the
        // scope gives back only what the pointers took.
        EXPECT_EQ(object->getReferenceCount(), 3u);
        b = nullptr;
        EXPECT_EQ(object->getReferenceCount(), 2u);
    }
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, FactoryHelperDestroysWhatFailsToInitAndHandsTheRestToThePool) {
    for (bool initSucceeds : {false, true}) {
        int deaths = 0;
        // The size is compared with this baseline rather than with 0, so objects already in the
        // pool do not disturb the failing case.
        size_t pooled = AutoreleasePool::getInstance().size();
        Tracked* made = autoreleased(new Tracked(&deaths), [&](Tracked*) { return initSucceeds; });
        if (!initSucceeds) {
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(deaths, 1);
            EXPECT_EQ(AutoreleasePool::getInstance().size(), pooled);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(made->getReferenceCount(), 1u);
        EXPECT_TRUE(AutoreleasePool::getInstance().contains(made));
        AutoreleasePool::getInstance().drain();
        EXPECT_EQ(deaths, 1);
    }
}

TEST(RefPtr, AdoptTakesTheFirstReferenceAndAutoreleasedOutlivesThePointer) {
    int deaths = 0;
    Tracked* handedOut = nullptr;
    {
        auto adopted = RefPtr<Tracked>::adopt(new Tracked(&deaths));
        EXPECT_EQ(adopted->getReferenceCount(), 1u);
        // The pool gets a reference of its own, so the count goes from 1 to 2. Leaving the scope
        // drops the adopted one, and the drain drops the last.
        handedOut = autoreleased(adopted);
        EXPECT_EQ(handedOut, adopted.get());
        EXPECT_EQ(handedOut->getReferenceCount(), 2u);
    }
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(autoreleased(RefPtr<Tracked>()), nullptr);
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 1);
}

TEST(WeakRef, ReadsNullFromTheStartOfItsObjectsDestructionWithoutKeepingItAlive) {
    struct Watched : Tracked {
        Watched(int* deaths, Ref** seen) : Tracked(deaths), m_seen(seen) {}
        // This body runs before the members and bases are torn down, so self can still be read
        // here and must already give null.
        ~Watched() override { *m_seen = self.get(); }  // what a call-back from here would find
        WeakRef<Watched> self;
        Ref** m_seen;
    };
    int deaths = 0;
    Ref* seenInDestructor = nullptr;
    auto* released = new Watched(&deaths, &seenInDestructor);
    released->self = released;
    // Starts as non-null, so finding null later proves that the destructor ran and wrote it.
    seenInDestructor = released;
    WeakRef<Watched> weak = released;
    WeakRef<Ref> asBase = released;
    WeakRef<Watched> copy = weak;
    EXPECT_EQ(released->getReferenceCount(), 1u);
    EXPECT_EQ(weak.get(), released);
    EXPECT_EQ(asBase.get(), static_cast<Ref*>(released));
    // The count goes to 2 and back to 1. Only the release that ends the object may clear the weak
    // references, not any release.
    released->retain();
    released->release();
    EXPECT_EQ(copy.get(), released);
    (void)released->autorelease();
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(seenInDestructor, nullptr);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(asBase.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_FALSE(copy);

    // An object that is not released but goes with its scope or a delete.
    WeakRef<Tracked> scoped;
    {
        // This object is never released, so the weak reference must be cleared by destruction
        // itself and not by the count reaching zero.
        Tracked onStack(&deaths);
        scoped = &onStack;
        EXPECT_TRUE(scoped);
    }
    EXPECT_EQ(scoped.get(), nullptr);
    auto* deleted = new Tracked(&deaths);
    scoped = deleted;
    delete deleted;
    EXPECT_EQ(scoped.get(), nullptr);
    scoped.reset();
    EXPECT_EQ(scoped.get(), nullptr);
    EXPECT_EQ(deaths, 3);
}

TEST(WeakRef, AnObjectMadeWhereAWatchedOneWasDestroyedIsNotTakenForIt) {
    // Placement new in one buffer forces both objects to the same address. A weak reference that
    // compared addresses alone would take the second object for the first.
    alignas(Ref) unsigned char storage[sizeof(Ref)];
    Ref* first = new (storage) Ref();
    WeakRef<Ref> old = first;
    first->retain();
    EXPECT_EQ(first->getReferenceCount(), 2u) << "watching leaves the count alone";
    first->~Ref();
    Ref* second = new (storage) Ref();
    // The first object was destroyed with a count of 2; the second must start from 1 and inherit
    // nothing from the memory it reuses.
    EXPECT_EQ(second->getReferenceCount(), 1u);
    WeakRef<Ref> fresh = second;
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_EQ(fresh.get(), second);
    second->~Ref();
    EXPECT_EQ(fresh.get(), nullptr);
}
