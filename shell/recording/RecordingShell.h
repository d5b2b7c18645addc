#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/utils/ZKShell.h"

namespace shell {

/// The shell of tests and the headless runner. It records every request and answers by script:
/// callback requests get their answer through ZKUtils::cppcallback (at once, or when the test says),
/// queries get a scripted text. Unscripted, it says yes to yes/no questions, picks the second button
/// of two-button messages, answers the camera and voice requests with "" (cancelled), and gives
/// folders under its output folder, created on first use.
class RecordingShell : public ZKShell {
public:
    enum class Kind { Void, Callback, RetString };
    struct Request {
        Kind kind;
        int code;
        int tag;  // -1 unless a callback request
        std::string argument;
    };
    using AnswerFn = std::function<std::string(const std::string& argument)>;

    /// Folders answered for the album (5) and the temporary folder (40) live under `outputFolder`;
    /// empty means "shell" in the engine's writable folder.
    explicit RecordingShell(std::string outputFolder = "");
    ~RecordingShell() override;  // uninstalls itself
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    /// Becomes the bridge's shell; the previous one comes back on uninstall.
    void install();
    void uninstall();

    bool actionVoid(int code, const std::string& argument) override;
    bool actionVoidCallback(int code, int tag, const std::string& argument) override;
    bool actionRetString(int code, const std::string& argument, std::string& answer) override;

    // What was asked, in order.
    std::vector<Request> requests() const;
    std::vector<Request> requestsWithCode(int code) const;
    size_t count(int code) const;
    /// The argument of the latest request with this code; "" when there was none.
    std::string lastArgument(int code) const;
    void clear();
    /// One line per request: "void 12 5,-2,-1,0,0,id,0,0", "callback 3 tag 7 Sure?", "query 33 ".
    std::string transcript() const;

    // Script.
    void setAnswer(int code, std::string answer);  // queries with this code
    void setAnswer(int code, AnswerFn answer);
    void setCallbackAnswer(int code, std::string answer);  // callback requests with this code
    void clearCallbackAnswer(int code);                    // such requests then get no answer
    /// On (the default) callback requests are answered within the request; off, they wait for
    /// answerNext / answerAll.
    void setAutoAnswer(bool on);
    size_t waitingAnswerCount() const;
    bool answerNext();  // false when nothing waits
    void answerAll();
    /// Every request then fails as an unreachable shell's would.
    void setUnreachable(bool unreachable);

    const std::string& getOutputFolder() const { return m_outputFolder; }

private:
    struct Answer {
        int tag;
        std::string value;
        int action;
    };

    std::string defaultAnswer(int code, const std::string& argument) const;
    std::string folder(const std::string& name) const;

    mutable std::mutex m_mutex;
    std::string m_outputFolder;
    std::vector<Request> m_requests;
    std::map<int, AnswerFn> m_answers;
    std::map<int, std::string> m_callbackAnswers;
    std::vector<Answer> m_waiting;
    bool m_autoAnswer = true;
    bool m_unreachable = false;
    bool m_installed = false;
    ZKShell* m_previous = nullptr;
};

}  // namespace shell
