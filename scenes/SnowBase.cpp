/*
 * Sets up what a play scene shares with the others and routes its taps. initWithPList loads the
 * layout, then the menu and the photo preview. Both of these send their clicks to onButtonClick,
 * which acts by tag or calls a virtual hook for the scene's own part. Questions come back through
 * onDialogCallBack, and taps on the layout's named rectangles through onLayerClick. The flag
 * m_leaving ties the scene changes together: it goes up when this scene asks to leave or a
 * transition away begins, and down again in onEnter.
 */
#include "scenes/SnowBase.h"

#include <string>
#include <utility>

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKSettings.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/Welcome.h"
#include "uikit/PVPopupMenu.h"
#include "uikit/PVSnapshotLayer.h"

using namespace engine;

namespace {

const char* const HOME_QUESTION = "Are you sure you want to start over? All changes will be lost.";
const char* const RESET_QUESTION = "Reset?|Are you sure you want to reset?";
const char* const RATING_MESSAGE =
    "If you like this game please rate it to keep free updates coming. Thanks!";
// Fields divided by bars: an empty recipient, the subject, then the body. The body is left open at
// its end, because shareSnapshot appends the link, another bar and the picture's path.
const char* const MAIL_TEXT =
    "|Frostbud!|Look at the best app for you!\n\nIt's the most fun DressUp game.\n\nHere is a link to "
    "Frostbud "
    "in the App Store: ";

// Handles both kinds of button, the framework's own and the engine's menu item. Any other node, or
// null, is left as it is.
void disableButton(Node* node) {
    if (ZKBase* button = ZKBase::convertToZKBase(node)) {
        button->setEnabled(false, true);
    } else if (auto* item = dynamic_cast<MenuItem*>(node)) {
        item->setEnabled(false);
    }
}

}  // namespace

SnowBase::~SnowBase() = default;

Scene* SnowBase::homeScene() { return Welcome::scene(); }

// Only a missing layout stops the set-up at once. The two hooks run even when the menu could not
// be made, so an override must be ready for a null getPopMenu() or getSnapshotLayer(). That
// failure is reported by the last line.
bool SnowBase::initWithPList(const char* plistFile) {
    if (!initLayerPList(plistFile)) return false;
    initPopMenu();
    initNextAndBack();
    initSnapShotLayer();
    return m_popMenu && m_snapshotLayer;
}

bool SnowBase::initLayerPList(const char* plistFile) {
    m_layerPList = ZKLayerPList::create(plistFile, false);
    if (!m_layerPList) return false;  // the reader has named the file
    ZKLayerPList* layout = m_layerPList.get();
    const Size win = Director::getInstance().getWinSize();
    layout->setScale(TO_SCALE_WIDTH);
    layout->setAnchorPoint(Vec2(0.5f, 0));
    // Makes the position refer to the anchor, the middle of the bottom edge. Otherwise the
    // layout's corner would land at half the window's width.
    layout->ignoreAnchorPointForPosition(false);
    layout->setPosition(win.width * 0.5f, 0);
    layout->noClickMoveEffect();
    layout->setCustomizeTouchRect(Rect(0, 0, 768, 1024), true);
    // Smaller numbers are served first, so the menu and preview buttons at -128 get a touch before
    // the layout does. As the layout does not swallow touches, nodes after it receive them as
    // well.
    layout->setTouchPriority(-10);
    layout->setSwallowTouches(false);
    layout->setOnClick(this, zkFn(&SnowBase::_onLayerPlistClick));
    addChild(layout, 0);
    return true;
}

// Also makes the photo preview, so a menu that cannot be created leaves both pointers null. The
// items except the more-games one start at the same point, and the tag lists tell the menu which
// of them belong to its row and which to its column.
void SnowBase::initPopMenu() {
    Director& director = Director::getInstance();
    const Size win = director.getWinSize();
    const Vec2 origin = director.getVisibleOrigin();
    const float s = TO_SCALE_WIDTH;

    m_popMenu = PVPopupMenu::create(this, objectFn(&SnowBase::onButtonClick));
    if (!m_popMenu) return;
    PVPopupMenu* menu = m_popMenu.get();
    const Vec2 at(origin.x + 10, win.height - 10);
    // Adds one item with its top-left corner at the given point, so that pictures of different
    // sizes line up. Gives null when the item could not be made, which the callers check.
    auto add = [&](const char* file, int tag, const Vec2& position) {
        ZKSprite* item =
            menu->addSpriteMenuItem(file, position.x, position.y, tag, s, nullptr, nullptr, 0, -128);
        if (item) item->setAnchorPoint(Vec2(0, 1));
        return item;
    };
    ZKSprite* main = add("button/menu.png", TAG_MENU, at);
    menu->setMainItemTag(TAG_MENU);
    add("button/home.png", TAG_HOME, at);
    const int horizontal[] = {TAG_HOME};
    menu->setHorizontalItemTags(horizontal, 1);
    add("button/music_on.png", TAG_MUSIC, at);
    add("button/camera.png", TAG_CAMERA, at);
    add("button/rate.png", TAG_RATE, at);
    const int vertical[] = {TAG_MUSIC, TAG_CAMERA, TAG_RATE};
    menu->setVerticalItemTags(vertical, 3);
    menu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
    addChild(menu, POP_MENU_Z_ORDER);

    // The more-games item is in neither tag list, so moveMoreGameButton moves it instead of the
    // menu. It starts 10 below the main button: a picture 160 high at scale 0.5 covers 80, which
    // puts the item 90 below the corner point.
    const float mainHeight = main ? main->getContentSize().height * main->getScaleY() : 0;
    if (ZKSprite* more = add("button/moregame.png", TAG_MORE_GAMES, Vec2(at.x, at.y - mainHeight - 10))) {
        // The resting place for the closed menu. moveMoreGameButton measures from it, so it has to
        // be saved before the first tap.
        more->saveCurrentPosition();
        if (!ZKUtils::isMoreGameEnabled()) {
            more->setVisible(false);
            more->setEnabled(false, true);
            more->setOpacity2(0);
        }
    }

    // Lies above the menu and the capture decorations, as 10000 is more than 999 and 5000.
    m_snapshotLayer = createSnapshotLayer(s, this, objectFn(&SnowBase::onButtonClick));
    if (m_snapshotLayer) addChild(m_snapshotLayer.get(), SNAPSHOT_Z_ORDER);
    resetPopMenuPosition();
}

// Writes the last screenshot to a file first, since both ways of sharing need its path. A tag
// other than the two below shares nothing.
void SnowBase::shareSnapshot(int tag) {
    // Nothing written, nothing to share.
    const std::string path = ZKUtils::saveLastScreenShot(true, false);
    if (path.empty()) return;
    if (tag == TAG_FACEBOOK) {
        ZKUtils::facebookUploadPhoto(path.c_str(), "", settings::SOCIAL_APP_ID);
    } else if (tag == TAG_EMAIL) {
        const std::string text = std::string(MAIL_TEXT) + settings::MAKER_APPS_URL + "|" + path;
        ZKUtils::callaction_void(2, text.c_str());
    }
}

// Uses no member of the scene, so the caller decides who gets the clicks. The share buttons are a
// fifth smaller than the close button: with s at 0.5 they are drawn at 0.4. Null when the layer
// cannot be made.
PVSnapshotLayer* SnowBase::createSnapshotLayer(float s, Ref* target, ObjectFn handler) {
    PVSnapshotLayer* snapshot = PVSnapshotLayer::create();
    if (!snapshot) return nullptr;
    snapshot->setOnButtonClick(target, std::move(handler));
    snapshot->addButton("button/snapshot/close.png", TAG_SNAPSHOT_CLOSE, s, 0, 0, nullptr, nullptr, -128);
    snapshot->addButton("button/snapshot/facebook.png", TAG_FACEBOOK, 0.8f * s, 0, 0, "_", "selected", -128);
    snapshot->addButton("button/snapshot/email.png", TAG_EMAIL, 0.8f * s, 0, 0, "_", "selected", -128);
    snapshot->addButton("button/snapshot/photos.png", TAG_PHOTOS, 0.8f * s, 0, 0, "_", "selected", -128);
    return snapshot;
}

// Sets the height afresh instead of adding to it, so it may be called repeatedly, for example
// after the ads have been removed, which brings the menu back to 0.
void SnowBase::resetPopMenuPosition() {
    if (!m_popMenu) return;
    float y = 0;
    if (!Common::isAdsRemoved()) y = ZKUtils::isLowPerformanceDevice() ? -120 : -100;  // room for the banner
    m_popMenu->setPositionY(y);
}

// The sound comes before the type check, so it is heard for any sender. TAG_MUSIC has no case here
// and gets nothing but the sound.
void SnowBase::onButtonClick(Ref* object) {
    auto* node = dynamic_cast<Node*>(object);
    ZKUtils::playEffect("button");
    if (!node) return;
    switch (node->getTag()) {
        case TAG_MENU:
            moveMoreGameButton();
            break;
        case TAG_HOME:
            // The button's tag doubles as the question's id, by which onDialogCallBack knows what
            // was answered.
            ZKUtils::showMessageYesNo(HOME_QUESTION, TAG_HOME, this,
                                      zkCallbackFn(&SnowBase::onDialogCallBack));
            break;
        case TAG_RESET:
            ZKUtils::showMessageYesNo(RESET_QUESTION, TAG_RESET, this,
                                      zkCallbackFn(&SnowBase::onDialogCallBack));
            break;
        case TAG_CAMERA:
            // A tap that comes within three seconds of an accepted one is dropped.
            if (ZKUtils::canClick(3000)) screenShot(nullptr);
            break;
        case TAG_PHOTOS:
            if (ZKUtils::canClick(3000)) ZKUtils::saveLastScreenShotToSystemAlbum(ALBUM_NAME, true, false);
            break;
        case TAG_RATE:
            ZKUtils::promptForRating(nullptr, RATING_MESSAGE, settings::STORE_PAGE_URL, false);
            break;
        case TAG_MORE_GAMES:
            ZKUtils::showMoreGameDialog(settings::MORE_GAMES_SERVICE_KEY, settings::MAKER_APPS_URL);
            break;
        case TAG_FACEBOOK:
        case TAG_EMAIL:
            shareSnapshot(node->getTag());
            break;
        case TAG_NEXT:
            disableButton(node);  // a second tap during the transition does nothing
            gotoNextGameScene();
            break;
        case TAG_BACK:
            disableButton(node);
            gotoLastGameScene();
            break;
        case TAG_SNAPSHOT_CLOSE:
            // The counterpart of screenShot, which leaves the menu and the ads hidden for as long
            // as the preview is open. The scene's hook comes first, before the menu and the ads
            // return.
            onScreenShotEnded();
            if (m_popMenu) m_popMenu->setVisible(true);
            Common::showAds();
            Common::showChartBoost(false, false);
            break;
        default:
            break;
    }
}

// Only the first letter counts: "Yes" goes ahead, while "No", an empty answer and null change
// nothing.
void SnowBase::onDialogCallBack(int id, const char* answer) {
    if (!answer || answer[0] != 'Y') return;
    if (id == TAG_RESET) {
        if (m_popMenu) m_popMenu->closeMenu(true, false);
        resetCallBack();
    } else if (id == TAG_HOME) {
        if (m_leaving) return;  // already on its way to another scene
        gotoHomeSceneBefore();
        // The flag is raised only once there is a scene to go to. If the home scene cannot be
        // built, this one is not marked as leaving and the question can be asked again.
        if (Scene* home = homeScene()) {
            m_leaving = true;
            ZKUtils::showScene(home, 0.5f);
        }
        ZKUtils::hideAds();
    }
}

// Hides the ads and the menu, lets the scene prepare itself, adds the decorations, captures and
// takes the decorations off again. What was hidden comes back only when the preview is closed.
void SnowBase::screenShot(const char* frame) {
    ZKUtils::hideAds();
    ZKUtils::playEffect("camera");
    if (m_popMenu) m_popMenu->setVisible(false);
    onScreenShotBegin();

    Director& director = Director::getInstance();
    const Size win = director.getWinSize();
    const Size visible = director.getVisibleSize();
    const Vec2 origin = director.getVisibleOrigin();
    Rect capture;
    RefPtr<Sprite> frameSprite = frame ? Sprite::create(frame) : nullptr;
    // The width is tested because it is the divisor below. A frame 768 wide on a visible width of
    // 640 is scaled by 0.833, and the capture then covers just the frame's box. Without a frame
    // the rectangle stays empty.
    if (frameSprite && frameSprite->getContentSize().width > 0) {
        frameSprite->setScale(visible.width / frameSprite->getContentSize().width);
        frameSprite->setAnchorPoint(Vec2(0, 0));
        frameSprite->setPosition(origin);
        addChild(frameSprite.get(), CAPTURE_DECOR_Z_ORDER);
        capture = frameSprite->getBoundingBox();
    }
    RefPtr<Sprite> watermark = Sprite::create("appIcon.png");
    if (watermark) {
        watermark->setScale(TO_SCALE_WIDTH);
        watermark->setAnchorPoint(Vec2(1, 0));
        // With its anchor at the lower right, the mark ends 20 inside the visible edge. For a
        // window 768 wide with an origin of 64 that edge is at 704, so x becomes 684.
        watermark->setPosition(win.width - origin.x - 20, origin.y + 20);
        addChild(watermark.get(), CAPTURE_DECOR_Z_ORDER);
    }
    // The decorations must be children of this scene during this call and are removed straight
    // after it, so they belong to the picture and not to the play.
    if (m_snapshotLayer) m_snapshotLayer->snapShow(this, capture, frame == nullptr, true);
    if (watermark) watermark->removeFromParent(true);
    // A frame without width was never added, hence the test for a parent. Its texture is dropped
    // from the cache too, and the next capture loads it again.
    if (frameSprite && frameSprite->getParent()) {
        frameSprite->removeFromParent(true);
        TextureCache::getInstance().removeTextureForKey(frame);
    }
}

// Goes by the menu's state at the time of the call, so the menu must have switched between open
// and closed before it reports the tap. Both targets derive from the saved position, so a slide
// cut short by a quick second tap leaves no error behind.
void SnowBase::moveMoreGameButton() {
    if (!m_popMenu) return;
    auto* more = dynamic_cast<ZKSprite*>(m_popMenu->getItemByTag(TAG_MORE_GAMES));
    Node* main = m_popMenu->getItemByTag(TAG_MENU);
    if (!more || !main) return;
    more->stopAllActions();
    const Vec2 saved = more->getSavedPosition();
    if (m_popMenu->isOpened()) {
        const float step = main->getContentSize().height * main->getScaleY() + 10;
        // Clears the opened column: a main button 80 high gives a step of 90, and three items put
        // the target 270 below the saved place.
        const Vec2 below(saved.x, saved.y - step * static_cast<float>(m_popMenu->getVerticalItemCount()));
        more->runAction(ActionEase::create(MoveTo::create(0.2f, below), Tween::BackOut));
    } else {
        more->runAction(MoveTo::create(0.2f, saved));
    }
}

// Reports each rectangle under the finger whose key starts with "clickRect". The loop does not
// stop at the first, so where rectangles overlap one tap calls onLayerClick several times, in
// index order.
void SnowBase::_onLayerPlistClick(Node*, void* data) {
    auto* touch = static_cast<Touch*>(data);
    if (!touch || !m_layerPList) return;
    const Vec2 point = m_layerPList->convertTouchToNodeSpace(touch);
    for (int i = 0, n = m_layerPList->getRectsCount(); i < n; ++i) {
        const char* key = m_layerPList->getRectKeyByIndex(i);
        const Rect* rect = m_layerPList->getRectByIndex(i);
        if (key && rect && ZKUtils::startWith(key, "clickRect") && rect->containsPoint(point))
            onLayerClick(key, touch);
    }
}

void SnowBase::onLayerClick(const char*, Touch*) {}

void SnowBase::onEnter() {
    m_leaving = false;  // back on stage, as after a scene pushed over this one is popped
    ZKLayer::onEnter();
}

// The clean-up waits for the end of the transition, because until then the outgoing scene still
// draws with its textures.
void SnowBase::onEnterTransitionDidFinish() {
    ZKLayer::onEnterTransitionDidFinish();
    Common::showAds();
    log::debug("ZKUtils", "%s: %s", "onEnterTransitionDidFinish", "removeUnusedTextures...");
    TextureCache::getInstance().removeUnusedTextures();
}

// A null scene is refused without raising the flag, so a failed creation does not block a later
// attempt.
bool SnowBase::leaveFor(Scene* next) {
    if (m_leaving || !next) return false;
    m_leaving = true;
    Director::getInstance().replaceScene(next);
    return true;
}

// Covers changes that did not go through leaveFor, such as a scene pushed over this one. From the
// first moment of the transition a late call-back is refused.
void SnowBase::onExitTransitionDidStart() {
    m_leaving = true;
    ZKLayer::onExitTransitionDidStart();
}

void SnowBase::onExit() {
    ZKUtils::hideAds();
    ZKLayer::onExit();
}
