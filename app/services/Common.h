#pragma once

#include <string>

namespace engine {
class Node;
}

/// What `Common::animationState_isComplete` reads of a skeletal animation's state: the animation a
/// track plays, and how far into it the track is.
struct CommonSkeletonAnimation {
    float duration = 0;
};
struct CommonTrackEntry {
    const CommonSkeletonAnimation* animation = nullptr;
    float time = 0;  // seconds played of the animation
};
class CommonAnimationState {
public:
    virtual ~CommonAnimationState() = default;
    virtual const CommonTrackEntry* getCurrent(int track) const = 0;  // null when the track is empty
};

/// The game's own shared services: its sound-effect list, numbered background music, banner and
/// interstitial requests with the game's parameters, and the sliding tip.
class Common {
public:
    Common() = delete;

    /// Clears the effect table and registers the game's effects, in order.
    static void loadEffect();
    /// Plays "sound/background<n>.mp3" unless n is the number asked for last.
    static void playBgMusic(int n);
    /// Plays the name with its first ".png" made ".mp3", unless that is the file asked for last.
    static void playBgMusic(const char* name);
    /// Stops the music; the remembered number stays, so the same number does not start it again.
    static void stopBgMusic();
    static void showAds();
    static bool isAdsRemoved();
    /// Requests an interstitial; `force` makes no difference.
    static void showChartBoost(bool force, bool always);

    static constexpr int TIP_TAG = 3456;
    static constexpr int TIP_Z_ORDER = 10001;
    /// Slides the tip picture in from the left to (x, y above the visible bottom); x 0 is the window's
    /// middle. A tip already on `parent` takes the new picture and slides in again.
    static void showTip(engine::Node* parent, const char* file, float y, float x = 0);
    /// Slides the tip out to the right (or just hides it); nothing when no tip shows.
    static void hideTip(engine::Node* parent, bool animated);
    /// Whether a tip shows on `parent`; with a file, whether it is that file's tip.
    static bool isTipShowing(engine::Node* parent, const char* file = nullptr);

    /// True when the track plays nothing, or has played its animation to the end.
    static bool animationState_isComplete(const CommonAnimationState* state, int track);

    static int s_bgMusicIndex;
    static std::string s_playingBgMusic;
    static std::string s_lastShowTipFileName;
};
