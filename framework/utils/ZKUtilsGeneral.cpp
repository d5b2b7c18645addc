// General helpers: text, parsing, file names, arrays, time, click gates, random numbers, scenes.
#include <cerrno>
#include <cstdlib>
#include <map>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/platform/FileUtils.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsFormat.h"

using namespace engine;

namespace {

const char* const TAG = "ZKUtils";
const char* const DEFAULT_GATE = "_default_";

std::map<std::string, int64_t> s_clickGates;  // name → when the gate last let a click through

}  // namespace

// ---- time, gates, random, scenes

int64_t ZKUtils::millisecond() { return Clock::current().milliseconds(); }

// The window runs from the last click that was let through, because a refused click leaves the
// stored time alone. With ms 500 and a click accepted at 1000, a click at 1500 is refused and one
// at 1501 passes. A name with no entry yet passes at once.
bool ZKUtils::canClick(const std::string& name, int64_t ms) {
    int64_t now = millisecond();
    auto it = s_clickGates.find(name);
    // A clock set back (now before the last click) must not keep the gate shut until it catches up.
    if (it != s_clickGates.end() && now >= it->second && now - it->second <= ms) return false;
    s_clickGates[name] = now;
    return true;
}

// Callers that give no name share one gate, so a click accepted for one of them also holds back
// the others.
bool ZKUtils::canClick(int64_t ms) { return canClick(DEFAULT_GATE, ms); }

// The time through the engine clock: a run on a manual clock draws the same numbers every time.
void ZKUtils::randomize() { srand48(static_cast<long>(millisecond() / 1000)); }

int ZKUtils::randomInt(int n) {
    // A remainder by zero is undefined, so 0 is answered first. lrand48 is never negative, so a
    // positive n gives 0 to n - 1.
    if (n == 0) return 0;
    return static_cast<int>(lrand48() % n);
}

void ZKUtils::showScene(Scene* scene, float seconds) {
    if (!scene) return;
    // Exactly 0 swaps the scenes directly; otherwise the fade is what the director receives, with
    // the new scene inside it.
    if (seconds != 0) {
        Director::getInstance().replaceScene(TransitionFade::create(seconds, scene));
    } else {
        Director::getInstance().replaceScene(scene);
    }
}

void ZKUtils::showScene(TransitionScene* transition) {
    if (transition) Director::getInstance().replaceScene(transition);
}

// ---- text

bool ZKUtils::replace(std::string& text, const std::string& from, const std::string& to) {
    // Only the first match is replaced. An empty `from` matches at position 0, so `to` is then put
    // in front of the text.
    size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

std::string ZKUtils::replace(const std::string& text, const std::string& from, const std::string& to) {
    std::string copy = text;
    // The copy is not const, so this picks the overload that edits in place. Its result is
    // dropped: without a match the copy simply equals the text.
    replace(copy, from, to);
    return copy;
}

// Each pass searches from the start again, so a match formed by an earlier replacement is replaced
// too: "//" to "/" turns "a///b" into "a//b" and then "a/b". An empty `from` would match forever,
// hence the early return.
void ZKUtils::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    while (replace(text, from, to)) {}
}

void ZKUtils::stringAddInt(std::string& text, int n, int width) {
    // The width counts digits: a sign goes in front of the padded digits rather than taking the
    // place of one, and a width below one asks for no padding (printf would read a negative width
    // as "pad with trailing spaces").
    const long long value = n;
    // The value is widened before it is negated, since the lowest int has no positive counterpart
    // in int. For -7 and width 3 the sign is added first and the digits follow as "007", giving
    // "-007". A number longer than the width is written in full.
    const unsigned long long magnitude = static_cast<unsigned long long>(value < 0 ? -value : value);
    if (value < 0) text += '-';
    text += zkutils::format("%0*llu", width > 0 ? width : 0, magnitude);
}

std::string ZKUtils::stringAddInt(const std::string& prefix, int n, int width) {
    std::string text = prefix;
    stringAddInt(text, n, width);
    return text;
}

bool ZKUtils::startWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0 && text.size() >= prefix.size();
}

bool ZKUtils::endWith(const std::string& text, const std::string& suffix) {
    size_t at = text.find(suffix);
    return at != std::string::npos && at + suffix.size() == text.size();
}

// Any character of `delimiters` separates, and a run of them counts as one. ",a,,b," gives "", "a"
// and "b": a leading delimiter yields an empty piece, a trailing one yields nothing. Pieces are
// added after what `out` already holds.
void ZKUtils::split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out) {
    size_t start = 0;
    while (true) {
        size_t at = text.find_first_of(delimiters, start);
        if (at == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, at - start));
        start = text.find_first_not_of(delimiters, at);
        if (start == std::string::npos) return;
    }
}

void ZKUtils::parseIntString(const std::string& text, std::vector<int>& out) {
    if (text.empty()) return;
    std::vector<std::string> pieces;
    split(text, ",", pieces);
    for (const std::string& piece : pieces) {
        // As atoi, but a number beyond the file range reads as 0 rather than anything at all.
        errno = 0;
        // strtoll reports overflow only through errno and leaves it untouched on success, so it is
        // cleared for each piece. Text without a leading number reads as 0: "3,x,-7" gives 3, 0,
        // -7.
        long long value = std::strtoll(piece.c_str(), nullptr, 10);
        if (errno == ERANGE || value > static_cast<long long>(MAX_FILE_NUMBER) ||
            value < -static_cast<long long>(MAX_FILE_NUMBER)) {
            log::warn(TAG, "parseIntString: \"%s\" is out of range; it reads as 0", piece.c_str());
            value = 0;
        }
        out.push_back(static_cast<int>(value));
    }
}

void ZKUtils::parsePositionCString(const char* text, float& x, float& y) {
    if (text) parsePositionString(std::string(text), x, y);
}

// "{12,34}" has its comma at 3, so the parts are "12" and "34". The outer characters are dropped
// without checking what they are. Without a comma, x and y keep their values.
void ZKUtils::parsePositionString(const std::string& text, float& x, float& y) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) return;
    // One enclosing character on each side; a part that is not there reads as 0.
    std::string first = comma > 1 ? text.substr(1, comma - 1) : "";
    std::string second = text.size() >= comma + 2 ? text.substr(comma + 1, text.size() - comma - 2) : "";
    x = zkutils::toFloat(std::atof(first.c_str()));
    y = zkutils::toFloat(std::atof(second.c_str()));
}

Color3B ZKUtils::parseColorString(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        // Empty parts are kept here, unlike in split, so each channel stays in its place: "|5|"
        // gives 0, 5, 0. Parts after the third are ignored.
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (parts.size() < 3) return Color3B::black();
    auto channel = [&](size_t i) { return static_cast<uint8_t>(std::atoi(parts[i].c_str())); };
    return Color3B(channel(0), channel(1), channel(2));
}

// The array borrows the strings' own buffers and must have room for the whole list. The pointers
// hold only while the list and its strings stay unchanged.
void ZKUtils::vectorToArray(const std::vector<std::string>& list, const char** array) {
    if (!array) return;
    for (size_t i = 0; i < list.size(); ++i) array[i] = list[i].c_str();
}

void ZKUtils::arrayToVector(const char* const* array, int n, std::vector<std::string>& list) {
    if (!array) return;
    for (int i = 0; i < n; ++i) list.emplace_back(zkutils::text(array[i]));
}

void ZKUtils::vectorCopy(const std::vector<std::string>& from, std::vector<std::string>& to, bool append) {
    // Inserting a vector's own range into itself is undefined, so a copy becomes the source.
    // Otherwise, without `append`, the new entries go in front in their own order: [a, b] into [c]
    // gives [a, b, c].
    if (&from == &to) {
        std::vector<std::string> copy = from;
        vectorCopy(copy, to, append);
        return;
    }
    to.insert(append ? to.end() : to.begin(), from.begin(), from.end());
}

// ---- file names

std::string ZKUtils::getFilePath(const std::string& path) { return FileUtils::folderOf(path); }

std::string ZKUtils::getFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "img/12.png" gives 12. A path without a slash, or without a dot after the last slash, gives -1,
// while a name that does not start with a number gives 0.
int ZKUtils::getFileNameNo(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos || dot < slash) return -1;
    return std::atoi(path.substr(slash + 1, dot - slash - 1).c_str());
}

std::string ZKUtils::removeFileSuffix(const std::string& name, const std::string& separator) {
    if (separator.empty()) return name;
    size_t at = name.rfind(separator);
    size_t dot = name.rfind('.');
    if (at == std::string::npos || dot == std::string::npos) return name;
    if (name.find('/', at) != std::string::npos) return name;  // the separator is in a folder name
    if (dot < at + separator.size()) return name;              // no extension after it
    std::string out = name;
    out.erase(at, dot - at);
    return out;
}

std::string ZKUtils::addFileSuffix(const std::string& name, const std::string& separator,
                                   const std::string& suffix) {
    std::string out = removeFileSuffix(name, separator);
    size_t dot = out.rfind('.');
    if (dot == std::string::npos) return out;
    out.insert(dot, separator + suffix);
    return out;
}

std::string ZKUtils::addFileSuffix(const std::string& name, const std::string& separator, int n) {
    return addFileSuffix(name, separator, std::to_string(n));
}

// ---- arrays

std::vector<Vec2*>* ZKUtils::cloneCcpArray(const std::vector<Vec2*>* list) {
    // The caller owns the vector and its points, and releaseCcpArray frees both. A null list still
    // gives an empty vector, and null entries keep their positions.
    auto* copy = new std::vector<Vec2*>();
    if (!list) return copy;
    copy->reserve(list->size());
    for (const Vec2* p : *list) copy->push_back(p ? new Vec2(*p) : nullptr);
    return copy;
}

// Deletes the points but keeps the vector for reuse, so the entries must come from new and belong
// to this list alone.
void ZKUtils::clearCcpArray(std::vector<Vec2*>* list) {
    if (!list) return;
    for (Vec2* p : *list) delete p;
    list->clear();
}

void ZKUtils::releaseCcpArray(std::vector<Vec2*>* list) {
    clearCcpArray(list);
    delete list;
}

// The copy doesn't carry its length, so deleteColorArray must be given the same n.
Color3B** ZKUtils::cloneColorArray(Color3B* const* colours, int n) {
    if (!colours || n <= 0) return nullptr;
    auto** copy = new Color3B*[static_cast<size_t>(n)];
    for (int i = 0; i < n; ++i) copy[i] = colours[i] ? new Color3B(*colours[i]) : nullptr;
    return copy;
}

void ZKUtils::deleteColorArray(Color3B** array, int n) {
    if (!array) return;
    for (int i = 0; i < n; ++i) delete array[i];
    delete[] array;
}

// With the stored times gone, the next click on every gate passes.
void ZKUtils::resetGeneral() { s_clickGates.clear(); }
