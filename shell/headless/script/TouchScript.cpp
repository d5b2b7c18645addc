/*
 * Turns script text into a list of commands and plays that list against a ScriptTarget. Parsing
 * checks words, ranges and names line by line and stops at the first bad line, so a caller that
 * heeds the result's ok flag runs nothing from a faulty script. Playing then trusts those checks
 * and validates nothing again. It expands commands into touches, keys and frames, with time
 * passing only through the target's frame and background calls, and ends early only when a shot
 * fails.
 */
#include "shell/headless/script/TouchScript.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace headless {
namespace {

// Must equal the time the target's frame() advances the clock, since waits are turned into frame
// counts with it.
constexpr double FRAME = 1.0 / 60;

/// A number written plainly (digits, an optional minus, point and exponent), finite.
bool toNumber(const std::string& word, double& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out, std::chars_format::general);
    // The end check refuses trailing text such as "12px", and isfinite refuses "inf" and "nan",
    // which from_chars accepts.
    return !word.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

/// A whole number in [min, max], digits only.
bool toWhole(const std::string& word, long long min, long long max, long long& out) {
    const char* end = word.data() + word.size();
    long long value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // A value such as "-5" parses and is then turned down by the range; `out` keeps its old value
    // on failure.
    if (word.empty() || ec != std::errc() || ptr != end || value < min || value > max) return false;
    out = value;
    return true;
}

bool toCount(const std::string& word, long long min, long long max, int& out) {
    long long value = 0;
    if (!toWhole(word, min, max, value)) return false;
    // The cast loses nothing as long as callers pass a `max` that fits an int.
    out = static_cast<int>(value);
    return true;
}

std::string quoted(const std::string& word) { return "\"" + word + "\""; }

/// Each coordinate within one design area of the screen's edges: farther out, a dragged thing
/// could never be brought back.
std::string toPoint(const std::string& x, const std::string& y, engine::Vec2& out) {
    double a = 0, b = 0;
    if (!toNumber(x, a) || a < MIN_X || a > MAX_X)
        return "X " + quoted(x) + " is not a number from " + std::to_string(int(MIN_X)) + " to " +
               std::to_string(int(MAX_X));
    if (!toNumber(y, b) || b < MIN_Y || b > MAX_Y)
        return "Y " + quoted(y) + " is not a number from " + std::to_string(int(MIN_Y)) + " to " +
               std::to_string(int(MAX_Y));
    out = engine::Vec2(static_cast<float>(a), static_cast<float>(b));
    return "";
}

std::string toFinger(const std::string& word, int& out) {
    // Numbers from MONKEY_FIRST_FINGER up are kept for the monkey, so its gestures never move or
    // lift a finger the script holds down.
    if (toCount(word, 0, MONKEY_FIRST_FINGER - 1, out)) return "";
    return "FINGER " + quoted(word) + " is not a whole number from 0 to " +
           std::to_string(MONKEY_FIRST_FINGER - 1);
}

/// Picture names become file names: letters, digits, '-', '_' and '.' only, no leading dot.
bool isSafeName(const std::string& name) {
    // With no '/' among the allowed characters and no leading dot, neither "a/b" nor ".." can
    // steer the file out of the output folder.
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

/// Fills `cmd` from the words of one line; returns what is wrong with it, or "".
std::string parseWords(const std::vector<std::string>& w, ScriptCommand& cmd) {
    using Kind = ScriptCommand::Kind;
    static const std::map<std::string, Kind> verbs{
        {"down", Kind::Down},     {"move", Kind::Move},    {"up", Kind::Up},
        {"tap", Kind::Tap},       {"drag", Kind::Drag},    {"wait", Kind::Wait},
        {"frames", Kind::Frames}, {"key", Kind::Key},      {"background", Kind::Background},
        {"shot", Kind::Shot},     {"monkey", Kind::Monkey}};
    // Needs at least one word; parseTouchScript skips blank and comment lines before calling.
    const std::string& verb = w[0];
    auto it = verbs.find(verb);
    if (it == verbs.end()) return "unknown command '" + verb + "'";
    cmd.kind = it->second;
    size_t n = w.size();
    std::string why;
    switch (cmd.kind) {
        case Kind::Down:
        case Kind::Move:
            if (n != 4) return verb + " needs: FINGER X Y";
            if (!(why = toFinger(w[1], cmd.finger)).empty()) return verb + ": " + why;
            if (!(why = toPoint(w[2], w[3], cmd.point)).empty()) return verb + ": " + why;
            return "";
        case Kind::Up:
            if (n != 2 && n != 4) return "up needs: FINGER [X Y]";
            if (!(why = toFinger(w[1], cmd.finger)).empty()) return "up: " + why;
            if (n == 4) {
                if (!(why = toPoint(w[2], w[3], cmd.point)).empty()) return "up: " + why;
                // For an up, count is a flag and not a number of repeats: runTouchScript reads 0
                // as "lift where the finger last was".
                cmd.count = 1;  // the point was given
            }
            return "";
        case Kind::Tap:
            if (n != 3) return "tap needs: X Y";
            if (!(why = toPoint(w[1], w[2], cmd.point)).empty()) return "tap: " + why;
            return "";
        case Kind::Drag:
            if (n != 5 && n != 6) return "drag needs: X1 Y1 X2 Y2 [STEPS]";
            if (!(why = toPoint(w[1], w[2], cmd.point)).empty() ||
                !(why = toPoint(w[3], w[4], cmd.to)).empty())
                return "drag: " + why;
            // Ten moves unless a sixth word replaces the number.
            cmd.count = 10;
            if (n == 6 && !toCount(w[5], 1, MAX_COUNT, cmd.count))
                return "drag: STEPS " + quoted(w[5]) + " is not a whole number from 1 to 1000000";
            return "";
        case Kind::Wait:
        case Kind::Background:
            // The word count is tested first, so w[1] is not read when it is missing; the message
            // quotes it only when it exists.
            if (n != 2 || !toNumber(w[1], cmd.seconds) || cmd.seconds < 0 || cmd.seconds > MAX_SECONDS)
                return verb + " needs a number of seconds from 0 to 86400" +
                       (n == 2 ? ", not " + quoted(w[1]) : "");
            return "";
        case Kind::Frames:
            if (n != 2 || !toCount(w[1], 0, MAX_COUNT, cmd.count))
                return "frames needs a whole number from 0 to 1000000" +
                       (n == 2 ? ", not " + quoted(w[1]) : "");
            return "";
        case Kind::Key:
            if (n != 2 || (w[1] != "back" && w[1] != "menu")) return "key needs: back or menu";
            cmd.text = w[1];
            return "";
        case Kind::Shot:
            if (n != 2 || !isSafeName(w[1])) return "shot needs a name of letters, digits, '-', '_' and '.'";
            cmd.text = w[1];
            return "";
        case Kind::Monkey: {
            long long seed = 0;
            // The upper seed bound is the largest 32-bit unsigned value, so the cast below keeps
            // the seed whole.
            if (n != 3 || !toCount(w[1], 1, MAX_COUNT, cmd.count) || !toWhole(w[2], 0, 4294967295LL, seed))
                return "monkey needs: GESTURES (1 to 1000000) SEED (0 to 4294967295)";
            cmd.seed = static_cast<uint32_t>(seed);
            return "";
        }
    }
    return "";
}

}  // namespace

ScriptParse parseTouchScript(std::istream& in) {
    ScriptParse result;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A '#' anywhere starts a comment; without one, find gives npos and substr keeps the whole
        // line. A carriage return at the end counts as white space for the word split.
        std::istringstream stream(line.substr(0, line.find('#')));
        std::vector<std::string> words;
        for (std::string word; stream >> word;) words.push_back(word);
        if (words.empty()) continue;
        // A new command for each line, so a count from the line before cannot pass for the flag of
        // an up.
        ScriptCommand cmd{};
        std::string error = parseWords(words, cmd);
        if (!error.empty()) {
            result.ok = false;
            result.errorLine = number;
            result.error = error;
            return result;
        }
        cmd.line = number;
        result.commands.push_back(cmd);
    }
    return result;
}

ScriptParse parseTouchScriptFile(const std::string& path) {
    ScriptParse result;
    // Failures outside the parser leave errorLine unset; the host takes 0 there to mean that the
    // file, not a line, is at fault.
    result.ok = false;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    // On Linux a directory can be opened as a stream but not read, and would otherwise look like
    // an empty script. stat follows links, so a link to a regular file is accepted.
    if (!S_ISREG(info.st_mode)) {
        result.error = "not a file";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = std::strerror(errno);
        return result;
    }
    result = parseTouchScript(in);
    // getline stops alike at the end of the file and on a read error; without this check a script
    // cut short by an error would run as if complete.
    if (result.ok && in.bad()) {
        result.ok = false;
        result.error = "cannot be read";
    }
    return result;
}

bool runTouchScript(const std::vector<ScriptCommand>& commands, ScriptTarget& target, std::string* error) {
    std::map<int, engine::Vec2> fingers;  // where each finger that is down last was
    using Kind = ScriptCommand::Kind;
    for (const ScriptCommand& cmd : commands) {
        switch (cmd.kind) {
            case Kind::Down:
                fingers[cmd.finger] = cmd.point;
                target.touchDown(cmd.finger, cmd.point);
                target.frame();
                break;
            case Kind::Move:
                fingers[cmd.finger] = cmd.point;
                target.touchMove(cmd.finger, cmd.point);
                target.frame();
                break;
            case Kind::Up: {
                // After "down 1 100 200" and "move 1 150 200", a bare "up 1" lifts at 150, 200.
                // The lookup must come before the erase.
                engine::Vec2 at = cmd.count ? cmd.point : fingers[cmd.finger];
                fingers.erase(cmd.finger);
                target.touchUp(cmd.finger, at);
                target.frame();
                break;
            }
            case Kind::Tap:
                target.touchDown(0, cmd.point);
                // This frame lets the game run once with the finger down, so press and release do
                // not fall into the same frame.
                target.frame();
                target.touchUp(0, cmd.point);
                target.frame();
                break;
            case Kind::Drag:
                target.touchDown(0, cmd.point);
                target.frame();
                for (int i = 1; i <= cmd.count; ++i) {
                    float t = static_cast<float>(i) / static_cast<float>(cmd.count);
                    // Interpolating from the start each time keeps rounding errors from adding up.
                    // From 0, 0 to 100, 50 in 10 steps, the first move is to 10, 5 and the last
                    // has t = 1. The whole drag takes 12 frames: one for the press, ten moves, one
                    // for the lift.
                    target.touchMove(0, cmd.point + (cmd.to - cmd.point) * t);
                    target.frame();
                }
                target.touchUp(0, cmd.to);
                target.frame();
                break;
            case Kind::Wait: {
                // Part of a frame rounds up: 0.51 s is 30.6 frames and runs 31. The small
                // subtraction keeps a quotient a hair above a whole number from costing an extra
                // frame. The longest wait, 86400 s, gives 5184000 frames, which fits an int.
                int frames = static_cast<int>(std::ceil(cmd.seconds / FRAME - 1e-6));
                for (int i = 0; i < frames; ++i) target.frame();
                break;
            }
            case Kind::Frames:
                for (int i = 0; i < cmd.count; ++i) target.frame();
                break;
            case Kind::Key:
                target.key(cmd.text);
                target.frame();
                break;
            case Kind::Background:
                // The absence costs no frames however long it is; only the return gets one.
                target.background(cmd.seconds);
                target.frame();
                break;
            case Kind::Shot:
                if (!target.shot(cmd.text)) {
                    // The first failed shot ends the run, and fingers still down stay down until
                    // the host cancels them. `error` may be null.
                    if (error)
                        *error = "line " + std::to_string(cmd.line) + ": cannot write shot " + cmd.text;
                    return false;
                }
                break;
            case Kind::Monkey:
                // The gestures run their own frames, so none is added here.
                playMonkey(cmd.count, cmd.seed, target);
                break;
        }
    }
    return true;
}

}  // namespace headless
