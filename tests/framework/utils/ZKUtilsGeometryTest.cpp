/*
 * Checks the ZKUtils helpers for coordinates, angles, rectangles and node boxes against numbers
 * worked out by hand. The coordinate test creates a host with a chosen frame size, since scale and
 * crop follow from it, and the world-box test builds a small node tree under a default host. The
 * angle and rectangle tests are plain arithmetic and need no host.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "framework/utils/ZKUtils.h"
#include "tests/support/TestHost.h"

using namespace engine;

namespace {
constexpr float PI = 3.14159265f;
}

TEST(ZKUtilsCoordinates, DesignToDevicePixelsOnACroppedFrame) {
    // 1080 × 1920: scale 1.875, the 1440-pixel-wide design area is centred, 180 pixels cut each side.
    testing_host::TestHost host(Size(1080, 1920));
    struct Case {
        float x;
        ZKAlignment alignment;
        int pixels;
    };
    // Each result is x * 1.875 plus a shift set by the alignment, cut toward zero: Near adds 0,
    // Center -180, Far -360. For x = 100 that makes 187.5, 7.5 and -172.5, hence 187, 7 and -172;
    // rounding down would give -173 for Far.
    for (const auto& c : std::vector<Case>{{0, ZKAlignmentCenter, -180},
                                           {100, ZKAlignmentCenter, 7},
                                           {100, ZKAlignmentNear, 187},
                                           {100, ZKAlignmentFar, -172},
                                           {768, ZKAlignmentCenter, 1260}}) {
        EXPECT_EQ(ZKUtils::design2RuntimeX(c.x, c.alignment), c.pixels) << c.x << " " << c.alignment;
    }
    EXPECT_EQ(ZKUtils::design2RuntimeY(100, ZKAlignmentCenter), 187);  // no vertical crop
    EXPECT_EQ(ZKUtils::design2RuntimeW(100), 187);
    EXPECT_EQ(ZKUtils::design2RuntimeH(10.5f), 19);
    EXPECT_FLOAT_EQ(ZKUtils::runtime2DesignW(375), 200);
    EXPECT_FLOAT_EQ(ZKUtils::runtime2DesignH(1), 1 / 1.875f);
}

TEST(ZKUtilsGeometry, Angles) {
    // A difference above 180 is taken the short way round, in either argument order: 350 - 10 =
    // 340 becomes 360 - 340 = 20.
    EXPECT_FLOAT_EQ(ZKUtils::subDegree(350, 10), 20);
    EXPECT_FLOAT_EQ(ZKUtils::subDegree(10, 350), 20);
    EXPECT_FLOAT_EQ(ZKUtils::subDegree(90, 0), 90);
    EXPECT_FLOAT_EQ(ZKUtils::subDegree(0, 90), 90);
    EXPECT_FLOAT_EQ(ZKUtils::radianToDegree(PI), 180);
    EXPECT_FLOAT_EQ(ZKUtils::degreeToRadian(90), PI / 2);
    EXPECT_FLOAT_EQ(ZKUtils::twoPointRadian(Vec2(3, 3), Vec2(3, 3)), 0);
    // Straight up and straight down both give PI / 2, so this variant does not tell them apart;
    // twoPointRadianNormal does, with PI / 2 and 3 * PI / 2.
    EXPECT_FLOAT_EQ(ZKUtils::twoPointRadian(Vec2(0, 5), Vec2(0, 0)), PI / 2);
    EXPECT_FLOAT_EQ(ZKUtils::twoPointRadian(Vec2(0, -5), Vec2(0, 0)), PI / 2);

    // Each direction seen from the origin, counter-clockwise from the x axis.
    struct Case {
        Vec2 p;
        float radians;
    };
    // The last case is the degenerate one: coinciding points give PI here, while twoPointRadian
    // gives 0.
    for (const auto& c : std::vector<Case>{{{1, 0}, 0},
                                           {{1, 1}, PI / 4},
                                           {{0, 1}, PI / 2},
                                           {{-1, 1}, 3 * PI / 4},
                                           {{-1, 0}, PI},
                                           {{-1, -1}, 5 * PI / 4},
                                           {{0, -1}, 3 * PI / 2},
                                           {{1, -1}, 7 * PI / 4},
                                           {{0, 0}, PI}}) {
        EXPECT_NEAR(ZKUtils::twoPointRadianNormal(c.p, Vec2(0, 0)), c.radians, 1e-5) << c.p.x << "," << c.p.y;
    }
}

TEST(ZKUtilsGeometry, Rectangles) {
    Rect zoomed = ZKUtils::zoomRect(Rect(10, 20, 100, 50), 2);
    // Zooming keeps the centre at (60, 45): the size doubles to 200 × 100, so the origin moves to
    // 60 - 100 = -40 and 45 - 50 = -5.
    EXPECT_EQ(zoomed, Rect(-40, -5, 200, 100));
    EXPECT_EQ(ZKUtils::zoomRect(Rect(10, 20, 100, 50), 1), Rect(10, 20, 100, 50));
    Vec2 p(1, 2);
    // The sum is written back into the first argument.
    ZKUtils::ccpAdd(p, Vec2(3, 4));
    EXPECT_EQ(p, Vec2(4, 6));
}

TEST(ZKUtilsGeometry, WorldBoxesAndAnchors) {
    testing_host::TestHost host;
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* a = Node::create();
    a->setContentSize(Size(10, 10));
    a->setPosition(5, 5);
    Node* b = Node::create();
    b->setContentSize(Size(10, 20));
    b->setPosition(-10, 0);
    parent->addChild(a);
    parent->addChild(b);

    // The parent's scale applies to both offset and size: 100 + 2 * 5 = 110, 200 + 2 * 5 = 210,
    // and 10 * 2 = 20 per side.
    EXPECT_EQ(ZKUtils::calculateAABBInWorld(a), Rect(110, 210, 20, 20));
    EXPECT_EQ(ZKUtils::calculateAABBInWorld(parent.get()), parent->getBoundingBox());
    // Box b is (80, 200, 20, 40), so the union with a spans x 80 to 130 and y 200 to 240. The
    // closing null adds nothing to it, and a null on its own gives an empty Rect.
    EXPECT_EQ(ZKUtils::combineAABBInWorld(a, b, static_cast<Node*>(nullptr)), Rect(80, 200, 50, 40));
    EXPECT_EQ(ZKUtils::combineAABBInWorld(Rect(0, 0, 1, 1), a), Rect(0, 0, 130, 230));
    EXPECT_EQ(ZKUtils::combineAABBInWorld(static_cast<Node*>(nullptr)), Rect());

    // Moving the anchor keeps the box where it was on screen.
    a->setScale(3);
    // Taken after the scale change, so both boxes include it. With the anchor at (0.5, 1) the 30 ×
    // 30 box in the parent's space would shift by (-15, -30), which the call has to make up for in
    // the node's position.
    Rect before = ZKUtils::calculateAABBInWorld(a);
    ZKUtils::setNodeAnchorPoint(a, Vec2(0.5f, 1));
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_EQ(ZKUtils::calculateAABBInWorld(a), before);

    EXPECT_TRUE(ZKUtils::isVisibleInParent(a));
    // Only the parent is hidden; the node's own flag is untouched, so the answer must come from
    // its ancestors.
    parent->setVisible(false);
    EXPECT_FALSE(ZKUtils::isVisibleInParent(a));
}
