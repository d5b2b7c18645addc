/*
 * Drives the game through its library entry points, from load hook and renderer start to
 * background, foreground and shutdown, and checks what reaches a recording shell, audio engine and
 * log. Most tests build a Launched, which performs the start-up calls in order, then move the
 * host's time and compare the request codes sent so far. Codes stay in the shell's list until it
 * is cleared, so tests clear it where only later requests matter. The delegate, the ZKUtils state
 * and TO_SCALE_WIDTH are shared by the whole process, which is why launches are paired with a
 * shutdown.
 */
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/LibraryEntry.h"
#include "app/Splash.h"
#include "app/services/Globals.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "scenes/Welcome.h"
#include "tests/support/BridgeWorld.h"
#include "tests/support/GoldenImage.h"

using namespace engine;
using testing_host::BridgeWorld;

namespace {

/// A fresh process that the engine starts with a surface of the given size.
class Launched {
public:
    explicit Launched(Size frame = Size(768, 1024)) : world(frame) {
        world.host.director().setOpenGLView(nullptr);  // as at process start: no view yet
        // The load hook comes before the renderer, so the shell is in place when the launch sends
        // its request 14.
        LibraryEntry::onLoad(&world.shell);
        LibraryEntry::rendererInit(static_cast<int>(frame.width), static_cast<int>(frame.height));
    }
    // The body runs before world is destroyed, so the delegate goes while the host, shell and
    // audio it used still exist. Some tests have already shut down by then, so shutdown has to
    // bear a second call.
    ~Launched() { LibraryEntry::shutdown(); }

    // Valid only between rendererInit and shutdown: after shutdown getDelegate() is null and this
    // would dereference it.
    AppDelegate& app() { return *LibraryEntry::getDelegate(); }
    testing_host::TestHost& host() { return world.host; }
    // Gives the request codes in the order they were sent since the shell's list was last cleared.
    std::vector<int> codes() const {
        std::vector<int> out;
        for (const auto& r : world.shell.requests()) out.push_back(r.code);
        return out;
    }
    /// Moves the clock so that exactly `ms` have passed since `fromMs`.
    void setClockTo(int64_t fromMs, int64_t ms) {
        // The tests need 29999 and 30000 ms told apart, but a jump given in fractional seconds can
        // land a millisecond off. After the large jump the clock is therefore nudged in steps of
        // 10 microseconds until the millisecond reading is exactly the target.
        ManualClock& clock = host().clock();
        int64_t target = fromMs + ms;
        clock.advance(static_cast<double>(target - ZKUtils::millisecond()) / 1000.0);
        while (ZKUtils::millisecond() < target) clock.advance(1e-5);
        while (ZKUtils::millisecond() > target) clock.advance(-1e-5);
        // A failed ASSERT returns only from this helper; the test that called it goes on.
        ASSERT_EQ(ZKUtils::millisecond(), target);
    }

    BridgeWorld world;
};

}  // namespace

// The hook's result is the JNI version, major number in the high half and minor in the low:
// 0x00010004 is 1.4. The shell is uninstalled first, so request 13 arriving afterwards shows that
// onLoad put it back. It is removed again before the name is read, so the name must not depend on
// it.
TEST(AppLaunch, LoadHookReportsJni14InstallsTheShellAndNamesTheGame) {
    BridgeWorld world;
    world.shell.uninstall();
    EXPECT_EQ(LibraryEntry::onLoad(&world.shell), 0x00010004);
    ZKUtils::hideAds();
    EXPECT_EQ(world.shell.count(13), 1u);
    ZKShell::setInstance(nullptr);
    EXPECT_EQ(FileUtils::getInstance().getApplicationName(), "frostbud");
}

TEST(AppLaunch, ScaleFollowsTheVisibleWidth) {
    struct Case {
        Size frame;
        float visibleWidth;
        float scale;
    };
    // The visible height stays 1024, so the width follows from the frame's shape: 1080 x 1920
    // gives 1080 * 1024 / 1920 = 576, and 576 / 768 = 0.75. A frame of 1536 x 2048 has the
    // design's own shape and keeps 768 and 1.
    for (const auto& c : std::vector<Case>{{{768, 1024}, 768, 1.0f},
                                           {{1536, 2048}, 768, 1.0f},
                                           {{1080, 1920}, 576, 0.75f},
                                           {{720, 1280}, 576, 0.75f}}) {
        // This global outlives a launch; resetting it keeps one case's result from passing for the
        // next one's.
        TO_SCALE_WIDTH = 1;
        Launched launched(c.frame);
        EXPECT_FLOAT_EQ(launched.host().director().getVisibleSize().width, c.visibleWidth) << c.frame.width;
        EXPECT_FLOAT_EQ(TO_SCALE_WIDTH, c.scale) << c.frame.width;
        EXPECT_EQ(launched.host().director().getOpenGLView()->getFrameSize(), c.frame);
    }
    EXPECT_FLOAT_EQ(TO_SCALE_HEIGHT, 1.0f);
}

TEST(AppLaunch, LaunchSetsTheEngineUpAndTheSplashHandsOver) {
    // The home scene needs the game's pictures, and a GL context to hold them.
    testing_gl::sharedContext(64, 64);
    FileUtils::getInstance().setSearchPaths({std::string(FROSTBUD_BINARY_DIR) + "/resources"});
    Launched launched;
    Director& director = launched.host().director();
    EXPECT_EQ(launched.world.shell.count(14), 1u);
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director.getOpenGLView()->getDesignResolutionSize(), Size(768, 1024));
    EXPECT_TRUE(ZKUtils::isStarted());
    EXPECT_EQ(ZKUtils::getEffectCount(), 26u);

    // The first frame brings up a running scene and the second finds the fade to the home scene in
    // its place. The 0.6 seconds that follow outlast the fade, leaving the home scene itself
    // running.
    launched.host().frame();
    ASSERT_NE(director.getRunningScene(), nullptr);
    launched.host().frame();
    auto* fade = dynamic_cast<TransitionFade*>(director.getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), Splash::FADE_SECONDS);
    launched.host().advance(0.6);
    Scene* home = director.getRunningScene();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<Welcome*>(home->getChildren()[0]), nullptr);
    EXPECT_EQ(launched.world.shell.count(19), 1u);  // its more-games button, once it has come in
    // An empty scene takes over for two frames before the textures and search path are cleared, so
    // the home scene is no longer on show when its pictures go.
    director.replaceScene(Scene::create());
    launched.host().frames(2);
    TextureCache::getInstance().removeAllTextures();
    FileUtils::getInstance().setSearchPaths({});
}

TEST(AppLaunch, SessionRequestsGoOutTwoSecondsLaterWithoutAnAdOnTheFirstStart) {
    {
        Launched launched;
        // 1.9 seconds stop just short of the two-second timer, and 0.2 more cross it.
        launched.host().advance(1.9);
        EXPECT_EQ(launched.codes(), (std::vector<int>{14}));
        launched.host().advance(0.2);
        EXPECT_EQ(launched.codes(), (std::vector<int>{14, 21, 22, 41}));
        EXPECT_EQ(launched.world.shell.lastArgument(21), ",1,H8KQ3NRVPZ5JCL");
        EXPECT_EQ(launched.world.shell.lastArgument(22),
                  ",If you like this game please rate it to keep free updates coming. Thanks!,"
                  "https://play.google.com/store/apps/details?id=zk.frostbud,0");
        EXPECT_EQ(launched.world.shell.lastArgument(41), "7d3f0b9e61c28af");
        // The default asked for is true, so reading false proves that the launch stored the flag.
        EXPECT_FALSE(launched.world.store().getBoolForKey("isFirstRunAfterInstall", true));
        launched.host().advance(5);
        EXPECT_EQ(launched.codes().size(), 4u);  // once only

        // The next launch of the application shows the interstitial.
        LibraryEntry::shutdown();
        // The process-wide state is dropped while world and its store live on, so the second
        // launch finds the flag written by the first and adds request 31.
        UserDefaults::destroyInstance();
        ZKUtils::resetState();
        launched.world.shell.clear();
        launched.host().director().reset();
        launched.host().director().setOpenGLView(nullptr);
        LibraryEntry::rendererInit(768, 1024);
        launched.host().advance(2.1);
        EXPECT_EQ(launched.codes(), (std::vector<int>{14, 21, 22, 41, 31}));
        EXPECT_EQ(launched.world.shell.lastArgument(31), "");
    }
}

TEST(AppLifecycle, ShortAbsenceOnlyResumes) {
    Launched launched;
    // Runs past the two-second session requests, so that they cannot mix with those checked after
    // the return.
    launched.host().advance(2.5);
    ZKUtils::playBackgroundMusic("sound/background1.mp3");
    launched.world.shell.clear();
    launched.host().clearLog();

    int64_t leftAt = ZKUtils::millisecond();
    launched.app().enterBackground();
    Director& director = launched.host().director();
    EXPECT_TRUE(director.isPaused());
    EXPECT_FALSE(director.isAnimating());
    EXPECT_EQ(launched.world.audio.getMusicState(), RecordingAudioEngine::State::Stopped);

    // One millisecond below the 30000 limit, the longest absence that still counts as short.
    launched.setClockTo(leftAt, 29999);
    launched.app().enterForeground();
    EXPECT_FALSE(director.isPaused());
    EXPECT_TRUE(director.isAnimating());
    EXPECT_EQ(launched.world.audio.getMusicState(), RecordingAudioEngine::State::Playing);
    EXPECT_EQ(ZKUtils::getEffectCount(), 26u);
    EXPECT_EQ(launched.host().countLog("applicationWillEnterForeground: session resume less than: 30000",
                                       "ZKUtils"),
              1u);
    // Three seconds exceed the two-second delay, so an empty list means nothing was scheduled
    // either.
    launched.host().advance(3);
    EXPECT_TRUE(launched.codes().empty());
}

TEST(AppLifecycle, AbsenceOfThirtySecondsOpensANewSession) {
    Launched launched;
    launched.host().advance(2.5);
    launched.world.shell.clear();

    int64_t leftAt = ZKUtils::millisecond();
    launched.app().enterBackground();
    // The limit is inclusive: exactly 30000 ms already opens a new session.
    launched.setClockTo(leftAt, 30000);
    launched.app().enterForeground();
    EXPECT_EQ(launched.codes(), (std::vector<int>{31}));  // at once
    launched.host().advance(1.9);
    EXPECT_EQ(launched.codes(), (std::vector<int>{31}));
    launched.host().advance(0.2);
    EXPECT_EQ(launched.codes(), (std::vector<int>{31, 21, 22}));  // no preload, no first-run rule
    launched.host().advance(3);
    EXPECT_EQ(launched.codes().size(), 3u);
}

TEST(AppLifecycle, EveryLongAbsenceSchedulesItsOwnResumeRequests) {
    Launched launched;
    launched.host().advance(2.5);
    launched.world.shell.clear();
    auto awayFor30Seconds = [&] {
        int64_t leftAt = ZKUtils::millisecond();
        launched.app().enterBackground();
        launched.setClockTo(leftAt, 30000);
        launched.app().enterForeground();
    };
    awayFor30Seconds();
    launched.host().advance(1.0);
    // Counted in play time, the first return is at 0 and this one at 1.0. The checks below fall at
    // 1.9, 2.1, 2.9 and 3.1, on either side of the two due times, 2.0 and 3.0. The 30 seconds away
    // do not bring the pending requests forward.
    awayFor30Seconds();  // the first return's requests are still a second away
    EXPECT_EQ(launched.codes(), (std::vector<int>{31, 31}));
    launched.host().advance(0.9);
    EXPECT_EQ(launched.codes(), (std::vector<int>{31, 31}));
    launched.host().advance(0.2);
    EXPECT_EQ(launched.codes(), (std::vector<int>{31, 31, 21, 22}));  // two seconds of play after the first
    launched.host().advance(0.8);
    EXPECT_EQ(launched.codes(), (std::vector<int>{31, 31, 21, 22}));
    launched.host().advance(0.2);
    EXPECT_EQ(launched.codes(), (std::vector<int>{31, 31, 21, 22, 21, 22}));  // and after the second
    launched.host().advance(3);
    EXPECT_EQ(launched.codes().size(), 6u);

    // Shutting down drops every pending request.
    awayFor30Seconds();
    awayFor30Seconds();
    // Removes the two immediate 31s, so that anything listed later could only come from the
    // timers.
    launched.world.shell.clear();
    LibraryEntry::shutdown();
    launched.host().advance(2.5);
    EXPECT_TRUE(launched.codes().empty());
}

TEST(AppLifecycle, AForegroundWithoutABackgroundIsMeasuredFromLaunch) {
    Launched launched;
    launched.world.shell.clear();
    // No background time has been recorded, yet the moment since launch is short, so this takes
    // the resume branch and sends nothing.
    launched.app().applicationWillEnterForeground();
    EXPECT_TRUE(launched.codes().empty());
    EXPECT_EQ(launched.host().countLog("session resume less than:"), 1u);
}

TEST(AppLifecycle, ALaterRendererInitialisationKeepsTheDelegate) {
    Launched launched;
    AppDelegate* first = LibraryEntry::getDelegate();
    launched.host().frames(3);
    LibraryEntry::rendererInit(768, 1024);
    EXPECT_EQ(LibraryEntry::getDelegate(), first);
    EXPECT_EQ(Application::getInstance(), first);
    // The delegate is kept, but request 14 goes out again with each renderer start.
    EXPECT_EQ(launched.world.shell.count(14), 2u);
}

TEST(AppLifecycle, ShutdownStopsTheTimerAndTheAudio) {
    Launched launched;
    LibraryEntry::shutdown();
    EXPECT_EQ(LibraryEntry::getDelegate(), nullptr);
    EXPECT_TRUE(launched.world.audio.isShutDown());
    launched.host().advance(2.5);  // the session timer went with the delegate
    // The 14 is from the launch; 21, 22 and 41 never follow.
    EXPECT_EQ(launched.codes(), (std::vector<int>{14}));
}
