/*
 * Builds a screen that shows the framework's widgets at work: a turning wheel with a track bar,
 * frame animations, tiles, a paged row and a freely scrolling column of numbered cards. init()
 * lays down a background and the layout, then a scaled stage on which the build methods place
 * their nodes, and it gives up at the first one that fails. The callbacks registered while
 * building do the rest: they log what happened, move the wheel's track bar and start or stop
 * animations. Dragging a card out of the column passes through three callbacks that share one
 * floating copy, m_dragged.
 */
#include "scenes/WidgetGallery.h"

#include <string>

#include "app/services/Globals.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/nodes/LabelTTF.h"
#include "framework/nodes/ZKActionRemove.h"
#include "framework/nodes/ZKLayerTile.h"
#include "framework/nodes/ZKSpriteAni.h"
#include "framework/nodes/ZKSpriteTile.h"
#include "framework/widgets/ZKHScrollLayer.h"
#include "framework/widgets/ZKScrollItem.h"
#include "framework/widgets/ZKTrackBar.h"
#include "framework/widgets/ZKVScrollLayer.h"
#include "framework/widgets/ZKWheelLayer.h"

using namespace engine;

namespace {

const char* const TAG = "widgets";
const Vec2 WHEEL_CENTRE(260, 500);
const int WHEEL_ITEMS = 12;
// Twelve items at 30 apiece make 360, one full turn, so this and WHEEL_ITEMS have to change
// together.
const float WHEEL_STEP = 30;
const float WHEEL_SPOKE = 150;
const float PUSH_OUT = 40;
// Half the side of the wheel's touch area, which is a square of 410 by 410 points, corners
// included.
const float DISC_RADIUS = 205;

// The paged row along the top: four 130-point cards a page, clear of the pop-up menu on the left.
const int ROW_ITEMS = 60;
// The width is exactly four slots, 4 * 130 = 520, so a page ends between two cards; 60 cards fill
// 15 pages.
const Rect ROW_RECT(160, 790, 520, 140);
const float ROW_SLOT = 130;
// The free column on the right.
const int COLUMN_ITEMS = 300;
// Spans y from 290 to 730, which keeps it below the row at 790. A height of 440 shows just under
// six slots of 74.
const Rect COLUMN_RECT(560, 290, 160, 440);
const float COLUMN_SLOT = 74;

const Color3B CARD_TINTS[] = {{255, 214, 214}, {255, 228, 196}, {255, 244, 196}, {214, 244, 214},
                              {200, 240, 236}, {208, 228, 255}, {224, 214, 255}, {255, 214, 236}};

/// A tinted card showing its number, 120 points square before `scale`. Null when the picture is missing.
ZKSprite* card(int number, float scale) {
    ZKSprite* sprite = ZKSprite::create("widgets/card.png");
    if (!sprite) return nullptr;
    // The divisor must match the number of tints. Card 1 takes the second tint, card 7 the last
    // and card 8 the first.
    sprite->setColor2(CARD_TINTS[number % 8]);
    sprite->setScale(scale);
    if (LabelTTF* label = LabelTTF::create(std::to_string(number), "Arial", 40)) {
        label->setColor(Color3B(0x2A, 0x38, 0x66));
        // The middle of the 120-point picture in the card's own space. The label is a child and
        // shrinks with the card, so 60 is right at any scale.
        label->setPosition(60, 60);
        sprite->addChild(label);
    }
    return sprite;
}

/// A pressed card only fades a little: the pressed colour would take its tint away for good.
void keepTints(ZKScrollLayer* list) {
    // Walks the items the list already holds, so it has to run after initWithItems.
    for (int i = 0; i < list->getItemCount(); ++i)
        if (ZKBase* item = list->getItem(i)->getContentZKBase()) item->setColorEffect(false);
}

}  // namespace

Scene* WidgetGallery::scene() {
    WidgetGallery* gallery = create();
    // A gallery that failed to build gives no scene at all, so the caller has to check for null.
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
    // With the anchor point honoured, the position set below is the middle of the stage's bottom
    // edge: the stage stays centred and its scale makes it grow upwards and to both sides.
    m_stage->ignoreAnchorPointForPosition(false);
    m_stage->setAnchorPoint(Vec2(0.5f, 0));
    m_stage->setPosition(win.width * 0.5f, 0);
    addChild(m_stage, 1);
    // The first builder to return false stops the others and makes init() fail. The tiles come
    // first, so widgets added later at the same depth are drawn over them.
    if (!buildTiles() || !buildWheel() || !buildAnimations() || !buildLists()) return false;
    log::info(TAG, "%s", "widget gallery ready");
    return true;
}

bool WidgetGallery::buildWheel() {
    m_wheel = ZKWheelLayer::create();
    if (!m_wheel) return false;
    Array* items = Array::create();
    for (int i = 0; i < WHEEL_ITEMS; ++i) {
        ZKLayer* spoke = ZKLayer::create();
        // There are eight pictures for twelve items: items 0 to 7 use pictures 1 to 8, and items 8
        // to 11 use 1 to 4 again.
        ZKSprite* badge = ZKSprite::create(("widgets/wheel/" + std::to_string(i % 8 + 1) + ".png").c_str());
        if (!spoke || !badge) return false;
        const Size size = spoke->getContentSize();
        // The badge sits 150 points to the right of the spoke's centre, so turning the spoke
        // carries it round a circle of that radius. A turn of -90 brings it to the top, where its
        // own rotation of 90 cancels out.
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
    // Measured from the middle of the wheel's own content size. Reaching 205 points each way, it
    // goes 55 beyond the badges' centres at 150.
    m_wheel->setCustomizeTouchRect(
        Rect(size.width / 2 - DISC_RADIUS, size.height / 2 - DISC_RADIUS, 2 * DISC_RADIUS, 2 * DISC_RADIUS),
        true);
    m_wheel->setOnClick(this, zkFn(&WidgetGallery::onWheelItemClick));
    m_wheel->setOnMoveEnded(this, zkFn(&WidgetGallery::onWheelLetGo));
    m_stage->addChild(m_wheel);

    m_trackBar = ZKTrackBar::create();
    m_trackBar->setSpriteFile("widgets/dot.png", "widgets/dotOn.png", 1, 8);
    // One dot for each wheel item, so that an item's tag can serve directly as the selected index.
    m_trackBar->setCount(WHEEL_ITEMS);
    m_trackBar->setSelectIndex(0);
    m_trackBar->setPosition(WHEEL_CENTRE.x, 260);
    m_stage->addChild(m_trackBar);
    // A bar without a highlight counts as a failed build, which makes init() fail too.
    return m_trackBar->getHighlight() != nullptr;
}

bool WidgetGallery::buildAnimations() {
    // Two stars out of step with each other: one-digit frame names.
    for (int i = 0; i < 2; ++i) {
        ZKSpriteAni* star = ZKSpriteAni::create("widgets/star/1.png");
        if (!star) return false;
        // The time step is 0.15 for star 0 and 0.20 for star 1, so they drift apart. The last
        // argument fits the digits in the file names: 1 for "1.png" here, 3 for "001.png" below.
        star->initAni("widgets/star/", 4, 0.15f + 0.05f * float(i), 1, false, 1, 1);
        if (!star->getAnimation()) return false;
        star->setPosition(70 + 90 * float(i), 150);
        // onStarClick reads this tag to restart each star with the same arguments as here.
        star->setTag(i);
        star->setOnClick(this, zkFn(&WidgetGallery::onStarClick));
        m_stage->addChild(star);
        star->playAni(true, false, i == 1);
        m_stars.push_back(star);
    }
    // The eye blinks once a tap and opens again: three-digit frame names, there and back.
    ZKSpriteAni* eye = ZKSpriteAni::create("widgets/eye/001.png");
    if (!eye) return false;
    // Only prepared here: unlike the stars, the eye is not started until onEyeClick.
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
    // Both are created before either is added, so a failure leaves the stage without tiles.
    if (!strip || !grid) return false;
    // Anchored at its lower left corner, the strip starts exactly at the stage's origin and runs
    // 768 points to the right.
    strip->setAnchorPoint(Vec2(0, 0));
    strip->setPosition(0, 0);
    m_stage->addChild(strip);
    grid->setPosition(374, 174);
    m_stage->addChild(grid);
    return true;
}

bool WidgetGallery::buildLists() {
    m_row = ZKHScrollLayer::create();
    m_column = ZKVScrollLayer::create();
    m_rowDots = ZKTrackBar::create();
    if (!m_row || !m_column || !m_rowDots) return false;

    Array* rowItems = Array::create();
    for (int i = 0; i < ROW_ITEMS; ++i) {
        // Cards are numbered from 1 while the handlers see tags counted from 0, which is why they
        // add 1 before logging.
        ZKSprite* c = card(i + 1, 1);
        if (!c) return false;
        // Every card starts at x 0 and its slot width goes to the scroll item; only the height is
        // settled here, 790 + 70 = 860.
        c->setPosition(0, ROW_RECT.getMidY());
        rowItems->addObject(ZKScrollItem::create(c, ROW_SLOT, ROW_RECT.size.height));
    }
    // Set before initWithItems, here and for the column, so the mode is already in place when the
    // items are taken in.
    m_row->pageMode = true;
    m_row->initWithItems(rowItems, ROW_RECT, nullptr, false, this, zkFn(&WidgetGallery::onListItemClick), 200,
                         Color3B(200, 200, 200), true, false, true, 0, false);
    keepTints(m_row);
    m_row->setOnPageChange(this, zkFn(&WidgetGallery::onRowPageChange));
    m_stage->addChild(m_row);
    m_row->showScrollButton("button/back.png", "button/next.png", 0.8f, nullptr, m_stage, 0, 0, 0, 0, nullptr,
                            nullptr);
    // The buttons sit just outside the row's ends.
    if (ZKSprite* left = m_row->getScrollButtonLeft())
        left->setPosition(ROW_RECT.getMinX() - 36, ROW_RECT.getMidY());
    if (ZKSprite* right = m_row->getScrollButtonRight())
        right->setPosition(ROW_RECT.getMaxX() + 36, ROW_RECT.getMidY());
    m_rowDots->setSpriteFile("widgets/dot.png", "widgets/dotOn.png", 0.75f, 6);
    m_rowDots->setPosition(ROW_RECT.getMidX(), ROW_RECT.getMinY() - 16);
    m_stage->addChild(m_rowDots);
    m_row->setPageChangedTrackbar(m_rowDots);

    Array* columnItems = Array::create();
    for (int i = 0; i < COLUMN_ITEMS; ++i) {
        ZKSprite* c = card(i + 1, 0.55f);
        if (!c) return false;
        // The reverse of the row: x is fixed at 560 + 80 = 640 and every card starts at y 0.
        c->setPosition(COLUMN_RECT.getMidX(), 0);
        columnItems->addObject(ZKScrollItem::create(c, COLUMN_RECT.size.width, COLUMN_SLOT));
    }
    m_column->pageMode = false;
    m_column->initWithItems(columnItems, COLUMN_RECT, nullptr, false, this,
                            zkFn(&WidgetGallery::onListItemClick), 200, Color3B(200, 200, 200), true, false,
                            true, 0, true);
    keepTints(m_column);
    // A card held still for a moment leaves the column with the finger; moved along it, it scrolls.
    for (int i = 0; i < m_column->getItemCount(); ++i) {
        ZKBase* item = m_column->getItem(i)->getContentZKBase();
        // The touch callbacks go to the column itself, not to the gallery; the gallery hears of a
        // drag through the three drag callbacks set below.
        item->setOnTouchAble(m_column, zkFn(&ZKScrollLayer::onItemTouchAble));
        item->setOnMoving(m_column, zkFn(&ZKScrollLayer::onItemMoving));
        item->setOnTouchEnded(m_column, zkFn(&ZKScrollLayer::onItemTouchEnded));
        // The copy made in onDragOutBegan follows the finger, so the card's own movement is
        // switched off on both axes.
        item->setMoveX(false);
        item->setMoveY(false);
    }
    m_column->setOnDragBegan(this, zkFn(&WidgetGallery::onDragOutBegan));
    m_column->setOnDragMoving(this, zkFn(&WidgetGallery::onDragOutMoving));
    m_column->setOnDragEnded(this, zkFn(&WidgetGallery::onDragOutEnded));
    m_stage->addChild(m_column);
    return true;
}

void WidgetGallery::onRowPageChange(Node*, int newPage, int oldPage) {
    log::info(TAG, "row page %d after %d", newPage, oldPage);
}

void WidgetGallery::onListItemClick(Node* node, void*) {
    if (!node) return;
    // Both lists report clicks here; a card belongs to the row when its parent is the row itself.
    const bool row = node->getParent() == m_row;
    log::info(TAG, "%s card %d clicked", row ? "row" : "column", node->getTag() + 1);
}

bool WidgetGallery::onDragOutBegan(Node* node, void* data) {
    auto* touch = static_cast<Touch*>(data);
    if (!node || !touch) return false;
    // A copy left from a drag that never reached onDragOutEnded is removed, so that only one copy
    // is tracked at a time.
    if (m_dragged) m_dragged->removeFromParent();
    // A fresh card with the same number, at 0.7 instead of the column's 0.55: 84 points wide
    // against 66.
    m_dragged = card(node->getTag() + 1, 0.7f);
    if (!m_dragged) return false;
    // The stage is scaled and shifted, so the touch has to be converted into its space or the copy
    // would appear away from the finger.
    m_dragged->setPosition(m_stage->convertToNodeSpace(touch->getLocation()));
    m_stage->addChild(m_dragged.get(), 10);
    log::info(TAG, "column card %d dragged out", node->getTag() + 1);
    return true;
}

void WidgetGallery::onDragOutMoving(Node*, void* data) {
    // The data is a ZKTouchEvent here but a Touch in onDragOutBegan. The cast is unchecked, so
    // each handler must match what the list sends to it.
    auto* event = static_cast<ZKTouchEvent*>(data);
    if (!m_dragged || !event || !event->touch) return;
    m_dragged->setPosition(m_stage->convertToNodeSpace(event->touch->getLocation()));
}

void WidgetGallery::onDragOutEnded(Node* node, void*) {
    if (!m_dragged || !node) return;
    const Vec2 at = m_dragged->getPosition();
    log::info(TAG, "column card %d dropped at %.0f, %.0f", node->getTag() + 1, at.x, at.y);
    // The dropped copy stays a moment where it was let go, then fades away.
    m_dragged->runAction(
        Sequence::create({DelayTime::create(1.0f), FadeOut::create(0.4f), ZKActionRemove::create()}));
    // The stage still holds the copy while it waits and fades, 1.4 seconds in all. Letting go of
    // it here means a new drag in that time does not cut the fade short.
    m_dragged = nullptr;
}

void WidgetGallery::onWheelItemClick(Node* node, void*) {
    if (!node) return;
    // The tag is used as the dot's index, so it has to stay within 0 to 11.
    m_trackBar->setSelectIndex(node->getTag());
    log::info(TAG, "wheel item %d selected", node->getTag());
}

void WidgetGallery::onWheelLetGo(Node*, void* data) {
    auto* event = static_cast<ZKTouchEvent*>(data);
    // Without an event the angle is still logged, with 0 as the time.
    log::info(TAG, "wheel let go at %.0f after %lld ms", m_wheel->getCurrentRotate(),
              event ? static_cast<long long>(event->elapsed) : 0LL);
}

void WidgetGallery::onStarClick(Node* node, void*) {
    auto* star = dynamic_cast<ZKSpriteAni*>(node);
    if (!star) return;
    // Whether a star is playing is read from its running action, so there is no separate flag to
    // keep in step.
    const bool playing = star->getActionByTag(ZKSpriteAni::ANIMATION_TAG) != nullptr;
    if (playing) {
        star->stopAni(true);
    } else {
        // The last argument repeats what buildAnimations chose: true for star 1, false for star 0.
        star->playAni(true, false, star->getTag() == 1);
    }
    log::info(TAG, "star %d %s", star->getTag(), playing ? "stopped" : "twinkling");
}

void WidgetGallery::onEyeClick(Node* node, void*) {
    auto* eye = dynamic_cast<ZKSpriteAni*>(node);
    if (!eye) return;
    // The first argument is false for a single run, where the stars pass true to keep going.
    eye->playAni(false, true, false);
    log::info(TAG, "%s", "eye blinks");
}
