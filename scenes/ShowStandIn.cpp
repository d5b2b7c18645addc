/*
 * Builds a ready-dressed snowman without the decoration steps. dressedModel makes the scaled model
 * layer with its shadow, puts the snowman layer inside, and then adds body, clothes and face
 * through piece, which names a picture, and wear, which places it. The eyes go through
 * LayerExpand's own method instead of wear.
 */
#include "scenes/ShowStandIn.h"

#include <cstdio>
#include <string>

#include "app/services/Globals.h"
#include "engine/core/Director.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "scenes/EyeSprite.h"
#include "scenes/LayerExpand.h"

using namespace engine;

namespace {

// Points of the 440 x 660 smooth snowman, which every model shares above the body.
const Vec2 SNOWMAN_CENTRE(384, 560);
const Vec2 SHADOW_AT(384, 240);
const Vec2 EYES[] = {{184, 524}, {256, 524}};
const Vec2 NOSE_AT(228, 490);
const Vec2 MOUTH_AT(220, 450);
const Vec2 SCARF_AT(220, 330);
const Vec2 HAT_AT(220, 644);

std::string piece(const char* category, int n) {
    char name[96];
    // The category appears twice and the number is padded to three digits: piece("hat", 2) gives
    // snow/P006/hat/hat/002.png.
    std::snprintf(name, sizeof name, "snow/P006/%s/%s/%03d.png", category, category, n);
    return name;
}

// A picture that cannot be created is skipped, and the snowman goes without that item.
void wear(LayerExpand* snowman, const std::string& file, const Vec2& at, int tag, int zOrder) {
    if (ZKSprite* sprite = ZKSprite::create(file.c_str())) {
        sprite->setPosition(at);
        sprite->setUserTag(tag);
        snowman->addChild(sprite, zOrder, tag);
    }
}

}  // namespace

namespace ShowStandIn {

ZKLayer* dressedModel(int model) {
    if (model < 1 || model > 4) model = 1;
    ZKSprite* body = ZKSprite::create(("snow/model" + std::to_string(model) + "/snow.png").c_str());
    if (!body) return nullptr;
    const Size win = Director::getInstance().getWinSize();

    ZKLayer* layer = ZKLayer::create();
    layer->setScale(TO_SCALE_WIDTH);
    layer->setAnchorPoint(Vec2(0.5f, 0));
    layer->ignoreAnchorPointForPosition(false);
    layer->setPosition(win.width * 0.5f, 0);
    if (ZKSprite* shadow = ZKSprite::create("snow/P001/shadow.png")) {
        shadow->setPosition(SHADOW_AT);
        layer->addChild(shadow, -1, 112);
    }

    LayerExpand* snowman = LayerExpand::create();
    // Sized like the body picture, so the points for clothes and face are measured from that
    // picture's lower left corner.
    snowman->setContentSize(body->getContentSize());
    snowman->setAnchorPoint(Vec2(0.5f, 0.5f));
    snowman->ignoreAnchorPointForPosition(false);
    snowman->setPosition(SNOWMAN_CENTRE);
    snowman->startPlayEyeAni();
    layer->addChild(snowman, 0, 1010);
    body->setPosition(body->getContentSize().width * 0.5f, body->getContentSize().height * 0.5f);
    body->setUserTag(109);
    snowman->addChild(body, 0, 109);

    wear(snowman, piece("scarf", model), SCARF_AT, 105, 3);
    wear(snowman, piece("hat", model), HAT_AT, 108, 5);
    wear(snowman, piece("nose", model), NOSE_AT, 101, 13);
    snowman->addNoseNum();
    wear(snowman, piece("mouse", model), MOUTH_AT, 103, 11);
    snowman->addMouseNum();
    for (const Vec2& at : EYES) {
        EyeSprite* eye = EyeSprite::create(piece("eye", model).c_str());
        if (!eye) continue;
        eye->setUserTag(LayerExpand::EYE_TAG);
        // Mirrors the eye on the right half: with a body 440 wide the middle is 220, so the eye at
        // 184 keeps its shape and the one at 256 is flipped.
        if (at.x > body->getContentSize().width * 0.5f) eye->setScaleX(-1);
        snowman->addEyeSpriteIntoLayer(eye, nullptr, at, false, 12);
    }
    return layer;
}

}  // namespace ShowStandIn
