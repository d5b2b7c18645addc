/*
 * Forwards scripted touches, keys, frames and trips to the background to the engine's singletons.
 * Touches share one TouchInput bound to the director's dispatcher, which gets the design point and
 * its device position; that conversion goes through the director's GL view, so the view must be
 * set before the first touch. Game time moves only in frame() and background().
 */
#include "shell/headless/script/GameTarget.h"

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/KeypadDispatcher.h"

using namespace engine;

namespace headless {

namespace {

Vec2 toDevice(const Vec2& p) { return Director::getInstance().getOpenGLView()->convertDesignToDevice(p); }

}  // namespace

GameTarget::GameTarget(ManualClock& clock)
    : m_clock(clock), m_input(Director::getInstance().getTouchDispatcher()) {}

void GameTarget::touchDown(int finger, const Vec2& p) { m_input.begin(finger, p, toDevice(p)); }
void GameTarget::touchMove(int finger, const Vec2& p) { m_input.move(finger, p, toDevice(p)); }
void GameTarget::touchUp(int finger, const Vec2& p) { m_input.end(finger, p, toDevice(p)); }
void GameTarget::touchCancel(int finger, const Vec2& p) { m_input.cancel(finger, p, toDevice(p)); }

void GameTarget::key(const std::string& name) {
    KeypadDispatcher& keypad = Director::getInstance().getKeypadDispatcher();
    if (name == "back") {
        keypad.dispatchBack();
    } else {
        keypad.dispatchMenu();
    }
}

void GameTarget::frame() {
    // The clock moves first, so the loop that follows already sees the new time.
    m_clock.advance(1.0 / 60);
    Director::getInstance().mainLoop();
}

void GameTarget::background(double seconds) {
    Application* app = Application::getInstance();
    if (app) app->enterBackground();
    // Time passes between leaving and returning, with no loop run meanwhile, so the game meets the
    // whole absence as one jump.
    m_clock.advance(seconds);
    if (app) app->enterForeground();
}

Rect GameTarget::screen() const {
    const Director& director = Director::getInstance();
    return Rect(director.getVisibleOrigin(), director.getVisibleSize());
}

void GameTarget::cancelTouches() { m_input.cancelAll(); }

}  // namespace headless
