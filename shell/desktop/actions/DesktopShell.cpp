/*
 * Answers the numbered requests that reach the installed ZKShell, each entry point switching on
 * the code. actionVoid() performs an action, actionVoidCallback() shows a dialog and sends the
 * reply through ZKUtils::cppcallback(), and actionRetString() fills in its answer before
 * returning. Arguments are single strings whose fields are separated by "|", and each case splits
 * its own. Mail takes the longest path: the fields become a MailMessage, its text is written to a
 * new outbox file, and the fields are then offered to xdg-email.
 */
#include "shell/desktop/actions/DesktopShell.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/platform/FileUtils.h"
#include "framework/utils/ZKUtils.h"
#include "shell/desktop/actions/MailMessage.h"
#include "shell/desktop/actions/ProcessLauncher.h"
#include "shell/desktop/actions/SdlDialogs.h"
#include "shell/desktop/actions/XdgFolders.h"

#ifndef FROSTBUD_VERSION
// Used when the build does not define a version; action 18 returns this text.
#define FROSTBUD_VERSION "0"
#endif

namespace shell {
namespace {

const char* const TAG = "DesktopShell";

// The ok flag separates a file that cannot be opened from an empty one, since both return "".
std::string readWholeFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return ok ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : "";
}

// Two 32-bit values give 16 hexadecimal digits, and with the terminating zero they fill the 17
// bytes. sendMail() uses them to make each mail's boundary different.
std::string randomHex() {
    std::random_device device;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", device(), device());
    return text;
}

// A new file that did not exist before: names are never reused, so no mail overwrites another.
std::string writeNewFile(const std::string& folder, const std::string& stem, const std::string& content) {
    // For the stem "mail" the names tried are mail.eml, mail-2.eml and so on up to mail-999.eml.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string path = folder + "/" + stem + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".eml";
        // O_EXCL makes the existence test and the creation one step, so two writers cannot both
        // take a name. Mode 0600 limits the mail to its user, and O_CLOEXEC keeps the descriptor
        // out of programs that are started.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Only a taken name is worth another attempt; a missing folder or a denied permission
            // would fail for the next name too.
            if (errno == EEXIST) continue;
            return "";
        }
        size_t written = 0;
        // write() may accept only part of the data, so the loop continues from what was stored and
        // repeats a call interrupted by a signal.
        while (written < content.size()) {
            ssize_t n = ::write(fd, content.data() + written, content.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            written += static_cast<size_t>(n);
        }
        bool ok = written == content.size() && ::close(fd) == 0;
        // A mail that was not stored completely is removed, so the outbox does not keep a
        // truncated message.
        if (!ok) {
            ::unlink(path.c_str());
            return "";
        }
        return path;
    }
    return "";
}

}  // namespace

// m_ownDialogs exists only when the caller passes none, which is also why setParentWindow() has no
// effect on supplied dialogs. Supplied ones must outlive this object.
DesktopShell::DesktopShell(DesktopDialogs* dialogs) {
    if (!dialogs) m_ownDialogs = std::make_unique<SdlDialogs>();
    m_dialogs = dialogs ? dialogs : m_ownDialogs.get();
}

DesktopShell::~DesktopShell() { uninstall(); }

void DesktopShell::setParentWindow(SDL_Window* window) {
    if (m_ownDialogs) m_ownDialogs->setParentWindow(window);
}

void DesktopShell::install() {
    // A second install() would otherwise record this shell as its own predecessor, and uninstall()
    // could not bring the earlier one back.
    if (m_installed) return;
    m_previous = ZKShell::setInstance(this);
    m_installed = true;
}

void DesktopShell::uninstall() {
    if (!m_installed) return;
    // The predecessor returns only while this shell is still the current one, so a shell installed
    // later is not displaced.
    if (ZKShell::getInstance() == this) ZKShell::setInstance(m_previous);
    m_installed = false;
}

// Splits at the first bar only: "A|b|c" gives the title "A" and the text "b|c". Without a bar the
// whole argument is the text under the default title.
std::pair<std::string, std::string> DesktopShell::titleAndText(const std::string& argument) const {
    size_t bar = argument.find('|');
    if (bar == std::string::npos) return {TITLE, argument};
    return {argument.substr(0, bar), argument.substr(bar + 1)};
}

void DesktopShell::notAvailable(const char* what) {
    engine::log::info(TAG, "%s is not available on this computer", what);
    m_dialogs->showMessage(TITLE, std::string(what) + " is not available on this computer.");
}

bool DesktopShell::actionVoid(int code, const std::string& argument) {
    // Only codes are logged: several arguments carry the game's ids and keys.
    switch (code) {
        case 1:
            openLink(argument);
            break;
        case 2:
            sendMail(argument);
            break;
        case 8:
            notAvailable("Sharing on a social network");
            break;
        case 17:
            engine::log::info(TAG, "photo saved: %s", argument.c_str());
            break;
        case 12:
        case 13:
        case 31:
        case 41:
        case 42:
            engine::log::info(TAG, "advertisement action %d: none on the desktop", code);
            break;
        case 43:
            engine::log::info(TAG, "analytics event (not sent): %s", argument.c_str());
            break;
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
        case 29:
            engine::log::info(TAG, "rating and more-games action %d: none on the desktop", code);
            break;
        default:
            engine::log::info(TAG, "action %d: nothing to do on the desktop", code);
            break;
    }
    return true;
}

// Every code except 7 reaches the callback at the end, unknown ones with an empty answer, so a
// caller waiting on its tag still gets a reply. The dialog blocks, so the callback runs before
// this method returns.
bool DesktopShell::actionVoidCallback(int code, int tag, const std::string& argument) {
    std::string answer;
    switch (code) {
        case 3: {
            auto result = m_dialogs->ask(TITLE, argument, "Yes", "No");
            answer = result == DesktopDialogs::Answer::First ? "Y" : "N";  // not shown: the safe "no"
            break;
        }
        case 7: {
            auto [title, text] = titleAndText(argument);
            m_dialogs->showMessage(title, text);
            return true;  // no answer
        }
        case 27: {
            std::vector<std::string> parts;
            ZKUtils::split(argument, "|", parts);
            // Padding to four fields makes the indexing below valid for short arguments; missing
            // fields are empty and take the default title or button label, and extra ones are
            // dropped.
            parts.resize(4);
            auto result =
                m_dialogs->ask(parts[0].empty() ? TITLE : parts[0], parts[1],
                               parts[2].empty() ? "OK" : parts[2], parts[3].empty() ? "Cancel" : parts[3]);
            answer = result == DesktopDialogs::Answer::Second ? "2" : "1";
            break;
        }
        case 30:
            notAvailable("The camera view");
            break;  // an empty answer: cancelled
        default:
            engine::log::info(TAG, "action %d: not available on the desktop", code);
            break;
    }
    ZKUtils::cppcallback(tag, answer.c_str(), code);
    return true;
}

// Returns true for unknown codes as well, with the answer cleared so that text already in the
// caller's string is not taken for a result.
bool DesktopShell::actionRetString(int code, const std::string& argument, std::string& answer) {
    switch (code) {
        case 5:
            answer = XdgFolders::album(argument);
            break;
        case 18:
            answer = FROSTBUD_VERSION;
            break;
        case 28: {
            // The last bar separates folder from suffix, so the folder itself may contain one:
            // "a|b|.jpg" lists "a|b" for names ending in ".jpg". With no bar, substr(0, npos)
            // takes the whole argument as the folder.
            size_t bar = argument.rfind('|');
            std::string folder = argument.substr(0, bar);
            std::string suffix = bar == std::string::npos ? "" : argument.substr(bar + 1);
            answer.clear();
            // Oldest first: the game's photo names start with the time they were taken.
            std::vector<std::string> names = engine::FileUtils::getInstance().listFiles(folder);
            std::sort(names.begin(), names.end());
            // Each name is followed by a bar, the last one included: "1.jpg|2.jpg|".
            for (const std::string& name : names)
                if (engine::endsWith(name, suffix)) answer += name + "|";
            break;
        }
        case 32:
            answer = "0";  // the back key is the game's
            break;
        case 33:
            answer = "Linux";
            break;
        case 36:
        case 57:
        case 64:
            answer = "N";
            break;
        case 40:
            answer = XdgFolders::temporary();
            break;
        case 79:
            answer = "0";
            break;
        case 102:
            answer = "{0,0}";
            break;
        default:
            answer.clear();
            break;
    }
    return true;
}

void DesktopShell::sendMail(const std::string& argument) {
    // to|subject|body|attachment; the feedback mail sends only to|subject. The body may hold "|".
    MailMessage mail;
    size_t first = argument.find('|');
    mail.to = argument.substr(0, first);
    std::string attachment;
    if (first != std::string::npos) {
        size_t second = argument.find('|', first + 1);
        mail.subject =
            argument.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos) {
            // The last bar starts the attachment, and whatever lies between it and the second bar
            // is body. "a|Hi|one|two|p.png" gives the body "one|two" and the attachment "p.png";
            // "a|Hi|one" has no later bar, so "one" is all body.
            size_t last = argument.rfind('|');
            if (last > second) {
                mail.body = argument.substr(second + 1, last - second - 1);
                attachment = argument.substr(last + 1);
            } else {
                mail.body = argument.substr(second + 1);
            }
        }
    }
    if (!attachment.empty()) {
        bool ok = false;
        std::string bytes = readWholeFile(attachment, ok);
        if (ok) {
            std::string name = ZKUtils::getFileName(attachment);
            mail.attachments.push_back({name, MailMessage::contentTypeFor(name), bytes});
        } else {
            engine::log::warn(TAG, "the attachment %s cannot be read; the mail goes without it",
                              attachment.c_str());
            // Clearing the path also keeps the unreadable file from being passed to xdg-email
            // further down.
            attachment.clear();
        }
    }

    std::string outbox = XdgFolders::outbox();
    std::time_t now = std::time(nullptr);
    // The plain stem remains if the local time cannot be obtained. A formatted one takes 20
    // characters, well within the buffer.
    char stem[32] = "mail";
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stem, sizeof stem, "mail-%Y%m%d-%H%M%S", &local);
    std::string path =
        outbox.empty() ? "" : writeNewFile(outbox, stem, mail.toText(now, "=_frostbud_" + randomHex()));
    // An empty path stands for both a missing outbox folder and a failed write. Nothing is handed
    // to the mail program in either case.
    if (path.empty()) {
        engine::log::error(TAG, "%s", "cannot write the e-mail into the outbox");
        m_dialogs->showMessage(TITLE, "The e-mail could not be saved.");
        return;
    }
    m_lastMailPath = path;
    engine::log::info(TAG, "e-mail written to %s", path.c_str());

    // Handed to the user's mail program when the desktop has one. Every text is one argument.
    if (ProcessLauncher::find("xdg-email").empty()) return;
    // The mail program gets the separate fields and the attachment's original path, not the .eml
    // file, which stays in the outbox as a copy.
    std::vector<std::string> argv{"xdg-email", "--utf8", "--subject", mail.subject, "--body", mail.body};
    if (!attachment.empty()) {
        argv.push_back("--attach");
        argv.push_back(attachment);
    }
    // An address that looks like an option would be read as one.
    if (!mail.to.empty() && mail.to[0] != '-') argv.push_back(mail.to);
    ProcessLauncher::start(argv);
}

void DesktopShell::openLink(const std::string& url) {
    // The prefixes are compared case-sensitively, and a shorter string simply does not match. They
    // also guarantee that the argument given to xdg-open does not start with a dash.
    bool web = url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0 ||
               url.compare(0, 7, "mailto:") == 0;
    if (!web) {
        engine::log::warn(TAG, "%s", "only web and mail links are opened");
        return;
    }
    if (!ProcessLauncher::start({"xdg-open", url}))
        engine::log::info(TAG, "no browser to open %s", url.c_str());
}

}  // namespace shell
