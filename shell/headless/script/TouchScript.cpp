#include "shell/headless/script/TouchScript.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace headless {
namespace {

constexpr double FRAME = 1.0 / 60;

bool toNumber(const std::string& word, double& out) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return !word.empty() && end && *end == '\0' && std::isfinite(out);
}

bool toCount(const std::string& word, int& out) {
    double value;
    if (!toNumber(word, value) || value != std::floor(value) || value < 0 || value > 1e6) return false;
    out = static_cast<int>(value);
    return true;
}

bool toPoint(const std::string& x, const std::string& y, engine::Vec2& out) {
    double a, b;
    if (!toNumber(x, a) || !toNumber(y, b)) return false;
    out = engine::Vec2(static_cast<float>(a), static_cast<float>(b));
    return true;
}

/// Picture names become file names: letters, digits, '-', '_' and '.' only, no leading dot.
bool isSafeName(const std::string& name) {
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
    const std::string& verb = w[0];
    auto it = verbs.find(verb);
    if (it == verbs.end()) return "unknown command '" + verb + "'";
    cmd.kind = it->second;
    size_t n = w.size();
    switch (cmd.kind) {
        case Kind::Down:
        case Kind::Move:
            if (n != 4 || !toCount(w[1], cmd.finger) || !toPoint(w[2], w[3], cmd.point))
                return verb + " needs: FINGER X Y";
            return "";
        case Kind::Up:
            if ((n != 2 && n != 4) || !toCount(w[1], cmd.finger)) return "up needs: FINGER [X Y]";
            if (n == 4) {
                if (!toPoint(w[2], w[3], cmd.point)) return "up needs: FINGER [X Y]";
                cmd.count = 1;  // the point was given
            }
            return "";
        case Kind::Tap:
            if (n != 3 || !toPoint(w[1], w[2], cmd.point)) return "tap needs: X Y";
            return "";
        case Kind::Drag:
            if ((n != 5 && n != 6) || !toPoint(w[1], w[2], cmd.point) || !toPoint(w[3], w[4], cmd.to))
                return "drag needs: X1 Y1 X2 Y2 [STEPS]";
            cmd.count = 10;
            if (n == 6 && (!toCount(w[5], cmd.count) || cmd.count < 1))
                return "drag steps must be a whole number from 1";
            return "";
        case Kind::Wait:
        case Kind::Background:
            if (n != 2 || !toNumber(w[1], cmd.seconds) || cmd.seconds < 0 || cmd.seconds > 86400)
                return verb + " needs a number of seconds from 0 to 86400";
            return "";
        case Kind::Frames:
            if (n != 2 || !toCount(w[1], cmd.count)) return "frames needs a whole number";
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
            double seed;
            if (n != 3 || !toCount(w[1], cmd.count) || cmd.count < 1 || !toNumber(w[2], seed) ||
                seed != std::floor(seed) || seed < 0 || seed > 4294967295.0)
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
        std::istringstream stream(line.substr(0, line.find('#')));
        std::vector<std::string> words;
        for (std::string word; stream >> word;) words.push_back(word);
        if (words.empty()) continue;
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
                engine::Vec2 at = cmd.count ? cmd.point : fingers[cmd.finger];
                fingers.erase(cmd.finger);
                target.touchUp(cmd.finger, at);
                target.frame();
                break;
            }
            case Kind::Tap:
                target.touchDown(0, cmd.point);
                target.frame();
                target.touchUp(0, cmd.point);
                target.frame();
                break;
            case Kind::Drag:
                target.touchDown(0, cmd.point);
                target.frame();
                for (int i = 1; i <= cmd.count; ++i) {
                    float t = static_cast<float>(i) / static_cast<float>(cmd.count);
                    target.touchMove(0, cmd.point + (cmd.to - cmd.point) * t);
                    target.frame();
                }
                target.touchUp(0, cmd.to);
                target.frame();
                break;
            case Kind::Wait: {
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
                target.background(cmd.seconds);
                target.frame();
                break;
            case Kind::Shot:
                if (!target.shot(cmd.text)) {
                    if (error)
                        *error = "line " + std::to_string(cmd.line) + ": cannot write shot " + cmd.text;
                    return false;
                }
                break;
            case Kind::Monkey:
                playMonkey(cmd.count, cmd.seed, target);
                break;
        }
    }
    return true;
}

}  // namespace headless
