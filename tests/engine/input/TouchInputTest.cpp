/*
 * Drives a TouchInput with made-up pointer numbers and checks the ids, locations and reference
 * counts of its touches. Events run from the input through a real dispatcher to two probes, one
 * targeted and one standard. Both probes write to the same journal, so its order is the order of
 * the calls across the two delegates. Tests that need to look inside a call put a hook on the
 * targeted probe.
 */
#include "engine/input/TouchInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TouchProbe.h"
#include "engine/input/TouchDispatcher.h"

using namespace engine;
using engine::test::TouchProbe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The probes hold a reference to the journal, and the input is built on the dispatcher, so the
// members have to stay in this order.
struct Input : ::testing::Test {
    std::vector<std::string> journal;
    TouchDispatcher dispatcher;
    TouchInput input{dispatcher};
    RefPtr<TouchProbe> a = TouchProbe::make("a", journal), s = TouchProbe::make("s", journal);

    void SetUp() override {
        dispatcher.addTargetedDelegate(a.get(), 0, false);
        dispatcher.addStandardDelegate(s.get(), 0);
    }
    void begin(long device, Vec2 at = {}) { input.begin(device, at, at); }
    void end(long device, Vec2 at = {}) { input.end(device, at, at); }
    // Gives -1 for a pointer that has no touch, which cannot be mistaken for an id because ids
    // start at 0.
    int idOf(long device) const {
        Touch* t = input.findTouch(device);
        return t ? t->getId() : -1;
    }
};

// Pointers 100, 7 and -55 take ids 0, 1 and 2. Ending 7 frees 1 for pointer 9, ending 100 frees 0
// for pointer 3, and pointer 4 then gets 3 because 0 to 2 are taken. The survivors 9 and 4 keep 1
// and 3: ids never shift down.
TEST_F(Input, IdsAreTheSmallestFreeNumbers) {
    struct Step {
        char op;  // 'b' begin, 'e' end
        long device;
        int id;  // expected id of the new touch
    };
    const std::vector<Step> steps = {
        {'b', 100, 0},  {'b', 7, 1}, {'b', -55, 2}, {'e', 7, -1}, {'b', 9, 1},
        {'e', 100, -1}, {'b', 3, 0}, {'b', 4, 3},   {'e', 3, -1}, {'e', -55, -1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.op == 'b') {
            begin(step.device);
            EXPECT_EQ(idOf(step.device), step.id) << "step " << i;
        } else {
            end(step.device);
            EXPECT_EQ(input.findTouch(step.device), nullptr) << "step " << i;
        }
    }
    EXPECT_EQ(input.activeCount(), 2u);
    EXPECT_EQ(idOf(9), 1);
    EXPECT_EQ(idOf(4), 3);
}

TEST_F(Input, TouchKeepsStartAndPreviousLocations) {
    // The view points are twice the design points with y counted down from 2048, so y 20 pairs
    // with 2048 - 40 = 2008.
    input.begin(1, {10, 20}, {20, 2008});
    Touch* t = input.findTouch(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getStartLocation(), Vec2(10, 20));
    EXPECT_EQ(t->getPreviousLocation(), Vec2(10, 20));
    input.move(1, {15, 25}, {30, 1998});
    input.move(1, {30, 40}, {60, 1968});
    EXPECT_EQ(t->getLocation(), Vec2(30, 40));
    EXPECT_EQ(t->getPreviousLocation(), Vec2(15, 25));
    EXPECT_EQ(t->getStartLocation(), Vec2(10, 20));
    EXPECT_EQ(t->getLocationInView(), Vec2(60, 1968));
    EXPECT_EQ(t->getPreviousLocationInView(), Vec2(30, 1998));

    Vec2 endedAt, previousAtEnd;
    // The end carries a new location of its own, so the last move's (30, 40) becomes the previous
    // one. The values are copied inside the call because t may not outlive the end.
    a->m_hook = [&](const std::string& event, const std::vector<Touch*>& ts) {
        if (event != "ended") return;
        endedAt = ts[0]->getLocation();
        previousAtEnd = ts[0]->getPreviousLocation();
    };
    input.end(1, {31, 41}, {62, 1966});
    EXPECT_EQ(endedAt, Vec2(31, 41));
    EXPECT_EQ(previousAtEnd, Vec2(30, 40));
}

TEST_F(Input, PointersOfOneEventReachTheDelegatesAsOneSet) {
    input.begin({{1, {}, {}}, {2, {}, {}}, {1, {5, 5}, {5, 5}}});  // a repeated pointer counts once
    input.move({{2, {1, 1}, {1, 1}}, {42, {}, {}}});               // unknown pointers are skipped
    input.end({{1, {}, {}}, {2, {}, {}}});
    // Both pointers are already up, so this move and the end after it must add nothing to the
    // journal.
    input.move(1, {}, {});
    input.end(2, {}, {});
    EXPECT_THAT(journal, ElementsAre("a began 0", "a began 1", "s began 0,1", "a moved 1", "s moved 1",
                                     "a ended 0", "a ended 1", "s ended 0,1"));
    EXPECT_EQ(input.activeCount(), 0u);
    EXPECT_EQ(dispatcher.activeTouchCount(), 0u);
}

TEST_F(Input, PointerThatGoesDownAgainCancelsItsStaleTouch) {
    begin(1);
    // Holding the old touch keeps its address in use, so the comparison with the new touch below
    // cannot match by chance.
    RefPtr<Touch> stale = input.findTouch(1);
    begin(1, {3, 3});
    EXPECT_THAT(journal, ElementsAre("a began 0", "s began 0", "a cancelled 0", "s cancelled 0", "a began 0",
                                     "s began 0"));
    EXPECT_NE(input.findTouch(1), stale.get());
    EXPECT_EQ(input.activeCount(), 1u);
    // Only this test's reference is left, so the input and the dispatcher have both let go.
    EXPECT_EQ(stale->getReferenceCount(), 1u);
}

TEST_F(Input, CancelAllCancelsEveryActiveTouch) {
    begin(1);
    begin(2);
    journal.clear();
    input.cancelAll();
    EXPECT_THAT(journal, ElementsAre("a cancelled 0", "a cancelled 1", "s cancelled 0,1"));
    EXPECT_EQ(input.activeCount(), 0u);
    input.cancelAll();  // nothing left to cancel
    EXPECT_EQ(journal.size(), 3u);
    begin(5);
    EXPECT_EQ(idOf(5), 0);
}

TEST_F(Input, FingersAreTrackedWhileDispatchIsOff) {
    dispatcher.setDispatchEnabled(false);
    begin(1);
    EXPECT_EQ(input.activeCount(), 1u);
    EXPECT_EQ(idOf(1), 0);
    dispatcher.setDispatchEnabled(true);
    begin(2);
    EXPECT_EQ(idOf(2), 1);  // still distinct from the silent finger
    // The dispatcher never announced this finger's start, so neither its move nor its end may
    // reach the delegates.
    input.move(1, {4, 4}, {4, 4});
    end(1);
    end(2);
    EXPECT_THAT(journal, ElementsAre("a began 1", "s began 1", "a ended 1", "s ended 1"));
    EXPECT_EQ(input.activeCount(), 0u);
}

TEST_F(Input, IdIsNotReusedWhileItsEndIsBeingDispatched) {
    begin(1);
    RefPtr<Touch> first = input.findTouch(1);
    EXPECT_EQ(first->getReferenceCount(), 3u);  // ours, the input's and the dispatcher's
    int idDuringEnd = -1;
    a->m_hook = [&](const std::string& event, const std::vector<Touch*>& ts) {
        // The hook is still installed when pointer 2 ends; comparing with the first touch stops it
        // from starting another pointer then.
        if (event != "ended" || ts[0] != first.get()) return;
        begin(2);
        idDuringEnd = idOf(2);
    };
    end(1);
    // Id 0 still belongs to the touch whose end is being delivered, so the new pointer gets 1.
    EXPECT_EQ(idDuringEnd, 1);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    end(2);
    begin(3);
    EXPECT_EQ(idOf(3), 0);
}

TEST_F(Input, EventsForPointersThatAreNotDownAreIgnored) {
    input.move(8, {}, {});
    end(8);
    input.cancel(8, {}, {});
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(input.activeCount(), 0u);
}

}  // namespace
