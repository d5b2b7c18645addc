/*
 * Runs the screen where the dressed snowman stands in a changing background, and moves that one
 * model from parent to parent. init takes the model from `g_modelToShow`, builds the button, menu
 * and touch guard, then calls toChangeBg, which drops the old background and builds the next. The
 * model has to be kept alive by a held reference while it is between parents. Menu taps arrive in
 * onButtonClick, and dialog or camera answers in onDialogCallBack; from there the code takes
 * photos, opens the camera view or leaves. back hands the model on with one extra reference, while
 * home lets it go.
 */
#include "scenes/Show.h"

#include <string>

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKSettings.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/Garden.h"
#include "scenes/Houses.h"
#include "scenes/P006.h"
#include "scenes/Street.h"

using namespace engine;

namespace {

const char* const TAG = "Show";
const char* const HOME_QUESTION = "Are you sure you want to start over? All changes will be lost.";
const char* const RATING_MESSAGE =
    "If you like this game please rate it to keep free updates coming. Thanks!";

Scene* decorationScene() { return P006::scene(); }

}  // namespace

Scene* Show::scene() {
    Show* layer = Show::create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

Show* Show::create() {
    return autoreleased(new Show(), [](Show* layer) { return layer->init(); });
}

Show::~Show() = default;

bool Show::init() {
    if (!ZKLayer::init()) return false;
    ZKUtils::randomize();
    m_backgroundNumber = -1;
    m_cheerPending = true;
    const Size win = Director::getInstance().getWinSize();

    m_buttonLayer = ZKLayer::create();
    m_buttonLayer->setScale(TO_SCALE_WIDTH);
    m_buttonLayer->setAnchorPoint(Vec2(0.5f, 0));
    m_changeButton = ZKSprite::create("show/button.png");
    if (m_changeButton) {
        m_changeButton->setPosition(win.width - 80, 80);
        m_changeButton->setTouchPriority(-120);
        m_changeButton->setSwallowTouches(true);
        m_changeButton->setOnClick(this, zkFn(&Show::toChangeBg));
        m_buttonLayer->addChild(m_changeButton);
    }
    addChild(m_buttonLayer.get(), BUTTON_LAYER_Z_ORDER);

    initPopMenu();

    // The model arrives with one extra reference, which keeps it alive between removeFromParent
    // and addChild below. Passing false leaves its actions running.
    Node* model = g_modelToShow;
    if (model) {
        if (ZKBase* zk = ZKBase::convertToZKBase(model)) {
            zk->setMoveAble(false);
            zk->setClickAble(false);
            zk->noClickMoveEffect();
        }
        // Lowered by 40 points before the position is saved, so the saved position is the lowered
        // one: a model that came in at y 0 is saved at -40.
        model->setPositionY(model->getPositionY() - 40);
        if (ZKBase* zk = ZKBase::convertToZKBase(model)) zk->saveCurrentPosition();
        model->removeFromParent(false);
        addChild(model, MODEL_Z_ORDER);
    }

    // Only what is served before it (the background's parts, the button, the menu) can be touched:
    // the snowman and its decorations stay as they were dressed.
    m_touchGuard = ZKLayer::create();
    // The guard is clickable and swallows touches over its whole 768 x 1024 rectangle. Its
    // priority of -50 puts it behind the change button's -120, so the button still gets its tap
    // first.
    m_touchGuard->setClickAble(true);
    m_touchGuard->noClickMoveEffect();
    m_touchGuard->setTouchPriority(-50);
    m_touchGuard->setSwallowTouches(true);
    m_touchGuard->setCustomizeTouchRect(Rect(0, 0, 768, 1024), false);
    addChild(m_touchGuard.get(), TOUCH_GUARD_Z_ORDER);

    // Null arguments mean that no button was pressed; with the number still at -1 this picks the
    // first background and plays the cheer.
    toChangeBg(nullptr, nullptr);
    // The handed-over reference is given back last, once the model has been moved to this layer
    // and through toChangeBg.
    if (model) model->release();
    if (m_menu && m_snapshot) return true;
    g_modelToShow = nullptr;  // it goes with this scene
    return false;
}

void Show::initPopMenu() {
    Director& director = Director::getInstance();
    const Size win = director.getWinSize();
    const Vec2 origin = director.getVisibleOrigin();
    const float s = TO_SCALE_WIDTH;

    m_menu = PVPopupMenu::create(this, objectFn(&Show::onButtonClick));
    if (!m_menu) return;
    PVPopupMenu* menu = m_menu.get();
    menu->setButtonSpace(10);
    const Vec2 at(origin.x + 10, win.height - 10);
    auto add = [&](const char* file, int tag, const Vec2& position, const Vec2& anchor) {
        ZKSprite* item =
            menu->addSpriteMenuItem(file, position.x, position.y, tag, s, nullptr, nullptr, 0, -128);
        if (item) item->setAnchorPoint(anchor);
        return item;
    };
    const Vec2 topLeft(0, 1), topRight(1, 1);
    ZKSprite* main = add("button/menu.png", TAG_MENU, at, topLeft);
    menu->setMainItemTag(TAG_MENU);
    add("button/home.png", TAG_HOME, at, topLeft);
    const int horizontal[] = {TAG_HOME};
    menu->setHorizontalItemTags(horizontal, 1);
    add("button/music_on.png", TAG_MUSIC, at, topLeft);
    add("button/camera.png", TAG_CAMERA, at, topLeft);
    add("button/rate.png", TAG_RATE, at, topLeft);
    const int vertical[] = {TAG_MUSIC, TAG_CAMERA, TAG_RATE};
    menu->setVerticalItemTags(vertical, 3);
    menu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
    add("button/back.png", TAG_BACK, Vec2(win.width - origin.x - 30 - 70 * s, win.height - 5), topRight);
    add("button/next.png", TAG_NEXT, Vec2(win.width - origin.x - 10, win.height - 5), topRight);
    addChild(menu, POP_MENU_Z_ORDER);

    // The picture height is multiplied by its scale to get its size on screen: 120 points at scale
    // 0.5 put the next item 60 + 10 = 70 points below the corner point. Without a main item the
    // height counts as 0.
    const float mainHeight = main ? main->getContentSize().height * main->getScaleY() : 0;
    if (ZKSprite* more =
            add("button/moregame.png", TAG_MORE_GAMES, Vec2(at.x, at.y - mainHeight - 10), topLeft)) {
        // moveMoreGameButton returns the button to this saved position, so it has to be recorded
        // before the button is first moved.
        more->saveCurrentPosition();
        if (!ZKUtils::isMoreGameEnabled()) {
            more->setVisible(false);
            more->setEnabled(false, true);
            more->setOpacity2(0);
        }
    }

    m_snapshot = createSnapshotLayer(s, this, objectFn(&Show::onButtonClick));
    if (m_snapshot) addChild(m_snapshot.get(), SNAPSHOT_Z_ORDER);
}

ShowBackground* Show::getBackground() const {
    return dynamic_cast<ShowBackground*>(getChildByTag(BACKGROUND_TAG));
}

Node* Show::getModel() const {
    ShowBackground* background = getBackground();
    return background ? background->getModel() : nullptr;
}

void Show::toChangeBg(Node* node, void* data) {
    ZKUtils::stopAllEffect();
    TextureCache::getInstance().removeUnusedTextures();
    if (m_backgroundNumber == -1) {
        m_backgroundNumber = ZKUtils::randomInt(3) + 1;
    } else if (node && data) {
        // Both arguments are needed to advance, so rebuilds with nulls keep the number. The step
        // runs 1 % 3 + 1 = 2, then 2 % 3 + 1 = 3, then 3 % 3 + 1 = 1.
        m_backgroundNumber = m_backgroundNumber % 3 + 1;
    }
    // Played once per scene, and after stopAllEffect above, which would otherwise cut it off.
    if (m_cheerPending) {
        m_cheerPending = false;
        ZKUtils::playEffect("cheer");
    }

    // The snowman leaves the old background before it goes, so that nothing of it is stopped.
    RefPtr<Node> model(g_modelToShow);
    // Detached from whichever parent holds it, a background's layout or this layer. The RefPtr
    // keeps it alive until the new parent takes it.
    if (model && model->getParent()) model->removeFromParent(false);
    removeChildByTag(BACKGROUND_TAG, true);
    ShowBackground* background = nullptr;
    int music = 0;
    switch (m_backgroundNumber) {
        case HOUSES:
            background = Houses::create();
            music = 4;
            break;
        case STREET:
            background = Street::create();
            music = 3;
            break;
        // GARDEN has no case of its own: 3 and any unexpected number end here.
        default:
            background = Garden::create();
            music = 5;
            break;
    }
    Common::playBgMusic(music);
    log::info(TAG, "background %d", m_backgroundNumber);
    if (background) {
        addChild(background, BACKGROUND_Z_ORDER, BACKGROUND_TAG);
    } else if (model) {
        log::error(TAG, "background %d cannot be built; the snowman stands alone", m_backgroundNumber);
        addChild(model.get(), MODEL_Z_ORDER);
    }
}

void Show::moveMoreGameButton() {
    if (!m_menu) return;
    auto* more = dynamic_cast<ZKSprite*>(m_menu->getItemByTag(TAG_MORE_GAMES));
    Node* main = m_menu->getItemByTag(TAG_MENU);
    if (!more || !main) return;
    more->stopAllActions();
    const Vec2 saved = more->getSavedPosition();
    if (m_menu->isOpened()) {
        // One step is the scaled height of the menu button plus the gap. With a 90 point button, a
        // gap of 10 and three vertical items the target is 100 * 3 + 10 = 310 points below the
        // saved position, clear of the opened column.
        const float step = main->getContentSize().height * main->getScaleY() + m_menu->getButtonSpace();
        const Vec2 below(saved.x, saved.y - (step * static_cast<float>(m_menu->getVerticalItemCount()) + 10));
        more->runAction(ActionEase::create(MoveTo::create(0.2f, below), Tween::BackOut));
    } else {
        more->runAction(MoveTo::create(0.2f, saved));
    }
}

// Hiding also disables the menu and closes it, so that it is not still open when the controls come
// back.
void Show::showControls(bool on) {
    if (m_menu) {
        m_menu->setVisible(on);
        m_menu->setEnabled(on, true);
        if (!on) m_menu->closeMenu(true, false);
    }
    if (m_buttonLayer) m_buttonLayer->setVisible(on);
}

void Show::screenShot(const char* frame) {
    // The camera view's answer is checked before anything changes: one that names no readable
    // picture (a cancelled view, say) leaves the scene as it was.
    RefPtr<Sprite> frameSprite;
    if (frame) {
        if (*frame) frameSprite = Sprite::create(frame);
        if (!frameSprite || frameSprite->getContentSize().width <= 0) {
            log::info(TAG, "no picture from the camera view: \"%s\"", frame);
            return;
        }
    }
    ZKUtils::stopAllEffect();
    ZKUtils::playEffect("camera");
    showControls(false);

    Director& director = Director::getInstance();
    const Size win = director.getWinSize();
    const Size visible = director.getVisibleSize();
    const Vec2 origin = director.getVisibleOrigin();
    Rect capture;
    if (frameSprite) {
        // Fits the width and keeps the proportions: a picture 1536 wide in a visible width of 768
        // is scaled by 0.5, and its height follows.
        frameSprite->setScale(visible.width / frameSprite->getContentSize().width);
        frameSprite->setAnchorPoint(Vec2(0, 0));
        frameSprite->setPosition(origin);
        addChild(frameSprite.get(), CAPTURE_DECOR_Z_ORDER);
        // Read after scale, anchor and position are set, since the box depends on all three. A
        // plain photo passes the default rectangle instead.
        capture = frameSprite->getBoundingBox();
    }
    RefPtr<Sprite> watermark = Sprite::create("appIcon.png");
    if (watermark) {
        watermark->setScale(TO_SCALE_WIDTH);
        watermark->setAnchorPoint(Vec2(1, 0));
        watermark->setPosition(win.width - origin.x - 20, origin.y + 20);
        addChild(watermark.get(), CAPTURE_DECOR_Z_ORDER);
    }
    // A missing preview layer short-circuits to false and so counts as a failed photo. The
    // watermark and frame are needed only for this call and are taken off right after it.
    const bool shown = m_snapshot && m_snapshot->snapShow(this, capture, frame == nullptr, true);
    if (watermark) watermark->removeFromParent(true);
    if (frameSprite) {
        frameSprite->removeFromParent(true);
        // Drops the cached texture, so that a later picture under the same path is read from the
        // file again.
        TextureCache::getInstance().removeTextureForKey(frame);
    }
    // Without a preview there is no close button to bring the controls back.
    if (!shown) showControls(true);
}

void Show::showARCamera() {
    RefPtr<Node> model(g_modelToShow);
    if (!model) return;
    model->removeFromParent(false);
    Node* alone = Node::create();
    alone->addChild(model.get());
    // A capture that failed would leave the last photo in its place: then there is nothing to
    // overlay, and nothing is sent.
    std::string path;
    if (ZKUtils::captureScreen(alone, true)) path = ZKUtils::saveLastScreenShot(false, false);
    if (!path.empty()) {
        ZKUtils::showARCamera(CAMERA_VIEW_TAG, path.c_str(), true, false, false, true, this,
                              zkCallbackFn(&Show::onDialogCallBack), false, nullptr);
    } else {
        log::warn(TAG, "the snowman could not be saved for the camera view");
    }
    // The model leaves the temporary node before toChangeBg rebuilds the current background around
    // it. This happens whether or not the camera view was opened.
    model->removeFromParent(false);
    toChangeBg(nullptr, nullptr);
}

void Show::back(Node* button) {
    if (isLeaving()) return;
    if (ZKBase* zk = ZKBase::convertToZKBase(button)) zk->setEnabled(false, true);
    // Where a background holds it; alone in the scene when no background could be built.
    auto* model = dynamic_cast<ZKLayer*>(getModel());
    if (!model && g_modelToShow && g_modelToShow->getParent() == this)
        model = dynamic_cast<ZKLayer*>(g_modelToShow);
    if (model) {
        model->retain();  // the reference the decoration scene takes over
        model->removeFromParent(false);
        g_modelToShow = model;
    }
    if (leaveFor(TransitionFade::create(0.5f, decorationScene()))) Common::playBgMusic(2);
}

void Show::home() {
    if (isLeaving()) return;
    // Going home discards the snowman: it is removed with cleanup and the global is cleared, so
    // that no later scene picks up a pointer to a destroyed model.
    if (g_modelToShow && g_modelToShow->getParent()) {
        g_modelToShow->removeFromParent(true);
        g_modelToShow = nullptr;
    }
    if (Scene* next = homeScene()) {
        if (leaveFor(TransitionFade::create(0.5f, next))) Common::playBgMusic(1);
    }
}

void Show::onButtonClick(Ref* object) {
    auto* node = dynamic_cast<Node*>(object);
    ZKUtils::playEffect("button");
    if (!node) return;
    switch (node->getTag()) {
        case TAG_MENU:
            moveMoreGameButton();
            break;
        case TAG_HOME:
            ZKUtils::showMessageYesNo(HOME_QUESTION, TAG_HOME, this, zkCallbackFn(&Show::onDialogCallBack));
            break;
        case TAG_CAMERA:
            screenShot(nullptr);
            break;
        case TAG_RATE:
            if (m_menu) m_menu->closeMenu(true, false);
            ZKUtils::promptForRating(nullptr, RATING_MESSAGE, settings::STORE_PAGE_URL, false);
            break;
        case TAG_MORE_GAMES:
            if (m_menu) m_menu->closeMenu(true, false);
            ZKUtils::showMoreGameDialog(settings::MORE_GAMES_SERVICE_KEY, settings::MAKER_APPS_URL);
            break;
        case TAG_BACK:
            back(node);
            break;
        case TAG_NEXT:
            showARCamera();
            break;
        case TAG_SNAPSHOT_CLOSE:
            showControls(true);
            break;
        case TAG_FACEBOOK:
        case TAG_EMAIL:
            shareSnapshot(node->getTag());
            break;
        case TAG_PHOTOS:
            ZKUtils::saveLastScreenShotToSystemAlbum(PHOTO_ALBUM_NAME, true, false);
            break;
        // TAG_MUSIC has no case of its own, so a music tap that reaches this method only plays the
        // button sound.
        default:
            break;
    }
}

void Show::onDialogCallBack(int id, const char* answer) {
    if (isLeaving()) return;  // a late answer: the snowman has gone, or is going
    if (id == CAMERA_VIEW_TAG) {
        // A null answer becomes an empty string because screenShot reads null as a request for a
        // plain photo; the empty string makes it return without changes.
        screenShot(answer ? answer : "");
    } else if (id == TAG_HOME && answer && answer[0] == 'Y') {
        home();
    }
}

void Show::onEnter() {
    SnowBase::onEnter();
    ZKUtils::hideAds();
}

void Show::onEnterTransitionDidFinish() {
    ZKLayer::onEnterTransitionDidFinish();
    Common::showChartBoost(false, false);
}

void Show::onExit() {
    ZKUtils::stopAllEffect();
    ZKLayer::onExit();
}
