/*
 * Starts the game's sounds and advertisement requests through ZKUtils, slides tips in and out, and
 * tells whether an animation has ended. A tip is a child of its parent found by TIP_TAG, so
 * showTip, hideTip and isTipShowing need no pointer to it. The picture name shown last is kept in
 * a static, which isTipShowing compares with.
 */
#include "app/services/Common.h"

#include "app/services/Globals.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKSettings.h"
#include "framework/utils/ZKUtils.h"

int Common::s_bgMusicIndex = -1;
std::string Common::s_playingBgMusic;
std::string Common::s_lastShowTipFileName;

namespace {

const char* const EFFECTS[] = {
    "sound/button.mp3",
    "sound/camera.wav",
    "sound/close.mp3",
    "sound/garden.mp3",
    "sound/street.mp3",
    "sound/houses.mp3",
    "sound/effect/bar_move.mp3",
    "sound/effect/bird_bit.mp3",
    "sound/effect/button_item.mp3",
    "sound/effect/can_in.mp3",
    "sound/effect/can_move.mp3",
    "sound/effect/shovel_hold.mp3",
    "sound/effect/shovel_snow.mp3",
    "sound/effect/snow_all.mp3",
    "sound/effect/snow_all2.mp3",
    "sound/effect/snow_down.mp3",
    "sound/effect/snow_rub.mp3",
    "sound/effect/cheer.mp3",
    "sound/effect/nice.mp3",
    "sound/effect/tree_move.mp3",
    "sound/effect/p006_bird.mp3",
    "sound/effect/can_in2.mp3",
    "sound/effect/santa_move.mp3",
    "sound/effect/snow_head.mp3",
    "sound/effect/ui_move.wav",
    "sound/effect/snow_all2.mp3",  // listed twice; lookups find the first
};

}  // namespace

using namespace engine;

void Common::loadEffect() {
    // The application calls this at launch and on each return to the foreground; clearing keeps
    // the table from growing.
    ZKUtils::clearEffect();
    for (const char* file : EFFECTS) ZKUtils::addEffect(file);
}

void Common::playBgMusic(int n) {
    if (n == s_bgMusicIndex) return;
    s_bgMusicIndex = n;
    ZKUtils::playBackgroundMusic(("sound/background" + std::to_string(n) + ".mp3").c_str());
}

void Common::playBgMusic(const char* name) {
    if (!name) return;
    std::string file = ZKUtils::replace(std::string(name), ".png", ".mp3");
    // The name is compared in its ".mp3" form, so asking for the same picture's music twice does
    // not restart it.
    if (file == s_playingBgMusic) return;
    ZKUtils::playBackgroundMusic(file.c_str());
    s_playingBgMusic = file;
}

void Common::stopBgMusic() { ZKUtils::stopBackgroundMusic(); }

void Common::showAds() {
    if (ZKUtils::isAdsDisabled()) return;
    ZKUtils::showAds(settings::AD_NETWORK_APP_ID, '5', -2, -1, 0, 0, ZKAlignmentCenter, engine::Vec2(0, 0));
}

bool Common::isAdsRemoved() { return ZKUtils::isAdsRemoved(); }

void Common::showChartBoost(bool, bool always) {
    // Disabled ads stop the request unless `always` is true.
    if (ZKUtils::isAdsDisabled() && !always) return;
    engine::log::debug("ZKUtils", "%s: %s", "showChartBoost", "show chart boost integration.");
    ZKUtils::callaction_void(31, "");
}

void Common::showTip(Node* parent, const char* file, float y, float x) {
    if (!parent || !file) return;
    Node* tip = parent->getChildByTag(TIP_TAG);
    if (auto* sprite = dynamic_cast<ZKSprite*>(tip)) {
        sprite->initWithFile(file);
    } else {
        tip = ZKSprite::create(file);
        // When no sprite can be made, the parent and the remembered name stay as they were.
        if (!tip) return;
        parent->addChild(tip, TIP_Z_ORDER, TIP_TAG);
    }
    s_lastShowTipFileName = file;
    // A slide still under way would compete with the new one, and an unfinished hide would end by
    // hiding the new picture.
    tip->stopAllActions();
    Director& director = Director::getInstance();
    // 0 stands for the middle: in a window 768 wide the tip goes to 384.
    if (x == 0) x = director.getWinSize().width * 0.5f;
    const Vec2 target(x, y + director.getVisibleOrigin().y);
    // Starts left of the window at its final height, so the slide is purely horizontal.
    tip->setPosition(-300, target.y);
    tip->setScale(TO_SCALE_WIDTH);
    // Show comes first because a reused tip may still be invisible from an earlier hide. BackOut
    // carries it slightly past the target and back.
    tip->runAction(
        Sequence::create({Show::create(), ActionEase::create(MoveTo::create(0.3f, target), Tween::BackOut)}));
}

void Common::hideTip(Node* parent, bool animated) {
    Node* tip = parent ? parent->getChildByTag(TIP_TAG) : nullptr;
    // A tip that is still sliding out counts as visible, so another animated call starts a fresh
    // slide from where it is.
    if (!tip || !tip->isVisible()) return;
    if (!animated) {
        tip->setVisible(false);
        return;
    }
    tip->stopAllActions();
    const float width = Director::getInstance().getWinSize().width;
    // Hide runs after the move, so isTipShowing stays true during the 0.3 seconds. In a window 768
    // wide the slide ends at 1068.
    tip->runAction(
        Sequence::create({MoveTo::create(0.3f, Vec2(width + 300, tip->getPositionY())), Hide::create()}));
}

bool Common::isTipShowing(Node* parent, const char* file) {
    Node* tip = parent ? parent->getChildByTag(TIP_TAG) : nullptr;
    if (!tip || !tip->isVisible()) return false;
    // The null test must come first, since a std::string cannot be compared with a null pointer.
    return !file || s_lastShowTipFileName == file;
}

bool Common::animationState_isComplete(const CommonAnimationState* state, int track) {
    const CommonTrackEntry* entry = state ? state->getCurrent(track) : nullptr;
    // A null state, an empty track and an entry without an animation all count as complete, so a
    // caller waiting for the end is not held up.
    if (!entry || !entry->animation) return true;
    // A duration of 1.5 is complete at 1.5 seconds and beyond, but not at 1.4.
    return entry->animation->duration <= entry->time;
}
