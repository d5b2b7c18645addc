// Dresses each model's smooth snowman in a hat, a scarf, clothes and both arms at its layout's points,
// placed as the decoration scene places them (the same layout classes, nodes, anchors and mirroring),
// and writes one picture a model to the build folder for review:
// build/tests/tools/assetgen/worn-fitting/modelN.png.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "WornLayout.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PictureTest.h"

using namespace engine;

namespace {

// The decoration scene's z-orders inside the snowman layer.
constexpr int Z_HAT = 1, Z_ARM = 5, Z_CLOTH = 6, Z_SCARF = 10;

// Picture numbers count from 1. The one arm number serves both sides, as the right arm is the left
// one's picture mirrored.
struct Outfit {
    int model, hat, scarf, cloth, arm;
};

class WornFitting : public testing_host::PictureTest {
protected:
    WornFitting() {
        FileUtils::getInstance().setSearchPaths({folder(), std::string(FROSTBUD_BINARY_DIR) + "/resources"});
    }

    // Adds one picture to `into` with its anchor at `at`, and returns null if the sprite cannot be
    // made. The anchor is left at the sprite's default, so the arms get theirs from the caller
    // afterwards.
    static ZKSprite* piece(const char* category, int number, const Vec2& at, int z, ZKLayer* into) {
        ZKSprite* sprite = ZKSprite::create(wornPicture(category, number).c_str());
        if (!sprite) return nullptr;
        sprite->setPosition(at);
        into->addChild(sprite, z);
        return sprite;
    }

    testing_gl::HeadlessFrame screen;
};

}  // namespace

TEST_F(WornFitting, EachModelWearsAPieceOfEveryCategoryAtItsPoints) {
    const std::string out = std::string(FROSTBUD_BINARY_DIR) + "/tests/tools/assetgen/worn-fitting/";
    // The folder has to exist before the pictures are saved at the end of each round.
    ASSERT_TRUE(FileUtils::createDirectory(out));
    // Arm 001 is the pair; the others differ in shape so each model shows other pieces.
    for (const Outfit& o :
         {Outfit{1, 1, 1, 1, 1}, Outfit{2, 5, 2, 7, 3}, Outfit{3, 6, 12, 5, 6}, Outfit{4, 7, 9, 3, 2}}) {
        SCOPED_TRACE("model " + std::to_string(o.model));
        ModelPoints points = loadModelPoints(o.model);
        ASSERT_TRUE(points.loaded);
        ZKLayerPList* layout = ZKLayerPList::create("snow/P006/P006.plist", false);
        ASSERT_NE(layout, nullptr);
        const Size win = Director::getInstance().getWinSize();

        Node* stage = Node::create();
        ZKSprite* bg = ZKSprite::create("snow/P001/bg.png");
        ASSERT_NE(bg, nullptr);
        // Anchored at the middle of its right side and placed on the window's right edge, so a
        // background wider than the window runs out on the left.
        bg->setAnchorPoint(Vec2(1, 0.5f));
        bg->setPosition(win.width, win.height * 0.5f);
        stage->addChild(bg, -10);
        ZKLayer* model = ZKLayer::create();
        model->setAnchorPoint(Vec2(0.5f, 0));
        // Makes the anchor count when the layer is positioned, so its bottom centre, not its
        // bottom left corner, lands on the given point.
        model->ignoreAnchorPointForPosition(false);
        model->setPosition(win.width * 0.5f, 0);
        stage->addChild(model, -1);

        ZKSprite* placeholder = layout->getSubSpriteByKey("snowman");
        ZKSprite* body = ZKSprite::create(("snow/model" + std::to_string(o.model) + "/snow.png").c_str());
        ASSERT_NE(body, nullptr);
        ZKLayer* snowman = ZKLayer::create();
        // The layer takes the size of the picture, so the model's points, which are pixels from
        // the bottom left, can be used as positions inside it unchanged.
        snowman->setContentSize(body->getContentSize());
        snowman->setAnchorPoint(Vec2(0.5f, 0.5f));
        snowman->ignoreAnchorPointForPosition(false);
        snowman->setPosition(placeholder->getPosition());
        model->addChild(snowman, 0, 1010);
        // Half the picture's size puts its centre in the middle of the layer, and so its bottom
        // left corner on the layer's origin.
        body->setPosition(Vec2(body->getContentSize().width, body->getContentSize().height) * 0.5f);
        snowman->addChild(body, 0, 109);
        ZKSprite* shadow = ZKSprite::create("snow/P001/shadow.png");
        ASSERT_NE(shadow, nullptr);
        shadow->setPosition(layout->getSubSpriteByKey("shadow")->getPosition());
        // The shadow belongs to the model layer, not to the snowman, and its z of -1 draws it
        // behind the snowman's 0.
        model->addChild(shadow, -1, 112);

        // The order of these calls does not decide what covers what; the z-orders do. The scarf
        // (10) lies over the clothes (6), which cover the ends of the arms (5), and the hat (1)
        // comes just above the body (0).
        ASSERT_NE(piece("hat", o.hat, points.hat, Z_HAT, snowman), nullptr);
        ASSERT_NE(piece("scarf", o.scarf, points.scarf, Z_SCARF, snowman), nullptr);
        ASSERT_NE(piece("cloth", o.cloth, points.colth, Z_CLOTH, snowman), nullptr);
        ZKSprite* left = piece("hand", o.arm, points.handLeft, Z_ARM, snowman);
        ZKSprite* right = piece("hand", o.arm, points.handRight, Z_ARM, snowman);
        ASSERT_TRUE(left && right);
        left->setAnchorPoint(Vec2(LEFT_ARM_ANCHOR_X, LEFT_ARM_ANCHOR_Y));
        right->setAnchorPoint(Vec2(RIGHT_ARM_ANCHOR_X, RIGHT_ARM_ANCHOR_Y));
        // Mirrors the picture about its anchor, column 86 of 250, so the shoulder at column 223
        // ends up 137 px left of the hand_right point.
        right->setScaleX(-1);

        // The two shoulders, where the stick leaves each picture, mirror each other about the body.
        const Size arm = left->getContentSize();
        const Vec2 shoulderPixel(LEFT_ARM_ANCHOR_X * arm.width, LEFT_ARM_ANCHOR_Y * arm.height);
        // The same picture pixel goes to both arms, because each node's own transform applies the
        // anchor and the mirroring. The stage has no parent yet, so both results are in the
        // stage's space and can be compared.
        const Vec2 l = left->convertToWorldSpace(shoulderPixel),
                   r = right->convertToWorldSpace(shoulderPixel);
        const Vec2 middle = snowman->convertToWorldSpace(Vec2(snowman->getContentSize().width * 0.5f, 0));
        EXPECT_NEAR(l.x - middle.x, middle.x - r.x, 1.5f);
        EXPECT_NEAR(l.y, r.y, 1.5f);

        scene->addChild(stage);
        // A frame has to be drawn after the stage joins the scene, or the capture would not
        // contain it.
        host.frame();
        RefPtr<Image> shot = screen.capture();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(shot->save(out + "model" + std::to_string(o.model) + ".png")) << out;
        // Takes this model away so that the next one is not drawn on top of it.
        scene->removeChild(stage, true);
    }
}
