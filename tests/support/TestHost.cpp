/*
 * Runs the engine's process-wide director from a test, with time that moves only when the test
 * says so. Construction installs the manual clock, resets the director and gives it a new view;
 * each frame then advances the clock one step and runs the main loop once. Touches and keys are
 * passed on at once, between frames, while tap and drag run frames of their own.
 */
#include "tests/support/TestHost.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchInput.h"

using namespace engine;

namespace testing_host {

TestHost::TestHost(Size frameSize) {
    Clock::setCurrent(&m_clock);
    Director& d = Director::getInstance();
    d.reset();
    auto view = std::make_unique<GLView>();
    view->setFrameSize(frameSize.width, frameSize.height);
    view->setDesignResolutionSize(768, 1024);
    d.setOpenGLView(std::move(view));
    m_touchInput = std::make_unique<TouchInput>(d.getTouchDispatcher());
}

TestHost::~TestHost() {
    // Touches still down are cancelled before the reset, while the director's state is there to
    // hear it. The clock goes last because m_clock dies with this object.
    m_touchInput->cancelAll();
    Director::getInstance().reset();
    m_touchInput.reset();
    Clock::setCurrent(nullptr);
}

Director& TestHost::director() { return Director::getInstance(); }

void TestHost::frame() {
    m_clock.advance(FRAME);
    Director::getInstance().mainLoop();
}

void TestHost::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

void TestHost::advance(double seconds) {
    // Rounds up to whole frames; the 1e-6 keeps floating-point error from adding one to an exact
    // multiple. So 0.5 s runs 30 frames and 0.51 s runs ceil(30.6) = 31.
    int count = static_cast<int>(std::ceil(seconds / FRAME - 1e-6));
    frames(count);
}

Vec2 TestHost::toDevice(const Vec2& point) const {
    return Director::getInstance().getOpenGLView()->convertDesignToDevice(point);
}

void TestHost::touchDown(int finger, const Vec2& point) {
    m_touchInput->begin(finger, point, toDevice(point));
}
void TestHost::touchMove(int finger, const Vec2& point) {
    m_touchInput->move(finger, point, toDevice(point));
}
void TestHost::touchUp(int finger, const Vec2& point) { m_touchInput->end(finger, point, toDevice(point)); }
void TestHost::cancelAllTouches() { m_touchInput->cancelAll(); }

void TestHost::tap(const Vec2& point) {
    touchDown(0, point);
    frame();
    touchUp(0, point);
    frame();
}

void TestHost::drag(const Vec2& from, const Vec2& to, int steps) {
    touchDown(0, from);
    frame();
    for (int i = 1; i <= steps; ++i) {
        // Ten steps from x = 0 to 100 land on 10, 20 and so on up to exactly 100. With zero steps
        // the loop is skipped and the finger lifts at `to` without a move.
        touchMove(0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        frame();
    }
    touchUp(0, to);
    frame();
}

void TestHost::keyBack() { Director::getInstance().getKeypadDispatcher().dispatchBack(); }
void TestHost::keyMenu() { Director::getInstance().getKeypadDispatcher().dispatchMenu(); }

}  // namespace testing_host
