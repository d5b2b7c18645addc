/*
 * Exercises skeleton nodes loaded from a data file and an atlas: replacing slot pictures, playing
 * animations on numbered tracks, call-backs, cloning, and positions and touches in the world. The
 * tests start from a node made by bird() and read its slots, bones and attachments directly to see
 * what a call changed. Much of the checking concerns ownership: a node disposes of the attachments
 * it made itself but not of the skeleton's own, and a clone may share skeleton data with the node
 * it came from. Playback moves on only when the host runs frames, so the tests put a node in the
 * scene before playing anything.
 */
#include "framework/nodes/ZKSkeletonAnimation.h"

#include <gtest/gtest.h>

#include "ZKSkeletonTest.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

/// Writes down the skeleton call-backs.
class SkeletonLog : public Ref {
public:
    // Entries stay in the order of arrival, so one comparison checks the number, the order and the
    // arguments of the calls.
    std::vector<std::string> heard;
    void onCompleted(Node*, int track) { heard.push_back("complete " + std::to_string(track)); }
    void onEvent(Node*, const std::string& name, float f, int i, const std::string& s, int track) {
        // to_string gives six decimals, so 0.5 becomes "0.500000" and is cut to "0.5". A whole
        // entry then reads "hit 0.5 2 ouch 2", with the track last.
        heard.push_back(name + " " + std::to_string(f).substr(0, 3) + " " + std::to_string(i) + " " + s +
                        " " + std::to_string(track));
    }
};

}  // namespace

TEST_F(ZKSkeletonTest, FromFilesKeepsTheNamesAndAMissingFileGivesNoNode) {
    ZKSkeletonAnimation* node = bird();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getSkeletonDataFile(), "bird.json");
    EXPECT_EQ(node->getAtlasFile(), "bird.atlas");
    EXPECT_TRUE(node->isOwnsSkeletonData());
    EXPECT_EQ(ZKSkeletonAnimation::createWithFile("nothing.json", "bird.atlas", 1), nullptr);
    EXPECT_EQ(ZKSkeletonAnimation::createWithFile("bird.json", "nothing.atlas", 1), nullptr);
}

TEST_F(ZKSkeletonTest, SlotTextureIsStretchedToTheSlotsPicture) {
    ZKSkeletonAnimation* node = bird();
    Slot* slot = node->findSlot("pic");
    RegionAttachment* setup = slot->attachment;
    // Kept for the end of the test, where an equal count shows that swapping pictures neither
    // released the skeleton's attachment nor left an extra reference on it.
    const unsigned setupReferences = setup->getReferenceCount();

    node->setSlotTexture("pic", "tex64.png", "RGBA8888");
    RegionAttachment* first = slot->attachment;
    ASSERT_NE(first, setup);
    EXPECT_EQ(first->getTexture(), TextureCache::getInstance().textureForKey("tex64.png"));
    EXPECT_FLOAT_EQ(first->width, 120);  // the setup picture's size and place, not the texture's
    EXPECT_FLOAT_EQ(first->height, 40);
    EXPECT_FLOAT_EQ(first->x, 5);
    EXPECT_FLOAT_EQ(first->y, -3);
    EXPECT_FLOAT_EQ(first->rotation, 30);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(first->getOffset()[i], setup->getOffset()[i]) << i;
    EXPECT_EQ(node->getOwnedAttachmentCount(), 1u);

    // The count staying at one shows that the replaced attachment was given up. The pointer in
    // first must not be used from here on.
    node->setSlotTexture("pic", "tex64.png", "RGBA8888");  // the first one is disposed
    EXPECT_NE(slot->attachment, nullptr);
    EXPECT_EQ(node->getOwnedAttachmentCount(), 1u);

    // A texture that cannot be found changes nothing at all.
    RegionAttachment* shown = slot->attachment;
    host.clearLog();
    node->setSlotTexture("pic", "missing.png", "RGBA8888");
    EXPECT_EQ(slot->attachment, shown);
    EXPECT_EQ(node->getOwnedAttachmentCount(), 1u);
    EXPECT_EQ(host.countLog("no texture missing.png", "ZKSkeletonAnimation"), 1u);
    node->setSlotTexture("nobody", "tex64.png", "RGBA8888");
    EXPECT_EQ(node->getOwnedAttachmentCount(), 1u);

    // Clearing empties the slot; it does not bring the setup picture back.
    node->clearSlotTexture("pic");
    EXPECT_EQ(slot->attachment, nullptr);
    EXPECT_EQ(node->getOwnedAttachmentCount(), 0u);
    EXPECT_EQ(setup->getReferenceCount(), setupReferences);  // the skeleton's own is never disposed
}

// A slot without a setup picture has no size or place to copy, so the attachment takes the
// texture's own 64 pixels and sits unrotated at the slot's origin.
TEST_F(ZKSkeletonTest, SlotTexturesOnASlotWithoutPictureWithALongKeyAndFromATexture) {
    ZKSkeletonAnimation* node = bird();
    node->setSlotTexture("bare", "tex64.png", "RGBA8888");
    const RegionAttachment* bare = node->findSlot("bare")->attachment;
    ASSERT_NE(bare, nullptr);
    EXPECT_FLOAT_EQ(bare->width, 64);
    EXPECT_FLOAT_EQ(bare->x, 0);
    EXPECT_FLOAT_EQ(bare->rotation, 0);

    Texture2D* texture = TextureCache::getInstance().addImage("tex64.png");
    // The key is 611 characters long, so the lookup works only if the whole key is used and not a
    // shortened one.
    const std::string longKey = "photos/" + std::string(600, 'k') + ".png";
    ZKSkeletonAnimation::_addSlotAttachmentTexture(longKey, texture);
    node->setSlotTexture("pic", longKey.c_str(), "RGBA8888");
    EXPECT_EQ(node->findSlot("pic")->attachment->getTexture(), texture);
    ZKSkeletonAnimation::_removeSlotAttachmentTexture(longKey);

    node->setSlotTexture("pic", texture);
    EXPECT_EQ(node->findSlot("pic")->attachment->getTexture(), texture);
    // Passing a texture directly leaves no entry behind under the shared key, so a later lookup
    // cannot find this texture by accident.
    EXPECT_EQ(ZKSkeletonAnimation::_getSlotAttachmentTexture(ZKSkeletonAnimation::SLOT_TEXTURE_KEY), nullptr);
    // One attachment for each of the two slots, although "pic" was given a texture twice.
    EXPECT_EQ(node->getOwnedAttachmentCount(), 2u);
}

// The anchor is the slot's origin as a fraction of the 120 × 40 picture. With x -30 and y 10 it is
// 0.5 + 30/120 = 0.75 and 0.5 - 10/40 = 0.25. Scale 2 doubles the width, giving 0.5 + 30/240 =
// 0.625. A rotation of 90° turns the offset of -30 in y into the picture's x direction.
TEST_F(ZKSkeletonTest, SlotAnchorPoints) {
    ZKSkeletonAnimation* node = bird();
    RegionAttachment* pic = node->findSlot("pic")->attachment;
    struct Case {
        float x, y, rotation, scaleX;
        Vec2 anchor;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 0, 1, {0.5f, 0.5f}},
                                           {-30, 10, 0, 1, {0.75f, 0.25f}},
                                           {-30, 10, 0, 2, {0.625f, 0.25f}},
                                           {0, -30, 90, 1, {0.75f, 0.5f}},
                                           {-30, 10, 0, 0, {0.5f, 0.5f}}}) {  // no width: the middle
        // The rows share one attachment, so each row sets all four values and nothing is left from
        // the row before.
        pic->x = c.x;
        pic->y = c.y;
        pic->rotation = c.rotation;
        pic->scaleX = c.scaleX;
        const Vec2 anchor = node->getSlotAnchorPoint("pic");
        EXPECT_NEAR(anchor.x, c.anchor.x, 1e-5) << c.x << " " << c.rotation << " " << c.scaleX;
        EXPECT_NEAR(anchor.y, c.anchor.y, 1e-5) << c.x << " " << c.rotation << " " << c.scaleX;
    }
    EXPECT_EQ(node->getSlotAnchorPoint("bare"), Vec2(0.5f, 0.5f));  // no attachment
    EXPECT_EQ(node->getSlotAnchorPoint("nobody"), Vec2(0.5f, 0.5f));
}

TEST_F(ZKSkeletonTest, TracksByName) {
    ZKSkeletonAnimation* node = bird();
    scene->addChild(node);
    const char* names[] = {"hop", "idle", "wave"};
    node->setAnimationMix(names, 3, 0.2f, 0);
    // Three names give six ordered pairs of different animations, since going from hop to idle and
    // back are separate mixes.
    EXPECT_EQ(node->getState().getMixCount(), 6u);

    // An empty track counts as completed, so code waiting for an animation to end does not hang on
    // a track that has none.
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));  // no entry
    EXPECT_FALSE(node->isAnimationLoop(0));
    EXPECT_EQ(node->getPlayingAnimationName(0), "");
    node->playAnimation("hop", false, 0);
    node->playAnimation("idle", true, 3);
    EXPECT_EQ(node->getAnimationName(0), "hop");
    EXPECT_EQ(node->getPlayingAnimationName(0), "hop");
    EXPECT_TRUE(node->isAnimationLoop(3));
    EXPECT_FALSE(node->isAnimationLoop(7));
    // Long enough for hop to end on track 0, while the looping idle on track 3 goes on.
    host.advance(1.2);
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));
    EXPECT_EQ(node->getPlayingAnimationName(0), "");  // finished, but it is what last started
    EXPECT_EQ(node->getAnimationName(0), "hop");
    EXPECT_EQ(node->getPlayingAnimationName(3), "idle");
    EXPECT_NE(node->getAnimation("wave"), nullptr);
    EXPECT_EQ(node->getAnimation("fly"), nullptr);

    node->addAnimation("wave", false, 0, 0);  // queued after the finished hop: starts next frame
    host.frame();
    EXPECT_EQ(node->getPlayingAnimationName(0), "wave");
    node->stopAnimation(0);
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));
    node->clearAllAnimation();
    EXPECT_EQ(node->getPlayingAnimationName(3), "");
}

// Completion and event calls go to two separate objects, so a call sent to the wrong target would
// show up in the other list.
TEST_F(ZKSkeletonTest, CompletionAndEventCallBacksHaveTargetsOfTheirOwn) {
    RefPtr<SkeletonLog> completed = RefPtr<SkeletonLog>::adopt(new SkeletonLog());
    RefPtr<SkeletonLog> events = RefPtr<SkeletonLog>::adopt(new SkeletonLog());
    ZKSkeletonAnimation* node = bird();
    scene->addChild(node);
    node->setOnSkeletonCompleted(completed.get(), zkSkeletonFn(&SkeletonLog::onCompleted));
    node->setOnSkeletonEventsTrigger(events.get(), zkSkeletonFn(&SkeletonLog::onEvent));
    node->playAnimation("hop", false, 2);
    host.advance(1.1);
    EXPECT_EQ(completed->heard, std::vector<std::string>{"complete 2"});
    EXPECT_EQ(events->heard, std::vector<std::string>{"hit 0.5 2 ouch 2"});

    // Setting a null target silences the events while completion stays connected: the second hop
    // adds an entry to one list and not to the other.
    node->setOnSkeletonEventsTrigger(nullptr, zkSkeletonFn(&SkeletonLog::onEvent));  // skipped
    node->playAnimation("hop", false, 2);
    host.advance(1.1);
    EXPECT_EQ(events->heard.size(), 1u);
    EXPECT_EQ(completed->heard.size(), 2u);
}

TEST_F(ZKSkeletonTest, ClonesAndSharedData) {
    ZKSkeletonAnimation* big = bird(2);
    big->setOpacity(100);
    big->setColor2(Color3B(10, 20, 30));
    big->setTag(5);
    auto* copy = dynamic_cast<ZKSkeletonAnimation*>(big->clone(false, false));
    ASSERT_NE(copy, nullptr);
    // The body bone sits at x 10 at scale 1, and at 20 in the node made with scale 2.
    EXPECT_FLOAT_EQ(copy->findBone("body")->x, 10);  // at scale 1, whatever the first was made with
    EXPECT_FLOAT_EQ(big->findBone("body")->x, 20);
    EXPECT_EQ(copy->getOpacity(), 100);
    EXPECT_EQ(copy->getColor2(), Color3B(10, 20, 30));

    // Built from an atlas object, a node has no files to clone from.
    ZKSkeletonAnimation* fromAtlas =
        ZKSkeletonAnimation::createWithFile("bird.json", SkeletonAtlas::createWithFile("bird.atlas"), 1);
    ASSERT_NE(fromAtlas, nullptr);
    EXPECT_EQ(fromAtlas->clone(true, false), nullptr);

    // A clone sharing the raw data outlives the node it came from.
    RefPtr<ZKSkeletonAnimation> shared;
    {
        RefPtr<ZKSkeletonAnimation> first = bird();
        shared = first->cloneWithSkeletonData(true, true);
        EXPECT_FALSE(shared->isOwnsSkeletonData());
        EXPECT_EQ(shared->getSkeletonDataFile(), "bird.json");
        // Both nodes point at the same data and the clone does not own it, so the data has to stay
        // alive after the first node is gone.
        EXPECT_EQ(shared->getSkeletonData(), first->getSkeletonData());
    }
    // The first node's RefPtr ended with the block, but the pool may still hold a reference.
    // Draining it lets the node go before the clone is played, which is the case under test.
    AutoreleasePool::getInstance().drain();
    scene->addChild(shared.get());
    shared->playAnimation("hop", false, 0);
    host.advance(0.5);
    EXPECT_NEAR(shared->findBone("body")->y, 25, 0.5);
    // The clone kept the file names, so it can itself be cloned from files even though it was
    // built from shared data.
    EXPECT_NE(shared->clone(false, false), nullptr);  // made from files by the first
}

TEST_F(ZKSkeletonTest, WorldPositionsAndTouches) {
    RefPtr<testing_host::Recorder> log = recorder;
    ZKSkeletonAnimation* node = bird();
    node->setPosition(300, 400);
    node->setOnClick(log.get(), zkFn(&testing_host::Recorder::onClick));
    node->setTouchPriority(-10);
    node->setSwallowTouches(true);
    scene->addChild(node);
    host.frame();
    // The node's position (300, 400) plus the bone's offset (10, 20).
    EXPECT_EQ(node->getBoneWorldPosition("body"), Vec2(310, 420));
    EXPECT_EQ(node->getSlotWorldPosition("pic"), Vec2(310, 420));
    Vec2 anchor, position;
    Size size;
    // Starts at -1 so that the 0 checked below must have been written by the call.
    float rotation = -1;
    node->getSlotInfo("pic", &anchor, &position, &size, &rotation);
    EXPECT_EQ(size, Size(120, 40));
    EXPECT_EQ(position, Vec2(310, 420));
    EXPECT_FLOAT_EQ(rotation, 0);

    // The picture is offset by (5, -3) from the slot at (310, 420), so this is its middle.
    host.tap(Vec2(315, 417));  // on the picture
    host.tap(Vec2(300, 300));  // beside it
    EXPECT_EQ(log->count("click"), 1u);
    // The box covers x 300 to 320 and y 400 to 420 and replaces the picture as the touch area:
    // (330, 430) now misses and (305, 405) hits.
    node->setTouchAbleSize(Size(20, 20));  // now a box at the node's origin, placed by its anchor (0, 0)
    host.tap(Vec2(330, 430));              // on the picture, outside the box
    host.tap(Vec2(305, 405));
    EXPECT_EQ(log->count("click"), 2u);
}
