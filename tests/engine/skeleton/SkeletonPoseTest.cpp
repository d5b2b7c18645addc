#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "SkeletonFixture.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;

TEST_F(SkeletonTest, WorldTransformsOfAChainWithRotationScaleAndShear) {
    // root turned 90°; "arm" 5 along it, twice as long in x; "hand" at (3, 1) on the arm, its y axis
    // sheared 45° towards its x axis.
    SkeletonData* data = read(R"({"bones": [
        {"name": "root", "x": 10, "y": 20, "rotation": 90},
        {"name": "arm", "parent": "root", "x": 5, "scaleX": 2},
        {"name": "hand", "parent": "arm", "x": 3, "y": 1, "shearY": -45}]})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* bone;
        float a, b, c, d, x, y;
    };
    for (const Case& c : std::vector<Case>{
             {"root", 0, -1, 1, 0, 10, 20}, {"arm", 0, -1, 2, 0, 10, 25}, {"hand", 0, -h, 2, 2 * h, 9, 31}}) {
        const Bone* bone = skeleton.findBone(c.bone);
        ASSERT_NE(bone, nullptr) << c.bone;
        EXPECT_NEAR(bone->a, c.a, 1e-5) << c.bone;
        EXPECT_NEAR(bone->b, c.b, 1e-5) << c.bone;
        EXPECT_NEAR(bone->c, c.c, 1e-5) << c.bone;
        EXPECT_NEAR(bone->d, c.d, 1e-5) << c.bone;
        EXPECT_NEAR(bone->worldX, c.x, 1e-4) << c.bone;
        EXPECT_NEAR(bone->worldY, c.y, 1e-4) << c.bone;
    }
}

TEST_F(SkeletonTest, BonesListedBeforeTheirParentsStillComposeParentsFirst) {
    SkeletonData* data = read(R"({"bones": [
        {"name": "tip", "parent": "mid", "x": 1},
        {"name": "mid", "parent": "root", "x": 1},
        {"name": "root", "x": 1, "rotation": 90}]})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    EXPECT_NEAR(skeleton.findBone("tip")->worldX, 1, 1e-5);
    EXPECT_NEAR(skeleton.findBone("tip")->worldY, 2, 1e-5);
    EXPECT_EQ(skeleton.getRootBone()->data->name, "root");
}

TEST(SkeletonCurve, TimelinesAtAndBetweenKeysForEachCurve) {
    struct Case {
        const char* what;
        Curve curve;
        float at[5];  // times sampled, keys at 1 (value 10) and 3 (value 50)
        float value[5];
    };
    const float third = 1.0f / 3, twoThirds = 2.0f / 3;
    for (const Case& c : std::vector<Case>{
             {"linear", Curve(), {1, 1.5f, 2, 3, 4}, {10, 20, 30, 50, 50}},
             {"stepped", Curve{Curve::Stepped}, {1, 1.5f, 2.99f, 3, 4}, {10, 10, 10, 50, 50}},
             // Control points on the diagonal at thirds: a straight line.
             {"straight Bezier",
              Curve{Curve::Bezier, third, third, twoThirds, twoThirds},
              {1, 1.5f, 2, 3, 4},
              {10, 20, 30, 50, 50}},
             // x(s) = 3s² − 2s³ and y(s) = 3s − 3s² + s³: at half the time s = ½ and y = 7/8.
             {"eased Bezier", Curve{Curve::Bezier, 0, 1, 1, 1}, {1, 2, 3, 4, 4}, {10, 45, 50, 50, 50}},
         }) {
        CurveTimeline timeline;
        timeline.kind = CurveTimeline::Translate;
        CurveKey first, second;
        first.time = 1;
        first.values[0] = 10;
        first.curve = c.curve;
        second.time = 3;
        second.values[0] = 50;
        timeline.keys = {first, second};
        float out[4];
        EXPECT_FALSE(timeline.sample(0.5f, out)) << c.what;  // before the first key
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(timeline.sample(c.at[i], out)) << c.what;
            EXPECT_NEAR(out[0], c.value[i], 1e-3) << c.what << " at " << c.at[i];
        }
    }
}

TEST(SkeletonCurve, RememberedKeysFollowTimeForwardBackAndAcrossManyKeys) {
    CurveTimeline timeline;
    timeline.kind = CurveTimeline::Translate;
    for (int i = 0; i <= 4; ++i) {  // linear keys a second apart: the value is ten times the time
        CurveKey key;
        key.time = static_cast<float>(i);
        key.values[0] = 10.0f * static_cast<float>(i);
        timeline.keys.push_back(key);
    }
    for (int start : {0, 3, 99, -5}) {  // a hint from anywhere, even out of range
        int hint = start;
        for (float time : {0.5f, 0.6f, 1.5f, 3.9f, 0.2f, 4.5f, 2.0f, 2.0f, 1.0f, 0.0f}) {
            float out[4];
            ASSERT_TRUE(timeline.sample(time, out, hint)) << time;
            EXPECT_NEAR(out[0], 10 * std::min(time, 4.0f), 1e-4) << "at " << time << " from hint " << start;
        }
        float out[4];
        EXPECT_FALSE(timeline.sample(-1, out, hint));
    }
}

TEST(SkeletonCurve, BezierSolvesTimeBeforeValue) {
    // Fast start, slow end: more than half the change in the first half of the time.
    const Curve out{Curve::Bezier, 0, 0.5f, 0.5f, 1};
    EXPECT_GT(out.apply(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(out.apply(0), 0);
    EXPECT_NEAR(out.apply(1), 1, 1e-5);
    EXPECT_FLOAT_EQ(out.apply(-1), 0);  // clamped
}

namespace {

/// A Bézier curve's value where its x is `t`, by bisection in long double: slow, but sure.
long double exactEase(const float c[4], long double t) {
    // The curve ends at (0, 0) and (1, 1), where x's rounding would blur a flat end.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    auto bezier = [](long double p1, long double p2, long double s) {
        const long double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    long double low = 0, high = 1;
    for (int i = 0; i < 80; ++i) {
        const long double mid = (low + high) / 2;
        (bezier(c[0], c[2], mid) < t ? low : high) = mid;
    }
    return bezier(c[1], c[3], (low + high) / 2);
}

}  // namespace

TEST(SkeletonCurve, BezierValuesAreExactToFloatPrecision) {
    std::vector<std::array<float, 4>> curves = {
        {0.25f, 0.1f, 0.25f, 1},  // the usual eases
        {0.42f, 0, 0.58f, 1},
        {0.1f, 0.6f, 0.3f, 1},
        {0, 0.5f, 0.5f, 1},  // vertical tangents at the ends
        {0.5f, 0, 1, 0.5f},
        {0, 1, 1, 0},
        {1, 0, 0, 1},  // vertical in the middle: x stands still at half the time
        {1, 1, 0, 0},
        {0, 0, 0, 0},  // x = s³
        {1, 1, 1, 1},
        {0.5f, -0.8f, 0.5f, 1.8f},  // overshooting both ways
        {1e-4f, 0.3f, 0.9999f, 0.7f},
    };
    for (float x1 : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f})
        for (float x2 : {0.0f, 0.3f, 0.6f, 1.0f})
            for (float y : {-0.5f, 0.4f, 1.5f}) curves.push_back({x1, y, x2, 1 - y});
    std::vector<float> times = {0, 1e-30f, 1e-7f, 1e-3f, 0.5f, std::nextafter(1.0f, 0.0f), 1};
    for (int i = 1; i < 1000; ++i) times.push_back(static_cast<float>(i) / 1000);
    for (int i = 1; i < 64; ++i) {  // either side of where the curve's own table changes span
        times.push_back(std::nextafter(static_cast<float>(i) / 64, 0.0f));
        times.push_back(std::nextafter(static_cast<float>(i) / 64, 1.0f));
    }
    for (const auto& c : curves) {
        const Curve curve(Curve::Bezier, c[0], c[1], c[2], c[3]);
        for (float t : times) {
            // Where x stands still, a change of time below double precision moves the value: that
            // much more is allowed.
            const long double shift = 1e-15L;
            const long double exact = exactEase(c.data(), t);
            const long double spread = std::fabs(exactEase(c.data(), std::min<long double>(1, t + shift)) -
                                                 exactEase(c.data(), std::max<long double>(0, t - shift)));
            ASSERT_NEAR(curve.apply(t), static_cast<double>(exact), 1e-6 + static_cast<double>(spread))
                << "curve (" << c[0] << ", " << c[1] << ", " << c[2] << ", " << c[3] << ") at " << t;
        }
    }
}

TEST_F(SkeletonTest, SkinsSetupPoseAndBounds) {
    SkeletonData* data = read(R"({"bones": [{"name": "root", "x": 100}],
        "slots": [{"name": "s", "bone": "root", "attachment": "pic"}, {"name": "empty", "bone": "root"}],
        "skins": {"default": {"s": {"pic": {"path": "red", "width": 40, "height": 20, "rotation": 90}}},
                  "blue": {"s": {"pic": {"path": "blue"}}}}})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    Slot* slot = skeleton.findSlot("s");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->attachment->getRegion()->name, "red");
    EXPECT_EQ(skeleton.findSlot("empty")->attachment, nullptr);
    // 40 × 20 turned a quarter about the bone at (100, 0).
    const Rect bounds = skeleton.getBounds();
    EXPECT_NEAR(bounds.origin.x, 90, 1e-4);
    EXPECT_NEAR(bounds.origin.y, -20, 1e-4);
    EXPECT_NEAR(bounds.size.width, 20, 1e-4);
    EXPECT_NEAR(bounds.size.height, 40, 1e-4);

    EXPECT_FALSE(skeleton.setSkin("nobody"));
    ASSERT_TRUE(skeleton.setSkin("blue"));
    EXPECT_EQ(slot->attachment->getRegion()->name, "blue");
    EXPECT_TRUE(skeleton.setAttachment("s", ""));
    EXPECT_EQ(slot->attachment, nullptr);
    EXPECT_FALSE(skeleton.setAttachment("s", "nothing"));
    skeleton.setSlotsToSetupPose();
    EXPECT_EQ(slot->attachment->getRegion()->name, "blue");  // through the skin first
    EXPECT_EQ(skeleton.getAttachment("s", "pic"), data->findSkin("blue")->find(0, "pic"));
}
