#pragma once

#include <string>

#include "engine/base/Clock.h"
#include "engine/input/TouchInput.h"
#include "shell/headless/script/TouchScript.h"

namespace headless {

/// Plays a script against the running game: touches in design points become device pixels of the
/// frame, each frame moves the manual clock by 1/60 s and runs the director's loop. What a shot
/// writes is the host's.
class GameTarget : public ScriptTarget {
public:
    explicit GameTarget(engine::ManualClock& clock);

    void touchDown(int finger, const engine::Vec2& p) override;
    void touchMove(int finger, const engine::Vec2& p) override;
    void touchUp(int finger, const engine::Vec2& p) override;
    void touchCancel(int finger, const engine::Vec2& p) override;
    void key(const std::string& name) override;
    void frame() override;
    void background(double seconds) override;
    engine::Rect screen() const override;

    /// Lifts every finger still down, as the system does when the script ends.
    void cancelTouches();

private:
    engine::ManualClock& m_clock;
    engine::TouchInput m_input;
};

}  // namespace headless
