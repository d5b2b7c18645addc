#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "tests/support/LogCapture.h"

namespace engine {
class Director;
class TouchInput;
}  // namespace engine

namespace testing_host {

/// A fixed-step host for tests: a manual clock that moves 1/60 s per frame, a GL view of the given
/// frame size with the 768 × 1024 no-border design, touches and keys injected in design points,
/// and every log line recorded. It starts and leaves the director clean.
class TestHost {
public:
    static constexpr double FRAME = 1.0 / 60;

    explicit TestHost(engine::Size frameSize = engine::Size(768, 1024));
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    engine::Director& director();
    engine::ManualClock& clock() { return m_clock; }

    /// One frame of 1/60 s.
    void frame();
    void frames(int count);
    /// Runs frames until at least `seconds` have passed.
    void advance(double seconds);

    // Touches, in design points; fingers are numbered by the test.
    void touchDown(int finger, const engine::Vec2& point);
    void touchMove(int finger, const engine::Vec2& point);
    void touchUp(int finger, const engine::Vec2& point);
    void cancelAllTouches();
    /// Down and up at one point, a frame apart.
    void tap(const engine::Vec2& point);
    /// Down at `from`, `steps` moves a frame apart ending at `to`, then up there.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 10);
    engine::TouchInput& touchInput() { return *m_touchInput; }

    void keyBack();
    void keyMenu();

    const std::vector<LogLine>& logLines() const { return m_log.lines(); }
    /// Lines whose text contains `fragment` (and whose tag is `tag`, when given).
    size_t countLog(const std::string& fragment, const std::string& tag = "") const {
        return m_log.count(fragment, tag);
    }
    void clearLog() { m_log.clear(); }

private:
    engine::Vec2 toDevice(const engine::Vec2& point) const;

    LogCapture m_log;  // first in, last out: it hears the director start and end
    engine::ManualClock m_clock;
    std::unique_ptr<engine::TouchInput> m_touchInput;
};

}  // namespace testing_host
