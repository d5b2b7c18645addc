#include "scenes/WidgetGallery.h"

#include <string>

#include "app/services/Globals.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "framework/nodes/ZKLayerTile.h"
#include "framework/nodes/ZKSpriteAni.h"
#include "framework/nodes/ZKSpriteTile.h"
#include "framework/widgets/ZKTrackBar.h"
#include "framework/widgets/ZKWheelLayer.h"

using namespace engine;

namespace {

const char* const TAG = "widgets";
const Vec2 WHEEL_CENTRE(260, 500);
const int WHEEL_ITEMS = 12;
const float WHEEL_STEP = 30;
const float WHEEL_SPOKE = 150;
const float PUSH_OUT = 40;
const float DISC_RADIUS = 205;

}  // namespace

Scene* WidgetGallery::scene() {
    WidgetGallery* gallery = create();
    if (!gallery) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(gallery);
    return scene;
}

WidgetGallery* WidgetGallery::create() {
    return autoreleased(new WidgetGallery(), [](WidgetGallery* g) { return g->init(); });
}

bool WidgetGallery::init() {
    if (!SnowBase::init()) return false;
    addChild(LayerColor::create(Color4B(0xDD, 0xF1, 0xFC, 255)), -1);
    if (!initWithPList(LAYOUT)) return false;
    const Size win = Director::getInstance().getWinSize();
    m_stage = ZKLayer::create();
    m_stage->setScale(TO_SCALE_WIDTH);
    m_stage->ignoreAnchorPointForPosition(false);
    m_stage->setAnchorPoint(Vec2(0.5f, 0));
    m_stage->setPosition(win.width * 0.5f, 0);
    addChild(m_stage, 1);
    if (!buildTiles() || !buildWheel() || !buildAnimations()) return false;
    log::info(TAG, "%s", "widget gallery ready");
    return true;
}

bool WidgetGallery::buildWheel() {
    m_wheel = ZKWheelLayer::create();
    if (!m_wheel) return false;
    Array* items = Array::create();
    for (int i = 0; i < WHEEL_ITEMS; ++i) {
        ZKLayer* spoke = ZKLayer::create();
        ZKSprite* badge = ZKSprite::create(("widgets/wheel/" + std::to_string(i % 8 + 1) + ".png").c_str());
        if (!spoke || !badge) return false;
        const Size size = spoke->getContentSize();
        badge->setPosition(size.width / 2 + WHEEL_SPOKE, size.height / 2);
        // The badges stand upright on the spokes' ends at the top of the wheel.
        badge->setRotation(90);
        spoke->addChild2(badge);
        items->addObject(ZKWheelItem::create(spoke, badge));
    }
    m_wheel->initWithItems(items, WHEEL_STEP, 200, Color3B(210, 220, 255), PUSH_OUT);
    m_wheel->setPosition(WHEEL_CENTRE);
    // The disc under the badges turns the wheel; touches elsewhere are for the other widgets.
    const Size size = m_wheel->getContentSize();
    m_wheel->setCustomizeTouchRect(
        Rect(size.width / 2 - DISC_RADIUS, size.height / 2 - DISC_RADIUS, 2 * DISC_RADIUS, 2 * DISC_RADIUS),
        true);
    m_wheel->setOnClick(this, zkFn(&WidgetGallery::onWheelItemClick));
    m_wheel->setOnMoveEnded(this, zkFn(&WidgetGallery::onWheelLetGo));
    m_stage->addChild(m_wheel);

    m_trackBar = ZKTrackBar::create();
    m_trackBar->setSpriteFile("widgets/dot.png", "widgets/dotOn.png", 1, 8);
    m_trackBar->setCount(WHEEL_ITEMS);
    m_trackBar->setSelectIndex(0);
    m_trackBar->setPosition(WHEEL_CENTRE.x, 260);
    m_stage->addChild(m_trackBar);
    return m_trackBar->getHighlight() != nullptr;
}

bool WidgetGallery::buildAnimations() {
    // Two stars out of step with each other: one-digit frame names.
    for (int i = 0; i < 2; ++i) {
        ZKSpriteAni* star = ZKSpriteAni::create("widgets/star/1.png");
        if (!star) return false;
        star->initAni("widgets/star/", 4, 0.15f + 0.05f * float(i), 1, false, 1, 1);
        if (!star->getAnimation()) return false;
        star->setPosition(70 + 90 * float(i), 150);
        star->setTag(i);
        star->setOnClick(this, zkFn(&WidgetGallery::onStarClick));
        m_stage->addChild(star);
        star->playAni(true, false, i == 1);
        m_stars.push_back(star);
    }
    // The eye blinks once a tap and opens again: three-digit frame names, there and back.
    ZKSpriteAni* eye = ZKSpriteAni::create("widgets/eye/001.png");
    if (!eye) return false;
    eye->initAni("widgets/eye/", 3, 0.08f, 1, true, 1, 3);
    if (!eye->getAnimation()) return false;
    eye->setPosition(270, 150);
    eye->setOnClick(this, zkFn(&WidgetGallery::onEyeClick));
    m_stage->addChild(eye);
    return true;
}

bool WidgetGallery::buildTiles() {
    ZKSpriteTile* strip = ZKSpriteTile::create("widgets/tile.png", Rect(0, 0, 768, 64));
    ZKLayerTile* grid = ZKLayerTile::create("widgets/tile.png", 0.75f, 3, 2);
    if (!strip || !grid) return false;
    strip->setAnchorPoint(Vec2(0, 0));
    strip->setPosition(0, 0);
    m_stage->addChild(strip);
    grid->setPosition(374, 174);
    m_stage->addChild(grid);
    return true;
}

void WidgetGallery::onWheelItemClick(Node* node, void*) {
    if (!node) return;
    m_trackBar->setSelectIndex(node->getTag());
    log::info(TAG, "wheel item %d selected", node->getTag());
}

void WidgetGallery::onWheelLetGo(Node*, void* data) {
    auto* event = static_cast<ZKTouchEvent*>(data);
    log::info(TAG, "wheel let go at %.0f after %lld ms", m_wheel->getCurrentRotate(),
              event ? static_cast<long long>(event->elapsed) : 0LL);
}

void WidgetGallery::onStarClick(Node* node, void*) {
    auto* star = dynamic_cast<ZKSpriteAni*>(node);
    if (!star) return;
    const bool playing = star->getActionByTag(ZKSpriteAni::ANIMATION_TAG) != nullptr;
    if (playing) {
        star->stopAni(true);
    } else {
        star->playAni(true, false, star->getTag() == 1);
    }
    log::info(TAG, "star %d %s", star->getTag(), playing ? "stopped" : "twinkling");
}

void WidgetGallery::onEyeClick(Node* node, void*) {
    auto* eye = dynamic_cast<ZKSpriteAni*>(node);
    if (!eye) return;
    eye->playAni(false, true, false);
    log::info(TAG, "%s", "eye blinks");
}
