/*
 * Launches the game and follows it in and out of the background. Launch gives the director a view,
 * runs the splash scene, schedules the session-start work and registers the effects. Going away
 * stamps m_backgroundTime, and the return measures the absence against it to decide whether a new
 * period of use opens.
 */
#include "app/AppDelegate.h"

#include <memory>

#include "app/LibraryEntry.h"
#include "app/Splash.h"
#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

AppDelegate::AppDelegate() : m_backgroundTime(ZKUtils::millisecond()) {}

AppDelegate::~AppDelegate() {
    // The timer is part of this object: nothing may call it once it is gone.
    m_timer.cancel();
    AudioEngine::getInstance()->shutdown();
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director& director = Director::getInstance();
    // Taking the view empties LibraryEntry's holder, which is how rendererInit can tell that the
    // launch has used it.
    if (std::unique_ptr<GLView> view = LibraryEntry::takeSharedView())
        director.setOpenGLView(std::move(view));
    if (!director.hasOpenGLView()) {
        log::error("AppDelegate", "launch without a GL view; using a design-sized one");
        director.setOpenGLView(std::make_unique<GLView>());
    }
    director.getOpenGLView()->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT);
    // Needs the view and its design size, and must come before scenes that scale by it. A visible
    // width of 960 gives 960 / 768 = 1.25.
    TO_SCALE_WIDTH = director.getVisibleSize().width / DESIGN_WIDTH;
    director.setAnimationInterval(1.0 / 60);
    // Made first: the splash sets the home scene's pictures decoding, and they decode meanwhile.
    Scene* splash = Splash::scene();
    Renderer::getInstance().warmUp();
    director.runWithScene(splash);
    m_backgroundTime = ZKUtils::millisecond();
    m_timer.sessionStart();
    Common::loadEffect();
    ZKUtils::start();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director& director = Director::getInstance();
    director.stopAnimation();
    director.pause();
    ZKUtils::pauseMusic();
    m_backgroundTime = ZKUtils::millisecond();
}

void AppDelegate::applicationWillEnterForeground() {
    Director& director = Director::getInstance();
    director.resume();
    director.startAnimation();
    Common::loadEffect();
    ZKUtils::resumeMusic();
    int64_t away = ZKUtils::millisecond() - m_backgroundTime;
    // An absence of exactly 30000 ms opens a new period, 29999 ms does not. The interstitial
    // request goes out at once, while the refresh waits for the timer's delay.
    if (away >= SESSION_RESUME_MS) {
        Common::showChartBoost(true, false);
        m_timer.sessionResume();
    } else {
        log::debug("ZKUtils", "%s: %s %d", "applicationWillEnterForeground",
                   "session resume less than:", static_cast<int>(SESSION_RESUME_MS));
    }
}
