/*
 * Runs the scene where the player dresses the snowman from scrolling lists of thumbnails. A tap on
 * the category bar opens a list in the side layer; a thumbnail pulled up out of it, or tapped in
 * some categories, creates a loose decoration in the scene layer that follows the thumbnail's
 * touch. On release its position is tested against rectangles of the layout, and it is hung on the
 * snowman, placed freely in the model layer or dropped. Types, areas and counts come from one
 * category table. The global g_modelToShow carries the model layer between scenes: set-up adopts
 * it if it is set, and leaving detaches the layer with its handlers cleared and one extra
 * reference.
 */
#include "scenes/P006.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/input/Touch.h"
#include "engine/render/TextureCache.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/nodes/ZKActionRemove.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "framework/widgets/ZKHScrollLayer.h"
#include "framework/widgets/ZKScrollItem.h"
#include "scenes/EyeSprite.h"
#include "scenes/LayerExpand.h"
#include "scenes/Show.h"

using namespace engine;

namespace {

const char* const TAG = "P006";
const char* const COLLISE_BODY_AREA_MAN = "rect_man";
const char* const COLLISE_BODY_AREA_BODY = "rect_body";
const char* const LAYOUT_FILE = "snow/P006/P006.plist";
const char* const SCROLL_BACKGROUND = "snow/P006/button/scrollBg.png";
const char* const SIDE_BAR = "snow/P006/button/sideBar.png";
const char* const NEXT_BUTTON = "button/next.png";
const char* const RESET_BUTTON = "button/reset.png";
// Anchors are fractions of the picture: the left arm hangs from a point 89.2 % across and about 16
// % up. A position places the anchor, so changing the anchor alone shifts the picture on the
// screen.
const Vec2 HAND_LEFT_ANCHOR(0.892f, 0.16064256f);
const Vec2 HAND_RIGHT_ANCHOR(0.344f, 0.14457831f);
constexpr float SIDE_MOVE = 0.3f;
constexpr float THUMB_PRESS = 0.2f;
constexpr float SNAP_MOVE = 0.3f;
constexpr float WORN_FADE = 0.3f;
constexpr float FALL_DURATION = 0.4f;
constexpr float FALL_Y = -100;
constexpr float HINT_SCROLL = 1;
/// Tag of a worn piece on its way out, so that only the one worn now answers to its tag.
constexpr int LEAVING_TAG = -2;

/// Ten hints that play once per run of the program: the category bar, then each category's list.
bool s_firstVisit[1 + P006::CATEGORY_COUNT] = {true, true, true, true, true, true, true, true, true, true};

// The user data is a mere flag: creatLooseDecoration stores the scene pointer for a tap and null
// for a drag, and here it is compared but not dereferenced.
bool byTap(Node* node) { return node->getUserData() != nullptr; }
// Gives back the rectangle key that creatLooseDecoration took from the category table. The text
// belongs to the table, so nobody frees it.
const char* areaOf(ZKBase* decoration) { return static_cast<const char*>(decoration->getUserData2()); }
// The framework keeps the user tag as a float, and the cast cuts it back to the integer type.
int typeOf(ZKBase* decoration) { return static_cast<int>(decoration->getUserTag()); }

/// Takes `node` out of its parent into `parent` keeping its place on the screen; its actions go on.
void reparent(Node* node, Node* parent, int zOrder, int tag) {
    // The old parent may hold the last reference, so this one keeps the node alive between the two
    // parents.
    RefPtr<Node> keep(node);
    // The world position has to be read while the old parent is still there to convert it. Only
    // the position is converted: scale stays as it is, so callers set a scale that suits the new
    // parent.
    Vec2 world =
        node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    if (node->getParent()) node->removeFromParent(false);
    node->setPosition(parent->convertToNodeSpace(world));
    parent->addChild(node, zOrder, tag);
}

/// Falls to y = −100 of its parent while fading out, then goes.
void fallAway(Node* node) {
    // A snap or press action still running would go on changing the node during the fall.
    node->stopAllActions();
    node->runAction(
        Sequence::create({Spawn::create({MoveTo::create(FALL_DURATION, Vec2(node->getPositionX(), FALL_Y)),
                                         FadeOut::create(FALL_DURATION)}),
                          ZKActionRemove::create()}));
}

// Numbers start at 1 and are padded to three digits: 3 gives "snow/P006/button/003.png".
std::string categoryButton(int number) {
    char name[48];
    std::snprintf(name, sizeof name, "snow/P006/button/%03d.png", number);
    return name;
}

}  // namespace

// The row index is the category number used throughout and matches the button order: row 0 goes
// with button 001. Each row holds the folder name, the number of pictures, the type, the depth on
// the snowman and the rectangle a drop must hit. The folder name goes into the picture paths as it
// stands, so its spelling has to match the files.
const P006::Category P006::CATEGORIES[CATEGORY_COUNT] = {
    {"eye", 13, TYPE_EYE, 12, COLLISE_BODY_AREA_MAN},
    {"nose", 12, TYPE_NOSE, 13, COLLISE_BODY_AREA_MAN},
    {"mouse", 12, TYPE_MOUTH, 11, COLLISE_BODY_AREA_MAN},
    {"scarf", 18, TYPE_SCARF, 10, COLLISE_BODY_AREA_MAN},
    {"hand", 13, TYPE_HAND, 5, COLLISE_BODY_AREA_MAN},
    {"cloth", 19, TYPE_CLOTH, 6, COLLISE_BODY_AREA_MAN},
    {"adorn", 33, TYPE_ADORN, 30, COLLISE_BODY_AREA_BODY},
    {"item", 12, TYPE_ITEM, 30, COLLISE_BODY_AREA_BODY},
    {"hat", 19, TYPE_HAT, 1, COLLISE_BODY_AREA_MAN},
};

int P006::categoryOfType(int type) {
    // A worn arm carries the type of its side, while the table has one row for both, so the two
    // sides are folded into that row first.
    if (type == TYPE_HAND_LEFT || type == TYPE_HAND_RIGHT) type = TYPE_HAND;
    for (int i = 0; i < CATEGORY_COUNT; ++i)
        if (CATEGORIES[i].type == type) return i;
    // Callers must test for −1 before they index the table.
    return -1;
}

// Item numbers start at 1: category 0, item 1 gives "snow/P006/eye/eyeThumb/001.png". Neither
// argument is checked against the table.
std::string P006::thumbnailPicture(int category, int item) {
    char name[96];
    const char* c = CATEGORIES[category].name;
    std::snprintf(name, sizeof name, "snow/P006/%s/%sThumb/%03d.png", c, c, item);
    return name;
}

// The path differs from the thumbnail's only by the missing "Thumb", for example
// "snow/P006/eye/eye/001.png". creatSpriteIntoWholeLayer relies on this when it derives one from
// the other.
std::string P006::decorationPicture(int category, int item) {
    char name[96];
    const char* c = CATEGORIES[category].name;
    std::snprintf(name, sizeof name, "snow/P006/%s/%s/%03d.png", c, c, item);
    return name;
}

// Lists the pictures of the frame and the buttons: 2 backgrounds, 9 category buttons and 2 menu
// buttons, 13 paths in all. Thumbnails and decorations are not among them.
std::vector<std::string> P006::buildPictures() {
    std::vector<std::string> pictures{SCROLL_BACKGROUND, SIDE_BAR};
    for (int i = 1; i <= CATEGORY_COUNT; ++i) pictures.push_back(categoryButton(i));
    pictures.emplace_back(NEXT_BUTTON);
    pictures.emplace_back(RESET_BUTTON);
    return pictures;
}

// The flags are static and outlive the scene, so a scene built after this call plays its hints
// again.
void P006::resetFirstVisitHints() {
    for (bool& flag : s_firstVisit) flag = true;
}

// A layer whose set-up fails gives a null scene, so the caller has to check before it starts a
// transition.
Scene* P006::scene() {
    P006* layer = P006::create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

P006* P006::create() {
    return autoreleased(new P006(), [](P006* layer) { return layer->init(); });
}

// The parent test tells a layer still hanging here from one handed on. After takeModelLayerOut the
// parent is no longer this scene, so the global keeps its value. The base class has not yet been
// destroyed here, so the children and their parent links can still be read.
P006::~P006() {
    // The model layer adopted from the show scene is only borrowed by the global: it must not point
    // at it once this scene is gone.
    if (m_modelLayer && g_modelToShow == m_modelLayer.get() && m_modelLayer->getParent() == this)
        g_modelToShow = nullptr;
}

// ---- Set-up

bool P006::init() {
    if (!ZKLayer::init()) return false;
    const Size win = Director::getInstance().getWinSize();
    m_background = ZKSprite::create("snow/P001/bg.png");
    if (m_background) {
        // The background is pinned by the middle of its right edge, so a picture wider than the
        // window loses its left part.
        m_background->setAnchorPoint(Vec2(1, 0.5f));
        m_background->setPosition(win.width, win.height * 0.5f);
        addChild(m_background.get(), -10);
    }
    if (!initWithPList(LAYOUT_FILE)) return false;
    ZKLayerPList* layout = getLayerPList();
    // Checked before the set-up steps because initSnowMan uses the "snowman" placeholder without a
    // test of its own, and each drop depends on the two rectangles.
    if (!layout->getSubSpriteByKey("snowman") || !layout->getSubSpriteByKey("shadow") ||
        !layout->getRectByKey(COLLISE_BODY_AREA_MAN) || !layout->getRectByKey(COLLISE_BODY_AREA_BODY)) {
        log::error(TAG, "%s lacks a node or rectangle of the decoration scene", LAYOUT_FILE);
        return false;
    }
    initFrames();
    initSnowMan();
    // The two set-up steps return nothing and report failure through these members: a missing body
    // picture clears the model layer, and an adopted model without a LayerExpand leaves the snow
    // layer null.
    if (!m_modelLayer || !m_snowLayer || !m_categoryBar) return false;

    // The menu is optional, and the scene works without it.
    if (PVPopupMenu* menu = getPopMenu()) {
        Director& director = Director::getInstance();
        const float s = TO_SCALE_WIDTH;
        // The anchor set below is the top right corner, so the coordinates given here are the
        // place of that corner and not of the button's middle.
        if (ZKSprite* next =
                menu->addSpriteMenuItem(NEXT_BUTTON, win.width - director.getVisibleOrigin().x - 10,
                                        win.height - 5, TAG_NEXT, s, nullptr, nullptr, 0, -128))
            next->setAnchorPoint(Vec2(1, 1));
        const Vec2 at(director.getVisibleOrigin().x + 10, win.height - 10);
        if (ZKSprite* reset =
                menu->addSpriteMenuItem(RESET_BUTTON, at.x, at.y, TAG_RESET, s, nullptr, nullptr, 0, -128))
            reset->setAnchorPoint(Vec2(0, 1));
        const int vertical[] = {TAG_MUSIC, TAG_RESET, TAG_CAMERA, TAG_RATE};
        menu->setVerticalItemTags(vertical, 4);
        resetPopMenuPosition();
    }
    return true;
}

// Builds the bars at the bottom. Their depths matter: the side layer at 5 slides behind the scroll
// background at 10, and the category bar at 12 stays above both.
void P006::initFrames() {
    ZKLayerPList* layout = getLayerPList();
    const Size win = Director::getInstance().getWinSize();

    m_scrollBackground = ZKSprite::create(SCROLL_BACKGROUND);
    // Without the picture a height of 130 stands in, so the side layer still has a distance to
    // travel.
    const float barHeight = m_scrollBackground ? m_scrollBackground->getContentSize().height : 130;
    if (m_scrollBackground) {
        m_scrollBackground->setAnchorPoint(Vec2(0.5f, 0));
        m_scrollBackground->setPosition(win.width * 0.5f, 0);
        layout->addChild(m_scrollBackground.get(), 10);
    }

    m_sideLayer = ZKLayer::create();
    m_sideLayer->setAnchorPoint(Vec2(0.5f, 0));
    // A layer normally ignores its anchor when placed; switching that off makes the position mean
    // the middle of its bottom edge.
    m_sideLayer->ignoreAnchorPointForPosition(false);
    // Parked one bar height below the window's bottom. With a height of 130 it rests at y = −130
    // and openSideLayer lifts it to y = 130, right above the category bar.
    m_sideLayer->setPosition(win.width * 0.5f, -barHeight);
    m_sideClosedPosition = m_sideLayer->getPosition();
    m_sideLayer->saveCurrentPosition();
    layout->addChild(m_sideLayer.get(), 5);
    m_sideBar = ZKSprite::create(SIDE_BAR);
    if (m_sideBar) {
        m_sideBar->setAnchorPoint(Vec2(0.5f, 0));
        m_sideBar->setPosition(win.width * 0.5f, 0);
        m_sideLayer->addChild(m_sideBar.get());
    }

    std::vector<std::string> buttons;
    // Button i goes to index i − 1 of the bar, and that index is used directly as the row in
    // CATEGORIES.
    for (int i = 1; i <= CATEGORY_COUNT; ++i) buttons.push_back(categoryButton(i));
    Array* items = ZKScrollItem::itemsSpriteWithFileVector(buttons, false, 0, 60, 1, 130, 0);
    m_categoryBar = ZKHScrollLayer::create();
    if (!m_categoryBar) return;
    ZKHScrollLayer* bar = m_categoryBar.get();
    bar->pageMode = false;
    bar->selectOnClick = true;
    bar->setSpriteItemSelectedSuffix("_", "press");
    bar->initWithItems(items, Rect(0, 0, 768, 130), nullptr, false, this, zkFn(&P006::onClickScrollMenu), 255,
                       Color3B::white(), true, true, true, 0, false);
    // On the first visit the bar starts at its far end, so that the later scroll back to x = 0
    // shows there is more to see. The flag is read here but cleared in onEnterTransitionDidFinish.
    if (s_firstVisit[0]) {
        bar->showLast(false, false);
        bar->setFirstPageLoaded(true);
    }
    layout->addChild(bar, 12);
}

// Prepares the snowman in one of two ways: it adopts the layer in g_modelToShow, or builds a bare
// body with its shadow. Both end with the same nesting, a model layer that holds the snowman layer
// that holds the body and the worn pieces.
void P006::initSnowMan() {
    ZKLayerPList* layout = getLayerPList();
    const Size win = Director::getInstance().getWinSize();
    const std::string folder = "snow/model" + std::to_string(g_modelNo) + "/";

    // This layout is never shown; modelPoint reads from it where arms, scarf, clothes and hat
    // belong. It is loaded before the branch below because an adopted model needs the points as
    // well.
    m_modelLayout = ZKLayerPList::create((folder + "model.plist").c_str(), false);
    if (m_modelLayout) {
        m_modelLayout->setVisible(false);
        for (const char* key : {"hand_left", "hand_right"})
            if (ZKSprite* hand = m_modelLayout->getSubSpriteByKey(key))
                hand->setAnchorPoint(HAND_LEFT_ANCHOR);
        addChild(m_modelLayout.get(), 0);
    }

    if (g_modelToShow) {
        initSnowLayerEvent();
        return;
    }

    m_modelLayer = ZKLayer::create();
    // The whole model is scaled here, so pieces inside it use scale 1 while loose pieces in the
    // scene layer use TO_SCALE_WIDTH.
    m_modelLayer->setScale(TO_SCALE_WIDTH);
    m_modelLayer->setAnchorPoint(Vec2(0.5f, 0));
    m_modelLayer->ignoreAnchorPointForPosition(false);
    m_modelLayer->setPosition(win.width * 0.5f, 0);
    addChild(m_modelLayer.get(), -1);

    ZKSprite* placeholder = layout->getSubSpriteByKey("snowman");
    ZKSprite* body = ZKSprite::create((folder + "snow.png").c_str());
    if (!body) {
        log::error(TAG, "no smooth snowman in %s", folder.c_str());
        // Clearing the member is how init() learns of the failure.
        m_modelLayer = nullptr;
        return;
    }
    // The body takes over the place and scale of the placeholder before it replaces it in the
    // layout.
    body->setPosition(placeholder->getPosition());
    body->setScale(placeholder->getScale());
    layout->setSubNode("snowman", body);

    m_snowLayer = LayerExpand::create();
    // The layer gets the size of the body as drawn: a picture 800 wide at scale 0.5 makes a layer
    // 400 wide.
    const Size size(body->getContentSize().width * body->getScaleX(),
                    body->getContentSize().height * body->getScaleY());
    m_snowLayer->setContentSize(size);
    m_snowLayer->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_snowLayer->ignoreAnchorPointForPosition(false);
    // The body's position has to be read now, because it is overwritten below when the body is
    // centred in this layer. Layer middle and body middle then coincide, so the body keeps its
    // place.
    m_snowLayer->setPosition(body->getPosition());
    m_snowLayer->startPlayEyeAni();
    m_modelLayer->addChild(m_snowLayer.get(), 0, SNOWMAN_LAYER_TAG);
    {
        // Removing the body from the layout could free it; this reference carries it over to the
        // new parent.
        RefPtr<Node> keep(body);
        body->removeFromParent(true);
        body->setPosition(size.width * 0.5f, size.height * 0.5f);
        // The user tag is what makes resetCallBack leave the body standing while it removes its
        // siblings.
        body->setUserTag(BODY_TAG);
        m_snowLayer->addChild(body, 0);
    }
    // The shadow joins the model layer, so it travels with the model to the next scene, at depth
    // −1 behind the snowman.
    if (ZKSprite* shadow = layout->getSubSpriteByKey("shadow"))
        reparent(shadow, m_modelLayer.get(), -1, SHADOW_TAG);
}

// Adopts a model that comes back dressed. takeModelLayerOut cleared the handlers of its pieces, so
// the movable kinds get this scene's handlers again; hats, scarves, clothes and arms stay fixed.
void P006::initSnowLayerEvent() {
    ZKLayerPList* layout = getLayerPList();
    const Size win = Director::getInstance().getWinSize();
    // The model brings its own body and shadow, so those of the layout would show twice.
    for (const char* key : {"snowman", "shadow"})
        if (ZKSprite* sprite = layout->getSubSpriteByKey(key)) sprite->setVisible(false);

    ZKLayer* model = g_modelToShow;
    // Removed without clean-up, so actions running in the model are not stopped.
    if (model->getParent()) model->removeFromParent(false);
    m_modelLayer = model;
    model->setPosition(win.width * 0.5f, 0);
    // A mirrored model is turned back, for example from −0.8 to 0.8, because left and right are
    // told apart by position here.
    if (model->getScaleX() < 0) model->setScaleX(-model->getScaleX());
    // In this scene the pieces are handled one by one, so the model as a whole must not take
    // moves, clicks or call-backs.
    model->setMoveAble(false);
    model->setClickAble(false);
    model->setOnTouchAble(nullptr, nullptr);
    model->noClickMoveEffect();

    m_snowLayer = dynamic_cast<LayerExpand*>(model->getChildByTag(SNOWMAN_LAYER_TAG));
    if (m_snowLayer) {
        m_snowLayer->startPlayEyeAni();
        // The loop runs over a copy that holds references, so a change to the child list cannot
        // break it or free a child in use.
        std::vector<RefPtr<Node>> children(m_snowLayer->getChildren().begin(),
                                           m_snowLayer->getChildren().end());
        for (const RefPtr<Node>& child : children) {
            auto* piece = dynamic_cast<ZKSprite*>(child.get());
            if (!piece) continue;
            const int type = typeOf(piece);
            // The class is tested along with the type, because the eye handlers act only on an
            // EyeSprite.
            if (type == TYPE_EYE && dynamic_cast<EyeSprite*>(piece)) {
                piece->setTouchPriority(-12);
                piece->setSwallowTouches(true);
                piece->setInvisibleTouchAble(true);
                piece->setMoveAble(true);
                setEyeHandlers(piece);
            } else if (type == TYPE_NOSE || type == TYPE_MOUTH) {
                // The priorities are the negated depths from the category table, 13 for noses and
                // 11 for mouths, as creatLooseDecoration sets them for new pieces.
                piece->setTouchPriority(type == TYPE_NOSE ? -13 : -11);
                piece->setMoveAble(true);
                piece->saveCurrentPosition();
                piece->saveCurrentZOrder();
                setWornHandlers(piece);
            }
        }
    }
    std::vector<RefPtr<Node>> free(model->getChildren().begin(), model->getChildren().end());
    for (const RefPtr<Node>& child : free) {
        auto* piece = dynamic_cast<ZKSprite*>(child.get());
        // Ornaments and items hang directly in the model layer, next to the snowman layer, so they
        // need a loop of their own. The other children, such as the shadow, are skipped.
        if (!piece || (typeOf(piece) != TYPE_ADORN && typeOf(piece) != TYPE_ITEM)) continue;
        piece->setTouchPriority(-30);
        piece->setMoveAble(true);
        piece->saveCurrentPosition();
        piece->saveCurrentZOrder();
        setWornHandlers(piece);
    }
    // Everything is set before it enters: the pieces register with what they are now.
    addChild(model, -1);
    model->release();  // the reference the show scene gave it for the way back
}

void P006::onEnterTransitionDidFinish() {
    SnowBase::onEnterTransitionDidFinish();
    log::info(TAG, "%s", SHOWN_MESSAGE);
    // The hint waits for the end of the transition so that it can be seen. Clearing the flag here
    // also means that a scene which is built but never entered, as in dressedModelForShow, does
    // not use the hint up.
    if (s_firstVisit[0] && m_categoryBar) {
        s_firstVisit[0] = false;
        m_categoryBar->runAction(MoveTo::create(HINT_SCROLL, Vec2(0, m_categoryBar->getPositionY())));
    }
    TextureCache::getInstance().removeUnusedTextures();
}

// ---- Category bar and side bar

void P006::onClickScrollMenu(Node*, void*) {
    ZKUtils::playEffect("ui_move");
    if (PVPopupMenu* menu = getPopMenu()) menu->closeMenu(true, false);
    const int s = m_categoryBar->getSelectedItem();
    const int p = m_categoryBar->getPreSelectedItem();
    // Tapping the selected category again closes its list. Setting the selection to −1 makes a
    // third tap on the same button count as a change, so it opens the list again.
    if (s == p) {
        if (m_itemList) {
            closeSideLayer();
            m_categoryBar->setSelectedItem(-1);
        }
    } else if (s >= 0 && s < CATEGORY_COUNT) {
        // On a switch from one category to another, the old list goes at once and the side layer
        // stays up for the new one.
        if (m_itemList) {
            m_itemList->removeFromParent(true);
            m_itemList = nullptr;
        }
        // This also stops a closing slide still under way. Otherwise its end would call
        // onCloseSideLayerEnded and remove the list created below.
        openSideLayer();
        m_openCategory = s;
        const Category& c = CATEGORIES[s];
        std::vector<std::string> thumbs;
        // Pictures count from 1 to the number in the table row, so raising that number requires
        // the matching files.
        for (int i = 1; i <= c.items; ++i) thumbs.push_back(thumbnailPicture(s, i));
        Array* items = ZKScrollItem::itemsLayerWithFileVector(thumbs, false, 0, 60, 1, 130, 0);
        m_itemList = ZKHScrollLayer::create();
        ZKHScrollLayer* list = m_itemList.get();
        list->pageMode = false;
        list->selectOnClick = true;
        list->setTouchPriority(LIST_PRIORITY);
        const Size bar = m_sideBar ? m_sideBar->getContentSize() : Size(768, 130);
        list->initWithItems(items, Rect(45, 0, bar.width - 35, bar.height), nullptr, false, nullptr, nullptr,
                            255, Color3B::white(), true, true, true, 0, true);
        for (int i = 0; i < list->getItemCount(); ++i) {
            // The thumbnail is the first child of the item's content node; an item without one is
            // passed over and simply cannot be dragged.
            Node* content = list->getItem(i)->getContentNode();
            if (!content || content->getChildren().empty()) continue;
            auto* thumb = dynamic_cast<ZKSprite*>(content->getChildren().front());
            if (!thumb) continue;
            thumb->setMoveAble(true);
            thumb->setClickAble(true);
            thumb->setMoveX(true);
            thumb->setMoveY(true);
            thumb->setNewTouchPriority(THUMB_PRIORITY);
            // creatNewSpriteOnScrollSide reads the saved position and depth to put the replacement
            // where this thumbnail rested before it was dragged.
            thumb->saveCurrentPosition();
            thumb->saveCurrentZOrder();
            thumb->noClickMoveEffect();
            // These handlers serve the thumbnail while it belongs to the list. Once it has
            // produced a decoration, creatSpriteIntoWholeLayer replaces those for moving and
            // letting go.
            thumb->setOnWillMoveTo(this, zkFn(&P006::onItemWillMoveTo));
            thumb->setOnTouchAble(this, zkFn(&P006::onItemTouchAble));
            thumb->setOnTouchEnded(this, zkFn(&P006::onItemTouchEnded));
            thumb->setOnClick(this, zkFn(&P006::onItemClick));
        }
        m_sideLayer->addChild(list, 1);
        // Slot 0 belongs to the category bar, so category s uses slot s + 1. The flag is spent on
        // the first opening, even if the list is too short for a hint.
        if (s_firstVisit[1 + s]) {
            s_firstVisit[1 + s] = false;
            // A list that can scroll no more than 50 to the left gets no hint, as the movement
            // would hardly show.
            if (list->getMinPosition() < -50) {
                list->showLast(false, false);
                list->setFirstPageLoaded(true);
                list->runAction(MoveTo::create(HINT_SCROLL, Vec2(0, list->getPositionY())));
            }
        }
    }
    log::debug("ZKUtils", "%s: %s", "onClickScrollMenu", "onClickScrollMenu");
    // With the old list gone, the textures of its thumbnails may have no user left and can be
    // freed.
    TextureCache::getInstance().removeUnusedTextures();
}

void P006::openSideLayer() {
    m_sideLayer->setVisible(true);
    // Stopping the actions drops both a slide under way and the call-back at its end, so quick
    // taps cannot leave the layer half open.
    m_sideLayer->stopAllActions();
    const float barHeight = m_scrollBackground ? m_scrollBackground->getContentSize().height : 130;
    const Size win = Director::getInstance().getWinSize();
    m_sideLayer->runAction(MoveTo::create(SIDE_MOVE, Vec2(win.width * 0.5f, barHeight)));
}

// The list stays in place during the slide and is removed at its end, so the bar does not go down
// empty.
void P006::closeSideLayer() {
    m_sideLayer->stopAllActions();
    m_sideLayer->runAction(Sequence::create({MoveTo::create(SIDE_MOVE, m_sideClosedPosition),
                                             CallFunc::create(this, callFn(&P006::onCloseSideLayerEnded))}));
}

void P006::onCloseSideLayerEnded() {
    if (m_itemList) {
        m_itemList->removeFromParent(true);
        m_itemList = nullptr;
    }
    // With −1 the thumbnail handlers refuse to create anything, as no row of the table is open.
    m_openCategory = -1;
}

// ---- Thumbnails

void P006::onItemTouchAble(Node* node, void* data) {
    auto* thumb = dynamic_cast<ZKSprite*>(node);
    auto* touch = static_cast<Touch*>(data);
    if (!thumb || !touch || !m_itemList) return;
    // The list is a child of the side layer, so the touch is converted into that layer's space
    // before it is compared with the list's rectangle.
    const Vec2 point = m_sideLayer->convertToNodeSpace(touch->getLocation());
    // Tag 1 marks a touch that began inside the visible window of the list; onItemWillMoveTo lets
    // only such a thumbnail be pulled out.
    thumb->setUserTag(m_itemList->getTouchRect().containsPoint(point) ? 1 : 0);
    // A release may still be shrinking the thumbnail, and two scale actions would work against
    // each other.
    thumb->stopAllActions();
    thumb->runAction(ScaleTo::create(THUMB_PRESS, 1.2f));
}

// Decides for each movement whether the thumbnail follows the finger. It answers false while the
// list may scroll; once the finger has risen more than DRAG_OUT_RISE, the scroll is paused, a
// replacement and a loose decoration are created, and the answer becomes true. The paused state
// doubles as the mark that this has been done, so one drag does not create two.
bool P006::onItemWillMoveTo(Node* node, void* data) {
    auto* thumb = dynamic_cast<ZKSprite*>(node);
    auto* event = static_cast<ZKTouchEvent*>(data);
    if (!thumb || !event || !m_itemList || m_openCategory < 0) return false;
    if (static_cast<int>(thumb->getUserTag()) == 1 && event->worldOffsetY > DRAG_OUT_RISE &&
        !m_itemList->isScrollPaused()) {
        const int type = CATEGORIES[m_openCategory].type;
        // These four kinds snap to a fixed place, so their number in the scene is limited. Eyes,
        // noses, mouths, ornaments and items skip that check here.
        const bool snapping =
            type == TYPE_HAT || type == TYPE_SCARF || type == TYPE_HAND || type == TYPE_CLOTH;
        if (!snapping || checkAllSnowOneAndNoneInScene(type)) {
            m_itemList->pauseScroll();
            // The copy is taken first, while the thumbnail is still visible and in its list state;
            // the next call hides it and swaps its handlers.
            creatNewSpriteOnScrollSide(thumb);
            creatSpriteIntoWholeLayer(thumb, false);
        }
    }
    return m_itemList->isScrollPaused();
}

// Ends a touch that created nothing, and takes back the enlargement of onItemTouchAble.
void P006::onItemTouchEnded(Node* node, void*) {
    if (m_itemList && m_itemList->isScrollPaused()) m_itemList->resumeScroll();
    node->runAction(ScaleTo::create(THUMB_PRESS, 1));
}

void P006::onItemClick(Node* node, void*) {
    auto* thumb = dynamic_cast<ZKSprite*>(node);
    if (!thumb || m_openCategory < 0) return;
    if (!ZKUtils::canClick(500)) return;
    const int type = CATEGORIES[m_openCategory].type;
    // A tap gives no place to drop at, so it works just for the kinds whose place is fixed by the
    // model.
    if (type != TYPE_HAT && type != TYPE_SCARF && type != TYPE_HAND && type != TYPE_CLOTH) return;
    if (!checkAllSnowOneAndNoneInScene(type)) return;
    creatNewSpriteOnScrollSide(thumb);
    // Passing true marks the decoration as tapped, and dropLooseDecoration then accepts it
    // wherever it is let go.
    creatSpriteIntoWholeLayer(thumb, true);
}

// The hidden thumbnail still owns the touch, and its decoration in the scene layer is moved along
// through world coordinates, since the two have different parents.
void P006::onItemMoving(Node* node, void*) {
    auto* loose = dynamic_cast<ZKSprite*>(node->getUserObject());
    // The decoration may already be gone or never have been created; then there is nothing to
    // move.
    if (!loose || !loose->getParent()) return;
    const Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
    loose->setPosition(loose->getParent()->convertToNodeSpace(world));
    const int type = typeOf(loose);
    if (type == TYPE_EYE || type == TYPE_HAND) {
        const float s = TO_SCALE_WIDTH;
        // Eyes and arms turn towards the middle as they cross it. In a window 768 wide, x = 383
        // keeps the picture as drawn and x = 384 mirrors it.
        loose->setScaleX(world.x < Director::getInstance().getWinSize().width * 0.5f ? s : -s);
    }
}

// The decision to leave the list has been taken, so the thumbnail now follows the finger without
// conditions.
bool P006::onItemWillMoveTo2(Node*, void*) { return true; }

void P006::onItemTouchEnded2(Node* node, void* data) {
    RefPtr<Node> keep(node);
    if (m_itemList && m_itemList->isScrollPaused()) m_itemList->resumeScroll();
    // The local reference keeps the decoration alive when the next line cuts its link to the
    // thumbnail, and lets the drop be handled after that.
    RefPtr<Ref> loose(node->getUserObject());
    node->setUserObject(nullptr);
    // A decoration without a parent has already left the scene and must not be placed again.
    if (auto* decoration = dynamic_cast<ZKSprite*>(loose.get()))
        if (decoration->getParent()) onSpriteTouchEnded(decoration, data);
    // The thumbnail is in its own touch: it goes once the dispatcher is done with it.
    if (auto* thumb = dynamic_cast<ZKSprite*>(node)) {
        // The thumbnail lives on until its remove action runs, so it is made deaf to new touches
        // for that time.
        thumb->setMoveAble(false);
        thumb->setClickAble(false);
    }
    node->runAction(ZKActionRemove::create());
}

// ---- Creation

void P006::creatNewSpriteOnScrollSide(ZKSprite* thumbnail) {
    // The item's content is the thumbnail's parent; it is not kept as the thumbnail's user object,
    // which would hold its own parent and never let the list go.
    Node* content = thumbnail->getParent();
    if (!content) return;
    auto* copy = dynamic_cast<ZKSprite*>(thumbnail->clone(true, true));
    if (!copy) return;
    copy->noClickMoveEffect();
    // Uses the saved place and not the current one, because the thumbnail has been dragged away
    // from where the list needs a picture.
    copy->setPosition(thumbnail->getSavedPosition());
    copy->saveCurrentPosition();
    copy->saveCurrentZOrder();
    copy->saveCurrentScale();
    // The copy starts with no decoration of its own and with tag 0, so it needs a fresh touch
    // inside the list before it can be pulled out.
    copy->setUserObject(nullptr);
    copy->setUserTag(0);
    copy->stopAllActions();
    // The thumbnail was enlarged by the press, so the copy is brought back to normal size.
    copy->runAction(ScaleTo::create(THUMB_PRESS, 1));
    content->addChild(copy, thumbnail->getSavedZOrder());
}

// Creates a decoration that does not yet belong to the snowman. Its type, the tapped flag and the
// area key travel with it as user data, and the drop reads them from there, so it does not depend
// on the list still being open.
ZKSprite* P006::creatLooseDecoration(const std::string& picture, int category, const Vec2& world,
                                     bool tapped) {
    const Category& c = CATEGORIES[category];
    ZKSprite* decoration = ZKSprite::create(picture.c_str());
    if (!decoration) return nullptr;
    // The priority is the negated depth of the category, for example −13 for a nose.
    decoration->setTouchPriority(-c.zOrder);
    decoration->setSwallowTouches(true);
    decoration->setMoveAble(true);
    decoration->setScale(TO_SCALE_WIDTH);
    decoration->setClickAble(false);
    decoration->noClickMoveEffect();
    decoration->setPosition(convertToNodeSpace(world));
    decoration->setOnTouchAble(this, zkFn(&P006::onSpriteTouchAble));
    decoration->setOnWillMoveTo(this, zkFn(&P006::onSpriteWillMoveTo));
    decoration->setOnMoving(this, zkFn(&P006::onSpriteMoving));
    decoration->setOnTouchEnded(this, zkFn(&P006::onSpriteTouchEnded));
    decoration->setUserTag(static_cast<float>(c.type));
    // The pointer serves as a yes or no for byTap, and nothing is called through it.
    decoration->setUserData(tapped ? this : nullptr);
    // The framework's slot is not const, hence the cast. The text is a constant and must not be
    // written through this pointer.
    decoration->setUserData2(const_cast<char*>(c.area));
    // Added last, so that it enters the scene with its priority and handlers already in place.
    addChild(decoration, LOOSE_Z_ORDER);
    return decoration;
}

ZKSprite* P006::creatSpriteIntoWholeLayer(ZKSprite* thumbnail, bool tapped) {
    if (m_openCategory < 0) return nullptr;
    ZKUtils::playEffect("button_item");
    std::string picture = thumbnail->getSpriteFileName();
    // Turns the thumbnail's path into that of the full picture: "snow/P006/hat/hatThumb/003.png"
    // becomes "snow/P006/hat/hat/003.png".
    ZKUtils::replace(picture, "Thumb", "");
    const Vec2 world = thumbnail->getParent()->convertToWorldSpace(thumbnail->getPosition());
    ZKSprite* decoration = creatLooseDecoration(picture, m_openCategory, world, tapped);
    // Hidden and not removed, because the finger's touch still belongs to the thumbnail and drives
    // the decoration through the handlers set below.
    thumbnail->setVisible(false);
    thumbnail->setOnMoving(this, zkFn(&P006::onItemMoving));
    thumbnail->setOnWillMoveTo(this, zkFn(&P006::onItemWillMoveTo2));
    thumbnail->setOnTouchEnded(this, zkFn(&P006::onItemTouchEnded2));
    // This link is how onItemMoving and onItemTouchEnded2 find the decoration. If its picture
    // could not be loaded the link is null, and both leave it alone.
    thumbnail->setUserObject(decoration);
    return decoration;
}

// Counts pieces of a type both loose in the scene and worn on the snowman. One worn hat and one on
// its way make 2, so a third is refused until one has gone. Worn arms carry the type of their
// side, so for TYPE_HAND the count covers loose arms not yet assigned to one.
bool P006::checkAllSnowOneAndNoneInScene(int type) {
    int count = 0;
    for (Node* parent : {static_cast<Node*>(this), static_cast<Node*>(m_snowLayer.get())}) {
        if (!parent) continue;
        for (Node* child : parent->getChildren()) {
            auto* sprite = dynamic_cast<ZKSprite*>(child);
            if (sprite && typeOf(sprite) == type) ++count;
        }
    }
    return count < 2;
}

// ---- Loose decorations

void P006::onSpriteTouchAble(Node*, void*) { m_lastLooseTouchTime = ZKUtils::millisecond(); }

bool P006::onSpriteWillMoveTo(Node*, void*) { return true; }

void P006::onSpriteMoving(Node*, void*) {}

void P006::onSpriteTouchEnded(Node* node, void*) {
    auto* decoration = dynamic_cast<ZKSprite*>(node);
    if (!decoration) return;
    // The drag paused the list, and it has to scroll again whatever becomes of the decoration.
    if (m_itemList && m_itemList->isScrollPaused()) m_itemList->resumeScroll();
    // A short touch on a loose piece sends it away, while a longer one counts as a drop. The time
    // is noted when a touch begins on the piece itself, not when it is carried by its thumbnail.
    if (ZKUtils::millisecond() - m_lastLooseTouchTime <= QUICK_TAP_MS) {
        onSpriteDrupOut(decoration, true);
        return;
    }
    dropLooseDecoration(decoration, true);
}

void P006::dropLooseDecoration(ZKSprite* decoration, bool animated) {
    // Placing or dropping takes the piece out of its parent, which may hold the only other
    // reference.
    RefPtr<ZKSprite> keep(decoration);
    // The rectangles come from the layout, so the point has to be in the layout's space too.
    const Vec2 point = layoutPoint(decoration);
    const int type = typeOf(decoration);
    const bool tapped = byTap(decoration);
    // Ornaments and items may land on either rectangle and stay where they were dropped. The other
    // kinds must hit the one named in their table row.
    if (type == TYPE_ITEM || type == TYPE_ADORN) {
        if (inArea(point, COLLISE_BODY_AREA_BODY) || inArea(point, COLLISE_BODY_AREA_MAN) || tapped) {
            onSpriteMoveEndedAndAddWholeLayer(decoration);
            return;
        }
    } else if (inArea(point, areaOf(decoration)) || tapped) {
        creatSpirteIntoSnowLayer(decoration, animated);
        return;
    }
    onSpriteDrupOut(decoration, false);
}

// ---- Placing

void P006::creatSpirteIntoSnowLayer(ZKSprite* decoration, bool animated) {
    // Puts a piece on the snowman in one of three ways. Noses and mouths stay where they were let
    // go, up to a limit; an eye is replaced by an EyeSprite; arms, scarf, clothes and hat move to
    // a point of the model and replace what was worn there.
    if (!m_snowLayer || !decoration) return;
    RefPtr<ZKSprite> keep(decoration);
    const int type = typeOf(decoration);
    const int category = categoryOfType(type);
    if (category < 0) return;
    const int zOrder = CATEGORIES[category].zOrder;

    if (type == TYPE_NOSE || type == TYPE_MOUTH) {
        const int worn = type == TYPE_NOSE ? m_snowLayer->getNoseNum() : m_snowLayer->getMouseNum();
        // With a limit of 3, say, a piece is accepted while 0, 1 or 2 are worn and refused at 3.
        if (worn > LayerExpand::MAX_PER_KIND - 1) {
            onMoreMouseAndNoseDrupOut(decoration);
            // Refused before the counter is raised, so the fall leaves the count alone.
            return;
        }
        if (type == TYPE_NOSE)
            m_snowLayer->addNoseNum();
        else
            m_snowLayer->addMouseNum();
        decoration->stopAllActions();
        decoration->setMoveAble(true);
        decoration->setClickAble(false);
        decoration->noClickMoveEffect();
        setWornHandlers(decoration);
        // The model layer already scales its contents by TO_SCALE_WIDTH. Keeping the loose scale
        // would apply that factor twice.
        decoration->setScale(1);
        reparent(decoration, m_snowLayer.get(), zOrder, type);
        onSpriteMoveToSnowLayerEnded(decoration, 1);
        return;
    }

    if (type == TYPE_EYE) {
        // The loose sprite is an ordinary picture, so a new object of the eye class is made from
        // the same file.
        EyeSprite* eye = EyeSprite::create(decoration->getSpriteFileName().c_str());
        if (!eye) {
            // If the eye cannot be created, the loose picture falls away and does not stay hanging
            // in the scene.
            onSpriteDrupOut(decoration, false);
            return;
        }
        eye->setMoveAble(true);
        eye->setInvisibleTouchAble(true);
        eye->noClickMoveEffect();
        eye->setSwallowTouches(true);
        eye->setTouchPriority(-12);
        eye->setUserTag(TYPE_EYE);
        setEyeHandlers(eye);
        eye->setScale(1);
        const Vec2 world = decoration->getParent()->convertToWorldSpace(decoration->getPosition());
        const Vec2 at = m_snowLayer->convertToNodeSpace(world);
        // The loose copy only fades or falls from here on.
        decoration->setMoveAble(false);
        // The fourth argument tells whether the eye sits in the right half. In a layer 440 wide, x
        // = 262 gives true and x = 178 gives false.
        m_snowLayer->addEyeSpriteIntoLayer(eye, decoration, at,
                                           at.x > m_snowLayer->getContentSize().width * 0.5f, zOrder);
        return;
    }

    Vec2 target;
    if (type == TYPE_HAND) {
        const Vec2 world = decoration->getParent()->convertToWorldSpace(decoration->getPosition());
        // The side is chosen by the half of the window where the arm is let go, not by its
        // distance from the shoulder.
        const bool left = world.x < Director::getInstance().getWinSize().width * 0.5f;
        // The first arm picture is the one worn as a pair, recognised by "001" in its file name,
        // so renaming that file changes the behaviour.
        const bool pair = decoration->getSpriteFileName().find("001") != std::string::npos;
        if (ZKSprite* worn = wornByTag(left ? TYPE_HAND_LEFT : TYPE_HAND_RIGHT)) takeOffWorn(worn);
        if (pair)
            if (ZKSprite* worn = wornByTag(TYPE_HAND_RIGHT)) takeOffWorn(worn);
        // Set before the move, as the model's point is where the anchor has to end up.
        decoration->setAnchorPoint(left ? HAND_LEFT_ANCHOR : HAND_RIGHT_ANCHOR);
        if (!modelPoint(left ? "hand_left" : "hand_right", &target)) return;
        decoration->setScaleX(left ? TO_SCALE_WIDTH : -TO_SCALE_WIDTH);
        // From here on the piece counts as the arm of one side. onSpriteMoveToSnowLayerEndedAndAdd
        // reads the side back from this tag.
        decoration->setUserTag(left ? TYPE_HAND_LEFT : TYPE_HAND_RIGHT);
    } else if (type == TYPE_SCARF || type == TYPE_CLOTH || type == TYPE_HAT) {
        if (ZKSprite* worn = wornByTag(type)) takeOffWorn(worn);
        // "colth" is the spelling of the key looked up in the model's layout, and
        // dressedModelForShow uses it too. A corrected spelling here would no longer match it.
        const char* key = type == TYPE_SCARF ? "scarf" : type == TYPE_CLOTH ? "colth" : "hat";
        if (!modelPoint(key, &target)) return;
        // A piece on its way to its place must not be dragged off course.
        decoration->setMoveAble(false);
    } else {
        return;
    }
    // The target as a point of the parent the decoration flies in.
    const Vec2 at = decoration->getParent()->convertToNodeSpace(m_snowLayer->convertToWorldSpace(target));
    decoration->stopAllActions();
    if (animated) {
        decoration->runAction(Sequence::create(
            {MoveTo::create(SNAP_MOVE, at),
             CallFuncN::create(this, callNodeFn(&P006::onSpriteMoveToSnowLayerEndedAndAdd))}));
    } else {
        // Without animation the piece lands in the same call. dressedModelForShow needs this,
        // since its scene is never run and an action would not advance.
        decoration->setPosition(at);
        onSpriteMoveToSnowLayerEndedAndAdd(decoration);
    }
}

// Runs when a snapped piece arrives. It clears the place, moves the piece from the scene layer
// into the snowman layer under its type as tag, and adds the second arm for a pair.
void P006::onSpriteMoveToSnowLayerEndedAndAdd(Node* node) {
    auto* decoration = dynamic_cast<ZKSprite*>(node);
    if (!decoration || !m_snowLayer) return;
    RefPtr<ZKSprite> keep(decoration);
    const int tag = typeOf(decoration);
    const int category = categoryOfType(tag);
    if (category < 0) return;
    const int zOrder = CATEGORIES[category].zOrder;
    // Two pieces of a kind may be on their way at once: the one that lands last is the one worn.
    if (ZKSprite* worn = wornByTag(tag)) takeOffWorn(worn);
    // The pair is completed only from the left: the first arm picture that lands as the left arm
    // brings its mirror image for the right.
    const bool pair =
        tag == TYPE_HAND_LEFT && decoration->getSpriteFileName().find("001") != std::string::npos;
    if (pair)
        if (ZKSprite* worn = wornByTag(TYPE_HAND_RIGHT)) takeOffWorn(worn);

    decoration->setMoveAble(false);
    decoration->setClickAble(false);
    decoration->noClickMoveEffect();
    setWornHandlers(decoration);
    // The tag makes the piece findable for wornByTag, so the next one of its kind can replace it.
    reparent(decoration, m_snowLayer.get(), zOrder, tag);
    decoration->saveCurrentPosition();
    decoration->saveCurrentZOrder();
    // Keeps the direction and drops the size, which the model layer now supplies: −0.8 becomes −1,
    // and 0.8 becomes 1.
    decoration->setScaleX(decoration->getScaleX() < 0 ? -1.0f : 1.0f);
    decoration->setScaleY(1);

    Vec2 right;
    if (pair && modelPoint("hand_right", &right)) {
        ZKSprite* mate = ZKSprite::create(decoration->getSpriteFileName().c_str());
        if (!mate) return;
        mate->setPosition(right);
        mate->setAnchorPoint(HAND_RIGHT_ANCHOR);
        // The mate uses the same picture, mirrored, so it needs the right-hand anchor to hang from
        // the shoulder.
        mate->setScaleX(-1);
        mate->setUserTag(TYPE_HAND_RIGHT);
        mate->noClickMoveEffect();
        setWornHandlers(mate);
        // Its own tag lets the right arm be replaced later without touching the left one.
        m_snowLayer->addChild(mate, zOrder, TYPE_HAND_RIGHT);
    }
}

// Settles a nose or mouth: unlike the snapped kinds, it can still be moved after it has been
// placed.
void P006::onSpriteMoveToSnowLayerEnded(ZKSprite* decoration, float scale) {
    decoration->saveCurrentPosition();
    decoration->saveCurrentZOrder();
    decoration->setMoveAble(true);
    decoration->setScale(scale);
}

// Ornaments and items go into the model layer and not onto the snowman layer, so they can stand
// beside the body. They alone can be resized and turned with two fingers.
void P006::onSpriteMoveEndedAndAddWholeLayer(ZKSprite* decoration) {
    if (!m_modelLayer) return;
    RefPtr<ZKSprite> keep(decoration);
    decoration->stopAllActions();
    decoration->setMoveAble(true);
    decoration->setClickAble(false);
    decoration->noClickMoveEffect();
    // Set before it enters the model layer, which registers it for two fingers from these.
    decoration->setPinchScale(true);
    decoration->setTwoFingerRotate(true);
    decoration->setMaxScale(FREE_MAX_SCALE);
    decoration->setMinScale(FREE_MIN_SCALE);
    decoration->setTouchPriority(-30);
    setWornHandlers(decoration);
    decoration->setScale(1);
    // The type serves as the node tag too, since resetCallBack and gotoNextBefore look for these
    // pieces by tag.
    reparent(decoration, m_modelLayer.get(), 30, typeOf(decoration));
    decoration->saveCurrentPosition();
    decoration->saveCurrentZOrder();
}

// ---- Worn decorations

void P006::onSnowLayerTouchAble(Node*, void*) { m_lastWornTouchTime = ZKUtils::millisecond(); }

void P006::onSnowLayerTouchEnded(Node* node, void*) {
    auto* decoration = dynamic_cast<ZKSprite*>(node);
    // Snapped pieces share this handler but cannot be moved, so a tap on them ends here and they
    // stay on.
    if (!decoration || !decoration->isMoveAble()) return;
    const Vec2 point = layoutPoint(decoration);
    const bool held = ZKUtils::millisecond() - m_lastWornTouchTime > QUICK_TAP_MS;
    // A piece stays only if it was held longer than QUICK_TAP_MS and let go over the snowman or
    // its own area. A quick tap, or a release elsewhere, takes it off.
    if (held && (inArea(point, COLLISE_BODY_AREA_MAN) || inArea(point, areaOf(decoration)))) {
        decoration->saveCurrentPosition();
        return;
    }
    onSpriteDrupOut(decoration, true);
}

void P006::onSnowLayerEyeTouchAble(Node*, void*) { m_lastWornTouchTime = ZKUtils::millisecond(); }

void P006::onSnowLayerEyeMoving(Node* node, void*) {
    auto* eye = dynamic_cast<EyeSprite*>(node);
    // The blink is a separate node beside the eye and not its child, so it has to be moved along
    // by hand.
    if (eye && eye->getEyeAni()) eye->getEyeAni()->setPosition(eye->getPosition());
}

void P006::onSnowLayerEyeTouchEnded(Node* node, void*) {
    auto* eye = dynamic_cast<EyeSprite*>(node);
    if (!eye) return;
    const bool held = ZKUtils::millisecond() - m_lastWornTouchTime > QUICK_TAP_MS;
    if (held && inArea(layoutPoint(eye), COLLISE_BODY_AREA_MAN)) return;
    onSpriteDrupOut(eye, true);
}

void P006::onSnowLayerSpriteRestoreEnded(Node* node) {
    if (ZKBase* piece = ZKBase::convertToZKBase(node)) piece->setMoveAble(true);
}

// ---- Removing

void P006::onSpriteDrupOut(ZKSprite* decoration, bool flag) {
    if (!decoration) return;
    RefPtr<ZKSprite> keep(decoration);
    const int type = typeOf(decoration);
    // Only a piece that is worn counts: a loose one falling off takes nothing from the counts.
    const bool worn = m_snowLayer && decoration->getParent() == m_snowLayer.get();
    if (worn && type == TYPE_NOSE) m_snowLayer->removeNose();
    if (worn && type == TYPE_MOUTH) m_snowLayer->removeMouse();
    auto* eye = dynamic_cast<EyeSprite*>(decoration);
    if (eye && flag) {
        // The leaving tag and the removal from the snowman layer's list take the eye out of use at
        // once, although the node stays until the fall has ended.
        eye->setUserTag(LayerExpand::EYE_LEAVING_TAG);
        eye->setMoveAble(false);
        if (m_snowLayer) m_snowLayer->removeEyeSpriteFromLayerVector(eye);
        if (ZKSpriteAni* ani = eye->getEyeAni()) {
            ani->stopAllActions();
            ani->runAction(Sequence::create(
                {Spawn::create({MoveTo::create(FALL_DURATION, Vec2(ani->getPositionX(), FALL_Y)),
                                FadeOut::create(FALL_DURATION)}),
                 CallFuncN::create(this, callNodeFn(&P006::onAniSpriteFadeOutEnded))}));
        } else {
            // Without an animation there is no fall to wait for, so the eye goes immediately.
            eye->removeFromParent(true);
        }
        return;
    }
    decoration->setMoveAble(false);
    // Changed before the fall starts, so that wornByTag no longer finds a piece that is on its way
    // out.
    decoration->setTag(LEAVING_TAG);
    fallAway(decoration);
}

// For a nose or mouth above the limit. It was never counted, so no counter is lowered.
void P006::onMoreMouseAndNoseDrupOut(ZKSprite* decoration) {
    decoration->setMoveAble(false);
    fallAway(decoration);
}

void P006::onAniSpriteFadeOutEnded(Node* node) {
    RefPtr<Node> keep(node);
    // The eye that owns this blink, its sibling.
    if (Node* parent = node->getParent()) {
        // Removing an eye changes the parent's child list, so the search runs over a copy that
        // holds references.
        std::vector<RefPtr<Node>> siblings(parent->getChildren().begin(), parent->getChildren().end());
        for (const RefPtr<Node>& sibling : siblings) {
            auto* eye = dynamic_cast<EyeSprite*>(sibling.get());
            // The animation has finished its fall, and the eye that waited for it can now go too.
            if (eye && eye->getEyeAni() == node) eye->removeFromParent(true);
        }
    }
    node->removeFromParent(true);
}

// ---- SnowBase hooks

void P006::resetCallBack() {
    if (m_snowLayer) {
        std::vector<RefPtr<Node>> children(m_snowLayer->getChildren().begin(),
                                           m_snowLayer->getChildren().end());
        for (const RefPtr<Node>& child : children) {
            ZKBase* piece = ZKBase::convertToZKBase(child.get());
            // The body is the one child to keep, known by the user tag that initSnowMan gave it.
            if (piece && typeOf(piece) == BODY_TAG) continue;
            child->removeFromParent(true);
        }
        // The counters have to follow the emptied layer; otherwise noses and mouths would still be
        // refused as if the old ones were worn.
        m_snowLayer->resetSpriteNum();
    }
    if (m_modelLayer) {
        std::vector<RefPtr<Node>> children(m_modelLayer->getChildren().begin(),
                                           m_modelLayer->getChildren().end());
        for (const RefPtr<Node>& child : children)
            if (child->getTag() == TYPE_ITEM || child->getTag() == TYPE_ADORN) child->removeFromParent(true);
    }
}

// Takes the bars out of the screenshot and brings them back after it. The list is null while no
// category is open, hence the test for each node.
void P006::setListVisible(bool visible) {
    for (Node* node : {static_cast<Node*>(m_categoryBar.get()), static_cast<Node*>(m_itemList.get()),
                       static_cast<Node*>(m_scrollBackground.get()), static_cast<Node*>(m_sideBar.get())})
        if (node) node->setVisible(visible);
}

void P006::onScreenShotBegin() { setListVisible(false); }

void P006::onScreenShotEnded() { setListVisible(true); }

void P006::gotoNextGameScene() {
    // A second tap during the transition would take the model out again and add another reference
    // to it.
    if (isLeaving()) return;
    gotoNextBefore();  // the show scene takes the model layer over as it is built
    leaveFor(TransitionFade::create(0.5f, ::Show::scene()));
}

// Detaches the model layer so that it can outlive the scene. The result is null if there is no
// model; otherwise it carries one extra reference, which the taker has to release, as
// initSnowLayerEvent does on the way back.
ZKLayer* P006::takeModelLayerOut() {
    if (!m_modelLayer) return nullptr;
    // Every handler goes, not only the touch ones: the pieces outlive this scene, which their
    // handlers would call.
    auto strip = [](ZKBase* piece, bool) {
        piece->setMoveAble(false);
        piece->setOnTouchAble(nullptr, nullptr);
        piece->setOnTouchEnded(nullptr, nullptr);
        piece->setOnMoving(nullptr, nullptr);
        piece->setOnWillMoveTo(nullptr, nullptr);
        piece->setOnBeforeMoving(nullptr, nullptr);
        piece->setOnMoveEnded(nullptr, nullptr);
        piece->setOnClick(nullptr, nullptr);
        piece->setOnTouchCancelled(nullptr, nullptr);
    };
    if (m_snowLayer)
        for (Node* child : m_snowLayer->getChildren())
            if (ZKBase* piece = ZKBase::convertToZKBase(child))
                strip(piece, dynamic_cast<EyeSprite*>(child) != nullptr);
    for (Node* child : m_modelLayer->getChildren()) {
        ZKBase* piece = ZKBase::convertToZKBase(child);
        if (piece && (typeOf(piece) == TYPE_ITEM || typeOf(piece) == TYPE_ADORN)) strip(piece, false);
    }
    ZKLayer* model = m_modelLayer.get();
    // Taken before the layer leaves its parent, so the count cannot fall to zero when this scene
    // lets go of its own references.
    model->retain();
    // No clean-up, so actions in the model are kept for the next scene.
    if (model->getParent()) model->removeFromParent(false);
    return model;
}

void P006::gotoNextBefore() {
    if (m_snowLayer && m_modelLayer) {
        int hats = 0, scarves = 0, clothes = 0, arms = 0, ornaments = 0, items = 0;
        for (Node* child : m_snowLayer->getChildren()) {
            const int tag = child->getTag();
            // Each comparison adds 1 or 0. Pieces on their way out carry another tag and are not
            // counted.
            hats += tag == TYPE_HAT, scarves += tag == TYPE_SCARF, clothes += tag == TYPE_CLOTH;
            arms += tag == TYPE_HAND_LEFT || tag == TYPE_HAND_RIGHT;
        }
        for (Node* child : m_modelLayer->getChildren())
            ornaments += child->getTag() == TYPE_ADORN, items += child->getTag() == TYPE_ITEM;
        log::info(TAG,
                  "next: %d eyes, %d noses, %d mouths, %d hats, %d scarves, %d clothes, %d arms, %d "
                  "ornaments, %d items worn",
                  m_snowLayer->getEyeNum(), m_snowLayer->getNoseNum(), m_snowLayer->getMouseNum(), hats,
                  scarves, clothes, arms, ornaments, items);
    }
    ZKLayer* model = takeModelLayerOut();
    // Without a model the global stays as it was and is not overwritten with null.
    if (model) g_modelToShow = model;
}

// On the way home the model is not handed on. The global is cleared together with the removal, so
// no later scene adopts a layer that was cleaned up; a model without a parent is left alone.
void P006::gotoHomeSceneBefore() {
    if (g_modelToShow && g_modelToShow->getParent()) {
        g_modelToShow->removeFromParent(true);
        g_modelToShow = nullptr;
    }
}

// ---- Helpers

bool P006::modelPoint(const char* key, Vec2* point) {
    ZKSprite* sprite = m_modelLayout ? m_modelLayout->getSubSpriteByKey(key) : nullptr;
    if (!sprite) return false;
    *point = sprite->getPosition();
    return true;
}

// Searches by node tag and not by user tag, so it finds pieces that have landed and not those
// still on their way in the scene layer.
ZKSprite* P006::wornByTag(int tag) const {
    return m_snowLayer ? dynamic_cast<ZKSprite*>(m_snowLayer->getChildByTag(tag)) : nullptr;
}

void P006::takeOffWorn(ZKSprite* worn) {
    // Both tags change at once, although the piece stays for the 0.3 seconds of the fade. Neither
    // wornByTag nor checkAllSnowOneAndNoneInScene then mistakes it for a worn one.
    worn->setTag(LEAVING_TAG);
    worn->setUserTag(static_cast<float>(LEAVING_TAG));
    worn->stopAllActions();
    worn->runAction(Sequence::create({FadeOut::create(WORN_FADE), ZKActionRemove::create()}));
}

void P006::setWornHandlers(ZKSprite* decoration) {
    decoration->setOnTouchAble(this, zkFn(&P006::onSnowLayerTouchAble));
    decoration->setOnTouchEnded(this, zkFn(&P006::onSnowLayerTouchEnded));
}

// Eyes need a moving handler in addition, because their animation has to be carried along.
void P006::setEyeHandlers(ZKSprite* eye) {
    eye->setOnTouchAble(this, zkFn(&P006::onSnowLayerEyeTouchAble));
    eye->setOnMoving(this, zkFn(&P006::onSnowLayerEyeMoving));
    eye->setOnTouchEnded(this, zkFn(&P006::onSnowLayerEyeTouchEnded));
}

// Converts through world space, so pieces from the scene, snowman and model layers can all be
// compared with the layout's rectangles. Without a parent, the node's own position is taken as the
// world position.
Vec2 P006::layoutPoint(Node* node) const {
    Node* parent = node->getParent();
    const Vec2 world = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return getLayerPList()->convertToNodeSpace(world);
}

bool P006::inArea(const Vec2& point, const char* key) const {
    // A piece without an area key, or a key the layout does not have, counts as outside.
    if (!key) return false;
    const Rect* rect = getLayerPList()->getRectByKey(key);
    return rect && rect->containsPoint(point);
}

// ---- The dressed snowman for the show scene

ZKLayer* P006::dressedModelForShow(int model) {
    // Dresses a model without showing the scene: it builds one off the screen, drops a fixed set
    // of pieces through the same code a player's drop uses, and returns the detached model layer.
    // The two globals steer the set-up, so they are saved here and put back right after create(),
    // before the failure test, so that they are restored in either case.
    const int previousModel = g_modelNo;
    ZKLayer* const previousShown = g_modelToShow;
    g_modelNo = model;
    // Null forces a fresh, bare snowman; otherwise set-up would adopt the model now on show.
    g_modelToShow = nullptr;
    RefPtr<P006> scene = P006::create();
    g_modelNo = previousModel;
    g_modelToShow = previousShown;
    if (!scene) return nullptr;

    // Points of the snowman layer, which are pixels of the model's smooth snowman.
    struct Piece {
        int category;
        int item;
        const char* modelKey;  // the piece's model point, or none
        Vec2 at;
    };
    // The first number is the row in CATEGORIES, so reordering that table would change this
    // recipe. One arm entry is enough, because item 1 is the picture that brings its mate.
    const Piece recipe[] = {
        {0, 1, nullptr, Vec2(178, 520)}, {0, 2, nullptr, Vec2(262, 520)}, {1, 1, nullptr, Vec2(220, 478)},
        {2, 1, nullptr, Vec2(220, 424)}, {3, 1, "scarf", Vec2()},         {4, 1, "hand_left", Vec2()},
        {5, 1, "colth", Vec2()},         {8, 1, "hat", Vec2()},           {6, 1, nullptr, Vec2(220, 230)},
        {7, 1, nullptr, Vec2(500, 120)},
    };
    const float half = Director::getInstance().getWinSize().width * 0.5f;
    for (const Piece& piece : recipe) {
        Vec2 at = piece.at;
        // A model that lacks the point goes without that piece, and the others are still put on.
        if (piece.modelKey && !scene->modelPoint(piece.modelKey, &at)) continue;
        // The drop starts from a world position, as a finger's would, so the point is converted
        // out of the snowman layer first.
        Vec2 world = scene->m_snowLayer->convertToWorldSpace(at);
        // An arm is worn on the side of the screen it is let go on.
        if (piece.category == categoryOfType(TYPE_HAND)) world.x = std::min(world.x, half - 1);
        ZKSprite* loose = scene->creatLooseDecoration(decorationPicture(piece.category, piece.item),
                                                      piece.category, world, false);
        if (!loose) continue;
        const int type = CATEGORIES[piece.category].type;
        // Mirrors the eye by the half of the window it is in, which onItemMoving does during a
        // real drag.
        if (type == TYPE_EYE) loose->setScaleX(world.x < half ? TO_SCALE_WIDTH : -TO_SCALE_WIDTH);
        // Dropped without animation, so each piece is in place before the next one is handled. The
        // area tests still apply, and a point outside its rectangle would make the piece fall.
        scene->dropLooseDecoration(loose, false);
    }
    ZKLayer* dressed = scene->takeModelLayerOut();
    // What is left, the loose copies of the eyes among it, goes with its actions.
    scene->removeAllChildren(true);
    return dressed;
}
