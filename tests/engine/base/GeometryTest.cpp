/*
 * Checks rectangle containment, union and overlap with edges counted as inside, and affine
 * transforms that are composed, inverted and applied to points and boxes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/AffineTransform.h"

using namespace engine;

TEST(Rect, EdgesAreInside) {
    Rect r(10, 20, 30, 40);
    for (Vec2 p : {Vec2(10, 20), Vec2(40, 60), Vec2(10, 60), Vec2(25, 40)}) EXPECT_TRUE(r.containsPoint(p));
    for (Vec2 p : {Vec2(9.99f, 20), Vec2(40.01f, 60), Vec2(25, 60.01f)}) EXPECT_FALSE(r.containsPoint(p));
    EXPECT_EQ(r.unionWithRect(Rect(0, 0, 5, 5)), Rect(0, 0, 40, 60));
    EXPECT_TRUE(r.intersectsRect(Rect(40, 60, 1, 1)));
    EXPECT_FALSE(r.intersectsRect(Rect(41, 0, 1, 100)));
}

TEST(AffineTransform, ComposesInvertsAndBoundsRectangles) {
    // The step chained last acts first: (1, 0) is scaled to (2, 0), turned a quarter to (0, 2),
    // then moved to (100, 52).
    AffineTransform t = AffineTransform::identity().translated(100, 50).rotated(float(M_PI / 2)).scaled(2, 1);
    Vec2 p = t.apply(Vec2(1, 0));
    EXPECT_NEAR(p.x, 100, 1e-4);
    EXPECT_NEAR(p.y, 52, 1e-4);
    Vec2 back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // The square becomes 20 by 10, turns to x -10..0 and y 0..20, then moves to x 90..100 and y
    // 50..70.
    Rect box = t.apply(Rect(0, 0, 10, 10));
    EXPECT_NEAR(box.getMinX(), 90, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 70, 1e-3);
    EXPECT_NEAR(box.size.width, 10, 1e-3);
    EXPECT_NEAR(box.size.height, 20, 1e-3);
}
