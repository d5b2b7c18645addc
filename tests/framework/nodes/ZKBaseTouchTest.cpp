// The touch behaviour of ZKBase, driven by real touches through the engine's dispatcher.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "tests/support/SceneTest.h"

using namespace engine;
using testing_host::Recorder;

namespace {

// Fixture for touches sent through the host: the helpers build nodes that report to the shared
// recorder, and the tests compare its event names and counts. Callbacks are set before a node
// joins the scene, because entering the scene is when an interested node is registered for
// touches.
class ZKBaseTouch : public testing_host::SceneTest {
protected:
    /// A clickable box at (200, 200), 100 points square, in the running scene.
    ZKSprite* clickable(const Vec2& centre = Vec2(200, 200)) {
        ZKSprite* node = box(centre);
        node->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
        node->setOnTouchEnded(recorder.get(), zkFn(&Recorder::onTouchEnded));
        scene->addChild(node);
        return node;
    }

    /// A box that follows the finger, in the running scene.
    ZKSprite* movable(const Vec2& centre = Vec2(200, 200)) {
        // No click function is set, so this node reports moves and touch ends but never a click.
        ZKSprite* node = box(centre);
        node->setOnMoving(recorder.get(), zkFn(&Recorder::onMoving));
        node->setOnMoveEnded(recorder.get(), zkFn(&Recorder::onMoveEnded));
        node->setOnTouchEnded(recorder.get(), zkFn(&Recorder::onTouchEnded));
        scene->addChild(node);
        return node;
    }

    void tapAt(const Vec2& p) {
        // Down and up happen with no clock advance between them, so the time between two taps is
        // exactly what the test adds.
        host.touchDown(0, p);
        host.touchUp(0, p);
    }
};

TEST_F(ZKBaseTouch, SlideWithinFifteenPointsIsAClick) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;  // offsets from the touch-down point
        bool click;
    };
    const Vec2 start(200, 200);
    // The limit applies to each axis by itself and excludes 15: (14,-14) is almost 20 points away
    // in a straight line and still clicks. Where the finger lifts decides, so straying to 40 and
    // returning to 14 is a click.
    for (const Case& c : std::vector<Case>{
             {"14 right", {{7, 0}, {14, 0}}, true},
             {"15 right", {{7, 0}, {15, 0}}, false},
             {"14 down", {{0, -14}}, true},
             {"15 up", {{0, 15}}, false},
             {"14 both ways", {{14, -14}}, true},
             {"40 away and back to 14", {{20, 0}, {40, 0}, {14, 0}}, true},
             {"back within 15 and out again", {{40, 0}, {0, 0}, {-15, 0}}, false},
         }) {
        recorder->events.clear();
        ZKSprite* node = clickable();
        host.touchDown(0, start);
        for (const Vec2& m : c.moves) {
            host.frame();
            host.touchMove(0, start + m);
        }
        host.touchUp(0, start + c.moves.back());
        EXPECT_EQ(recorder->count("click"), c.click ? 1u : 0u) << c.name;
        EXPECT_EQ(recorder->count("touchEnded"), 1u) << c.name;
        // The flag keeps its verdict after the touch has ended and can still be read here.
        EXPECT_EQ(node->isMaybeClick(), c.click) << c.name;
        // The next case puts its own node on the same spot, so this one has to leave first.
        node->removeFromParent();
        host.frame();
    }
}

TEST_F(ZKBaseTouch, SecondClickWithinTheIntervalIsADoubleClick) {
    struct Case {
        const char* name;
        bool dblClickFunction;
        std::vector<double> gaps;  // seconds between the ends of consecutive taps
        std::vector<std::string> events;
    };
    // The limit is inclusive: 250 ms makes a double click, 251 ms makes two clicks. A double click
    // replaces the second click instead of following it, and a third tap is measured from the
    // second.
    for (const Case& c : std::vector<Case>{
             {"250 ms", true, {0.250}, {"click", "dblClick"}},
             {"251 ms", true, {0.251}, {"click", "click"}},
             {"no double-click function", false, {0.100}, {"click", "click"}},
             {"a third quick tap is a double click again",
              true,
              {0.100, 0.100},
              {"click", "dblClick", "dblClick"}},
         }) {
        recorder->events.clear();
        ZKSprite* node = box(Vec2(200, 200));
        node->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
        if (c.dblClickFunction) node->setOnDblClick(recorder.get(), zkFn(&Recorder::onDblClick));
        scene->addChild(node);
        tapAt(Vec2(200, 200));
        for (double gap : c.gaps) {
            // Moves the clock without running frames, so a gap of 0.251 is not rounded to a frame
            // length.
            host.clock().advance(gap);
            tapAt(Vec2(200, 200));
        }
        EXPECT_EQ(recorder->events, c.events) << c.name;
        node->removeFromParent();
        host.frame();
    }
}

TEST_F(ZKBaseTouch, MovableNodeThatIsNotClickableReportsAMoveEndWithoutMoving) {
    movable();
    tapAt(Vec2(200, 200));
    // The move end comes before the touch end, and it is reported even though the finger never
    // moved.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"moveEnded", "touchEnded"}));
}

TEST_F(ZKBaseTouch, DragFollowsTheFingerAndReportsEachStep) {
    ZKSprite* node = movable();
    // The finger travels (100,-50), which takes the node from (200,200) to (300,150). It starts 10
    // points off the centre on both axes, and that offset is kept instead of the node jumping
    // under the finger.
    host.drag(Vec2(190, 210), Vec2(290, 160), 5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 300);
    EXPECT_FLOAT_EQ(node->getPositionY(), 150);
    EXPECT_EQ(recorder->count("moving"), 5u);
    EXPECT_EQ(recorder->events.back(), "touchEnded");
    // -1 means that no touch holds the global lock.
    EXPECT_EQ(ZKBase::getGlobalMovingTouchId(), -1);
}

TEST_F(ZKBaseTouch, WillMoveToCanRewriteTheTargetOrRefuseTheStep) {
    ZKSprite* node = movable();
    node->setOnWillMoveTo(recorder.get(), zkFn(&Recorder::onWillMoveTo));

    // The recorder now overwrites x with 120 in each proposed move and leaves y to the finger.
    recorder->fixX = true;
    recorder->fixedX = 120;
    host.drag(Vec2(200, 200), Vec2(260, 280), 4);
    EXPECT_FLOAT_EQ(node->getPositionX(), 120);
    EXPECT_FLOAT_EQ(node->getPositionY(), 280);
    // The record proposed the finger's target before it was rewritten.
    ASSERT_EQ(recorder->moves.size(), 4u);
    EXPECT_FLOAT_EQ(recorder->moves.back().y, 280);
    // The offset is counted from the touch-down point, 280 - 200 = 80, and not from the previous
    // step, which would be 20.
    EXPECT_FLOAT_EQ(recorder->moves.back().worldOffsetY, 80);
    EXPECT_EQ(recorder->count("moving"), 4u);

    recorder->events.clear();
    recorder->fixX = false;
    // From here each step is refused: the node stays and no moving event comes, yet the end of the
    // gesture is still reported once.
    recorder->allowMove = false;
    // Starts at (120,280), where the first drag left the node, so that the finger hits it.
    host.drag(Vec2(120, 280), Vec2(150, 320), 3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 120);
    EXPECT_FLOAT_EQ(node->getPositionY(), 280);
    EXPECT_EQ(recorder->count("moving"), 0u);
    EXPECT_EQ(recorder->count("moveEnded"), 1u);
}

TEST_F(ZKBaseTouch, MoveAbleRectClampsTheDragTargets) {
    struct Case {
        const char* name;
        Rect rect;
        Vec2 to;  // where the finger ends; the node starts at (200, 200) under it
        Vec2 expected;
    };
    // The rectangle bounds the node's position, not its edges: x from 100 with width 300 allows
    // 100 to 400, so a finger at 500 leaves the node at 400. A width of 0 pins x at 150 while y
    // still ranges from 100 to 200, and an all-zero rectangle switches the limit off.
    for (const Case& c : std::vector<Case>{
             {"inside", {100, 100, 300, 300}, {250, 260}, {250, 260}},
             {"past the right and top", {100, 100, 300, 300}, {500, 600}, {400, 400}},
             {"past the left and bottom", {100, 100, 300, 300}, {20, 10}, {100, 100}},
             {"width 0 fixes x", {150, 100, 0, 100}, {300, 170}, {150, 170}},
             {"width 0 clamps y", {150, 100, 0, 100}, {300, 900}, {150, 200}},
             {"zero rect leaves the drag free", {0, 0, 0, 0}, {600, 900}, {600, 900}},
         }) {
        ZKSprite* node = movable();
        node->setCustomizeMoveAbleRect(c.rect);
        host.drag(Vec2(200, 200), c.to, 4);
        EXPECT_FLOAT_EQ(node->getPositionX(), c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(node->getPositionY(), c.expected.y) << c.name;
        node->removeFromParent();
        host.frame();
    }
}

TEST_F(ZKBaseTouch, RelativeMoveAddsTheFingerStepsToWhereTheNodeIs) {
    ZKSprite* node = movable();
    // In this mode the node takes the difference between successive finger points instead of a
    // target derived from the touch-down point.
    node->setRelativeMove(true);
    node->setMoveY(false);
    host.touchDown(0, Vec2(200, 200));
    host.touchMove(0, Vec2(220, 230));
    node->setPosition(500, 500);  // moved meanwhile by the game
    // This step is 30 to the right, so x goes from 500 to 530; an absolute drag would have pulled
    // the node back to 250. The 30 upwards are dropped because vertical movement is off.
    host.touchMove(0, Vec2(250, 260));
    host.touchUp(0, Vec2(250, 260));
    EXPECT_FLOAT_EQ(node->getPositionX(), 530);
    EXPECT_FLOAT_EQ(node->getPositionY(), 500);
}

TEST_F(ZKBaseTouch, ExclusiveTouchKeepsASecondFingerOffOtherNodes) {
    for (bool exclusive : {true, false}) {
        recorder->events.clear();
        ZKSprite* a = movable(Vec2(200, 200));
        ZKSprite* b = movable(Vec2(500, 200));
        b->setExclusiveTouch(exclusive);
        // The first finger takes the global lock through the other node, which is what an
        // exclusive node looks at when a second finger lands on it.
        host.touchDown(0, Vec2(200, 200));
        host.touchDown(1, Vec2(500, 200));
        host.touchMove(1, Vec2(560, 260));
        EXPECT_EQ(b->getPositionX(), exclusive ? 500 : 560) << exclusive;
        host.touchUp(1, Vec2(560, 260));
        host.touchUp(0, Vec2(200, 200));
        // A refused touch yields no end event either, so the exclusive case counts the first
        // node's alone.
        EXPECT_EQ(recorder->count("touchEnded"), exclusive ? 1u : 2u) << exclusive;
        EXPECT_EQ(ZKBase::getGlobalMovingTouchId(), -1) << exclusive;

        // Once the first finger has lifted, the other node can be grabbed again.
        const Vec2 at = b->getPosition();
        // Starts from the node's current place, since the non-exclusive one has been dragged to
        // (560,260). The drag adds one touch end in both cases.
        host.drag(at, at + Vec2(10, 0), 2);
        EXPECT_EQ(recorder->count("touchEnded"), exclusive ? 2u : 3u) << exclusive;
        a->removeFromParent();
        b->removeFromParent();
        host.frame();
    }
}

TEST_F(ZKBaseTouch, RefusedTouchesGoToTheNodesServedLater) {
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to a plain function pointer.
        void (*setUp)(ZKSprite* front, Node* holder);
        bool frontTakesIt;
    };
    // In the rectangle cases the last argument picks the coordinates. With true, the 10-point
    // corner misses a tap at the middle of the box; with false, world x and y from 190 to 210
    // contain the tap at (200,200).
    for (const Case& c : std::vector<Case>{
             {"enabled", [](ZKSprite*, Node*) {}, true},
             {"disabled", [](ZKSprite*f, Node*) { f->setEnabled(false); }, false},
             {"hidden parent", [](ZKSprite*, Node*h) { h->setVisible(false); }, false},
             {"hidden but invisible-touchable",
              [](ZKSprite*f, Node*) {
                  f->setVisible(false);
                  f->setInvisibleTouchAble(true);
              },
              true},
             {"outside the custom touch rect",
              [](ZKSprite*f, Node*) { f->setCustomizeTouchRect(Rect(0, 0, 10, 10), true); }, false},
             {"inside a custom world rect",
              [](ZKSprite*f, Node*) { f->setCustomizeTouchRect(Rect(190, 190, 20, 20), false); }, true},
         }) {
        auto* front = new Recorder();
        front->autorelease();
        Node* holder = Node::create();
        scene->addChild(holder);
        ZKSprite* f = box(Vec2(200, 200));
        // Lower numbers are served first, so this node is asked before the one behind it, which
        // has the default priority.
        f->setTouchPriority(-10);
        // A touch the front node accepts goes no further; without this both nodes would click and
        // the table could not tell who took it.
        f->setSwallowTouches(true);
        f->setOnClick(front, zkFn(&Recorder::onClick));
        holder->addChild(f);
        ZKSprite* back = clickable();
        // Applied once both nodes are in the scene, so the case also shows that these settings
        // work on a node already registered.
        c.setUp(f, holder);
        recorder->events.clear();
        tapAt(Vec2(200, 200));
        EXPECT_EQ(front->count("click"), c.frontTakesIt ? 1u : 0u) << c.name;
        EXPECT_EQ(recorder->count("click"), c.frontTakesIt ? 0u : 1u) << c.name;
        holder->removeFromParent();
        back->removeFromParent();
        host.frame();
    }
}

TEST_F(ZKBaseTouch, PinchScalesByTwiceTheDistanceChangeOverTheWindowWidth) {
    struct Case {
        const char* name;
        float scaleX, scaleY;
        float from, to;  // second finger's distance from the first
        float expectedX, expectedY;
    };
    // From scale 1, spreading the fingers by 100 points in a window 768 wide gives 1 + 200/768,
    // about 1.26.
    const float grow = 1 + 2 * 100 / 768.0f;
    // The limits of 0.5 and 2 apply to the size of each scale and leave its sign alone, so a
    // mirrored axis at -1.9 stops at -2 while the other axis grows freely.
    for (const Case& c : std::vector<Case>{
             {"100 to 200 points", 1, 1, 100, 200, grow, grow},
             {"clamped at the maximum", 1.9f, 1.9f, 100, 200, 2, 2},
             {"clamped keeping the sign", -1.9f, 1, 100, 200, -2, grow},
             {"clamped at the minimum", 0.55f, 0.55f, 300, 100, 0.5f, 0.5f},
         }) {
        ZKSprite* node = box(Vec2(200, 200));
        // Without a callback the node would not be registered on entering the scene; it also lets
        // the test see that no click follows.
        node->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
        node->setPinchScale(true);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        scene->addChild(node);
        recorder->events.clear();
        host.touchDown(0, Vec2(200, 200));
        // This finger lands outside the box and still joins the gesture, because the first finger
        // is already on the node.
        host.touchDown(1, Vec2(200 + c.from, 200));
        host.touchMove(1, Vec2(200 + c.from, 200));  // records the distance only
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scaleX) << c.name;
        host.touchMove(1, Vec2(200 + c.to, 200));
        EXPECT_NEAR(node->getScaleX(), c.expectedX, 1e-5) << c.name;
        EXPECT_NEAR(node->getScaleY(), c.expectedY, 1e-5) << c.name;
        host.touchUp(1, Vec2(200 + c.to, 200));
        host.touchUp(0, Vec2(200, 200));
        // A touch that a second finger joined is never a click.
        EXPECT_EQ(recorder->count("click"), 0u) << c.name;
        node->removeFromParent();
        host.frame();
    }
}

TEST_F(ZKBaseTouch, TwistFrom45To135DegreesTurnsTheNodeTo270) {
    ZKSprite* node = box(Vec2(200, 200));
    // Makes the node movable, so the missing moving events further down are due to the gesture and
    // not to a node that cannot be dragged.
    node->setOnMoving(recorder.get(), zkFn(&Recorder::onMoving));
    node->setTwoFingerRotate(true);
    scene->addChild(node);
    const Vec2 first(200, 200);
    // Gives the point 100 units from the first finger at an angle measured counter-clockwise from
    // the right.
    auto at = [&](double degrees) {
        double r = degrees * 3.14159265358979323846 / 180;
        return first + Vec2(static_cast<float>(100 * std::cos(r)), static_cast<float>(100 * std::sin(r)));
    };
    host.touchDown(0, first);
    host.touchDown(1, at(45));
    host.touchMove(1, at(45));  // distance
    host.touchMove(1, at(45));  // angle
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    host.touchMove(1, at(90));
    // Node rotation runs clockwise, so a counter-clockwise twist of 45 degrees lowers it, and the
    // result is kept positive: 0 - 45 becomes 315.
    EXPECT_NEAR(node->getRotation(), 315, 1e-3);
    host.touchMove(1, at(135));
    EXPECT_NEAR(node->getRotation(), 270, 1e-3);
    // The first finger does not drag while the gesture runs.
    host.touchMove(0, first + Vec2(50, 0));
    EXPECT_EQ(node->getPosition(), Vec2(200, 200));
    EXPECT_EQ(recorder->count("moving"), 0u);
    host.touchUp(1, at(135));
    host.touchUp(0, first + Vec2(50, 0));
}

// Hosts report one finger per move, so the gesture must follow the finger that began second and
// not whichever other finger moved last.
TEST_F(ZKBaseTouch, OnlyTheFingerThatBeganSecondPinchesOrTwists) {
    struct Step {
        char op;  // d down, m move, u up
        int finger;
        Vec2 point;
    };
    const Vec2 first(200, 200), second(300, 200), wider(400, 200), resting(600, 600);
    // Both points lie 100 times the square root of 2 from the first finger, at 45 and at 90
    // degrees, so moving between them changes the angle and not the distance.
    const Vec2 upRight = first + Vec2(100, 100), up = first + Vec2(0, 100 * std::sqrt(2.0f));
    const float grow = 1 + 2 * 100 / 768.0f;
    struct Case {
        const char* name;
        bool twist;
        std::vector<Step> steps;
        float scale, rotation;
    };
    // In the pinch cases the finger in charge goes from 100 to 200 points away, which gives the
    // same growth with or without a third finger. A finger already resting when the second lifts
    // does not inherit the role; one that begins afterwards does, and has to record its distance
    // first. Once the first finger lifts, the scale stays at 1.
    for (const Case& c : std::vector<Case>{
             {"a resting third finger that moves changes nothing",
              false,
              {{'d', 0, first},
               {'d', 1, second},
               {'m', 1, second},
               {'d', 2, resting},
               {'m', 2, resting + Vec2(2, 0)},
               {'m', 2, resting + Vec2(-150, 0)},
               {'m', 1, wider}},
              grow,
              0},
             {"a third finger lifting leaves the pinch to the second",
              false,
              {{'d', 0, first},
               {'d', 1, second},
               {'m', 1, second},
               {'d', 2, resting},
               {'u', 2, resting},
               {'m', 1, wider}},
              grow,
              0},
             {"after the second lifts, a finger that begins later takes its place",
              false,
              {{'d', 0, first},
               {'d', 1, second},
               {'m', 1, second},
               {'d', 2, resting},
               {'u', 1, second},
               {'m', 2, resting + Vec2(2, 0)},
               {'m', 2, resting + Vec2(100, 0)},
               {'d', 3, second},
               {'m', 3, second},
               {'m', 2, resting},
               {'m', 3, wider}},
              grow,
              0},
             {"after the first lifts, nothing pinches",
              false,
              {{'d', 0, first},
               {'d', 1, second},
               {'m', 1, second},
               {'d', 2, resting},
               {'u', 0, first},
               {'m', 1, wider},
               {'m', 2, resting + Vec2(2, 0)}},
              1,
              0},
             {"a resting third finger does not twist",
              true,
              {{'d', 0, first},
               {'d', 1, upRight},
               {'m', 1, upRight},
               {'m', 1, upRight},
               {'d', 2, resting},
               {'m', 2, resting + Vec2(2, 0)},
               {'m', 1, up},
               {'m', 2, resting + Vec2(-150, 40)}},
              1,
              315},
         }) {
        ZKSprite* node = box(first);
        node->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
        // One gesture is enabled per case, so a change in scale or rotation can be traced to it.
        node->setPinchScale(!c.twist);
        node->setTwoFingerRotate(c.twist);
        scene->addChild(node);
        recorder->events.clear();
        // Keeps the last point of each finger still down, since the step lists end with some of
        // them unlifted.
        std::map<int, Vec2> down;
        for (const Step& step : c.steps) {
            if (step.op == 'd') host.touchDown(step.finger, step.point);
            if (step.op == 'm') host.touchMove(step.finger, step.point);
            if (step.op == 'u') host.touchUp(step.finger, step.point);
            if (step.op == 'u') {
                down.erase(step.finger);
            } else {
                down[step.finger] = step.point;
            }
        }
        EXPECT_NEAR(node->getScaleX(), c.scale, 1e-5) << c.name;
        EXPECT_NEAR(node->getRotation(), c.rotation, 1e-3) << c.name;
        // Lifts the remaining fingers so that no touch carries over into the next case; the click
        // count is read after this, when the touches are complete.
        for (const auto& [finger, point] : down) host.touchUp(finger, point);
        EXPECT_EQ(recorder->count("click"), 0u) << c.name;
        node->removeFromParent();
        host.frame();
    }
}

TEST_F(ZKBaseTouch, ToggleSelectionMovesAcrossNodes) {
    ZKSprite* a = clickable(Vec2(200, 200));
    ZKSprite* b = clickable(Vec2(500, 200));
    for (ZKSprite* n : {a, b}) n->setToggleSelect(true);
    struct Step {
        Vec2 tap;
        bool aSelected, bSelected;
        ZKBase* lastSelected;
    };
    // Selecting one node deselects the other, so at most one is selected. Tapping the selected
    // node again clears it.
    for (const Step& s : std::vector<Step>{
             {{200, 200}, true, false, a},
             {{500, 200}, false, true, b},
             {{500, 200}, false, false, b},  // deselecting leaves the last selected node recorded
         }) {
        // A full second is beyond the 250 ms double-click interval, so each tap stands alone.
        host.clock().advance(1);
        tapAt(s.tap);
        EXPECT_EQ(a->getIsSelected(), s.aSelected) << s.tap.x;
        EXPECT_EQ(b->getIsSelected(), s.bSelected) << s.tap.x;
        EXPECT_EQ(ZKBase::getToggleSelectedObj(), s.lastSelected) << s.tap.x;
    }
    // The selected look is the pressed look, kept after the finger lifts.
    b->setIsSelected(true);
    EXPECT_EQ(b->getColor2(), Color3B(166, 166, 166));
    EXPECT_EQ(a->getColor2(), Color3B::white());
}

TEST_F(ZKBaseTouch, DestroyedSelectedNodeIsForgotten) {
    // The node never enters the scene, so this pointer and the pool are what keep it alive.
    RefPtr<ZKSprite> a = box(Vec2(200, 200));
    a->setToggleSelect(true);
    a->setIsSelected(true);
    ASSERT_EQ(ZKBase::getToggleSelectedObj(), a.get());
    a.reset();
    // Drains the pool, which held the last reference; the node is destroyed here and must clear
    // the global record that points to it.
    host.frame();
    EXPECT_EQ(ZKBase::getToggleSelectedObj(), nullptr);
}

TEST_F(ZKBaseTouch, CancelledTouchStillClicks) {
    ZKSprite* node = clickable();
    node->setOnTouchCancelled(recorder.get(), zkFn(&Recorder::onTouchCancelled));
    host.touchDown(0, Vec2(200, 200));
    host.cancelAllTouches();
    // The cancel is reported first and then treated like a normal lift: the finger had not moved,
    // so a click follows, and the touch end comes last.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"touchCancelled", "click", "touchEnded"}));
    EXPECT_EQ(host.countLog("touchCancelled: touch cancelled", "ZKUtils"), 1u);
    EXPECT_EQ(ZKBase::getGlobalMovingTouchId(), -1);
}

TEST_F(ZKBaseTouch, PressedLookDuringTheTouch) {
    ZKSprite* node = clickable();
    host.touchDown(0, Vec2(200, 200));
    EXPECT_EQ(node->getColor2(), Color3B(166, 166, 166));
    EXPECT_EQ(node->getOpacity2(), 200);
    // Sliding off the click tolerance gives the look up before the finger lifts.
    host.touchMove(0, Vec2(230, 200));
    EXPECT_EQ(node->getColor2(), Color3B::white());
    EXPECT_EQ(node->getOpacity2(), 255);
    host.touchUp(0, Vec2(230, 200));

    // Switches the pressed look off, so the second touch leaves the colour white.
    node->noClickMoveEffect();
    host.touchDown(0, Vec2(200, 200));
    EXPECT_EQ(node->getColor2(), Color3B::white());
    host.touchUp(0, Vec2(200, 200));
}

TEST_F(ZKBaseTouch, LeavingTheSceneMidTouchDropsTheTouchAndTheLock) {
    ZKSprite* node = clickable();
    // Removal drops the parent's reference; this one keeps the node usable for the second half of
    // the test.
    RefPtr<ZKSprite> keep = node;
    host.touchDown(0, Vec2(200, 200));
    ASSERT_NE(ZKBase::getGlobalMovingTouchId(), -1);
    node->removeFromParent();
    // The node gave up its touch when it left, so this lift reaches no callback, and the lock was
    // freed without waiting for it.
    host.touchUp(0, Vec2(200, 200));
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(ZKBase::getGlobalMovingTouchId(), -1);

    // Back in the scene it takes touches again.
    scene->addChild(node);
    tapAt(Vec2(200, 200));
    EXPECT_EQ(recorder->count("click"), 1u);
}

TEST_F(ZKBaseTouch, RegistrationIsIdempotent) {
    // Made clickable after entering the scene: it needs an explicit registration.
    ZKSprite* node = box(Vec2(200, 200));
    // With no callback set yet, the node enters without being registered.
    scene->addChild(node);
    node->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
    tapAt(Vec2(200, 200));
    EXPECT_EQ(recorder->count("click"), 0u);
    node->addTouchDelegate();
    // The second call must add nothing: a double registration would turn the next tap into two
    // clicks.
    node->addTouchDelegate();
    host.clock().advance(1);
    tapAt(Vec2(200, 200));
    EXPECT_EQ(recorder->count("click"), 1u);
    node->removeFromParent();
    // Leaving the scene undoes the registration in one go, even after two calls to add it.
    EXPECT_FALSE(host.director().getTouchDispatcher().hasDelegate(node));
}

TEST_F(ZKBaseTouch, NewTouchPriorityReordersARegisteredNode) {
    auto* other = new Recorder();
    other->autorelease();
    ZKSprite* first = box(Vec2(200, 200));
    first->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
    first->setSwallowTouches(true);
    scene->addChild(first);
    ZKSprite* second = box(Vec2(200, 200));
    second->setOnClick(other, zkFn(&Recorder::onClick));
    // Both nodes cover the same spot and both swallow, so a tap counts for whichever is served
    // first.
    second->setSwallowTouches(true);
    second->setTouchPriority(5);
    scene->addChild(second);
    tapAt(Vec2(200, 200));
    EXPECT_EQ(recorder->count("click"), 1u);
    EXPECT_EQ(other->count("click"), 0u);

    // Unlike the setter used before the node joined the scene, this call also moves the existing
    // registration: -5 now comes before the other node's default, and the next tap changes hands.
    second->setNewTouchPriority(-5);
    EXPECT_EQ(second->getTouchPriority(), -5);
    host.clock().advance(1);
    tapAt(Vec2(200, 200));
    EXPECT_EQ(other->count("click"), 1u);
    EXPECT_EQ(recorder->count("click"), 1u);
}

TEST_F(ZKBaseTouch, CopiedPropertiesCarryCallbacksOnlyWhenAsked) {
    ZKSprite* original = box(Vec2(200, 200));
    original->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
    original->setTouchPriority(-7);
    original->setUserTag(3.5f);
    original->setRotation(30);
    for (bool callbacks : {true, false}) {
        ZKSprite* copy = ZKSprite::create();
        ZKBase::copyProperties(original, copy, callbacks);
        EXPECT_EQ(copy->isClickAble(), callbacks);
        // The touch priority travels with the callbacks, so a copy made without them keeps the
        // default 0. User tag, rotation and position are copied either way.
        EXPECT_EQ(copy->getTouchPriority(), callbacks ? -7 : 0);
        EXPECT_EQ(copy->getCallbackTarget(), callbacks ? recorder.get() : nullptr);
        EXPECT_FLOAT_EQ(copy->getUserTag(), 3.5f);
        EXPECT_FLOAT_EQ(copy->getRotation(), 30);
        EXPECT_EQ(copy->getPosition(), Vec2(200, 200));
    }
}

TEST_F(ZKBaseTouch, SavedValuesComeBackAtOnceOrThroughActions) {
    ZKSprite* node = box(Vec2(100, 100));
    scene->addChild(node, 3);
    node->saveCurrentPosition();
    node->saveCurrentScale();
    node->saveCurrentRotate();
    node->saveCurrentZOrder();
    node->setPosition(400, 400);
    node->setScaleX(2);
    node->setRotation(90);
    node->setZOrder(9);
    // A duration of 0 restores on the spot; the 0.5 given for scale and rotation runs an action
    // instead, so those values are still the old ones until time passes.
    node->restoreSavedPosition(0);
    node->restoreSavedScale(0.5f);
    node->restoreSavedRotate(0.5f);
    node->restoreSavedZOrder();
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(node->getZOrder(), 3);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    // 0.6 s covers the half second of both actions.
    host.advance(0.6);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(node->getRotation(), 0);

    // The saved state is the current one, enabled, so restoring it undoes the disabling in
    // between.
    node->saveCurrentEnabled(false);
    node->setEnabled(false);
    node->restoreSavedEnabled(false);
    EXPECT_TRUE(node->isEnabled());
}

TEST_F(ZKBaseTouch, MoveInStartsHiddenAtTheOffsetAndMoveOutComesBackHidden) {
    ZKSprite* node = box(Vec2(100, 100));
    scene->addChild(node);
    // The node jumps at once to its home plus the offset, (100,100) + (0,300), and waits there
    // hidden. The two times add up to 0.7 s: after 0.1 it is still waiting, after 0.8 it has
    // arrived.
    node->runActionMoveIn(0.5f, Vec2(0, 300), 0.2f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(100, 400));
    host.advance(0.1);
    EXPECT_FALSE(node->isVisible());
    host.advance(0.7);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));

    // With no delay the node is already on its way at 0.3 s. Once the half second is over it is
    // hidden and put back at its home position, so a later move in can start from the right place.
    node->runActionMoveOut(0.5f, Vec2(-300, 0), 0);
    host.advance(0.3);
    EXPECT_TRUE(node->isVisible());
    EXPECT_LT(node->getPositionX(), 100);
    host.advance(0.4);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

}  // namespace
