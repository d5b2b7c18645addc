// The home scene's bird as the generator draws it and the viewer shows it: its size, and the
// animations that must leave it where the home scene expects it, perched in its setup pose.
#include "scenes/SkeletonViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "framework/nodes/ZKSkeletonAnimation.h"
#include "tests/support/UiTest.h"

using namespace engine;

namespace {

/// Every bone's world transform and every slot's picture and alpha.
struct Pose {
    std::vector<float> bones;
    std::vector<const void*> attachments;
    std::vector<int> alphas;
};

Pose poseOf(Skeleton& skeleton) {
    Pose pose;
    for (const Bone& b : skeleton.getBones())
        pose.bones.insert(pose.bones.end(), {b.worldX, b.worldY, b.a, b.b, b.c, b.d});
    for (const Slot& s : skeleton.getSlots()) {
        pose.attachments.push_back(s.attachment);
        pose.alphas.push_back(s.color.a);
    }
    return pose;
}

void expectSameBones(const Pose& expected, const Pose& actual, const std::string& what) {
    ASSERT_EQ(expected.bones.size(), actual.bones.size());
    for (size_t i = 0; i < expected.bones.size(); ++i)
        EXPECT_NEAR(expected.bones[i], actual.bones[i], 0.01f) << what << ", bone value " << i;
}

void expectSamePose(const Pose& expected, const Pose& actual, const std::string& what) {
    expectSameBones(expected, actual, what);
    EXPECT_EQ(expected.attachments, actual.attachments) << what;
    EXPECT_EQ(expected.alphas, actual.alphas) << what;
}

class SkeletonViewerTest : public testing_host::UiTest {};

}  // namespace

TEST_F(SkeletonViewerTest, TheBirdIsAboutTheSizeOfItsHitAreaWithTheBonesAndSkinsTheHomeSceneUses) {
    Scene* shown = SkeletonViewer::scene();
    ASSERT_NE(shown, nullptr);
    auto* viewer = static_cast<SkeletonViewer*>(shown->getChildren().front());
    ZKSkeletonAnimation* bird = viewer->getBird();
    SkeletonData* data = bird->getSkeletonData();
    for (const char* bone : {"root", "body", "head", "wing_l", "wing_r", "tail"})
        EXPECT_NE(data->findBone(bone), nullptr) << bone;
    EXPECT_NE(data->findSkin("bird"), nullptr);
    EXPECT_NE(data->findSkin("default"), nullptr);
    EXPECT_EQ(data->getDefaultSkin() ? data->getDefaultSkin()->name : "", "default");

    bird->clearTracks();
    bird->setToSetupPose();
    bird->getSkeleton().updateWorldTransform();
    const Rect bounds = bird->getSkeleton().getBounds();
    // The home scene's hit area is 118 x 75 around the holder point, where the root bone stands.
    EXPECT_GT(bounds.size.width, 105);
    EXPECT_LT(bounds.size.width, 135);
    EXPECT_GT(bounds.size.height, 70);
    EXPECT_LT(bounds.size.height, 95);
    EXPECT_TRUE(bounds.containsPoint(Vec2(0, 0)));
    for (const char* slot : {"body", "head", "eye", "wing_l", "wing_r", "tail", "feet"}) {
        Slot* s = bird->findSlot(slot);
        ASSERT_NE(s, nullptr) << slot;
        EXPECT_NE(s->attachment, nullptr) << slot << " shows nothing in the setup pose";
    }
    EXPECT_EQ(bird->findSlot("splat")->attachment, nullptr);
    EXPECT_EQ(bird->findSlot("stars")->attachment, nullptr);
}

TEST_F(SkeletonViewerTest, TheEntranceAndTheHitStartAndEndPerchedAndTheIdleLoopCloses) {
    Scene* shown = SkeletonViewer::scene();
    ASSERT_NE(shown, nullptr);
    ZKSkeletonAnimation* bird = static_cast<SkeletonViewer*>(shown->getChildren().front())->getBird();
    Skeleton& skeleton = bird->getSkeleton();
    bird->clearTracks();
    bird->setToSetupPose();
    skeleton.updateWorldTransform();
    const Pose perched = poseOf(skeleton);

    struct Case {
        const char* animation;
        bool perched;   // starts with the bones perched (the hit shows its splat at once) and ends
                        // perched; else it ends as it starts
        float minimum;  // seconds: long enough to be seen
    };
    for (const Case& c : {Case{"bird1", true, 1}, Case{"bird2", false, 2}, Case{"bird3", true, 1}}) {
        const AnimationData* animation = bird->findAnimation(c.animation);
        ASSERT_NE(animation, nullptr) << c.animation;
        EXPECT_GE(animation->duration, c.minimum) << c.animation;
        bird->clearTracks();
        bird->setToSetupPose();
        bird->setAnimation(0, c.animation, false);
        bird->updatePose();
        const Pose start = poseOf(skeleton);
        if (c.perched) expectSameBones(perched, start, std::string(c.animation) + " at its start");
        // Half way through it must have moved, or it shows nothing.
        bird->update(animation->duration / 2);
        const Pose middle = poseOf(skeleton);
        EXPECT_NE(middle.bones, start.bones) << c.animation << " does not move";
        bird->update(animation->duration / 2);
        expectSamePose(c.perched ? perched : start, poseOf(skeleton),
                       std::string(c.animation) + " at its end");
    }
}
