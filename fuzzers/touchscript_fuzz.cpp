// Touch scripts under arbitrary input: the parser, then, when the script is short enough to play
// in a moment, the player against a target that checks what reaches it. Never a crash; a failed
// parse names a line of the input; every point is a real point, and no finger but the script's own
// is left down (a monkey lifts every finger it puts down).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>

#include "fuzzers/FuzzSupport.h"
#include "shell/headless/script/TouchScript.h"

namespace {

class CheckingTarget : public headless::ScriptTarget {
public:
    void touchDown(int finger, const engine::Vec2& point) override {
        checkPoint(point);
        down.insert(finger);
    }
    void touchMove(int, const engine::Vec2& point) override { checkPoint(point); }
    void touchUp(int finger, const engine::Vec2& point) override {
        checkPoint(point);
        down.erase(finger);
    }
    void touchCancel(int finger, const engine::Vec2& point) override { touchUp(finger, point); }
    void key(const std::string& name) override { fuzz::check(name == "back" || name == "menu"); }
    void frame() override {}
    void background(double seconds) override { fuzz::check(std::isfinite(seconds) && seconds >= 0); }
    bool shot(const std::string& name) override {
        fuzz::check(!name.empty() && name[0] != '.' && name.find('/') == std::string::npos);
        return true;
    }
    engine::Rect screen() const override { return engine::Rect(0, 0, 768, 1024); }

    std::set<int> down;

private:
    static void checkPoint(const engine::Vec2& point) {
        fuzz::check(fuzz::finite(point.x) && fuzz::finite(point.y));
    }
};

/// Roughly the frames a script plays, to leave out the ones that would take long.
double cost(const headless::ScriptCommand& command) {
    using Kind = headless::ScriptCommand::Kind;
    switch (command.kind) {
        case Kind::Frames:
        case Kind::Drag:
            return command.count;
        case Kind::Monkey:
            return 100.0 * command.count;
        case Kind::Wait:
            return command.seconds * 60;
        default:
            return 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    headless::ScriptParse parse = headless::parseTouchScript(in);
    if (!parse.ok) {
        long lines = 1;
        for (char c : text) lines += c == '\n';
        fuzz::check(parse.errorLine >= 1 && parse.errorLine <= lines && !parse.error.empty());
        return 0;
    }
    double total = 0;
    int previousLine = 0;
    std::set<int> scriptFingers;
    for (const headless::ScriptCommand& command : parse.commands) {
        fuzz::check(command.line > previousLine);
        previousLine = command.line;
        fuzz::check(command.count >= 0 && command.finger >= 0);
        total += cost(command);
        scriptFingers.insert(command.finger);
    }
    if (total > 20000) return 0;
    CheckingTarget target;
    std::string error;
    fuzz::check(headless::runTouchScript(parse.commands, target, &error));
    for (int finger : target.down) fuzz::check(scriptFingers.count(finger) == 1);
    return 0;
}
