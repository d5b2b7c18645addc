/*
 * Tests the bridge's helpers that depend on time, chance or running actions: the millisecond
 * clock, click gates, random numbers, scene changes and Bézier curves read from a property list.
 * Time moves only when a test advances the manual clock or the host's frames, so durations are
 * exact and nothing waits. Click gates remember their last click by name, so each of their tests
 * builds its own world. The Bézier tests write a small plist, read it into arrays of actions, then
 * count those or run them on nodes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "tests/support/BridgeWorld.h"

using namespace engine;
using testing_host::BridgeWorld;

TEST(ZKUtilsTime, MillisecondFollowsTheEngineClock) {
    ManualClock clock(5'000);
    Clock::setCurrent(&clock);
    EXPECT_EQ(ZKUtils::millisecond(), 5'000);
    // The clock advances in seconds while the bridge reports milliseconds: 1.25 adds 1,250.
    clock.advance(1.25);
    EXPECT_EQ(ZKUtils::millisecond(), 6'250);
    // The clock is a local variable, so it must be uninstalled before the test returns and leaves
    // the engine with a dangling pointer.
    Clock::setCurrent(nullptr);
}

// A refused click does not restart the interval. The gate opened at 0 refuses 500 and 1000, yet
// passes at 1001, because the time still counts from 0. From there it counts anew: 1500 is 499 ms
// later, 2002 is 1,001.
TEST(ZKUtilsClickGate, OpensOnlyAfterMoreThanItsInterval) {
    BridgeWorld world;
    ManualClock& clock = world.host.clock();
    struct Step {
        double atMs;  // since the first click
        const char* gate;
        bool passes;
    };
    int64_t start = ZKUtils::millisecond();
    for (const auto& s : std::vector<Step>{{0, "x", true},
                                           {500, "x", false},
                                           {500, "y", true},  // another gate is independent
                                           {1000, "x", false},
                                           {1001, "x", true},
                                           {1500, "x", false},
                                           {2002, "x", true}}) {
        // Steps hold times since the start, so the clock moves by the difference to now, turned
        // into seconds.
        clock.advance((start + int64_t(s.atMs) - ZKUtils::millisecond()) / 1000.0);
        EXPECT_EQ(ZKUtils::canClick(s.gate, 1000), s.passes) << s.gate << " at " << s.atMs;
    }
}

// The form without a name uses the gate "_default_". The interval belongs to the call, not to the
// gate: the last call asks for just 100 ms and is still refused, as no time has passed since the
// click before it.
TEST(ZKUtilsClickGate, DefaultGateIsShared) {
    BridgeWorld world;
    EXPECT_TRUE(ZKUtils::canClick(3000));
    EXPECT_FALSE(ZKUtils::canClick("_default_", 3000));
    world.host.clock().advance(3.5);
    EXPECT_TRUE(ZKUtils::canClick("_default_", 3000));
    EXPECT_FALSE(ZKUtils::canClick(100));
}

// After the step back the time since the last click is negative, -1,800 s. A bare "elapsed >
// interval" test would refuse clicks until the clock had caught up again.
TEST(ZKUtilsClickGate, AClockSetBackDoesNotKeepTheGateShut) {
    BridgeWorld world;
    world.host.clock().advance(3600);
    EXPECT_TRUE(ZKUtils::canClick(100));
    world.host.clock().advance(-1800);  // the user sets the clock back half an hour
    EXPECT_TRUE(ZKUtils::canClick(100));
    EXPECT_FALSE(ZKUtils::canClick(100));  // and the gate works from the new time on
    world.host.clock().advance(0.2);
    EXPECT_TRUE(ZKUtils::canClick(100));
}

TEST(ZKUtilsRandom, StaysInRange) {
    ZKUtils::randomize();
    // An empty range has no valid result, so 0 is the agreed answer.
    EXPECT_EQ(ZKUtils::randomInt(0), 0);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int r = ZKUtils::randomInt(3);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 3);
        seen.insert(r);
    }
    // With 2,000 draws from three values, a fair generator practically cannot miss one, whatever
    // the seed.
    EXPECT_EQ(seen.size(), 3u);
    // A bound this close to the int limit would show an overflow as a negative result.
    for (int i = 0; i < 100; ++i) EXPECT_GE(ZKUtils::randomInt(1 << 30), 0);
}

TEST(ZKUtilsShowScene, ZeroIsDirectAnythingElseFades) {
    testing_host::TestHost host;
    Director& director = host.director();
    Scene* first = Scene::create();
    ZKUtils::showScene(first, 0);
    // A new scene takes over on a frame, not inside showScene, so one must run before the check.
    host.frame();
    EXPECT_EQ(director.getRunningScene(), first);

    Scene* second = Scene::create();
    ZKUtils::showScene(second, 0.5f);
    host.frame();
    // While fading, the running scene is the transition itself and `second` is only its incoming
    // scene. It takes over once 0.6 s have outlasted the 0.5 s fade.
    auto* fade = dynamic_cast<TransitionFade*>(director.getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_EQ(fade->getInScene(), second);
    host.advance(0.6);
    EXPECT_EQ(director.getRunningScene(), second);

    Scene* third = Scene::create();
    ZKUtils::showScene(TransitionFade::create(0.2f, third));
    host.advance(0.3);
    EXPECT_EQ(director.getRunningScene(), third);
    ZKUtils::showScene(static_cast<Scene*>(nullptr), 1);  // ignored
    host.frame();
    EXPECT_EQ(director.getRunningScene(), third);
}

// Supplies a folder for the plist and a host whose frames drive the actions.
class ZKUtilsBezierTest : public ::testing::Test {
protected:
    // Each entry of `points` is a record of an anchor and two handles, split by '|'. Each entry of
    // `curves` lists indices into those records, split by commas.
    std::string write(const std::string& points, const std::string& curves) {
        std::string path = m_temp / "path.plist";
        std::ofstream(path) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                            << "<key>points</key><array>" << points << "</array>"
                            << "<key>curves</key><array>" << curves << "</array></dict></plist>";
        return path;
    }
    testing_host::TempFolder m_temp;
    testing_host::TestHost m_host;
};

TEST_F(ZKUtilsBezierTest, CurvesBecomeAPlacementAndBezierMoves) {
    std::string file = write(
        "<string>{0,0}|{-1,-1}|{1,1}</string><string>{10,0}|{9,1}|{11,-1}</string>"
        "<string>{20,5}|{19,6}|{21,4}</string>",
        "<string>0,1,2</string><string>1,2</string>");
    // The RefPtr keeps the array alive across the frames run below. The time given is for one
    // move, not for the whole curve: "0,1,2" becomes a placement and two moves of 0.5 s each.
    RefPtr<Array> curves = ZKUtils::readBezierActionPlist(file.c_str(), 0.5f, false);
    ASSERT_EQ(curves->count(), 2u);
    auto* first = dynamic_cast<Array*>(curves->getObjectAtIndex(0));
    ASSERT_EQ(first->count(), 3u);
    EXPECT_NE(dynamic_cast<Place*>(first->getObjectAtIndex(0)), nullptr);
    auto* move = dynamic_cast<BezierTo*>(first->getObjectAtIndex(2));
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->getDuration(), 0.5f);

    // Run the first curve on a node: it is placed at record 0 and ends on record 2's anchor,
    // passing the handles of records 1 and 2 on the way.
    Node* node = Node::create();
    Scene* scene = Scene::create();
    scene->addChild(node);
    m_host.director().runWithScene(scene);
    m_host.frame();
    // This runs the move to record 1 alone, from the origin where a new node stands, so it ends at
    // that record's anchor, (10, 0).
    node->runAction(dynamic_cast<FiniteTimeAction*>(first->getObjectAtIndex(1)));
    m_host.advance(0.6);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(10, 0), 1e-3f));
}

TEST_F(ZKUtilsBezierTest, ClosedReplacesTheLastMoveWithTheWayBack) {
    std::string file = write("<string>{0,0}|{-1,-1}|{1,1}</string><string>{10,0}|{9,1}|{11,-1}</string>",
                             "<string>0,1</string>");
    RefPtr<Array> curves = ZKUtils::readBezierActionPlist(file.c_str(), 1, true);
    ASSERT_EQ(curves->count(), 1u);
    auto* actions = dynamic_cast<Array*>(curves->getObjectAtIndex(0));
    // The placement and one move: the way back takes the place of the move to record 1, so the
    // count stays at two.
    ASSERT_EQ(actions->count(), 2u);

    Node* node = Node::create();
    Scene* scene = Scene::create();
    scene->addChild(node);
    m_host.director().runWithScene(scene);
    m_host.frame();
    // The node is put away from the origin first; otherwise the final check would pass even if the
    // action moved nothing.
    node->setPosition(10, 0);
    node->runAction(dynamic_cast<FiniteTimeAction*>(actions->getObjectAtIndex(1)));
    m_host.advance(1.1);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(0, 0), 1e-3f));
}

TEST_F(ZKUtilsBezierTest, IndicesOutOfRangeAreSkippedWithALogLine) {
    std::string file = write("<string>{0,0}|{0,0}|{0,0}</string><string>{1,1}|{1,1}|{1,1}</string>",
                             "<string>0,0,1,7,-1</string><string>5,1</string><string></string>");
    Array* curves = ZKUtils::readBezierActionPlist(file.c_str(), 1, false);
    ASSERT_EQ(curves->count(), 1u);  // the curve starting at 5 is gone, the empty one has nothing
    auto* actions = dynamic_cast<Array*>(curves->getObjectAtIndex(0));
    EXPECT_EQ(actions->count(), 2u);  // placement at 0 and the move to 1; 0, 7 and -1 skipped
    // The three are 7, -1 and the start index 5. The fourth skipped entry is the repeated 0, which
    // is in range but would move the node nowhere.
    EXPECT_EQ(m_host.countLog("out of range"), 3u);
    EXPECT_EQ(m_host.countLog("skipped"), 4u);
}

// 1e39 does not fit a float and nan is no number, while -1e10 would fit and is refused all the
// same. Only the bad point reads as (0, 0); its record stays in the list, so later indices do not
// shift.
TEST_F(ZKUtilsBezierTest, PointsOutOfRangeReadAsTheOriginWithALogLine) {
    std::string file = write(
        "<string>{1e39,0}|{0,0}|{0,0}</string><string>{1,1}|{nan,1}|{1,1}</string>"
        "<string>{2,2}|{2,2}|{2,-1e10}</string><string>{3,3}|{3,3}|{3,3}</string>",
        "<string>0,1,2,3</string><string>3</string>");
    RefPtr<Array> curves = ZKUtils::readBezierActionPlist(file.c_str(), 1, false);
    ASSERT_EQ(curves->count(), 2u);
    EXPECT_EQ(m_host.countLog("is out of range, read as (0, 0)"), 3u);
    // The first curve starts at the origin; the second at record 3, which kept its index.
    Scene* scene = Scene::create();
    Node* first = Node::create();
    Node* second = Node::create();
    scene->addChild(first);
    scene->addChild(second);
    m_host.director().runWithScene(scene);
    m_host.frame();
    // Moved off the origin so that being placed at (0, 0) is visible.
    first->setPosition(50, 50);
    // Picks the first action of a curve, its placement, which is instant and so needs just one
    // frame.
    auto start = [&](size_t curve) {
        return dynamic_cast<FiniteTimeAction*>(
            dynamic_cast<Array*>(curves->getObjectAtIndex(curve))->getObjectAtIndex(0));
    };
    first->runAction(start(0));
    second->runAction(start(1));
    m_host.frame();
    EXPECT_EQ(first->getPosition(), Vec2(0, 0));
    EXPECT_EQ(second->getPosition(), Vec2(3, 3));
}

// A missing file and a null path both give an empty array instead of null, so callers can count
// without a check.
TEST_F(ZKUtilsBezierTest, MissingFileGivesNoCurves) {
    Array* curves = ZKUtils::readBezierActionPlist((m_temp / "none.plist").c_str(), 1, false);
    ASSERT_NE(curves, nullptr);
    EXPECT_EQ(curves->count(), 0u);
    EXPECT_EQ(ZKUtils::readBezierActionPlist(nullptr, 1, false)->count(), 0u);
}
