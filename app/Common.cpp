/*
 * Starts the game's music, effects and advertisement requests through ZKUtils, supplying the
 * game's file names and parameters. The two playBgMusic overloads skip a repeated request, one
 * comparing track numbers and the other file names. Each keeps its own memory in a static.
 */
#include "app/Common.h"

#include "engine/base/Log.h"
#include "framework/utils/ZKSettings.h"
#include "framework/utils/ZKUtils.h"

// No track numbered from 0 up equals -1, so the first request for one plays.
int Common::s_bgMusicIndex = -1;
std::string Common::s_playingBgMusic;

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

void Common::loadEffect() {
    // Cleared first, so that a second call does not add the whole list again.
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
    // Compared after the replacement, so "a.png" and "a.mp3" count as the same music.
    std::string file = ZKUtils::replace(std::string(name), ".png", ".mp3");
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
    // With `always` true the request goes out even when ads are disabled; otherwise it goes out
    // just when they are enabled.
    if (ZKUtils::isAdsDisabled() && !always) return;
    engine::log::debug("ZKUtils", "%s: %s", "showChartBoost", "show chart boost integration.");
    ZKUtils::callaction_void(31, "");
}
