/*
 * Plays the building of the snowman as one chain of stages: shovelling, rubbing the head, putting
 * it on, throwing the twigs and leaves away, and smoothing. Each stage ends in an action whose
 * call-back starts the next, often after panLayout has moved the picture. User tags on the head
 * and its holder, and a state kept on each piece, decide which touches still count, while counters
 * of strokes and pieces tell when a stage is done. Saved positions are the points that prompts and
 * returns go back to, and several stages save them anew.
 */
#include "scenes/P001.h"

#include <cstdio>
#include <cstring>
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
#include "engine/core/TransitionScene.h"
#include "engine/input/Touch.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/nodes/ZKActionRemove.h"
#include "framework/nodes/ZKActionSetZOrder.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/P006.h"
#include "uikit/PVSnapshotLayer.h"

using namespace engine;

namespace {

const char* const TAG = "P001";

/// Moves around `origin` by ±`dx` (or ±`dy`): minus, back, plus, back, as many times as `rounds`.
std::vector<FiniteTimeAction*> shakeMoves(const Vec2& origin, const Vec2& first, float duration, int rounds) {
    std::vector<FiniteTimeAction*> moves;
    // Each round is four moves and ends on origin: a first of (0, 20) with 0.1 s and two rounds
    // gives eight moves, 0.8 s in all, going up first.
    for (int i = 0; i < rounds; ++i) {
        moves.push_back(MoveTo::create(duration, origin + first));
        moves.push_back(MoveTo::create(duration, origin));
        moves.push_back(MoveTo::create(duration, origin - first));
        moves.push_back(MoveTo::create(duration, origin));
    }
    return moves;
}

bool startsWith(const char* text, const char* prefix) {
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The number is kept in the pointer value itself; it points at nothing and must not be
// dereferenced or freed.
intptr_t pieceState(ZKBase* piece) { return reinterpret_cast<intptr_t>(piece->getUserData2()); }
void setPieceState(ZKBase* piece, intptr_t value) { piece->setUserData2(reinterpret_cast<void*>(value)); }

}  // namespace

Scene* P001::scene() {
    P001* layer = P001::create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

P001* P001::create() {
    return autoreleased(new P001(), [](P001* layer) { return layer->init(); });
}

std::string P001::modelPicture(const char* file) {
    // Each model has its own folder with the same file names: for model 2, "001.png" becomes
    // "snow/model2/001.png".
    return "snow/model" + std::to_string(g_modelNo) + "/" + file;
}

bool P001::init() {
    if (!ZKLayer::init()) return false;
    const Size win = Director::getInstance().getWinSize();

    // The biggest pictures of the scene's build, decoded together rather than one after another.
    TextureCache::getInstance().addImages(
        {"snow/P001/bg.png", PVSnapshotLayer::FRAME_FILE, modelPicture("001.png")});
    m_background = ZKSprite::create("snow/P001/bg.png");
    if (m_background) {
        // Held by the middle of its right edge, so the backgroundX given to panLayout says where
        // that edge goes: win.width + 30 puts it 30 to the right of the window's.
        m_background->setAnchorPoint(Vec2(1, 0.5f));
        m_background->setPosition(win.width, win.height * 0.5f);
        addChild(m_background.get(), -1);
    }
    if (!initWithPList("snow/P001/P001.plist")) return false;
    ZKLayerPList* layout = getLayerPList();

    // initEvent
    m_gloves = layout->getSubSpriteByKey("gloves");
    m_shovel = layout->getSubSpriteByKey("shovel");
    // Later stages use these nodes without checking them again, for instance snowman in
    // creatSnowMan and head_locate in onPlaySetHeadMoveBodyAni, so the scene refuses to start
    // without them.
    if (!m_gloves || !m_shovel || !layout->getSubSpriteByKey("snowman") ||
        !layout->getSubSpriteByKey("head") || !layout->getSubSpriteByKey("shadow") ||
        !layout->getRectByKey("rect_head") || !layout->getRectByKey("rect_set_head") ||
        !layout->getSubNodeByKey("head_locate")) {
        log::error(TAG, "snow/P001/P001.plist lacks a node or rectangle of the building scene");
        return false;
    }
    // The prompts start from these places, and the shovel returns to its own place and angle after
    // each stroke.
    m_gloves->saveCurrentPosition();
    m_shovel->saveCurrentPosition();
    m_shovel->saveCurrentRotate();
    m_shovel->noClickMoveEffect();
    m_shovel->setClickAble(false);
    m_shovel->setSwallowTouches(true);
    m_shovel->setTouchPriority(-10);
    m_shovel->setOnTouchAble(this, zkFn(&P001::onShovelTouchAble));
    m_shovel->setOnWillMoveTo(this, zkFn(&P001::onShovelWillMoveTo));
    m_shovel->setMoveAble(true);

    // initParticle
    m_snowParticle = ParticleSystem::create("particles/snow.plist");
    if (m_snowParticle) {
        m_snowParticle->setPosition(win.width * 0.5f, win.height + 200);
        addChild(m_snowParticle.get(), 100);
        // The flakes start far above the window and take seconds to come into sight: the sky starts
        // as it will look once the first flakes have lived their lives.
        const ParticleConfig& snow = m_snowParticle->getConfig();
        const float step = 1.0f / 30;
        for (float t = 0; t < snow.life + snow.lifeVariance; t += step) m_snowParticle->update(step);
    }

    // initSnowModel
    ZKSprite* snowman = layout->getSubSpriteByKey("snowman");
    // Hidden is also a sign: creatSnowMan takes an invisible snowman to mean that this is the
    // first stroke.
    snowman->setVisible(false);
    snowman->loadSpriteTexture(modelPicture("001.png").c_str(), false);
    return true;
}

void P001::onEnterTransitionDidFinish() {
    SnowBase::onEnterTransitionDidFinish();
    startGlovesPromptAni(0);
    startShovePromptAni(0);
    // Comes before the preloading: run after it, this would drop the new pictures, which nothing
    // but the cache holds yet.
    TextureCache::getInstance().removeUnusedTextures();
    // What the later stages show, decoded while the first one is played.
    std::vector<std::string> later{"snow/P001/shovel_snow.png", "particles/puff.png"};
    for (const char* stroke : {"002.png", "003.png", "004.png", "005.png"})
        later.push_back(modelPicture(stroke));
    for (const char* file : {"snow/P001/stick1.png", "snow/P001/stick2.png", "snow/P001/leaf2.png",
                             "snow/P001/can1.png", "snow/P001/can2.png", "particles/spark.png"})
        later.push_back(file);
    later.push_back(modelPicture("snow.png"));
    // And the next scene's, so that building it when this one ends decodes nothing.
    for (const std::string& picture : P006::buildPictures()) later.push_back(picture);
    TextureCache::getInstance().preloadImages(later);
}

// ---- Stage 1: shovelling

void P001::onShovelTouchAble(Node* node, void*) { node->stopAllActions(); }

bool P001::onShovelWillMoveTo(Node* node, void* data) {
    auto* event = static_cast<ZKTouchEvent*>(data);
    // A pull of more than 20 downwards starts a stroke: -25 does, -20 does not. The first pull
    // turns isMoveAble off, so further moves of the same drag don't start a second one.
    if (m_shovel->isMoveAble() && event && event->worldOffsetY < -20) {
        ZKUtils::playEffect("shovel_hold");
        stopGlovesPromptAni();
        stopShovePromptAni();
        startPlayShovelAni(node);
    }
    return false;  // the shovel never follows the finger
}

void P001::startPlayShovelAni(Node* shovel) {
    m_shovel->setMoveAble(false);
    shovel->stopAllActions();
    // A stroke is a chain of call-backs: down to the snow, lift and tilt, drop the snow, go back.
    // Each link starts the next when its own actions have ended, and the last one lets the shovel
    // be pulled again.
    shovel->runAction(
        Sequence::create({MoveTo::create(0.3f, m_shovel->getSavedPosition() + Vec2(-70, -90)),
                          CallFuncN::create(this, callNodeFn(&P001::onShoveStartSnowRemoval))}));
}

void P001::onShoveStartSnowRemoval(Node* shovel) {
    ZKUtils::playEffect("shovel_snow");
    // Swaps in the picture with "_snow" in its name, the loaded shovel; onSnowRemovalEnded takes
    // the suffix off again, so the two calls must stay paired.
    m_shovel->loadSpriteTextureAddSuffix("_", "snow", false);
    const Vec2 p = shovel->getPosition();
    shovel->runAction(Sequence::create(
        {DelayTime::create(0.3f),
         Spawn::create({MoveTo::create(0.3f, p + Vec2(-20, 20)), RotateTo::create(0.3f, 35)}),
         CallFuncN::create(this, callNodeFn(&P001::onSnowRemovalEnded))}));
}

void P001::onSnowRemovalEnded(Node* shovel) {
    m_shovel->loadSpriteTextureRemoveSuffix("_", false);
    // The stroke is counted in here, before onShoveRestoreCallBack looks at the count.
    creatSnowMan();
    creatRemovalParticle();
    shovel->runAction(Sequence::create(
        {DelayTime::create(0.3f), CallFuncN::create(this, callNodeFn(&P001::onShoveRestorePosition))}));
}

void P001::onShoveRestorePosition(Node* shovel) {
    // Ends the spray 0.3 s after it began. The node itself stays until creatRemovalParticle
    // replaces it at the next stroke.
    if (m_removalParticle) m_removalParticle->stopSystem();
    // The angle has to be brought back as well as the place, since the stroke left the shovel
    // turned to 35 degrees.
    shovel->runAction(Sequence::create({Spawn::create({MoveTo::create(0.4f, m_shovel->getSavedPosition()),
                                                       RotateTo::create(0.4f, m_shovel->getSavedRotate())}),
                                        CallFuncN::create(this, callNodeFn(&P001::onShoveRestoreCallBack))}));
}

void P001::onShoveRestoreCallBack(Node*) {
    // Counted from 0, the fifth stroke makes the count 5 and ends the stage. The shovel then fades
    // without being made movable again, so no sixth stroke can start.
    if (m_strokeCount > 4) {
        setLeafAndBranchVisible();
        m_shovel->runActionFadeOut(0.3f, 0, true, 0, true);
        gotoMakeSnowHead();
        return;
    }
    m_shovel->setMoveAble(true);
    startGlovesPromptAni(2);
    startShovePromptAni(3);
}

void P001::creatSnowMan() {
    ZKLayerPList* layout = getLayerPList();
    if (ZKSprite* shadow = layout->getSubSpriteByKey("shadow")) {
        layout->reorderChild(shadow, shadow->getZOrder() - 1);
        shadow->setVisible(true);
    }
    ZKSprite* snowman = layout->getSubSpriteByKey("snowman");
    // With a count from 0, stroke 1 fades in 001.png, stroke 2 finds the count at 1 and loads
    // 002.png, and stroke 5 finds 4 and loads 005.png, the last one.
    if (!snowman->isVisible()) {
        snowman->runActionFadeIn(0.3f, 0, true, 0, true);
    } else if (m_strokeCount <= 4) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.png", m_strokeCount + 1);
        snowman->loadSpriteTexture(modelPicture(name).c_str(), false);
    }
    ++m_strokeCount;
}

void P001::creatRemovalParticle() {
    if (m_removalParticle) m_removalParticle->removeFromParent(true);
    m_removalParticle = ParticleSystem::create("particles/removal.plist");
    if (!m_removalParticle) return;
    ZKLayerPList* layout = getLayerPList();
    m_removalParticle->setPosition(m_shovel->getPosition() + Vec2(-190, -130));
    // The layout's node of this name serves for its z-order alone; without it the spray is drawn
    // at 0.
    Node* slot = layout->getSubNodeByKey("removalParticle");
    layout->addChild(m_removalParticle.get(), slot ? slot->getZOrder() : 0);
}

void P001::setLeafAndBranchVisible() {
    ZKLayerPList* layout = getLayerPList();
    for (const char* prefix : {"leaf", "branch"}) {
        for (int i = 0; i < layout->getSubNodeCount(); ++i) {
            // Pieces are found by the start of their key, and onTrashLayerMoveEnded collects them
            // the same way, so a new twig or leaf needs just a key that begins with one of these
            // words.
            if (!startsWith(layout->getSubKeyByIndex(i), prefix)) continue;
            if (ZKSprite* piece = layout->getSubSpriteByIndex(i))
                piece->runActionFadeIn(0.3f, 0, true, 0, true);
        }
    }
}

void P001::startShovePromptAni(float delay) {
    m_shovel->stopAllActions();
    const Vec2 saved = m_shovel->getSavedPosition();
    // The delay is part of the repeated sequence, not a single wait: with 3 a round lasts 3 + 0.8
    // + 5 = 8.8 s, with 0 it lasts 5.8 s.
    std::vector<FiniteTimeAction*> steps{DelayTime::create(delay)};
    for (FiniteTimeAction* move : shakeMoves(saved, Vec2(0, 20), 0.1f, 2)) steps.push_back(move);
    steps.push_back(DelayTime::create(5));
    m_shovel->runAction(RepeatForever::create(Sequence::create(steps)));
}

void P001::stopShovePromptAni() {
    m_shovel->stopAllActions();
    // The shake may have been stopped off its centre, and the stroke should start from the saved
    // place.
    m_shovel->setPosition(m_shovel->getSavedPosition());
}

void P001::startGlovesPromptAni(float delay) {
    m_gloves->stopAllActions();
    // The gloves fade out at the end of their move, and the call-back puts them back at the start
    // while they can't be seen, so the next round shows the same path.
    m_gloves->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(delay), FadeIn::create(0.3f), Show::create(),
         MoveTo::create(0.5f, m_gloves->getSavedPosition() - Vec2(0, 70)), FadeOut::create(0.3f),
         CallFuncN::create(this, callNodeFn(&P001::onHandSpriteMoveEnd))})));
}

void P001::stopGlovesPromptAni() {
    m_gloves->stopAllActions();
    m_gloves->runActionFadeOut(0.3f, 0, true, 0, true);
    m_gloves->setPosition(m_gloves->getSavedPosition());
}

void P001::onHandSpriteMoveEnd(Node* node) {
    if (ZKBase* hand = ZKBase::convertToZKBase(node)) node->setPosition(hand->getSavedPosition());
}

// ---- Stage 2: the head

void P001::panLayout(float dx, float backgroundX, float duration, CallFn done) {
    ZKLayerPList* layout = getLayerPList();
    const Size win = Director::getInstance().getWinSize();
    layout->stopAllActions();
    // dx is a distance added to the layout's present place, while backgroundX is a final position.
    // done is called when the layout's move ends, and stopping the layout's actions before that
    // would lose the call and halt the game's chain.
    layout->runAction(Sequence::create(
        {MoveTo::create(duration, layout->getPosition() + Vec2(dx, 0)), CallFunc::create(this, done)}));
    if (m_background) {
        m_background->stopAllActions();
        m_background->runAction(MoveTo::create(duration, Vec2(backgroundX, win.height * 0.5f)));
    }
}

void P001::gotoMakeSnowHead() {
    // The holder must exist first: the call-back after the pan swings the hands and shakes the
    // head that this sets up.
    creatHeadLayer(true);
    ZKLayerPList* layout = getLayerPList();
    // No touches during the pan; onStartMakeSnowHead turns them on again.
    layout->setEnabled(false, true);
    layout->stopAllActions();
    const Size win = Director::getInstance().getWinSize();
    const float s = TO_SCALE_WIDTH;
    // Worked out from the layout's present x, so that it ends at half the width + 300 * s wherever
    // it was: with a width of 768, s 1 and x 384, dx is 684 - 384 = 300.
    const float dx = win.width * 0.5f + 300 * s - layout->getPositionX();
    panLayout(dx, win.width + 230 * s, 0.8f, callFn(&P001::beginStartSnowHeadAni));
}

void P001::beginStartSnowHeadAni() { onStartMakeSnowHeadShaking(); }

void P001::creatHeadLayer(bool fadeInHands) {
    ZKLayerPList* layout = getLayerPList();
    RefPtr<ZKSprite> head = layout->getSubSpriteByKey("head");
    m_headLayer = ZKLayer::create();
    ZKLayer* holder = m_headLayer.get();
    // With this on, the position would set the holder's lower left corner; the head's position is
    // its centre, and the holder is to sit around it.
    holder->ignoreAnchorPointForPosition(false);
    holder->setAnchorPoint(Vec2(0.5f, 0.5f));
    // 0.7 is the scale that checkCompleteMakeHead gives the finished head, so the holder and its
    // touch area fit the head at its final size.
    const Size size = head->getContentSize() * 0.7f;
    holder->setContentSize(size);
    holder->setPosition(head->getPosition());
    holder->noClickMoveEffect();
    holder->setClickAble(false);
    holder->setSwallowTouches(true);
    holder->setTouchPriority(-15);
    holder->setRelativeMove(true);
    holder->setCustomizeTouchRect(Rect(0, 0, size.width, size.height), true);
    holder->setOnWillMoveTo(this, zkFn(&P001::onSnowHeadLayerWillMoveTo));
    holder->setMoveAble(true);
    holder->saveCurrentPosition();
    holder->saveCurrentRotate();

    // The head changes parent: the reference keeps it alive between the two.
    head->removeFromParent(false);
    head->setPosition(size.width * 0.5f, size.height * 0.5f);
    holder->addChild(head.get(), 0, HEAD_SPRITE_TAG);
    // From here on the key "head" stands for the holder: setGlovesPromptAni reads the z-order from
    // it, while the sprite is reached through m_headSprite.
    layout->setSubNode("head", holder);
    m_headSprite = head;
    // Lets makeSnowHead accept a rub. The tag goes from ready to rubbing and back until the head
    // is large enough, and then to done.
    head->setUserTag(HEAD_READY);
    head->saveCurrentPosition();
    head->runActionFadeIn(0.3f, 0, true, 0, true);

    addHandPromptInHandLayer("left_hand", 20, 101);
    addHandPromptInHandLayer("right_hand", 20, 102);
    if (fadeInHands) {
        for (ZKSprite* hand : {m_leftHand.get(), m_rightHand.get()}) {
            if (hand) hand->runActionFadeIn(0.3f, 0, true, 0, true);
        }
    }
}

void P001::addHandPromptInHandLayer(const char* key, int zOrder, int tag) {
    ZKLayerPList* layout = getLayerPList();
    RefPtr<ZKSprite> hand = layout->getSubSpriteByKey(key);
    (std::strcmp(key, "left_hand") == 0 ? m_leftHand : m_rightHand) = hand;
    // A layout without this hand leaves the member null, and the loops over both hands pass over
    // it.
    if (!hand) return;
    // Taken through world space so that the hand doesn't jump when its parent changes: if the
    // holder's corner is at (200, 100) in the layout, a hand at (250, 150) gets (50, 50).
    const Vec2 world = layout->convertToWorldSpace(hand->getPosition());
    hand->removeFromParent(false);
    hand->setPosition(m_headLayer->convertToNodeSpace(world));
    m_headLayer->addChild(hand.get(), zOrder, tag);
    hand->saveCurrentPosition();
}

void P001::onStartMakeSnowHead(bool shakeHead) {
    const float amplitude = 35;
    int side = 0;
    for (ZKSprite* hand : {m_leftHand.get(), m_rightHand.get()}) {
        // The hands swing in opposite directions, 35 up against 35 down. side is counted before
        // the null check, so the right hand keeps its direction when the left one is missing.
        const float first = side++ == 0 ? amplitude : -amplitude;
        if (!hand) continue;
        const Vec2 saved = hand->getSavedPosition();
        // One swing lasts 1.4 s. The call-back comes at the first turning point and throws snow
        // while the head is being rubbed; in the later use with the body's hands the head is done,
        // so no snow comes.
        hand->runAction(RepeatForever::create(Sequence::create(
            {MoveTo::create(0.35f, saved + Vec2(0, first)),
             CallFuncN::create(this, callNodeFn(&P001::onHandMoveHighestEnded)), MoveTo::create(0.35f, saved),
             MoveTo::create(0.35f, saved - Vec2(0, first)), MoveTo::create(0.35f, saved)})));
    }
    // Ends the lock set before the pan that led here.
    getLayerPList()->setEnabled(true, true);
    if (shakeHead && m_headSprite) {
        std::vector<FiniteTimeAction*> steps{DelayTime::create(0.5f)};
        for (FiniteTimeAction* move : shakeMoves(m_headSprite->getSavedPosition(), Vec2(-15, 0), 0.1f, 2))
            steps.push_back(move);
        m_headSprite->runAction(Sequence::create(steps));
    }
}

void P001::onHandMoveHighestEnded(Node* node) {
    if (m_headSprite && static_cast<int>(m_headSprite->getUserTag()) == HEAD_RUBBING) creatSnowParticle(node);
}

void P001::creatSnowParticle(Node* node) {
    if (!m_headLayer) return;
    if (ParticleSystem* twist = ParticleSystem::create("particles/twist_snow.plist")) {
        twist->setPosition(node->getPosition());
        // A new burst may come with each swing of a hand, so each must take itself away when it
        // ends.
        twist->setAutoRemoveOnFinish(true);
        m_headLayer->addChild(twist, 30);
    }
}

bool P001::onSnowHeadLayerWillMoveTo(Node*, void* data) {
    auto* event = static_cast<ZKTouchEvent*>(data);
    ZKLayerPList* layout = getLayerPList();
    // The finger has to be inside this rectangle of the layout, measured in the layout's space;
    // touching the holder is not enough.
    const Rect* area = layout->getRectByKey("rect_head");
    if (event && event->touch && area &&
        area->containsPoint(layout->convertToNodeSpace(event->touch->getLocation())))
        makeSnowHead();
    return false;  // the head stays where it is while it is rubbed
}

void P001::makeSnowHead() {
    ZKSprite* head = m_headSprite.get();
    // A drag sends many moves, but just one in the ready state counts. The others are dropped
    // until the running step has ended, so the head grows by steps and not with the speed of the
    // finger.
    if (!head || static_cast<int>(head->getUserTag()) != HEAD_READY) return;
    ZKUtils::playEffect("snow_rub");
    head->setUserTag(HEAD_RUBBING);
    head->stopAllActions();
    // A stopped shake may have left the head to one side, and the wobble below is centred on the
    // saved place.
    head->setPosition(head->getSavedPosition());
    // Four moves of 0.2 s take the same 0.8 s as the growth beside them.
    const std::vector<FiniteTimeAction*> wobble = shakeMoves(head->getSavedPosition(), Vec2(-8, 0), 0.2f, 1);
    head->runAction(Sequence::create(
        {Spawn::create({Sequence::create(wobble), ScaleTo::create(0.8f, head->getScaleX() + 0.1f)}),
         CallFunc::create(this, callFn(&P001::onMakeSnowHeadOnceEnded))}));
}

void P001::onMakeSnowHeadOnceEnded() {
    if (!checkCompleteMakeHead() && m_headSprite) m_headSprite->setUserTag(HEAD_READY);
}

bool P001::checkCompleteMakeHead() {
    ZKSprite* head = m_headSprite.get();
    // Each rub adds 0.1: a head that starts at 0.4 passes 0.5 and 0.6 and is finished at 0.7. A
    // limit of 0.65 keeps a rounding error just below 0.7 from asking for one more rub.
    if (!head || head->getScaleX() < 0.65f) return false;
    head->stopAllActions();
    head->runAction(ScaleTo::create(0.5f, 0.7f));
    // With done in place, makeSnowHead ignores rubs for good; nothing here sets the head back to
    // ready.
    head->setUserTag(HEAD_DONE);
    for (ZKSprite* hand : {m_leftHand.get(), m_rightHand.get()}) {
        if (!hand) continue;
        hand->stopAllActions();
        hand->runActionFadeOut(0.3f, 0, true, 0, true);
    }
    gotoHeadIntoSnowBody();
    return true;
}

// ---- Stage 3: putting the head on

void P001::gotoHeadIntoSnowBody() {
    setGlovesPromptAni();
    addBrachAndLeafInHead();
}

void P001::setGlovesPromptAni() {
    ZKLayerPList* layout = getLayerPList();
    Node* headSlot = layout->getSubNodeByKey("head");
    // Drawn one step above the holder, so that the gloves pass in front of the head they show how
    // to drag.
    layout->reorderChild(m_gloves.get(), (headSlot ? headSlot->getZOrder() : 0) + 1);
    m_gloves->setPosition(-11, 295);
    // Replaces the place used for the shovel prompt; the path and the return below are measured
    // from the new one.
    m_gloves->saveCurrentPosition();
    m_gloves->stopAllActions();
    // The call-back that lets the head be dragged comes after the fade-in of 0.3 s, before the
    // gloves' first move. The return at the end is made while they are faded out.
    m_gloves->runAction(RepeatForever::create(Sequence::create(
        {FadeIn::create(0.3f), Show::create(), CallFunc::create(this, callFn(&P001::onPlayGolovesPromptAni)),
         MoveTo::create(1.0f, m_gloves->getSavedPosition() + Vec2(120, 140)), FadeOut::create(0.3f),
         MoveTo::create(0.05f, m_gloves->getSavedPosition())})));

    ZKLayer* holder = m_headLayer.get();
    // Set before the prompt's call-back can run, since that call-back looks for this tag.
    holder->setUserTag(HEAD_LAYER_DRAGGABLE);
    holder->setOnMoving(this, zkFn(&P001::onSnowHeadLayerMoving));
    holder->setOnTouchAble(this, zkFn(&P001::onSnowHeadLayerTouchAble));
    // The same holder now has another job: this handler returns true, so the holder follows the
    // finger, where the one for rubbing held it still.
    holder->setOnWillMoveTo(this, zkFn(&P001::onHeadLayerWillMove));
    holder->setOnTouchEnded(this, zkFn(&P001::onSnowHeadLayerTouchEnded));
    holder->setMoveAble(false);  // until the gloves have shown the way once
    holder->setNewTouchPriority(-10);
}

void P001::onPlayGolovesPromptAni() {
    // The gloves' loop comes by here each round. Without the test a head already on its way to the
    // body could become movable again.
    if (m_headLayer && static_cast<int>(m_headLayer->getUserTag()) == HEAD_LAYER_DRAGGABLE)
        m_headLayer->setMoveAble(true);
}

void P001::addBrachAndLeafInHead() {
    struct Piece {
        const char* picture;
        Vec2 position;
        float scale;
    };
    // Places are in the holder's own space, so the pieces travel with the head when it is dragged.
    const Piece pieces[] = {
        {"snow/P001/stick1.png", Vec2(276, 160), 0.7f},
        {"snow/P001/stick2.png", Vec2(41, 228), 0.8f},
        {"snow/P001/leaf2.png", Vec2(154, 148), 0.6f},
    };
    for (const Piece& piece : pieces) {
        if (ZKSprite* sprite = creatSpriteOnHeadLayer(piece.picture, piece.position, 10, piece.scale))
            sprite->runActionFadeIn(0.3f, 0, true, 0, true);
    }
}

ZKSprite* P001::creatSpriteOnHeadLayer(const char* picture, const Vec2& position, int zOrder, float scale) {
    ZKSprite* sprite = ZKSprite::create(picture);
    if (!sprite || !m_headLayer) return nullptr;
    // Hidden until the caller fades it in.
    sprite->setVisible(false);
    sprite->setPosition(position);
    sprite->setScale(scale);
    setUpPiece(sprite, -10, false);
    sprite->setMoveAble(false);  // not before the can is there
    // Tells these pieces from the head and the hands, which share the parent:
    // onTrashLayerMoveEnded collects by this tag, and lowerHeadLayer acts on it.
    sprite->setUserTag(PIECE_ON_HEAD);
    sprite->saveCurrentPosition();
    m_headLayer->addChild(sprite, zOrder);
    return sprite;
}

void P001::setUpPiece(ZKSprite* piece, int priority, bool relativeMove) {
    piece->noClickMoveEffect();
    piece->setClickAble(false);
    piece->setSwallowTouches(true);
    piece->setTouchPriority(priority);
    piece->setRelativeMove(relativeMove);
    piece->setOnTouchAble(this, zkFn(&P001::onSnowmanDebrisTouchAble));
    piece->setOnMoving(this, zkFn(&P001::onSnowmanDebrisMoving));
    piece->setOnTouchEnded(this, zkFn(&P001::onSnowmanDebrisTouchEnded));
}

void P001::onSnowHeadLayerTouchAble(Node*, void*) {
    // The sound is held back when touches follow each other within half a second.
    if (ZKUtils::canClick(500)) ZKUtils::playEffect("snow_head");
}

bool P001::onHeadLayerWillMove(Node*, void*) { return true; }

void P001::onSnowHeadLayerMoving(Node* node, void*) {
    if (static_cast<int>(m_headLayer->getUserTag()) == HEAD_LAYER_PLACED) return;
    const Rect* area = getLayerPList()->getRectByKey("rect_set_head");
    // What counts is the holder's own position, its middle, and not the finger. The head snaps on
    // during the drag, without waiting for the release.
    if (area && area->containsPoint(node->getPosition())) onPlaySetHeadMoveBodyAni();
}

void P001::onSnowHeadLayerTouchEnded(Node* node, void*) {
    // The finger is often still down when the head snaps on. Its release must not stop the move to
    // the body and send the head back.
    if (static_cast<int>(m_headLayer->getUserTag()) == HEAD_LAYER_PLACED) return;
    node->stopAllActions();
    node->runAction(MoveTo::create(0.3f, m_headLayer->getSavedPosition()));
}

void P001::onPlaySetHeadMoveBodyAni() {
    m_gloves->stopAllActions();
    m_gloves->runActionFadeOut(0.3f, 0, true, 0, true);
    ZKUtils::playEffect("snow_all");
    ZKLayer* holder = m_headLayer.get();
    // This tag makes the drag and release handlers and the gloves' call-back leave the holder
    // alone from now on, so it has to be set before the move starts.
    holder->setUserTag(HEAD_LAYER_PLACED);
    holder->setMoveAble(false);
    Node* target = getLayerPList()->getSubNodeByKey("head_locate");
    holder->stopAllActions();
    holder->runAction(Sequence::create({MoveTo::create(0.8f, target->getPosition()),
                                        CallFunc::create(this, callFn(&P001::onMoveHeadToBodyEnded))}));
}

// ---- Stage 4: the head settles

void P001::onMoveHeadToBodyEnded() {
    ZKLayerPList* layout = getLayerPList();
    // Locked for the pan; onSetHeadToBodyMovePListEnded unlocks it through onStartMakeSnowHead.
    layout->setEnabled(false, true);
    const Size win = Director::getInstance().getWinSize();
    const float s = TO_SCALE_WIDTH;
    panLayout(-100 * s, win.width + 130 * s, 0.8f, callFn(&P001::onSetHeadToBodyMovePListEnded));
    setAllBodyHandVisible();
    // The place on the body becomes the new saved one; the settling shake is centred on it and
    // would otherwise pull the head back to where it was rolled.
    m_headLayer->saveCurrentPosition();
    m_headLayer->saveCurrentScale();
    m_headLayer->saveCurrentRotate();
}

void P001::setAllBodyHandVisible() {
    ZKLayerPList* layout = getLayerPList();
    // The two members now stand for the hands beside the body, so the same swinging and fading
    // code serves them. The head's old hands stay faded out in the holder.
    m_leftHand = layout->getSubSpriteByKey("body_left_hand");
    m_rightHand = layout->getSubSpriteByKey("body_right_hand");
    for (ZKSprite* hand : {m_leftHand.get(), m_rightHand.get()}) {
        if (!hand) continue;
        hand->runActionFadeIn(0.3f, 0, true, 0, true);
        hand->saveCurrentPosition();
    }
}

void P001::onSetHeadToBodyMovePListEnded() {
    onStartMakeSnowHead(false);
    ZKLayer* holder = m_headLayer.get();
    holder->stopAllActions();
    // The shake takes 0.8 s and the nod 1.0 s. The call-back waits for the longer one, then the
    // hands go and the can comes.
    holder->runAction(Sequence::create(
        {Spawn::create({Sequence::create(shakeMoves(holder->getSavedPosition(), Vec2(-2, 0), 0.1f, 2)),
                        Sequence::create(
                            {RotateTo::create(0.5f, 10), RotateTo::create(0.5f, holder->getSavedRotate())})}),
         CallFunc::create(this, callFn(&P001::onStopHandAni))}));
}

void P001::onStopHandAni() {
    for (ZKSprite* hand : {m_leftHand.get(), m_rightHand.get()}) {
        if (!hand) continue;
        hand->stopAllActions();
        hand->runActionFadeOut(0.3f, 0, true, 0, true);
    }
    creatTrash();
}

// ---- Stage 5: tidying

void P001::creatTrash() {
    ZKLayerPList* layout = getLayerPList();
    Director& director = Director::getInstance();
    m_trashLayer = ZKLayer::create();
    ZKLayer* trash = m_trashLayer.get();
    trash->ignoreAnchorPointForPosition(false);
    // Held by its lower right corner and put on the window's left edge, so the can starts just
    // outside and slides in by 250. The point goes through the layout's space because the layout
    // has been panned.
    trash->setAnchorPoint(Vec2(1, 0));
    trash->setPosition(layout->convertToNodeSpace(Vec2(director.getVisibleOrigin().x, 200)));
    trash->saveCurrentPosition();
    // Kept apart from the saved position, which onTrashLayerMoveEnded overwrites with the resting
    // place; the can needs this point to leave again.
    m_trashStart = trash->getPosition();
    if (ZKSprite* front = ZKSprite::create("snow/P001/can2.png")) {
        const Size size = front->getContentSize();
        front->setPosition(size.width * 0.5f, size.height * 0.5f);
        // Front at 10 and back at -1 leave room between them for a piece that falls in, which is
        // drawn at 5.
        trash->addChild(front, 10);
        trash->setContentSize(size);
        if (ZKSprite* back = ZKSprite::create("snow/P001/can1.png")) {
            back->setPosition(front->getPosition());
            trash->addChild(back, -1);
        }
    }
    layout->addChild(trash, 50);
    ZKUtils::playEffect("can_move");
    trash->runAction(Sequence::create({MoveTo::create(0.5f, trash->getSavedPosition() + Vec2(250, 0)),
                                       CallFunc::create(this, callFn(&P001::onTrashLayerMoveEnded))}));
}

void P001::onTrashLayerMoveEnded() {
    ZKLayerPList* layout = getLayerPList();
    std::vector<ZKSprite*> pieces;
    for (Node* child : m_headLayer->getChildren()) {
        auto* piece = dynamic_cast<ZKSprite*>(child);
        if (piece && static_cast<int>(piece->getUserTag()) == PIECE_ON_HEAD) pieces.push_back(piece);
    }
    for (ZKSprite* piece : pieces) piece->setMoveAble(true);
    for (int i = 0; i < layout->getSubNodeCount(); ++i) {
        const char* key = layout->getSubKeyByIndex(i);
        // A null key counts as no match in startsWith, so such entries are passed over too.
        if (!startsWith(key, "branch") && !startsWith(key, "leaf")) continue;
        ZKSprite* piece = layout->getSubSpriteByIndex(i);
        if (!piece) continue;
        // The pieces on the head got their handlers when they were made; those on the ground get
        // them here, now that there is a can to throw them into.
        setUpPiece(piece, -20, true);
        piece->setMoveAble(true);
        pieces.push_back(piece);
    }
    for (ZKSprite* piece : pieces) {
        setPieceState(piece, PIECE_THROWABLE);
        piece->saveCurrentPosition();
        piece->saveCurrentZOrder();
        // The head's pieces entered the scene before they could be moved, so they were never
        // registered: register every piece now (a second registration changes nothing).
        piece->addTouchDelegate();
        // Counts the head's and the ground's pieces together: three and four make seven.
        // onDebrisIntoTrashEnded takes one off for each piece that has vanished, and 0 ends the
        // stage.
        ++m_pendingPieces;
    }
    if (ZKSprite* hand = layout->getSubSpriteByKey("hand_trash")) hand->saveCurrentPosition();
    // Touching a piece on the head lifts the whole holder above the can; lowerHeadLayer returns it
    // to this order.
    m_headLayer->saveCurrentZOrder();
    m_trashLayer->saveCurrentPosition();
    onPlayHandAndTrashAni();
}

void P001::onPlayHandAndTrashAni() {
    if (ZKSprite* hand = getLayerPList()->getSubSpriteByKey("hand_trash")) {
        const Vec2 saved = hand->getSavedPosition();
        hand->stopAllActions();
        // Also reached from the timer after a throw, when the hand may have been stopped halfway,
        // so each start begins at the saved place.
        hand->setPosition(saved);
        hand->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(0.3f), FadeIn::create(0.3f), Show::create(),
                              MoveTo::create(0.7f, saved + Vec2(-280, -180)), FadeOut::create(0.3f),
                              CallFuncN::create(this, callNodeFn(&P001::onSetHandTrashEnded))})));
    }
    std::vector<FiniteTimeAction*> steps{DelayTime::create(1)};
    for (FiniteTimeAction* move : shakeMoves(m_trashLayer->getSavedPosition(), Vec2(-10, 0), 0.1f, 2))
        steps.push_back(move);
    steps.push_back(DelayTime::create(3));
    m_trashLayer->stopAllActions();
    m_trashLayer->runAction(RepeatForever::create(Sequence::create(steps)));
}

void P001::onPlayHandAndTrashAniTimer(float) { onPlayHandAndTrashAni(); }

void P001::onSetHandTrashEnded(Node* node) { onHandSpriteMoveEnd(node); }

void P001::onSnowmanDebrisTouchAble(Node* node, void*) {
    ZKUtils::playEffect("tree_move");
    Node* parent = node->getParent();
    if (!parent) return;
    // Lifted above its neighbours while held; onSnowmanDebrisTouchEnded restores the saved order.
    parent->reorderChild(node, 1000);
    // A piece on the head is drawn with the head, below the can: it must pass over the can's rim
    // as the pieces from the ground do.
    if (parent == m_headLayer.get() && m_trashLayer)
        getLayerPList()->reorderChild(m_headLayer.get(), m_trashLayer->getZOrder() + 1);
}

void P001::lowerHeadLayer(ZKSprite* piece) {
    // Pieces from the ground didn't lift the holder, so they leave it as it is.
    if (m_headLayer && static_cast<int>(piece->getUserTag()) == PIECE_ON_HEAD)
        m_headLayer->restoreSavedZOrder();
}

void P001::onSnowmanDebrisMoving(Node* node, void*) {
    ZKSprite* piece = dynamic_cast<ZKSprite*>(node);
    // A piece that falls already must not be caught again by further moves of the same finger: the
    // state changes at the first catch, and this test drops the rest.
    if (!piece || !m_trashLayer || pieceState(piece) != PIECE_THROWABLE || !node->getParent()) return;
    // The parent may be the holder or the layout, so the position goes through world space into
    // the can's. It also becomes the piece's position there, and the piece changes parent without
    // a jump.
    const Vec2 inTrash =
        m_trashLayer->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()));
    if (!trashAcceptRect().containsPoint(inTrash)) return;

    ZKUtils::playEffect("can_in2");
    // An earlier throw may have left a prompt waiting. It is dropped, and the one scheduled at the
    // end comes 5 s after the latest throw.
    unschedule(scheduleFn(&P001::onPlayHandAndTrashAniTimer));
    onStopHandAndTrashAni();
    piece->setMoveAble(false);
    setPieceState(piece, PIECE_FALLING);
    // Taken from its parent during its own touch call-back: held until it is in the can.
    RefPtr<ZKSprite> hold(piece);
    piece->removeFromParent(false);
    piece->setPosition(inTrash);
    // Above the can's front at first, so that the piece rises over the rim in full view;
    // onDebrisMoveTrashHighest lowers it at the top of the arc.
    m_trashLayer->addChild(piece, 100);
    lowerHeadLayer(piece);
    const Rect accept = trashAcceptRect();
    const Vec2 centre(accept.getMidX(), accept.getMidY());
    // Rises for 0.6 s to the upper edge of the accepting area, then drops for 0.6 s to its centre,
    // shrinking to half, with two turns of 320 degrees on the way.
    piece->runAction(
        Sequence::create({Spawn::create({MoveTo::create(0.6f, Vec2(centre.x + 50, accept.getMaxY())),
                                         RotateBy::create(0.6f, 320)}),
                          CallFuncN::create(this, callNodeFn(&P001::onDebrisMoveTrashHighest)),
                          Spawn::create({MoveTo::create(0.6f, centre), RotateBy::create(0.6f, 320),
                                         ScaleTo::create(0.6f, 0.5f)}),
                          CallFuncN::create(this, callNodeFn(&P001::onDebrisIntoTrash))}));
    scheduleOnce(scheduleFn(&P001::onPlayHandAndTrashAniTimer), 5);
}

void P001::onDebrisMoveTrashHighest(Node* node) {
    if (node->getParent()) node->getParent()->reorderChild(node, 5);  // between the can's back and front
}

void P001::onDebrisIntoTrash(Node* node) {
    // The count comes before the removal in the sequence, while the piece is still in the can.
    node->runAction(Sequence::create(
        {Spawn::create({MoveBy::create(0.15f, Vec2(0, -60)), FadeOut::create(0.15f)}),
         CallFuncN::create(this, callNodeFn(&P001::onDebrisIntoTrashEnded)), ZKActionRemove::create()}));
}

void P001::onDebrisIntoTrashEnded(Node*) {
    // Counted when a piece has vanished and not when it is caught, so the can doesn't leave while
    // another piece is still in the air.
    if (--m_pendingPieces > 0) return;
    // A prompt still waiting would stop the can's actions, and with them the call-back that leads
    // to the smoothing.
    unschedule(scheduleFn(&P001::onPlayHandAndTrashAniTimer));
    m_trashLayer->stopAllActions();
    m_trashLayer->runAction(Sequence::create(
        {MoveTo::create(0.3f, m_trashStart), CallFunc::create(this, callFn(&P001::onTrashMoveBackEnded))}));
}

void P001::onSnowmanDebrisTouchEnded(Node* node, void*) {
    ZKSprite* piece = dynamic_cast<ZKSprite*>(node);
    // Letting go of a caught piece must not stop its fall; one that missed the can glides back to
    // its saved place.
    if (!piece || pieceState(piece) != PIECE_THROWABLE) return;
    lowerHeadLayer(piece);
    piece->stopAllActions();
    piece->runAction(MoveTo::create(0.3f, piece->getSavedPosition()));
    piece->restoreSavedZOrder();
}

void P001::onStopHandAndTrashAni() {
    m_trashLayer->stopAllActions();
    // The prompt's shake can stop up to 10 to the side, so the can is brought back to rest for the
    // piece coming in.
    m_trashLayer->runAction(MoveTo::create(0.1f, m_trashLayer->getSavedPosition()));
    if (ZKSprite* hand = getLayerPList()->getSubSpriteByKey("hand_trash")) {
        hand->stopAllActions();
        hand->runActionFadeOut(0.3f, 0, true, 0, true);
    }
}

void P001::onTrashMoveBackEnded() {
    const Size win = Director::getInstance().getWinSize();
    const float s = TO_SCALE_WIDTH;
    // A further step of -100 * s from where the layout stands now, with the background's edge set
    // to its new place.
    panLayout(-100 * s, win.width + 30 * s, 0.5f, callFn(&P001::gotoMakeSnowManSmooth));
}

// ---- Stage 6: smoothing

void P001::gotoMakeSnowManSmooth() {
    ZKLayerPList* layout = getLayerPList();
    ZKSprite* smooth = layout->getSubSpriteByKey("smooth_snowman");
    if (!smooth) return;
    smooth->loadSpriteTexture(modelPicture("snow.png").c_str(), false);
    smooth->setVisible(true);
    // Visible but fully transparent: rubbing raises the opacity from 0.
    smooth->setOpacity(0);

    m_smoothLayer = ZKLayer::create();
    ZKLayer* area = m_smoothLayer.get();
    area->ignoreAnchorPointForPosition(false);
    area->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The rub area isn't scaled itself, so it takes the picture's size as drawn: 400 wide at scale
    // 0.5 gives 200.
    const Size size(smooth->getContentSize().width * smooth->getScaleX(),
                    smooth->getContentSize().height * smooth->getScaleY());
    area->setContentSize(size);
    area->noClickMoveEffect();
    area->setClickAble(false);
    area->setSwallowTouches(true);
    // A lower number is asked first, so the rub area gets the touch before the pieces and the
    // head.
    area->setTouchPriority(-50);
    area->setCustomizeTouchRect(Rect(0, 0, size.width, size.height), true);
    area->setOnWillMoveTo(this, zkFn(&P001::onSmoothLayerWillMoveTo));
    area->setOnMoving(this, zkFn(&P001::onSmoothLayerOnMoving));
    area->setMoveAble(true);
    area->setPosition(smooth->getPosition());
    layout->addChild(area, 60);

    const Vec2 places[] = {Vec2(211, 400), Vec2(417, 400)};
    int side = 0;
    for (ZKSprite* hand : {m_leftHand.get(), m_rightHand.get()}) {
        // Read before side moves on and before the null check, so each hand keeps its own place
        // even when the other is missing.
        const Vec2 place = places[side];
        const float first = side++ == 0 ? 50.0f : -50.0f;
        if (!hand) continue;
        hand->stopAllActions();
        hand->setPosition(place);
        hand->saveCurrentPosition();
        hand->runActionFadeIn(0.3f, 0, true, 0, false);
        hand->runAction(RepeatForever::create(
            Sequence::create({MoveTo::create(0.35f, place + Vec2(0, first)), MoveTo::create(0.35f, place),
                              MoveTo::create(0.35f, place - Vec2(0, first)), MoveTo::create(0.35f, place)})));
    }
}

bool P001::onSmoothLayerWillMoveTo(Node*, void*) {
    const int64_t now = ZKUtils::millisecond();
    // A clock set back counts as time passed, or the sound would stay silent until it caught up.
    if (now - m_lastRubSoundTime > 1500 || now < m_lastRubSoundTime) {
        ZKUtils::playEffect("snow_rub");
        m_lastRubSoundTime = now;
    }
    // Lets through one step per 100 ms at most, so the smoothing follows the time spent rubbing
    // and not the number of move events.
    if (ZKUtils::canClick(100)) onMakeSnowManSmooth(m_headSprite.get(), "snowman", "smooth_snowman", 5, 50);
    return false;  // the rub area stays over the snowman
}

void P001::onSmoothLayerOnMoving(Node*, void*) {}

void P001::onMakeSnowManSmooth(ZKSprite* head, const char* body, const char* smooth, int step, int floor) {
    ZKLayerPList* layout = getLayerPList();
    ZKSprite* bodySprite = layout->getSubSpriteByKey(body);
    ZKSprite* smoothSprite = layout->getSubSpriteByKey(smooth);
    // The last step makes the rub area immovable, and this test then stops any later one, so the
    // ending runs once.
    if (!head || !bodySprite || !smoothSprite || !m_smoothLayer || !m_smoothLayer->isMoveAble()) return;
    const int raised = smoothSprite->getOpacity() + step;
    // With steps of 5 the smooth picture goes 0, 5 and then, as 10 is above 9, straight to 255. It
    // lies there in full from the second step on, and the rest of the rubbing fades the rough one.
    smoothSprite->setOpacity(raised > 9 ? 255 : static_cast<uint8_t>(raised));
    const int h = head->getOpacity();
    // From 255 in steps of 5, forty steps bring head and body to 55; the next would give 50, which
    // is not above the floor, so that one ends the stage.
    if (h - step > floor) {
        head->setOpacity(static_cast<uint8_t>(h - step));
        bodySprite->setOpacity(static_cast<uint8_t>(h - step));
        return;
    }
    m_smoothLayer->setMoveAble(false);
    for (ZKSprite* hand : {m_leftHand.get(), m_rightHand.get()}) {
        if (!hand) continue;
        hand->stopAllActions();
        hand->runActionFadeOut(0.3f, 0, true, 0, true);
    }
    const Size win = Director::getInstance().getWinSize();
    if (ParticleSystem* white = ParticleSystem::create("particles/white.plist")) {
        white->setPosition(win.width * 0.5f, win.height * 0.5f);
        layout->addChild(white, 100);
    }
    ZKUtils::playEffect("snow_all2");
    ZKUtils::playEffect("nice");
    // Waits a second, so that the white burst and the sounds started above are seen and heard
    // before the scene changes.
    runAction(Sequence::create({DelayTime::create(1), CallFunc::create(this, callFn(&P001::goNextScence))}));
    // The rough head and body go from 55 to nothing at once, leaving the smooth picture alone.
    head->setOpacity(0);
    bodySprite->setOpacity(0);
}

void P001::goNextScence() {
    if (isLeaving()) return;  // home was chosen while this call-back waited
    Scene* next = P006::scene();
    // The music changes only when the next scene was built and leaveFor accepted the change;
    // otherwise this scene keeps its own.
    if (next && leaveFor(TransitionFade::create(1, next, Color3B::white()))) Common::playBgMusic(2);
}
