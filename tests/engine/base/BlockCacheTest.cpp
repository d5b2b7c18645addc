/*
 * Checks the per-type block cache: blocks taken together must be aligned and must not overlap, and
 * blocks given back must be handed out again, also to another thread once the one that freed them
 * has ended.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/base/BlockCache.h"

using namespace engine;

namespace {

// Each test takes from a type of its own, so that none sees the blocks another left.
template <int N>
struct alignas(16) Block {
    // The alignment rounds sizeof up from 40 to 48, so the last byte tested below is number 47.
    char bytes[40];
};

}  // namespace

TEST(BlockCache, BlocksAreDistinctAlignedAndWholeAcrossSlabs) {
    using B = Block<0>;
    std::vector<void*> taken;
    for (int i = 0; i < 1000; ++i) {  // several slabs
        void* block = BlockCache<B>::take();
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(B), 0u);
        // Neighbouring blocks get different fill values, so an overlap shows up as a wrong first
        // or last byte.
        std::memset(block, i & 0xFF, sizeof(B));
        taken.push_back(block);
    }
    EXPECT_EQ(std::set<void*>(taken.begin(), taken.end()).size(), taken.size());
    for (size_t i = 0; i < taken.size(); ++i) {
        auto* bytes = static_cast<unsigned char*>(taken[i]);
        ASSERT_EQ(bytes[0], i & 0xFF) << "block " << i << " overlaps another";
        ASSERT_EQ(bytes[sizeof(B) - 1], i & 0xFF) << "block " << i << " overlaps another";
    }
    for (void* block : taken) BlockCache<B>::give(block);
}

TEST(BlockCache, FreedBlocksAreTakenAgainEvenAfterTheirThreadEnds) {
    if (!FROSTBUD_BLOCK_CACHE) GTEST_SKIP() << "the heap serves every block under AddressSanitizer";
    using B = Block<1>;
    void* block = BlockCache<B>::take();
    BlockCache<B>::give(block);
    // The block given back last is the first one taken again.
    EXPECT_EQ(BlockCache<B>::take(), block);
    BlockCache<B>::give(block);

    using C = Block<2>;
    std::set<void*> freedThere;
    // The thread is joined before this one takes any C, so its 300 freed blocks are exactly enough
    // for the 300 taken below.
    std::thread([&] {
        std::vector<void*> taken;
        for (int i = 0; i < 300; ++i) taken.push_back(BlockCache<C>::take());
        for (void* b : taken) BlockCache<C>::give(b);
        freedThere.insert(taken.begin(), taken.end());
    }).join();
    // This thread has none of its own yet: it starts on what the ended thread handed over.
    std::vector<void*> here;
    for (int i = 0; i < 300; ++i) here.push_back(BlockCache<C>::take());
    for (void* b : here) EXPECT_EQ(freedThere.count(b), 1u);
    for (void* b : here) BlockCache<C>::give(b);
}
