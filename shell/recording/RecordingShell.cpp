/*
 * Takes the place of the bridge's shell, notes each request it accepts and answers from tables
 * that a test can change. Callback requests look up a text that goes back through
 * ZKUtils::cppcallback, at once or from a queue; queries try a scripted function first and then
 * the built-in defaults. One mutex guards the record, the tables, the queue and the two switches.
 * It is not recursive, so callbacks and scripted functions run after it is released and may call
 * this object again.
 */
#include "shell/recording/RecordingShell.h"

#include <algorithm>
#include <utility>

#include "engine/base/StringUtils.h"
#include "engine/platform/FileUtils.h"
#include "framework/utils/ZKUtils.h"

#ifndef FROSTBUD_VERSION
#define FROSTBUD_VERSION "0"
#endif

namespace shell {
namespace {

// Accepts a single path component, so that query 5 makes its folder directly under "album"; "a/b"
// and ".." get "" as their answer.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

const char* kindName(RecordingShell::Kind kind) {
    switch (kind) {
        case RecordingShell::Kind::Void:
            return "void";
        case RecordingShell::Kind::Callback:
            return "callback";
        default:
            return "query";
    }
}

}  // namespace

RecordingShell::RecordingShell(std::string outputFolder) : m_outputFolder(std::move(outputFolder)) {
    // The folder is settled here, so a later change of the writable path does not move it.
    // Trailing slashes are dropped ("out//" becomes "out"), but a lone "/" stays.
    if (m_outputFolder.empty()) m_outputFolder = engine::FileUtils::getInstance().getWritablePath() + "shell";
    while (m_outputFolder.size() > 1 && m_outputFolder.back() == '/') m_outputFolder.pop_back();
    // Callback codes that are not in this table are recorded and get no answer until
    // setCallbackAnswer adds them.
    m_callbackAnswers = {{3, "Y"}, {27, "2"}, {30, ""}, {45, ""}, {47, ""}};
}

RecordingShell::~RecordingShell() { uninstall(); }

void RecordingShell::install() {
    // A second install would store this shell as its own predecessor, and uninstall could then not
    // bring back the real one.
    if (m_installed) return;
    m_previous = ZKShell::setInstance(this);
    m_installed = true;
}

void RecordingShell::uninstall() {
    if (!m_installed) return;
    // If another shell has been installed since, it stays in place.
    if (ZKShell::getInstance() == this) ZKShell::setInstance(m_previous);
    m_installed = false;
    m_previous = nullptr;
}

bool RecordingShell::actionVoid(int code, const std::string& argument) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Requests refused as unreachable are not recorded.
    if (m_unreachable) return false;
    m_requests.push_back({Kind::Void, code, -1, argument});
    return true;
}

bool RecordingShell::actionVoidCallback(int code, int tag, const std::string& argument) {
    // The request's code goes back as the callback's action, next to the caller's tag.
    Answer answer{tag, "", code};
    bool answerNow = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_unreachable) return false;
        m_requests.push_back({Kind::Callback, code, tag, argument});
        auto it = m_callbackAnswers.find(code);
        if (it == m_callbackAnswers.end()) return true;
        answer.value = it->second;
        if (m_autoAnswer) {
            answerNow = true;
        } else {
            // The text is fixed at this point: changing or clearing the code's answer later does
            // not affect an answer already waiting.
            m_waiting.push_back(answer);
        }
    }
    // Outside the lock: the bridge may come back to this shell.
    if (answerNow) ZKUtils::cppcallback(answer.tag, answer.value.c_str(), answer.action);
    return true;
}

bool RecordingShell::actionRetString(int code, const std::string& argument, std::string& answer) {
    // A copy, so the function can run without the lock even if setAnswer replaces the entry
    // meanwhile.
    AnswerFn scripted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_unreachable) return false;
        m_requests.push_back({Kind::RetString, code, -1, argument});
        auto it = m_answers.find(code);
        if (it != m_answers.end()) scripted = it->second;
    }
    answer = scripted ? scripted(argument) : defaultAnswer(code, argument);
    return true;
}

std::string RecordingShell::folder(const std::string& name) const {
    std::string path = m_outputFolder + "/" + name;
    engine::FileUtils::getInstance().createDirectory(path);
    return path;
}

// Runs without the lock, which is possible because the only member it reads, the output folder,
// does not change after construction.
std::string RecordingShell::defaultAnswer(int code, const std::string& argument) const {
    switch (code) {
        case 5:  // the album's folder
            return isPlainName(argument) ? folder("album/" + argument) : "";
        case 18:
            return FROSTBUD_VERSION;
        case 28: {  // folder|suffix: the names of its files with that suffix
            // Splits at the last bar, so the folder may contain one: "a|b|.png" gives "a|b" and
            // ".png". Without a bar the whole argument is the folder and the suffix is empty.
            size_t bar = argument.rfind('|');
            std::string dir = argument.substr(0, bar);
            std::string suffix = bar == std::string::npos ? "" : argument.substr(bar + 1);
            // Each name is followed by a bar, the last one too: "1.png|2.png|". No match gives "".
            std::string names;
            // Oldest first: the game's photo names start with the time they were taken.
            std::vector<std::string> found = engine::FileUtils::getInstance().listFiles(dir);
            std::sort(found.begin(), found.end());
            for (const std::string& name : found)
                if (engine::endsWith(name, suffix)) names += name + "|";
            return names;
        }
        case 32:
            return "0";
        case 33:
            return "Linux";
        case 36:
        case 57:
        case 64:
            return "N";
        case 40:
            // Ends in a slash, unlike the album's folder.
            return folder("tmp") + "/";
        case 79:
            return "0";
        case 102:
            return "{0,0}";
        default:
            return "";
    }
}

std::vector<RecordingShell::Request> RecordingShell::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<RecordingShell::Request> RecordingShell::requestsWithCode(int code) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Request> out;
    for (const Request& r : m_requests)
        if (r.code == code) out.push_back(r);
    return out;
}

// Must be called without the lock held, as requestsWithCode takes it.
size_t RecordingShell::count(int code) const { return requestsWithCode(code).size(); }

std::string RecordingShell::lastArgument(int code) const {
    std::vector<Request> found = requestsWithCode(code);
    return found.empty() ? "" : found.back().argument;
}

// Waiting answers are dropped undelivered; the scripted answers and the switches stay as they are.
void RecordingShell::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
    m_waiting.clear();
}

std::string RecordingShell::transcript() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string out;
    for (const Request& r : m_requests) {
        out += kindName(r.kind);
        out += " " + std::to_string(r.code);
        if (r.kind == Kind::Callback) out += " tag " + std::to_string(r.tag);
        // The argument is written as it is, so one with a line break takes up more than one line.
        out += " " + r.argument + "\n";
    }
    return out;
}

void RecordingShell::setAnswer(int code, std::string answer) {
    // Takes no lock itself, since the overload it calls does.
    setAnswer(code, [answer](const std::string&) { return answer; });
}

void RecordingShell::setAnswer(int code, AnswerFn answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[code] = std::move(answer);
}

void RecordingShell::setCallbackAnswer(int code, std::string answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callbackAnswers[code] = std::move(answer);
}

void RecordingShell::clearCallbackAnswer(int code) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callbackAnswers.erase(code);
}

// Switching it on does not deliver the answers already waiting; they still need answerNext or
// answerAll.
void RecordingShell::setAutoAnswer(bool on) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_autoAnswer = on;
}

size_t RecordingShell::waitingAnswerCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting.size();
}

bool RecordingShell::answerNext() {
    Answer answer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_waiting.empty()) return false;
        answer = m_waiting.front();
        // Removed before the callback runs, so a callback that calls answerNext itself gets the
        // following answer and not this one again. Answers leave in the order of their requests.
        m_waiting.erase(m_waiting.begin());
    }
    ZKUtils::cppcallback(answer.tag, answer.value.c_str(), answer.action);
    return true;
}

void RecordingShell::answerAll() {
    // Answers queued by the callbacks during the loop are delivered in the same run.
    while (answerNext()) {}
}

// Affects new requests only; answers already waiting can still be delivered.
void RecordingShell::setUnreachable(bool unreachable) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unreachable = unreachable;
}

}  // namespace shell
