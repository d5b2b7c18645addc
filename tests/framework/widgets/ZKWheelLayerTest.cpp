// ZKWheelLayer turned by real touches through the dispatcher on the manual clock: following the
// finger round (also across 0°), coming to rest between the first and the last spoke, flicks carried
// on and clamped, and a tapped item pushed out and turned to the top.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/MathConstants.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/widgets/ZKWheelLayer.h"
#include "tests/support/PictureTest.h"
#include "tests/support/Printers.h"

using namespace engine;

namespace {

const Vec2 CENTRE(384, 512);
const float SPOKE = 150;  // how far out each item sits on its spoke
const float STEP = 30;    // eight items: the last spoke is 210° from the first

/// What the wheel's own click callback and the release hear.
class WheelLog : public Ref {
public:
    std::vector<int> clicked;
    float rotationAtRelease = 0;
    float offsetX = 0;
    int64_t elapsed = 0;
    ZKWheelLayer* wheel = nullptr;
    void onClick(Node* node, void*) { clicked.push_back(node->getTag()); }
    void onMoveEnded(Node*, void* data) {
        auto* event = static_cast<ZKTouchEvent*>(data);
        rotationAtRelease = wheel->getCurrentRotate();
        offsetX = event->offsetX;
        elapsed = event->elapsed;
    }
};

class ZKWheelLayerTest : public testing_host::PictureTest {
protected:
    ZKWheelLayerTest() {
        FileUtils::getInstance().setSearchPaths({folder(), std::string(FROSTBUD_BINARY_DIR) + "/resources"});
        log = RefPtr<WheelLog>::adopt(new WheelLog());
        wheel = ZKWheelLayer::create();
        wheel->setPosition(CENTRE);
        log->wheel = wheel;
        wheel->initWithItems(makeItems(8), STEP, 180, Color3B(200, 200, 255), 50);
        wheel->setOnClick(log.get(), zkFn(&WheelLog::onClick));
        wheel->setOnMoveEnded(log.get(), zkFn(&WheelLog::onMoveEnded));
        scene->addChild(wheel);
    }

    Array* makeItems(int count) {
        Array* items = Array::create();
        for (int i = 0; i < count; ++i) {
            ZKLayer* spoke = ZKLayer::create();
            ZKSprite* content =
                ZKSprite::create(("widgets/wheel/" + std::to_string(i % 8 + 1) + ".png").c_str());
            content->setPosition(spoke->getContentSize().width / 2 + SPOKE,
                                 spoke->getContentSize().height / 2);
            spoke->addChild2(content);
            items->addObject(ZKWheelItem::create(spoke, content));
        }
        return items;
    }

    /// A point `radius` from the centre at `degrees` counter-clockwise from the right.
    static Vec2 polar(float degrees, float radius = SPOKE) {
        return CENTRE + Vec2(std::cos(degrees * DEG_TO_RAD), std::sin(degrees * DEG_TO_RAD)) * radius;
    }

    /// Round the wheel from one angle to another in `steps` moves, a frame each, then let go.
    void arc(float from, float to, int steps) {
        host.touchDown(0, polar(from));
        host.frame();
        for (int i = 1; i <= steps; ++i) {
            host.touchMove(0, polar(from + (to - from) * float(i) / float(steps)));
            host.frame();
        }
        host.touchUp(0, polar(to));
        host.frame();
    }

    /// Where item i's content is on screen.
    Vec2 itemOnScreen(int i) const {
        Node* content = wheel->getItem(i)->getContent()->nodeInstance();
        return content->convertToWorldSpace(
            Vec2(content->getContentSize().width / 2, content->getContentSize().height / 2));
    }

    static float sameTurn(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }

    RefPtr<WheelLog> log;
    ZKWheelLayer* wheel = nullptr;
};

TEST_F(ZKWheelLayerTest, SpokesStartAtTheTopAndTheHalfTurnsAroundItShow) {
    EXPECT_EQ(wheel->getItemCount(), 8);
    EXPECT_EQ(wheel->getContentSize(), Size(768, 1024));
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(wheel->getItem(i)->getLayer()->getRotation(), -90 + STEP * i);
        EXPECT_EQ(wheel->getItem(i)->getContent()->nodeInstance()->getTag(), i);
        EXPECT_EQ(wheel->getItem(i)->getContent()->getEffectOpacity(), 180);
    }
    Vec2 top = itemOnScreen(0);
    EXPECT_NEAR(top.x, CENTRE.x, 0.01);
    EXPECT_NEAR(top.y, CENTRE.y + SPOKE, 0.01);
    struct Case {
        float rotation;
        std::string visible;  // of the eight spokes
    };
    for (const Case& c :
         std::vector<Case>{{0, "11111110"}, {-90, "11111111"}, {-210, "01111111"}, {90, "11110000"}}) {
        wheel->resetItemsVisible(c.rotation);
        std::string visible;
        for (int i = 0; i < 8; ++i) {
            const bool spoke = wheel->getItem(i)->getLayer()->isVisible();
            EXPECT_EQ(wheel->getItem(i)->getContent()->nodeInstance()->isVisible(), spoke);
            visible += spoke ? '1' : '0';
        }
        EXPECT_EQ(visible, c.visible) << c.rotation;
    }
}

TEST_F(ZKWheelLayerTest, AnglesAroundTheWheel) {
    struct Case {
        Vec2 point;
        float degrees;
    };
    for (const Case& c : std::vector<Case>{{CENTRE + Vec2(100, 0), 360},
                                           {CENTRE + Vec2(0, 100), 270},
                                           {CENTRE + Vec2(-100, 0), 180},
                                           {CENTRE + Vec2(0, -100), 90},
                                           {CENTRE + Vec2(100, -100), 45}})
        EXPECT_NEAR(wheel->getWheelLayerPointDegree(c.point), c.degrees, 1e-3) << c.point;
    for (auto [angle, normal] :
         std::vector<std::pair<float, float>>{{370, 10}, {-370, -10}, {720, 0}, {-90, -90}})
        EXPECT_FLOAT_EQ(ZKWheelLayer::normalRotate(angle), normal) << angle;
}

TEST_F(ZKWheelLayerTest, SlowDragsFollowTheFingerAndRestBetweenTheEnds) {
    struct Case {
        float start;     // the wheel's rotation before the drag
        float from, to;  // the finger's angle, counter-clockwise from the right
        float turned;    // the rotation while the finger is still down
        float rest;
    };
    for (const Case& c : std::vector<Case>{
             {0, 90, 135, -45, -45},
             {0, 90, 112.7f, -22.7f, -22},    // truncated towards 0
             {0, 90, 60, 30, 0},              // past the first spoke
             {0, 90, 337.5f, -247.5f, -210},  // past the last
             {-150, 30, -30, -90, -90},       // the finger crosses 0° going clockwise
             {-150, -30, 30, -210, -210},     // and back counter-clockwise
         }) {
        wheel->rotateTo(c.start, false, 0);
        EXPECT_FLOAT_EQ(wheel->getRotation(), c.start);
        host.touchDown(0, polar(c.from));
        host.frame();
        const int steps = 30;  // half a second: no flick
        for (int i = 1; i <= steps; ++i) {
            host.touchMove(0, polar(c.from + (c.to - c.from) * float(i) / float(steps)));
            host.frame();
        }
        EXPECT_NEAR(wheel->getCurrentRotate(), c.turned, 0.01) << c.from << " to " << c.to;
        EXPECT_NEAR(wheel->getRotation(), ZKWheelLayer::normalRotate(c.turned), 0.01);
        EXPECT_EQ(wheel->getPosition(), CENTRE);  // turned, never moved
        host.touchUp(0, polar(c.to));
        host.frame();
        EXPECT_FLOAT_EQ(wheel->getCurrentRotate(), c.rest) << c.from << " to " << c.to;
        host.advance(0.25);
        EXPECT_NEAR(sameTurn(wheel->getRotation()), sameTurn(c.rest), 0.01) << c.from << " to " << c.to;
    }
    EXPECT_TRUE(log->clicked.empty());
}

TEST_F(ZKWheelLayerTest, QuickFlicksCarryOnByTheirSpeedAndStopAtTheEnds) {
    struct Case {
        float start;
        float dx;   // a straight flick through the top items, from x 384 − dx / 2
        int steps;  // moves, a frame each
        bool carried;
        float clampedTo;  // 1: not clamped
    };
    for (const Case& c : std::vector<Case>{
             {-120, 120, 5, true, 1},      // to the right: clockwise, towards the first spoke
             {-30, 200, 5, true, 0},       // would go past the first spoke
             {-180, -200, 5, true, -210},  // to the left, past the last
             {-120, 120, 25, false, 1},    // over 300 ms: no carrying on
             {-120, 28, 5, false, 1},      // 30 points or less: no carrying on
         }) {
        wheel->rotateTo(c.start, false, 0);
        host.drag(CENTRE + Vec2(-c.dx / 2, SPOKE), CENTRE + Vec2(c.dx / 2, SPOKE), c.steps);
        const float current = log->rotationAtRelease;
        float expected = current;
        if (c.carried) {
            ASSERT_GT(log->elapsed, 0);
            expected = current + log->offsetX / float(log->elapsed) * 20;
            EXPECT_GT(std::fabs(expected - current), 10) << c.dx;
        }
        expected = std::min(std::max(std::trunc(expected), -210.0f), 0.0f);
        if (c.clampedTo != 1) {
            EXPECT_EQ(expected, c.clampedTo) << c.dx;
        }
        EXPECT_FLOAT_EQ(wheel->getCurrentRotate(), expected) << c.start << " " << c.dx << " " << c.steps;
        // Carried on over 0.3 s, settled in 0.2 s.
        host.advance(0.1);
        if (c.carried) {
            EXPECT_GT(std::fabs(sameTurn(wheel->getRotation()) - sameTurn(expected)), 0.5) << c.dx;
        }
        host.advance(0.25);
        EXPECT_NEAR(sameTurn(wheel->getRotation()), sameTurn(expected), 0.01) << c.dx;
    }
}

TEST_F(ZKWheelLayerTest, AFlickInTheMillisecondOfItsTouchStopsAtAnEnd) {
    wheel->rotateTo(-100, false, 0);
    // Down, move and up between two frames: no time passes at all.
    host.touchDown(0, CENTRE + Vec2(-60, SPOKE));
    host.touchMove(0, CENTRE + Vec2(60, SPOKE));
    host.touchUp(0, CENTRE + Vec2(60, SPOKE));
    EXPECT_EQ(log->elapsed, 0);
    EXPECT_FLOAT_EQ(wheel->getCurrentRotate(), 0);
    host.advance(0.4);
    EXPECT_NEAR(sameTurn(wheel->getRotation()), 0, 0.01);
}

TEST_F(ZKWheelLayerTest, ATappedItemIsPushedOutAndTurnedToTheTop) {
    const Vec2 saved3 = wheel->getItem(3)->getContent()->getSavedPosition();
    host.tap(itemOnScreen(3));
    EXPECT_EQ(log->clicked, std::vector<int>{3});
    EXPECT_EQ(wheel->getSelectedItem(), 3);
    EXPECT_EQ(wheel->getPrevSelectedItem(), -1);
    EXPECT_FLOAT_EQ(wheel->getCurrentRotate(), -90);  // −90 − the spoke's 0°
    host.advance(0.35);
    Node* content3 = wheel->getItem(3)->getContent()->nodeInstance();
    EXPECT_EQ(content3->getPosition(), saved3 + Vec2(50, 0));
    EXPECT_NEAR(wheel->getRotation(), -90, 0.01);
    const Vec2 top = itemOnScreen(3);  // at the top, 50 points further out
    EXPECT_NEAR(top.x, CENTRE.x, 0.05);
    EXPECT_NEAR(top.y, CENTRE.y + SPOKE + 50, 0.05);

    host.tap(itemOnScreen(5));
    EXPECT_EQ(log->clicked, (std::vector<int>{3, 5}));
    EXPECT_EQ(wheel->getPrevSelectedItem(), 3);
    host.advance(0.15);
    EXPECT_NE(content3->getPosition(), saved3);  // back in 0.2 s
    EXPECT_NE(content3->getActionByTag(ZKWheelLayer::MOVE_TAG), nullptr);
    host.advance(0.1);
    EXPECT_EQ(content3->getPosition(), saved3);
    EXPECT_FLOAT_EQ(wheel->getCurrentRotate(), -150);

    // An index outside the items deselects; the next selection does not look the stored one up.
    wheel->setSelectedItem(99);
    EXPECT_EQ(wheel->getSelectedItem(), 99);
    host.advance(0.25);
    EXPECT_EQ(wheel->getItem(5)->getContent()->getSavedPosition(),
              wheel->getItem(5)->getContent()->nodeInstance()->getPosition());
    wheel->setSelectedItem(2);
    EXPECT_EQ(wheel->getPrevSelectedItem(), 99);
    wheel->setSelectedItem(-1);
    EXPECT_EQ(wheel->getSelectedItem(), -1);
    EXPECT_EQ(log->clicked.size(), 2u);  // selecting by code calls no callback
}

TEST_F(ZKWheelLayerTest, NewItemsReplaceTheOldSpokes) {
    std::vector<Node*> old;
    for (int i = 0; i < 8; ++i) old.push_back(wheel->getItem(i)->getLayer());
    wheel->rotateTo(-60, false, 0);
    wheel->initWithItems(makeItems(3), 45, 255, Color3B::white(), 20);
    EXPECT_EQ(wheel->getRotation(), 0);
    EXPECT_EQ(wheel->getCurrentRotate(), 0);
    EXPECT_EQ(wheel->getItemCount(), 3);
    EXPECT_EQ(wheel->getChildrenCount(), 3u);
    for (Node* spoke : old) EXPECT_EQ(spoke->getParent(), nullptr);
    EXPECT_FLOAT_EQ(wheel->getItem(2)->getLayer()->getRotation(), 0);
    arc(90, 200, 30);
    EXPECT_FLOAT_EQ(wheel->getCurrentRotate(), -90);  // two steps of 45 from the first spoke to the last

    // Without items the wheel can only rest at 0.
    wheel->initWithItems(Array::create(), 45, 255, Color3B::white(), 20);
    EXPECT_EQ(wheel->getChildrenCount(), 0u);
    wheel->rotateTo(-40, false, 0);
    wheel->setMoveAble(true);
    wheel->setCustomizeTouchRect(Rect(0, 0, 768, 1024), true);
    arc(90, 120, 30);
    EXPECT_FLOAT_EQ(wheel->getCurrentRotate(), 0);
}

}  // namespace
