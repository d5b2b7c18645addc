#pragma once

#include <string>

/// The game's own shared services: its sound-effect list, numbered background music, and banner and
/// interstitial requests with the game's parameters.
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

    static int s_bgMusicIndex;
    static std::string s_playingBgMusic;
};
