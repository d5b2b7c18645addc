#pragma once

#include <memory>
#include <string>

#include "framework/utils/ZKShell.h"
#include "shell/desktop/actions/DesktopDialogs.h"

struct SDL_Window;

namespace shell {

class SdlDialogs;

/// The numbered actions as a desktop user expects them: questions and messages as dialogs, photos in
/// the pictures folder under the album's name, e-mails written as .eml files into an outbox and
/// handed to the mail program (xdg-email) when there is one, links opened in the browser
/// (xdg-open). Advertisements, analytics, rating and more games are logged and do nothing; social
/// upload and the camera view are answered as not available. Answers to questions go back through
/// ZKUtils::cppcallback on the calling thread, when the dialog closes.
class DesktopShell : public ZKShell {
public:
    /// Null dialogs means real SDL message boxes. The shell does not own them.
    explicit DesktopShell(DesktopDialogs* dialogs = nullptr);
    ~DesktopShell() override;
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    /// Becomes the bridge's shell; the previous one comes back on uninstall.
    void install();
    void uninstall();

    bool actionVoid(int code, const std::string& argument) override;
    bool actionVoidCallback(int code, int tag, const std::string& argument) override;
    bool actionRetString(int code, const std::string& argument, std::string& answer) override;

    /// With the built-in dialogs: they open over this window (null: on their own).
    void setParentWindow(SDL_Window* window);

    /// The .eml file the last e-mail request wrote, or "".
    const std::string& getLastMailPath() const { return m_lastMailPath; }

    static constexpr const char* TITLE = "Frostbud";

private:
    void sendMail(const std::string& argument);
    void openLink(const std::string& url);
    void notAvailable(const char* what);
    std::pair<std::string, std::string> titleAndText(const std::string& argument) const;

    std::unique_ptr<SdlDialogs> m_ownDialogs;
    DesktopDialogs* m_dialogs;
    std::string m_lastMailPath;
    bool m_installed = false;
    ZKShell* m_previous = nullptr;
};

}  // namespace shell
