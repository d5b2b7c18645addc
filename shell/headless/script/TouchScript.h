#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace headless {

/// One line of a touch script. Points are design points (origin bottom-left).
struct ScriptCommand {
    enum class Kind { Down, Move, Up, Tap, Drag, Wait, Frames, Key, Background, Shot, Monkey };
    Kind kind;
    int line = 0;
    int finger = 0;
    engine::Vec2 point;
    engine::Vec2 to;     // Drag
    int count = 0;       // Frames; Drag steps; Monkey gestures
    uint32_t seed = 0;   // Monkey
    double seconds = 0;  // Wait; Background
    std::string text;    // Key: "back" or "menu"; Shot: picture name
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    bool ok = true;
    int errorLine = 0;
    std::string error;
};

/// Where a script's points may be, in design points: one design area (768 × 1024) beyond each edge.
constexpr double MIN_X = -768, MAX_X = 1536, MIN_Y = -1024, MAX_Y = 2048;
/// Most frames, drag steps and monkey gestures of one command; most seconds of a wait or a trip away.
constexpr int MAX_COUNT = 1000000;
constexpr double MAX_SECONDS = 86400;

/// Reads a touch script, one command a line; '#' starts a comment. The first bad line stops the
/// parse and is reported with its number. Numbers are written plainly and checked against their
/// ranges: points as above, fingers 0 to 99, counts whole numbers.
///
///   down F X Y       finger F touches at (X, Y)
///   move F X Y       finger F moves to (X, Y)
///   up F [X Y]       finger F lifts (where it last was, unless given)
///   tap X Y          down and up a frame apart
///   drag X1 Y1 X2 Y2 [STEPS]   a one-finger drag, a frame per step (10 by default)
///   wait S           S seconds of frames
///   frames N         N frames
///   key back|menu    the device's back or menu key
///   background S     the application goes to the background for S seconds, then returns
///   shot NAME        writes the current frame as NAME.png
///   monkey N SEED    N random gestures (taps, drags, long drags, drags off the edges, two and three
///                    fingers, cancelled touches, pauses, keys, short trips to the background); the
///                    same seed plays the same gestures. Every finger it puts down it lifts.
ScriptParse parseTouchScript(std::istream& in);
/// The same from a file; a path that is no readable file fails with errorLine 0 and the reason.
ScriptParse parseTouchScriptFile(const std::string& path);

/// What a script drives. Each touch or key command is followed by one frame.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void touchDown(int finger, const engine::Vec2& point) = 0;
    virtual void touchMove(int finger, const engine::Vec2& point) = 0;
    virtual void touchUp(int finger, const engine::Vec2& point) = 0;
    /// The system took the touch away (a call came in, say).
    virtual void touchCancel(int finger, const engine::Vec2& point) = 0;
    virtual void key(const std::string& name) = 0;
    virtual void frame() = 0;
    /// Time passes without frames while the application is away.
    virtual void background(double seconds) = 0;
    virtual bool shot(const std::string& name) = 0;
    /// The part of the design area that is on screen: where the monkey's fingers land.
    virtual engine::Rect screen() const = 0;
};

/// The monkey's fingers, well clear of the ones a script names.
constexpr int MONKEY_FIRST_FINGER = 100;

/// Plays `count` random gestures drawn from `seed` on the target.
void playMonkey(int count, uint32_t seed, ScriptTarget& target);

/// Plays the commands; false (with `error` naming the line) when a shot could not be written.
bool runTouchScript(const std::vector<ScriptCommand>& commands, ScriptTarget& target, std::string* error);

}  // namespace headless
