/*
 * Checks how a Sprite is set up, which quad it builds for drawing and how an animation swaps its
 * frames. The inits tested here all run through the three-argument initWithTexture, which resets
 * the look but leaves the node's place, children, actions and schedules alone. Colour, opacity,
 * flips and texture rectangle then show up in the quad's vertex colours and texture coordinates.
 * Animate works on the same sprite over time, changing its texture and rectangle as the host runs
 * frames.
 */
#include "engine/nodes/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "NodesFixture.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionTransform.h"
#include "engine/base/Values.h"
#include "engine/core/Scheduler.h"
#include "engine/nodes/Animate.h"
#include "engine/nodes/SpriteFrame.h"

using namespace engine;

namespace {

// A sprite with a counting callback, so a test can tell whether a scheduled call survives a second
// init.
class Ticker : public Sprite {
public:
    void tick(float) { ++ticks; }
    int ticks = 0;
};

/// Counts calls of the working init and of the file init, to see the chain.
class ChainSprite : public Sprite {
public:
    // Because the init is virtual, calls made from inside Sprite's other inits land here too, so
    // the count covers the whole chain and not just the outer call.
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) override {
        ++textureInits;
        return Sprite::initWithTexture(texture, rect, rotated);
    }
    bool initWithFile(const std::string& file) override {
        ++fileInits;
        return Sprite::initWithFile(file);
    }
    int textureInits = 0;
    int fileInits = 0;
};

// Writes a picture of one colour and returns its path. The name should be unique to the calling
// test, since tests sharing a file could overwrite each other's picture.
std::string savePicture(const std::string& name, Color4B color, int w, int h) {
    RefPtr<Image> image = Image::make(w, h, nullptr, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->setPixel(x, y, color);
    std::string path = std::string(FROSTBUD_BINARY_DIR) + "/sprite-test-" + name;
    // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not compile
    // in a function that returns a string.
    EXPECT_TRUE(image->save(path));
    return path;
}

}  // namespace

class SpriteInit : public NodesTest {};

// Each case takes a fresh sprite in a running scene, moves its properties off their defaults and
// initialises it a second time. The first group of checks wants the look back at its defaults; the
// second wants everything that belongs to the node left as it was.
TEST_F(SpriteInit, ReinitialisingResetsTheLookAndKeepsTheNode) {
    Texture2D* a = solidTexture("a", {255, 0, 0, 255}, 16, 8);
    Texture2D* b = solidTexture("b", {0, 0, 255, 255}, 10, 20);
    std::string file = savePicture("b.png", {0, 0, 255, 255}, 10, 20);
    RefPtr<SpriteFrame> frameB =
        SpriteFrame::createWithTexture(b, Rect(2, 4, 6, 8));  // outlives the frames run
    struct Case {
        const char* name;
        std::function<bool(Sprite*)> reinit;
        Size size;
        // Null skips the texture comparison. The file cases load a texture of their own, to which
        // the test holds no pointer.
        Texture2D* texture;
    };
    std::vector<Case> cases = {
        {"texture", [&](Sprite* s) { return s->initWithTexture(b); }, Size(10, 20), b},
        {"texture and rect", [&](Sprite* s) { return s->initWithTexture(b, Rect(1, 1, 3, 4)); }, Size(3, 4),
         b},
        {"file", [&](Sprite* s) { return s->initWithFile(file); }, Size(10, 20), nullptr},
        {"file and rect", [&](Sprite* s) { return s->initWithFile(file, Rect(0, 0, 5, 5)); }, Size(5, 5),
         nullptr},
        {"frame", [&](Sprite* s) { return s->initWithSpriteFrame(frameB.get()); }, Size(6, 8), b},
        {"empty", [&](Sprite* s) { return s->init(); }, Size(0, 0), nullptr},
    };
    Scene* scene = Scene::create();
    show(scene);
    for (const Case& c : cases) {
        auto* sprite = new Ticker();
        // Starts from another texture and a 4 x 4 rectangle, a size that no case expects, so a
        // rectangle left over from the first init would be noticed.
        ASSERT_TRUE(sprite->initWithTexture(a, Rect(0, 0, 4, 4)));
        scene->addChild(sprite, 7, 42);
        // Gives up the reference that came with new. The scene holds its own from addChild, so the
        // release has to come after it.
        sprite->release();
        sprite->addChild(Node::create());
        sprite->setPosition(Vec2(30, 40));
        sprite->setScaleX(2);
        sprite->setScaleY(3);
        sprite->setRotation(45);
        sprite->setSkewX(10);
        sprite->setVisible(false);
        sprite->setAnchorPoint(Vec2(0, 1));
        sprite->setOpacity(100);
        sprite->setColor(Color3B(10, 20, 30));
        sprite->setFlipX(true);
        sprite->setFlipY(true);
        sprite->setBlendFunc(BlendFunc::disabled());
        // A repeating action does not end by itself, so it must still be counted after the second
        // init.
        sprite->runAction(RepeatForever::create(RotateBy::create(1, 10)));
        sprite->schedule(scheduleFn(&Ticker::tick), 0);

        ASSERT_TRUE(c.reinit(sprite)) << c.name;
        EXPECT_EQ(sprite->getContentSize(), c.size) << c.name;
        EXPECT_EQ(sprite->getTextureRect().size, c.size) << c.name;
        if (c.texture) {
            EXPECT_EQ(sprite->getTexture(), c.texture) << c.name;
        }
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f)) << c.name;
        EXPECT_EQ(sprite->getOpacity(), 255) << c.name;
        EXPECT_EQ(sprite->getColor(), Color3B::white()) << c.name;
        EXPECT_FALSE(sprite->isFlipX()) << c.name;
        EXPECT_FALSE(sprite->isFlipY()) << c.name;
        // Premultiplied blending is the default even in the empty case, where there is no texture
        // to derive it from.
        EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::premultiplied()) << c.name;

        EXPECT_EQ(sprite->getPosition(), Vec2(30, 40)) << c.name;
        EXPECT_EQ(sprite->getScaleX(), 2) << c.name;
        EXPECT_EQ(sprite->getScaleY(), 3) << c.name;
        EXPECT_EQ(sprite->getSkewX(), 10) << c.name;
        EXPECT_FALSE(sprite->isVisible()) << c.name;
        EXPECT_EQ(sprite->getZOrder(), 7) << c.name;
        EXPECT_EQ(sprite->getTag(), 42) << c.name;
        EXPECT_EQ(sprite->getParent(), scene) << c.name;
        EXPECT_EQ(sprite->getChildrenCount(), 1u) << c.name;
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u) << c.name;
        // A running action in the count shows just that it is still listed. Comparing rotation and
        // ticks across three frames proves that the action and the schedule are still being
        // driven, even though the sprite is hidden.
        float before = sprite->getRotation();
        int ticks = sprite->ticks;
        host.frames(3);
        EXPECT_GT(sprite->getRotation(), before) << c.name;
        EXPECT_GT(sprite->ticks, ticks) << c.name;
        sprite->removeFromParent();
    }
}

// One override of this method is enough for a subclass to see these inits. The count has to be
// exactly 1: 0 would mean that an init went round it, and 2 that the sprite was set up twice.
TEST_F(SpriteInit, EveryInitEndsInTheThreeArgumentTextureInit) {
    Texture2D* t = solidTexture("t", {255, 255, 255, 255});
    std::string file = savePicture("chain.png", {1, 2, 3, 255}, 4, 4);
    SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::createWithTexture(t, Rect(0, 0, 2, 2)), "f");
    struct Case {
        const char* name;
        std::function<bool(Sprite*)> init;
        // Expected calls of the one-argument file init. It is 1 for the plain file case alone; the
        // form with a rectangle gets to the texture init without passing through it.
        int fileInits;
    };
    std::vector<Case> cases = {
        {"init()", [](Sprite* s) { return s->init(); }, 0},
        {"file", [&](Sprite* s) { return s->initWithFile(file); }, 1},
        {"file + rect", [&](Sprite* s) { return s->initWithFile(file, Rect(0, 0, 1, 1)); }, 0},
        {"texture", [&](Sprite* s) { return s->initWithTexture(t); }, 0},
        {"texture + rect", [&](Sprite* s) { return s->initWithTexture(t, Rect(0, 0, 1, 1)); }, 0},
        {"frame",
         [](Sprite* s) {
             return s->initWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName("f"));
         },
         0},
        {"frame name", [](Sprite* s) { return s->initWithSpriteFrameName("f"); }, 0},
    };
    for (const Case& c : cases) {
        RefPtr<ChainSprite> sprite(new ChainSprite());
        // The RefPtr has taken its own reference by now, so dropping the one from new leaves it as
        // the sole owner, and the sprite goes away at the end of each pass.
        sprite->release();
        ASSERT_TRUE(c.init(sprite.get())) << c.name;
        EXPECT_EQ(sprite->textureInits, 1) << c.name;
        EXPECT_EQ(sprite->fileInits, c.fileInits) << c.name;
    }
}

TEST_F(SpriteInit, AFileThatCannotBeLoadedFailsAndChangesNothing) {
    host.clearLog();
    EXPECT_EQ(Sprite::create("no/such/picture.png"), nullptr);
    EXPECT_EQ(Sprite::create("no/such/picture.png", Rect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no such frame"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    // At least 2, one for each of the two failed file creates; a load may log the path more than
    // once.
    EXPECT_GE(host.countLog("picture.png"), 2u);

    Texture2D* a = solidTexture("a", {255, 0, 0, 255}, 16, 8);
    Sprite* sprite = Sprite::createWithTexture(a);
    sprite->setOpacity(9);
    // The picture has to be loaded before anything is reset. Opacity 9 and the old texture still
    // being there show that a failed init leaves the sprite as it was.
    EXPECT_FALSE(sprite->initWithFile("no/such/picture.png"));
    EXPECT_EQ(sprite->getTexture(), a);
    EXPECT_EQ(sprite->getOpacity(), 9);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));

    Sprite* empty = Sprite::create();
    // An empty sprite is a valid result, unlike the failed creates above: the pointer is not null,
    // but there is no texture and the size is zero.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
}

class SpriteLook : public NodesTest {};

TEST_F(SpriteLook, OpacityScalesTheColourOfPremultipliedTexturesOnly) {
    Sprite* premultiplied = Sprite::createWithTexture(solidTexture("p", {255, 255, 255, 255}));
    RefPtr<Texture2D> straight(new Texture2D());
    straight->release();
    uint8_t pixels[16] = {};
    // The last argument marks the pixels as not premultiplied, and from that the sprite picks
    // straight-alpha blending.
    ASSERT_TRUE(straight->initWithData(pixels, 2, 2, false));
    Sprite* plain = Sprite::createWithTexture(straight.get());
    EXPECT_EQ(plain->getBlendFunc(), BlendFunc::straightAlpha());
    for (Sprite* s : {premultiplied, plain}) {
        s->setColor(Color3B(200, 100, 50));
        s->setOpacity(128);
    }
    // Opacity 128 scales by 128 / 255, about 0.5, so (200, 100, 50) becomes (100, 50, 25).
    // Straight-alpha blending multiplies by alpha itself, so scaling the colour there too would
    // darken the sprite twice.
    EXPECT_EQ(premultiplied->getQuad().tr.color, Color4B(100, 50, 25, 128));
    EXPECT_EQ(plain->getQuad().tr.color, Color4B(200, 100, 50, 128));
}

TEST_F(SpriteLook, TextureRectFlipsAndRotationPickTheTexels) {
    Texture2D* t = solidTexture("t", {255, 255, 255, 255}, 100, 50);
    Sprite* s = Sprite::createWithTexture(t, Rect(10, 5, 20, 10));
    // A reference, not a copy: the checks after each flip read through it, so the setters must be
    // visible in the same quad.
    const Quad& q = s->getQuad();
    // In fractions of the 100 x 50 texture, the left edge is 10 / 100 and the top 5 / 50, both
    // 0.1; the right edge is 30 / 100 and the bottom 15 / 50, both 0.3. Texture coordinates grow
    // downwards while vertex positions grow upwards.
    EXPECT_EQ(q.tl.texCoords, Vec2(0.1f, 0.1f));  // the rectangle's top-left corner
    EXPECT_EQ(q.br.texCoords, Vec2(0.3f, 0.3f));
    EXPECT_EQ(q.bl.position, Vec2(0, 0));
    EXPECT_EQ(q.tr.position, Vec2(20, 10));
    s->setFlipX(true);
    // A horizontal flip exchanges the left and right coordinates, so the top-left corner now
    // samples the right edge at 0.3.
    EXPECT_EQ(q.tl.texCoords, Vec2(0.3f, 0.1f));
    s->setFlipY(true);
    EXPECT_EQ(q.tl.texCoords, Vec2(0.3f, 0.3f));

    // A region stored turned a quarter clockwise: 20 x 10 upright, 10 x 20 in the texture.
    Sprite* r = Sprite::createWithTexture(t, Rect(10, 5, 20, 10), true);
    EXPECT_EQ(r->getContentSize(), Size(20, 10));
    // The stored region spans 0.1 to 0.2 across and 0.1 to 0.5 down. After the clockwise turn the
    // picture's left edge lies along the region's top and its top edge along the right. So bl
    // takes the region's top-left corner, tl its top-right and br its bottom-left.
    EXPECT_EQ(r->getQuad().bl.texCoords, Vec2(0.1f, 0.1f));
    EXPECT_EQ(r->getQuad().tl.texCoords, Vec2(0.2f, 0.1f));
    EXPECT_EQ(r->getQuad().br.texCoords, Vec2(0.1f, 0.5f));

    // Larger than the texture: coordinates run past 1 so that repeat wrapping tiles the picture.
    Sprite* tile = Sprite::createWithTexture(t, Rect(0, 0, 300, 100));
    EXPECT_EQ(tile->getQuad().br.texCoords, Vec2(3, 2));
}

TEST_F(SpriteLook, SetTextureShowsTheWholeNewTexture) {
    Sprite* s = Sprite::createWithTexture(solidTexture("a", {1, 1, 1, 255}, 8, 8), Rect(0, 0, 2, 2));
    Texture2D* b = solidTexture("b", {2, 2, 2, 255}, 30, 12);
    s->setTexture(b);
    EXPECT_EQ(s->getTexture(), b);
    // The 2 x 2 rectangle was chosen for the old texture, so setTexture replaces it with the full
    // size of the new one, and the content size follows.
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 30, 12));
    EXPECT_EQ(s->getContentSize(), Size(30, 12));
}

TEST_F(SpriteLook, TrimmedFramesKeepTheUntrimmedSizeAndSitAtTheirOffset) {
    Texture2D* t = solidTexture("t", {255, 255, 255, 255}, 64, 64);
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(t, Rect(0, 0, 10, 10), false, Vec2(3, -2), Size(20, 30));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    // Layout uses the untrimmed size, so frames trimmed by different amounts do not shift the
    // sprite around its anchor.
    EXPECT_EQ(s->getContentSize(), Size(20, 30));
    EXPECT_EQ(s->getQuad().bl.position, Vec2(8, 8));  // centred (5, 10), moved by the offset
    EXPECT_TRUE(s->isFrameDisplayed(frame));
}

class SpriteAnimate : public NodesTest {};

TEST_F(SpriteAnimate, FramesFollowTimeAndTheOriginalComesBack) {
    Texture2D* t = solidTexture("strip", {255, 255, 255, 255}, 40, 10);
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(SpriteFrame::createWithTexture(t, Rect(i * 10.0f, 0, 10, 10)));
    // Four frames of 0.1 s played twice last 4 * 0.1 * 2 = 0.8 s. The RefPtr keeps the animation
    // alive across the host frames run below, as it is used for three separate actions.
    RefPtr<Animation> animation = Animation::createWithSpriteFrames(frames, 0.1f, 2);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.8f);
    animation->setRestoreOriginalFrame(true);

    Texture2D* original = solidTexture("original", {0, 0, 0, 255}, 5, 7);
    Sprite* sprite = Sprite::createWithTexture(original);
    Scene* scene = Scene::create();
    scene->addChild(sprite);
    show(scene);

    sprite->runAction(Animate::create(animation.get()));
    std::vector<float> seen;
    // The limit of 50 ends the loop even if the action does not finish. A picture may stay up for
    // several host frames, so a position is recorded only when it changes.
    for (int i = 0; i < 50 && sprite->getNumberOfRunningActions() > 0; ++i) {
        host.frame();
        if (sprite->getTexture() == t) {
            float x = sprite->getTextureRect().origin.x;
            if (seen.empty() || seen.back() != x) seen.push_back(x);
        }
    }
    EXPECT_EQ(seen, (std::vector<float>{0, 10, 20, 30, 0, 10, 20, 30}));
    EXPECT_EQ(sprite->getTexture(), original);  // restored at the end
    EXPECT_EQ(sprite->getContentSize(), Size(5, 7));

    // Stopped midway it comes back too; reversed it runs backwards.
    Animate* backwards = Animate::create(animation.get())->reverse();
    ASSERT_TRUE(backwards);
    EXPECT_FLOAT_EQ(backwards->getDuration(), 0.8f);
    sprite->runAction(backwards);
    // 0.15 s falls in the second slot, from 0.1 to 0.2 s, which in reverse order is the picture at
    // x = 20.
    host.advance(0.15);
    EXPECT_EQ(sprite->getTexture(), t);
    EXPECT_EQ(sprite->getTextureRect().origin.x, 20);  // frames 30, 20, ...
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getTexture(), original);

    animation->setRestoreOriginalFrame(false);
    sprite->runAction(Animate::create(animation.get()));
    // 1.0 s is past the end at 0.8 s, so the action is over and what remains is the picture it
    // left behind.
    host.advance(1.0);
    EXPECT_EQ(sprite->getTextureRect().origin.x, 30);  // stays on the last frame
}
