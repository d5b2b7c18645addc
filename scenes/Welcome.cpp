/*
 * Builds the home screen on one layout and keeps the bird, the tree and the four models in motion.
 * The init steps after the layout look up their nodes in it by key, so it has to exist first.
 * Until the play button is tapped, the layout and the bird's touch layer are disabled. The bird
 * starts when the entering transition ends; from then on update moves it between its states, and a
 * thrown snowball interrupts its idling. A tap on a model stores its number in g_modelNo and,
 * after a short press animation, leads to P001.
 */
#include "scenes/Welcome.h"

#include <string>
#include <vector>

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/data/PListReader.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/layouts/ZKSpritePList.h"
#include "framework/nodes/ZKActionRemove.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSkeletonAnimation.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKSettings.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/P001.h"
#include "scenes/WelcomeSnowball.h"
#include "uikit/PVModalDialog.h"
#include "uikit/PVToolbar.h"

using namespace engine;

namespace {

constexpr const char* TAG = "Welcome";
const Vec2 LAYOUT_POSITION(0, 8);
const Vec2 BIRD_HOLDER_POSITION(262, 704);
constexpr int BIRD_Z_ORDER = 1000;
constexpr int SNOWBALL_Z_ORDER = 1001;
// Smaller numbers are served first, so this layer gets a touch long after the toolbar at -128.
constexpr int SKELETON_LAYER_PRIORITY = 101;
constexpr int TOOLBAR_PRIORITY = -128;
// Served before the dialog's content (-127), which would otherwise take every touch on the panel.
constexpr int INFO_BUTTON_PRIORITY = -128;
constexpr int BOTTOM_Z_ORDER = 5;
constexpr int PLAY_BUTTON_Z_ORDER = 6;
constexpr int TOOLBAR_Z_ORDER = 10;
constexpr int DIALOG_Z_ORDER = 100;
constexpr const char* RATING_MESSAGE =
    "If you like this game please rate it to keep free updates coming. Thanks!";
// Ends in V because onInfoDialogClick joins the string returned by action 18 directly to it.
constexpr const char* MAIL_SUBJECT = "Feedback about Frostbud!(Android) V";
const char* const INFO_BUTTONS[] = {"btnClose", "btnLikeUs", "btnContactUs", "btnRateForUs"};
// Seconds for one crossing by clouds 1 to 3, read with i - 1. The different lengths keep the
// clouds from moving in step.
constexpr float CLOUD_SECONDS[] = {13.5f, 12.5f, 15};
constexpr const char* BIRD_PAGE = "welcome/bird/bird.png";  // the bird atlas's one page
constexpr const char* PLAY_BUTTON = "welcome/home_play.png";
constexpr const char* MUSIC_ON = "welcome/music_on.png";
constexpr const char* MUSIC_OFF = "welcome/music_off.png";

/// The bird's track 0 as the game-wide completion test reads a skeleton's state.
class BirdTrack : public CommonAnimationState {
public:
    explicit BirdTrack(const ZKSkeletonAnimation* bird) : m_bird(bird) {}
    // Copies the two values the test needs, the time and the duration, into members and returns a
    // pointer to them. The result therefore lives only as long as this object and is overwritten
    // by the next call. Null when there is no bird or nothing is playing on the track.
    const CommonTrackEntry* getCurrent(int track) const override {
        const TrackEntry* entry = m_bird ? m_bird->getCurrent(track) : nullptr;
        if (!entry || !entry->animation) return nullptr;
        m_animation.duration = entry->animation->duration;
        m_entry.animation = &m_animation;
        m_entry.time = entry->time;
        return &m_entry;
    }

private:
    const ZKSkeletonAnimation* m_bird;
    mutable CommonSkeletonAnimation m_animation;
    mutable CommonTrackEntry m_entry;
};

// A model's node and its tap area share a number in the layout: the same digits, with "rect_"
// before them for the area.
std::string modelKey(int i) { return ZKUtils::stringAddInt("", i, 3); }
std::string modelRectKey(int i) { return ZKUtils::stringAddInt("rect_", i, 3); }

}  // namespace

// Names the fixed pictures and those the two layouts mention, the latter read straight from the
// files before any node exists. Only the music picture for the present setting is included, and
// the play button only while it is still to be shown. A picture left out of this list still works,
// but is decoded later, when its node is built.
std::vector<std::string> Welcome::picturesShownFirst() {
    std::vector<std::string> files = {"welcome/bottom.png", "welcome/info.png", "base/none.png", BIRD_PAGE,
                                      ZKUtils::getIsBGMusicMute() ? MUSIC_OFF : MUSIC_ON};
    if (s_playButtonPending) files.push_back(PLAY_BUTTON);
    for (const char* layout : {Welcome::LAYOUT, Welcome::INFO_PANEL}) {
        RefPtr<Dictionary> root = PListReader::dictionaryFromFile(layout);
        // An unreadable layout is passed over here; creating the node from it fails later and
        // decides what happens.
        if (!root) continue;
        if (!root->valueForKey("filename").empty()) files.push_back(root->valueForKey("filename"));
        auto* sprites = dynamic_cast<Dictionary*>(root->objectForKey("subSprite"));
        if (!sprites) continue;
        for (const auto& entry : sprites->entries()) {
            auto* sprite = dynamic_cast<Dictionary*>(entry.second);
            if (sprite && !sprite->valueForKey("filename").empty())
                files.push_back(sprite->valueForKey("filename"));
        }
    }
    return files;
}

// Belongs to the class and not to one screen, so it outlives a visit. Once the button has been
// tapped, later home screens in the same run start without it and with the models active.
bool Welcome::s_playButtonPending = true;

Scene* Welcome::scene() {
    Welcome* layer = create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

Welcome* Welcome::create() {
    return autoreleased(new Welcome(), [](Welcome* layer) { return layer->init(); });
}

// Takes this screen out of ZKUtils as a call-back target, so that a late answer does not reach a
// destroyed object.
Welcome::~Welcome() { ZKUtils::clearCallbackTarget(this); }

// The layout, the touch layer, the bird, the toolbar and the info dialog are required, and init
// fails without them. The title, the bottom picture, the lights, the clouds and the tree are
// optional and are skipped when absent.
bool Welcome::init() {
    if (!Layer::init()) return false;
    Director& director = Director::getInstance();
    const Size win = director.getWinSize();
    const Vec2 origin = director.getVisibleOrigin();

    // Decoded all at once on several threads (or ahead of time by the start-up), so that the home
    // screen is up in about the time its biggest picture takes to decode. The nodes built afterwards
    // find them cached; a file that is missing is reported by whoever loads it.
    TextureCache::getInstance().addImages(picturesShownFirst());
    m_layout = ZKLayerPList::create(LAYOUT, false);
    if (!m_layout) return false;  // the reader has named the file
    m_layout->ignoreAnchorPointForPosition(false);
    m_layout->setPosition(LAYOUT_POSITION);
    m_layout->noClickMoveEffect();
    m_layout->setOnClick(this, zkFn(&Welcome::onModelClick));
    addChild(m_layout);

    m_skeletonLayer = ZKLayer::create();
    if (!m_skeletonLayer) return false;
    m_skeletonLayer->setMoveAble(false);
    m_skeletonLayer->noClickMoveEffect();
    m_skeletonLayer->setTouchPriority(SKELETON_LAYER_PRIORITY);
    // As large as the window, so it receives taps around the bird too; onSkeletonLayerClick sorts
    // out which of them hit.
    m_skeletonLayer->setContentSize(win);
    m_skeletonLayer->setOnClick(this, zkFn(&Welcome::onSkeletonLayerClick));
    m_layout->addChild(m_skeletonLayer, BIRD_Z_ORDER);
    m_birdHolder = Node::create();
    m_birdHolder->setPosition(BIRD_HOLDER_POSITION);
    m_layout->addChild(m_birdHolder, BIRD_Z_ORDER);
    // Created without an animation and therefore hidden. onEnterTransitionDidFinish starts it, so
    // the entrance is not spent behind the transition.
    if (!createSkeleton(BIRD_SKELETON, BIRD_ATLAS, BIRD_TAG, nullptr, false, 1, Vec2(0, 0))) {
        log::error(TAG, "the home scene has no bird without %s", BIRD_SKELETON);
        return false;
    }
    scheduleUpdate();

    // Without its picture there is no play button to wait for: the models answer at once.
    if (s_playButtonPending) m_playButton = ZKSprite::create(PLAY_BUTTON);
    if (m_playButton) {
        // onClickBegin enables both again. Until then a tap can neither choose a model nor throw a
        // snowball.
        m_layout->setEnabled(false);
        m_skeletonLayer->setEnabled(false);
        Node* begin = m_layout->getSubNodeByKey("begin");
        const Vec2 at =
            begin ? m_layout->convertToWorldSpace(begin->getPosition()) : Vec2(win.width / 2, 300);
        // The mark is a point in the layout, but the button is a child of this screen, so the
        // position goes through world space. If the layout has no mark, the button stands in the
        // middle, 300 up.
        m_playButton->setPosition(convertToNodeSpace(at));
        m_playButton->setVisible(false);
        addChild(m_playButton, PLAY_BUTTON_Z_ORDER);
    }

    if (Node* title = m_layout->getSubNodeByKey("title")) {
        title->setScale(ZKUtils::isIPhone5() ? 0.85f : TO_SCALE_WIDTH);
        title->setTag(TITLE_TAG);
    }
    if (Sprite* bottom = Sprite::create("welcome/bottom.png")) {
        bottom->setAnchorPoint(Vec2(0.5f, 0));
        bottom->setPosition(win.width * 0.5f, origin.y);
        bottom->setScale(TO_SCALE_WIDTH);
        addChild(bottom, BOTTOM_Z_ORDER);
    }
    initToolbar();
    initInfoDialog();
    initAmbientAnimations();
    initTree();
    initPlayButton();
    // Tested at the very end, so a failure in either still runs the steps between; those do not
    // use the toolbar or the dialog.
    return m_toolbar && m_infoDialog;
}

void Welcome::initToolbar() {
    Director& director = Director::getInstance();
    const Size win = director.getWinSize();
    const Vec2 origin = director.getVisibleOrigin();
    const float s = TO_SCALE_WIDTH;
    m_toolbar = PVToolbar::create(this, objectFn(&Welcome::onButtonClick));
    if (!m_toolbar) return;
    // Hidden, but its tag keeps a case in onButtonClick.
    if (ZKSprite* back = m_toolbar->addSpriteMenuItem("base/none.png", 0, 0, TAG_BACK, 1, nullptr, nullptr, 0,
                                                      TOOLBAR_PRIORITY))
        back->setVisible(false);
    if (ZKSprite* info = m_toolbar->addSpriteMenuItem("welcome/info.png", origin.x + 20, 5, TAG_INFO, s,
                                                      nullptr, nullptr, 0, TOOLBAR_PRIORITY))
        info->setAnchorPoint(Vec2(0, 0));
    // Distance of the music button's right edge from the visible edge, as its anchor lies on the
    // right. At scale 0.5 it is 57.5, or 80 on a small screen.
    const float inset = s * (ZKUtils::isSmallScreen() ? 160 : 115);
    if (ZKSprite* music = m_toolbar->addSpriteMenuItem("base/none.png", win.width - origin.x - inset, 35,
                                                       TAG_MUSIC, s, nullptr, nullptr, 0, TOOLBAR_PRIORITY))
        music->setAnchorPoint(Vec2(1, 0.5f));
    // The music item was made with a stand-by picture; this pair supplies the ones for sound on
    // and off.
    m_toolbar->setMusicButtonFile(MUSIC_ON, MUSIC_OFF);
    addChild(m_toolbar, TOOLBAR_Z_ORDER);
}

// A missing panel leaves m_infoDialog null, which makes init fail. A missing button is only
// logged, and the dialog opens without it.
void Welcome::initInfoDialog() {
    m_infoPanel = ZKSpritePList::create(INFO_PANEL, false);
    if (!m_infoPanel) return;
    for (const char* key : INFO_BUTTONS) {
        ZKSprite* button = m_infoPanel->getSubSpriteByKey(key);
        if (!button) {
            log::error(TAG, "%s has no button %s", INFO_PANEL, key);
            continue;
        }
        // No tag is set here, so the ones onInfoDialogClick compares must come with the panel's
        // layout.
        button->setOnClick(this, zkFn(&Welcome::onInfoDialogClick));
        button->setTouchPriority(INFO_BUTTON_PRIORITY);
        // Keeps a tap on a button from going on to the dialog's content as well.
        button->setSwallowTouches(true);
    }
    const Size win = Director::getInstance().getWinSize();
    m_infoPanel->setScale(1.3f);
    m_infoPanel->setPosition(win.width * 0.5f, win.height * 0.5f);
    m_infoDialog = PVModalDialog::create(m_infoPanel);
    if (m_infoDialog) addChild(m_infoDialog, DIALOG_Z_ORDER);
}

void Welcome::initAmbientAnimations() {
    if (Node* light = m_layout->getSubNodeByKey("light1")) {
        // Scaling works about the anchor, so it is moved to the centre to let the light pulse in
        // place.
        ZKUtils::setNodeAnchorPoint(light, Vec2(0.5f, 0.5f));
        light->runAction(
            RepeatForever::create(Sequence::create({ScaleTo::create(0.5f, 0.7f), ScaleTo::create(0.5f, 1)})));
    }
    if (Node* light = m_layout->getSubNodeByKey("light2"))
        light->runAction(
            RepeatForever::create(Sequence::create({FadeOut::create(0.45f), FadeIn::create(0.45f)})));
    for (int i = 1; i <= 3; ++i) {
        Node* cloud = m_layout->getSubNodeByKey(("cloud" + std::to_string(i)).c_str());
        Node* end = m_layout->getSubNodeByKey(("cloudEnd" + std::to_string(i)).c_str());
        if (!cloud || !end) continue;
        // Remembered before the drift begins. At the end of each crossing the cloud is hidden, put
        // back here and shown again, so every round covers the same way.
        const Vec2 start = cloud->getPosition();
        cloud->runAction(
            RepeatForever::create(Sequence::create({MoveTo::create(CLOUD_SECONDS[i - 1], end->getPosition()),
                                                    Hide::create(), Place::create(start), Show::create()})));
    }
    if (Node* ramet = m_layout->getSubNodeByKey("ramet")) {
        // The swings turn about the lower-left corner. They add up to nothing, 20 - 20 + 15 - 15,
        // so the node does not creep round over time. One cycle lasts 6.7 seconds, of which 5 are
        // rest.
        ZKUtils::setNodeAnchorPoint(ramet, Vec2(0, 0));
        ramet->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(5), RotateBy::create(0.5f, 20), RotateBy::create(0.5f, -20),
                              RotateBy::create(0.35f, 15), RotateBy::create(0.35f, -15)})));
    }
}

void Welcome::initTree() {
    ZKSprite* tree = m_layout->getSubSpriteByKey("tree");
    if (!tree) return;
    // Fixes the lower-left corner, about which onTreeClick skews the tree.
    ZKUtils::setNodeAnchorPoint(tree, Vec2(0, 0));
    tree->setMoveAble(false);
    tree->noClickMoveEffect();
    tree->setOnClick(this, zkFn(&Welcome::onTreeClick));
}

void Welcome::initPlayButton() {
    if (!m_playButton) return;
    m_playButton->noClickMoveEffect();
    m_playButton->setOnClick(this, zkFn(&Welcome::onClickBegin));
    m_playButton->runAction(
        RepeatForever::create(Sequence::create({ScaleTo::create(0.6f, 0.9f), ScaleTo::create(0.7f, 1.1f)})));
}

void Welcome::showPlayButton() {
    if (!m_playButton) return;
    // Grows from nothing while turning. The two turns of 200 and 160 degrees make a full circle,
    // so the button ends upright.
    m_playButton->setScale(0);
    m_playButton->runAction(
        Sequence::create({Spawn::create({Show::create(), ScaleTo::create(0.25f, 1), FadeIn::create(0.25f),
                                         RotateBy::create(0.25f, 200)}),
                          RotateBy::create(0.2f, 160)}));
}

// ---- Buttons

void Welcome::onButtonClick(Ref* sender) {
    // Played before the sender is examined, and for the music item it is all that happens here.
    ZKUtils::playEffect("button");
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    if (node->getTag() == TAG_INFO) {
        if (m_infoDialog) m_infoDialog->show(PVModalDialogAnimationTypePop);
    } else if (node->getTag() == TAG_BACK) {
        ZKUtils::callaction_void(16, "");
    }
}

void Welcome::onInfoDialogClick(Node* button, void*) {
    if (!button) return;
    switch (button->getTag()) {
        case INFO_CLOSE:
            ZKUtils::playEffect("close");
            if (m_infoDialog) m_infoDialog->close(false);
            break;
        case INFO_LIKE_US:
            ZKUtils::playEffect("button");
            ZKUtils::openURL(settings::SOCIAL_PAGE_URL);
            break;
        case INFO_CONTACT_US: {
            ZKUtils::playEffect("button");
            // The short form "to|subject": no body, no attachment.
            const std::string mail = std::string(settings::SUPPORT_ADDRESS) + "|" + MAIL_SUBJECT +
                                     ZKUtils::callaction_retstr(18, "");
            ZKUtils::callaction_void(2, mail.c_str());
            break;
        }
        case INFO_RATE:
            ZKUtils::playEffect("button");
            ZKUtils::promptForRating(nullptr, RATING_MESSAGE, settings::STORE_PAGE_URL, false);
            break;
        default:
            break;
    }
}

void Welcome::showMoreGameButton() {
    ZKUtils::showMoreGameButton(-1, -1, 74, 74, settings::MORE_GAMES_SERVICE_KEY, settings::STORE_SEARCH_URL,
                                ZKAlignmentCenter, '1');
}

// ---- The bird

ZKSkeletonAnimation* Welcome::createSkeleton(const char* json, const char* atlas, int tag,
                                             const char* animation, bool loop, float scale,
                                             const Vec2& position) {
    ZKSkeletonAnimation* skeleton = ZKSkeletonAnimation::createWithFile(json, atlas, scale);
    if (!skeleton) return nullptr;
    skeleton->setTag(tag);
    skeleton->setPosition(position);
    skeleton->setSkin("bird");
    // A new skin shows its attachments only after the slots are reset, so this has to follow
    // setSkin.
    skeleton->setSlotsToSetupPose();
    skeleton->setVisible(false);
    // Must come before the animation starts, because playSkeletonAnimation finds the skeleton by
    // its tag among the holder's children. Without an animation the skeleton stays hidden.
    m_birdHolder->addChild(skeleton);
    if (animation) playSkeletonAnimation(tag, animation, loop);
    return skeleton;
}

// Null before the holder exists, when no child has the tag, or when the child is not a skeleton.
ZKSkeletonAnimation* Welcome::getSkeletonByTag(int tag) const {
    return m_birdHolder ? dynamic_cast<ZKSkeletonAnimation*>(m_birdHolder->getChildByTag(tag)) : nullptr;
}

void Welcome::playSkeletonAnimation(int tag, const char* name, bool loop) {
    ZKSkeletonAnimation* skeleton = getSkeletonByTag(tag);
    if (!skeleton) return;
    skeleton->playAnimation(name, loop, 0);
    // The first time, the bird is shown a tenth of a second after the start, when the animation
    // has already taken it out of its setup pose. Later calls find it visible and skip this.
    if (!skeleton->isVisible())
        skeleton->runAction(Sequence::create({DelayTime::create(0.1f), Show::create()}));
}

// Looks every frame whether the current animation has ended. The entrance "bird1" leads to the
// looping "bird2" and the idle state; the hit "bird3" leads back to the entrance. While idle
// nothing changes here, so the loop goes on until a snowball lands.
void Welcome::update(float) {
    BirdTrack track(getSkeletonByTag(BIRD_TAG));
    if (!Common::animationState_isComplete(&track, 0)) return;
    if (m_birdState == BIRD_ENTERING) {
        playSkeletonAnimation(BIRD_TAG, "bird2", true);
        m_birdState = BIRD_IDLE;
    } else if (m_birdState == BIRD_HIT) {
        playSkeletonAnimation(BIRD_TAG, "bird1", false);
        m_birdState = BIRD_ENTERING;
    }
}

// Places a rectangle of fixed size by the layout's bird mark. The mark's point is taken as its
// centre: at world (300, 700) with a size of 100 by 80, the lower-left corner is x 250 and y 740
// less HIT_AREA_DROP. The result is in the touch layer's space, like the point it is compared
// with. Without a mark it is an empty rectangle.
Rect Welcome::getBirdHitArea() const {
    Node* mark = m_layout->getSubNodeByKey("birdPos");
    if (!mark || !mark->getParent()) return Rect();
    const Vec2 at = mark->getParent()->convertToWorldSpace(mark->getPosition());
    const Size size(mark->getContentSize().width * mark->getScaleX(),
                    mark->getContentSize().height * mark->getScaleY());
    const Vec2 corner(at.x - size.width * 0.5f, at.y + size.height * 0.5f - HIT_AREA_DROP);
    const Vec2 local = m_skeletonLayer->convertToNodeSpace(corner);
    return Rect(local.x, local.y, HIT_AREA_WIDTH, HIT_AREA_HEIGHT);
}

void Welcome::onSkeletonLayerClick(Node*, void* data) {
    auto* touch = static_cast<Touch*>(data);
    if (!touch || m_birdState != BIRD_IDLE) return;
    const Vec2 point = m_skeletonLayer->convertTouchToNodeSpace(touch);
    // The click gate is asked last, so a tap beside the bird does not use it up. Its one second is
    // longer than the snowball's half second of flight, so the next ball cannot be thrown before
    // this one lands, although the bird still counts as idle.
    if (!getBirdHitArea().containsPoint(point) || !ZKUtils::canClick(1000)) return;
    ZKUtils::playEffect("bird_bit");
    ZKSprite* snowball = createWelcomeSnowball();
    if (!snowball) return;
    snowball->setScale(0.7f);
    // Converted anew, since the snowball is a child of the layout and not of the touch layer the
    // hit was tested in.
    snowball->setPosition(m_layout->convertTouchToNodeSpace(touch));
    m_layout->addChild(snowball, SNOWBALL_Z_ORDER);
    // Its own action, not the animation's, so stopping the frames cannot cancel the hit.
    snowball->runAction(Sequence::create({DelayTime::create(0.5f),
                                          CallFuncN::create(this, callNodeFn(&Welcome::onSnowballLanded)),
                                          ZKActionRemove::create()}));
}

void Welcome::onSnowballLanded(Node*) {
    ZKUtils::playEffect("p006_bird");
    // The animation and the state change together within this call. When "bird3" ends, update sees
    // BIRD_HIT and sends the bird through its entrance again, and until it idles further throws
    // are ignored.
    playSkeletonAnimation(BIRD_TAG, "bird3", false);
    m_birdState = BIRD_HIT;
}

// ---- The play button, the models and the tree

void Welcome::onClickBegin(Node*, void*) {
    ZKUtils::playEffect("button");
    s_playButtonPending = false;
    // Ends the endless pulsing, which would otherwise keep changing the scale while the button
    // shrinks to nothing.
    m_playButton->stopAllActions();
    m_playButton->runAction(Spawn::create({RotateBy::create(0.25f, 60), ScaleTo::create(0.25f, 0)}));
    m_playButton->setEnabled(false);
    m_layout->setEnabled(true);
    m_skeletonLayer->setEnabled(true);
    for (int i = 1; i <= 4; ++i) {
        Node* model = m_layout->getSubNodeByKey(modelKey(i).c_str());
        if (!model) continue;
        // Puts the anchor at the middle of the feet, so the model sways where it stands. The sway
        // goes to 3 degrees, to -3 and back to 0 in 1.6 seconds, inviting a choice.
        ZKUtils::setNodeAnchorPoint(model, Vec2(0.5f, 0));
        model->runAction(Sequence::create(
            {RotateTo::create(0.4f, 3), RotateTo::create(0.8f, -3), RotateTo::create(0.4f, 0)}));
    }
}

void Welcome::onModelClick(Node*, void* data) {
    auto* touch = static_cast<Touch*>(data);
    // One choice a visit: a second tap during the press would start a second scene change and
    // change the model under the first.
    if (!touch || m_modelChosen) return;
    // In the layout's own space, the one its rectangles are given in.
    const Vec2 point = m_layout->convertTouchToNodeSpace(touch);
    for (int i = 1; i <= 4; ++i) {
        const Rect* area = m_layout->getRectByKey(modelRectKey(i).c_str());
        if (!area || !area->containsPoint(point)) continue;
        ZKUtils::playEffect("snow_head");
        if (Node* model = m_layout->getSubNodeByKey(modelKey(i).c_str())) {
            // With the anchor at the feet, the press flattens the model from above and leaves it
            // on the ground.
            ZKUtils::setNodeAnchorPoint(model, Vec2(0.5f, 0));
            model->runAction(
                Sequence::create({ScaleTo::create(0.3f, 1, 0.95f), ScaleTo::create(0.3f, 1, 1),
                                  CallFunc::create(this, callFn(&Welcome::onModelInNextScene))}));
        }
        // Set at once, about 0.6 seconds before onModelInNextScene creates the next scene, so the
        // number is in place by then.
        g_modelNo = i;
        m_modelChosen = true;
        // Where areas overlap, the lowest number wins.
        break;
    }
}

void Welcome::onModelInNextScene() {
    // Runs at the end of the press. The button goes before the transition starts, whereas onExit
    // would hide it only when this screen leaves the stage.
    ZKUtils::hideMoreGameButton();
    Common::playBgMusic(2);
    ZKUtils::showScene(P001::scene(), 0.5f);
}

void Welcome::onTreeClick(Node*, void* data) {
    auto* touch = static_cast<Touch*>(data);
    ZKSprite* tree = m_layout->getSubSpriteByKey("tree");
    if (!touch || !tree) return;
    const Vec2 point = m_layout->convertTouchToNodeSpace(touch);
    const Rect* top = m_layout->getRectByKey("Rect1");
    const Rect* trunk = m_layout->getRectByKey("Rect2");
    // The gate comes first, so a tap on the tree anywhere closes it for two seconds.
    const bool shake = (ZKUtils::canClick(2000) && top && top->containsPoint(point)) ||
                       (trunk && trunk->containsPoint(point));
    // The gate applies to the top alone. One second after an accepted tap, another on the top does
    // nothing, but one on the trunk still shakes the tree.
    if (!shake) return;
    ZKUtils::playEffect("tree_move");
    // The skews below are absolute and end at 0, so a shake broken off halfway still leaves the
    // tree straight.
    tree->stopAllActions();
    tree->runAction(Sequence::create(
        {SkewTo::create(0.4f, -1, -0.2f), SkewTo::create(0.6f, 1, 0.2f), SkewTo::create(0.4f, 0, 0)}));
}

// ---- Entering and leaving

void Welcome::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    Common::playBgMusic(1);
    ZKUtils::playEffect("p006_bird");
    // Sets the bird going and, with the state below, starts the cycle that update carries on. It
    // does so on each arrival, so a screen that is returned to begins with the entrance again.
    playSkeletonAnimation(BIRD_TAG, "bird1", false);
    m_birdState = BIRD_ENTERING;
    if (s_playButtonPending) showPlayButton();
    showMoreGameButton();
    log::info(TAG, "%s", "the home scene is shown");
    log::debug("ZKUtils", "%s: %s", "onEnterTransitionDidFinish", "removeUnusedTextures...");
    // Waits until the transition is over, as the previous scene needs its textures up to that
    // point.
    TextureCache::getInstance().removeUnusedTextures();
}

void Welcome::onExit() {
    // Covers the ways out that do not pass through onModelInNextScene.
    ZKUtils::hideMoreGameButton();
    Layer::onExit();
}
