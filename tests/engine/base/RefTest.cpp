#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"

using namespace engine;

namespace {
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
        EXPECT_EQ(object->getReferenceCount(), 3u);
        b = nullptr;
        EXPECT_EQ(object->getReferenceCount(), 2u);
    }
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_EQ(deaths, 1);
}
