/*
 * Exercises the desktop side of the game's platform calls: most tests call static ZKUtils
 * functions and then look at the dialogs, files, mail text, log lines or program arguments that
 * result. The fixture puts a DesktopShell in place of the test world's own shell, gives it
 * scripted dialogs and an environment inside a temporary folder, and restores the environment
 * afterwards. Answers travel back through a Requester and are checked once the host has run some
 * frames. Fake programs record their arguments from a detached process, so those tests wait for a
 * file. The tests at the end use the mail text helpers and the process launcher directly, without
 * the fixture.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

#include "shell/desktop/actions/DesktopShell.h"
#include "shell/desktop/actions/MailMessage.h"
#include "shell/desktop/actions/ProcessLauncher.h"
#include "shell/desktop/actions/XdgFolders.h"
#include "tests/support/BridgeWorld.h"
#include "tests/support/TempFolder.h"

using namespace engine;
using shell::DesktopDialogs;
using shell::DesktopShell;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates missing parent folders first, because opening a stream does not. The unnamed stream
// closes within its statement, so the content can be read back as soon as this returns.
void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// The decoder allocates the buffer and the caller has to free it. The string is built from the
// returned length and not up to a NUL, since decoded photo data may contain zero bytes.
std::string decodeBase64(const std::string& text) {
    unsigned char* bytes = nullptr;
    int n = pvbase64Decode(text.c_str(), static_cast<int>(text.size()), &bytes);
    std::string out(reinterpret_cast<char*>(bytes), static_cast<size_t>(n));
    std::free(bytes);
    return out;
}

/// Dialogs answered by the test, remembering what they were asked.
class ScriptedDialogs : public DesktopDialogs {
public:
    bool showMessage(const std::string& title, const std::string& text) override {
        shown.push_back(title + " / " + text);
        return true;
    }
    // Records the question as "title / text [first|second]" and replies with whatever the test has
    // put in next, which stays in force until it is changed.
    Answer ask(const std::string& title, const std::string& text, const std::string& first,
               const std::string& second) override {
        shown.push_back(title + " / " + text + " [" + first + "|" + second + "]");
        return next;
    }
    std::vector<std::string> shown;
    Answer next = Answer::First;
};

// Receives answers and keeps them as "tag:value", for example "107:Y"; an empty value leaves
// "112:". The value must not be null, since it is appended as a C string. Tests hold this object
// on the stack, so the destructor clears it as a callback target before its memory goes away.
class Requester : public Ref {
public:
    ~Requester() override { ZKUtils::clearCallbackTarget(this); }
    void onAnswer(int tag, const char* value) { answers.push_back(std::to_string(tag) + ":" + value); }
    std::vector<std::string> answers;
};

/// A desktop session in a home folder of its own: every XDG variable points into it.
class DesktopShellTest : public ::testing::Test {
protected:
    DesktopShellTest() : m_shell(&m_dialogs) {
        for (const char* name : {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_RUNTIME_DIR", "TMPDIR", "PATH"}) {
            const char* value = std::getenv(name);
            // The value is copied before the variable is unset, because getenv() returns a pointer
            // into the environment. An empty optional marks a variable that did not exist, which
            // the destructor unsets instead of setting it to an empty text.
            m_savedEnv[name] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
        ::setenv("HOME", home().c_str(), 1);
        ::setenv("PATH", (m_world.temp / "bin").c_str(), 1);
        // The world's own shell steps aside first, so that the shell under test is the one that
        // handles the ZKUtils calls.
        m_world.shell.uninstall();
        m_shell.install();
    }
    ~DesktopShellTest() override {
        // Done while the members and the temporary folder still exist, and before the real
        // environment returns.
        m_shell.uninstall();
        for (const auto& [name, value] : m_savedEnv) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    std::string home() const { return m_world.temp / "home"; }

    /// A fake program in PATH that writes each of its arguments, NUL-ended, into a file.
    std::string fakeProgram(const std::string& name) {
        std::string log = m_world.temp / (name + ".args");
        std::string script = m_world.temp / ("bin/" + name);
        // The log is written under another name and then moved, so it appears under its final name
        // complete. The script calls /bin/mv by its full path because PATH holds just the fake
        // programs. Arguments end in NUL since they may contain line breaks, and "$0" comes first,
        // so the list begins with the script's own path.
        writeFile(script, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\0' \"$a\"; done > '" + log +
                              ".part'\n/bin/mv '" + log + ".part' '" + log + "'\n");
        ::chmod(script.c_str(), 0755);
        return log;
    }

    static std::vector<std::string> argumentsIn(const std::string& log) {
        // Waits up to 500 times 10 ms, about five seconds. If the program never ran, the read
        // gives an empty text and the caller compares against an empty list.
        for (int i = 0; i < 500 && !std::filesystem::exists(log); ++i)  // the program runs detached
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string text = readFile(log);
        std::vector<std::string> out;
        // Cuts at each NUL, so an empty argument is kept as an empty string, and anything after
        // the last NUL is ignored.
        for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return out;
    }

    // The order of these members matters: the constructor needs the world's temporary folder, and
    // the shell is given a pointer to the dialogs. Destruction runs in reverse, so the shell goes
    // before both.
    testing_host::BridgeWorld m_world;
    ScriptedDialogs m_dialogs;
    DesktopShell m_shell;
    std::map<std::string, std::optional<std::string>> m_savedEnv;
};

}  // namespace

TEST_F(DesktopShellTest, YesNoQuestionsAreDialogsAndYesAnswersY) {
    Requester requester;
    struct Case {
        DesktopDialogs::Answer pressed;
        const char* answer;
    };
    // A question that could not be shown counts as No, so nothing is confirmed without the player
    // pressing Yes.
    for (const auto& c : std::vector<Case>{{DesktopDialogs::Answer::First, "107:Y"},
                                           {DesktopDialogs::Answer::Second, "107:N"},
                                           {DesktopDialogs::Answer::NotShown, "107:N"}}) {
        m_dialogs.next = c.pressed;
        requester.answers.clear();
        ZKUtils::showMessageYesNo("Go home?", 107, &requester, zkCallbackFn(&Requester::onAnswer));
        // The answer is looked for after frames have run; tests should not count on it being there
        // when the request returns.
        m_world.host.frames(2);
        EXPECT_EQ(requester.answers, std::vector<std::string>{c.answer});
    }
    EXPECT_EQ(m_dialogs.shown.front(), "Frostbud / Go home? [Yes|No]");
}

TEST_F(DesktopShellTest, MessagesAndTwoButtonQuestions) {
    // Text before the bar becomes the title. Without a bar the title is "Frostbud", as the second
    // message shows.
    ZKUtils::showMessage("Success!|The picture that created has been added into your Photos Album!");
    ZKUtils::showMessage("Plain text");
    Requester requester;
    m_dialogs.next = DesktopDialogs::Answer::Second;
    // The text holds title, question, first button and second button, separated by bars. With tag
    // 5, pressing the second button arrives as "5:2".
    ZKUtils::callaction_void_callback(27, 5, "Album|Are you sure to delete?|Cancel|Delete", &requester,
                                      zkCallbackFn(&Requester::onAnswer));
    m_world.host.frames(2);
    EXPECT_EQ(m_dialogs.shown,
              (std::vector<std::string>{
                  "Success! / The picture that created has been added into your Photos Album!",
                  "Frostbud / Plain text", "Album / Are you sure to delete? [Cancel|Delete]"}));
    EXPECT_EQ(requester.answers, std::vector<std::string>{"5:2"});
}

TEST_F(DesktopShellTest, SocialUploadAndCameraAreNotAvailable) {
    ZKUtils::facebookUploadPhoto("/p.jpg", "cap", "730295146038817");
    Requester requester;
    // The request is answered although no camera opens, so the requester is not left waiting.
    ZKUtils::showARCamera(112, "/p.png", true, false, false, true, &requester,
                          zkCallbackFn(&Requester::onAnswer), false, nullptr);
    m_world.host.frames(2);
    EXPECT_EQ(requester.answers, std::vector<std::string>{"112:"});  // empty: cancelled
    ASSERT_EQ(m_dialogs.shown.size(), 2u);
    EXPECT_NE(m_dialogs.shown[0].find("not available"), std::string::npos);
    EXPECT_NE(m_dialogs.shown[1].find("camera view is not available"), std::string::npos);
}

TEST_F(DesktopShellTest, DeviceFactsAndQueries) {
    EXPECT_EQ(ZKUtils::getDeviceType(), "Linux");
    EXPECT_FALSE(ZKUtils::isLowPerformanceDevice());
    EXPECT_FALSE(ZKUtils::isNetworkAvailable());
    EXPECT_FALSE(ZKUtils::isAdsVisible());
    EXPECT_FALSE(ZKUtils::backPressed());
    EXPECT_FALSE(ZKUtils::isMoreGameEnabled());
    EXPECT_EQ(ZKUtils::getAdsSize('5'), Size(0, 0));
    EXPECT_EQ(ZKUtils::callaction_retstr(18, ""), FROSTBUD_VERSION);
}

TEST_F(DesktopShellTest, AlbumFoldersAreMadeInThePicturesFolder) {
    // Asking for the folder also creates it. With no XDG setting in place the pictures folder is
    // Pictures below HOME.
    std::string folder = ZKUtils::callaction_retstr(5, "Frostbud");
    EXPECT_EQ(folder, home() + "/Pictures/Frostbud");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The name has to be a single plain path component; names that are empty, climb upwards or
    // contain a slash give an empty result.
    for (const char* bad : {"", ".", "..", "../escape", "a/b"})
        EXPECT_EQ(ZKUtils::callaction_retstr(5, bad), "") << bad;
    EXPECT_FALSE(std::filesystem::exists(m_world.temp / "escape"));

    // The user's own pictures folder, from user-dirs.dirs or the environment.
    writeFile(home() + "/.config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
              "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // The settings file was written after the first lookup, so a cached folder would fail here.
    // "$HOME/Bilder" is expanded with the current HOME.
    EXPECT_EQ(ZKUtils::callaction_retstr(5, "HollyStudio"), home() + "/Bilder/HollyStudio");
    ::setenv("XDG_PICTURES_DIR", (m_world.temp / "pics").c_str(), 1);
    // The environment wins, although the settings file still names Bilder.
    EXPECT_EQ(shell::XdgFolders::pictures(), m_world.temp / "pics");
}

// The in-game album lists its folder through the shell: the names with the suffix, oldest first.
TEST_F(DesktopShellTest, FolderListingsAreSortedByName) {
    const std::string folder = m_world.temp / "listed";
    // A folder whose name carries the suffix must not be listed, so this one is missing from the
    // expected result.
    std::filesystem::create_directories(folder + "/20240101120003_2.png");
    for (const char* name :
         {"20240101120002_2.png", "20231231235959_2.png", "20240101120002_1.png", "20240101120010_2.png"})
        writeFile(folder + "/" + name, "x");
    // The argument is folder and suffix joined by a bar. The name ending in _1.png is dropped, and
    // each listed name is followed by a bar, the last one included. The names start with a
    // timestamp, so sorting them as text also sorts them by time.
    EXPECT_EQ(ZKUtils::callaction_retstr(28, (folder + "|_2.png").c_str()),
              "20231231235959_2.png|20240101120002_2.png|20240101120010_2.png|");
}

TEST_F(DesktopShellTest, TemporaryFolderIsPrivateAndEndsWithASlash) {
    std::string runtime = m_world.temp / "run";
    std::filesystem::create_directories(runtime);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(ZKUtils::callaction_retstr(40, ""), runtime + "/frostbud/");

    ::unsetenv("XDG_RUNTIME_DIR");
    std::string tmp = m_world.temp / "tmp";
    std::filesystem::create_directories(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    // TMPDIR may be shared between users, so the folder name carries the user id: id 1000 gives
    // frostbud-1000/.
    std::string expected = tmp + "/frostbud-" + std::to_string(::getuid()) + "/";
    EXPECT_EQ(ZKUtils::callaction_retstr(40, ""), expected);
    struct stat info {};
    ASSERT_EQ(::stat(expected.c_str(), &info), 0);
    // The mask removes the file type bits, leaving the permissions: full access for the owner,
    // none for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Someone else's link in the shared folder is not followed.
    std::filesystem::remove_all(expected);
    std::filesystem::create_directories(m_world.temp / "elsewhere");
    // The link leads to a real folder, so a check that follows links would accept it. The trailing
    // slash is cut because the link has to be created under the bare name.
    std::filesystem::create_directory_symlink(m_world.temp / "elsewhere",
                                              expected.substr(0, expected.size() - 1));
    EXPECT_EQ(ZKUtils::callaction_retstr(40, ""), "");
}

TEST_F(DesktopShellTest, EmailIsWrittenAsMimeWithThePhotoAttached) {
    std::string photo = m_world.temp / "Frostbud20240101120000.jpg";
    const char raw[] = "\xFF\xD8\xFF\xE0 pretend jpeg \x00\x01\x02 end";
    // The length is passed explicitly because the data contains a zero byte, where a plain C
    // string would end. Subtracting one leaves out the terminator of the literal.
    std::string jpeg(raw, sizeof raw - 1);
    writeFile(photo, jpeg);
    ZKUtils::sendEMail("kid@example.org", "My snowman ☃", "Look!\nIt has a hat | and a scarf.",
                       photo.c_str());

    // PATH holds no mail program in this test, so the message is looked for in the outbox.
    // XDG_DATA_HOME is unset, which puts it below .local/share in the home folder.
    std::string path = m_shell.getLastMailPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), home() + "/.local/share/frostbud/outbox");
    std::string mail = readFile(path);
    EXPECT_NE(mail.find("To: kid@example.org\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Subject: =?UTF-8?B?"), std::string::npos);
    EXPECT_NE(mail.find("MIME-Version: 1.0\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Content-Type: image/jpeg; name=\"Frostbud20240101120000.jpg\"\r\n"),
              std::string::npos);

    // Take the message apart again: text and photo come back byte for byte.
    size_t boundaryAt = mail.find("boundary=\"") + 10;
    std::string boundary = "--" + mail.substr(boundaryAt, mail.find('"', boundaryAt) - boundaryAt);
    std::vector<std::string> parts;
    // Collects what lies between neighbouring delimiters. The headers before the first one are
    // skipped, and the closing delimiter ends the last part without starting another.
    for (size_t at = mail.find(boundary); at != std::string::npos;) {
        size_t next = mail.find(boundary, at + boundary.size());
        if (next == std::string::npos) break;
        parts.push_back(mail.substr(at + boundary.size(), next - at - boundary.size()));
        at = next;
    }
    ASSERT_EQ(parts.size(), 2u);
    auto content = [](const std::string& part) {
        // The first blank line ends the headers of a part; the 4 skips its two line breaks.
        return decodeBase64(part.substr(part.find("\r\n\r\n") + 4));
    };
    // Mail lines end in CR LF, so the single newline of the body comes back as two characters.
    EXPECT_EQ(content(parts[0]), "Look!\r\nIt has a hat | and a scarf.");
    EXPECT_EQ(content(parts[1]), jpeg);
    // Measures each line without its line break, then steps over the two break characters.
    for (size_t at = 0, end; (end = mail.find("\r\n", at)) != std::string::npos; at = end + 2)
        EXPECT_LE(end - at, 78u);

    // A second mail in the same second gets a file of its own.
    ZKUtils::sendEMail("", "Again", "", photo.c_str());
    EXPECT_NE(m_shell.getLastMailPath(), path);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(DesktopShellTest, TheShortFeedbackFormAndAMissingAttachment) {
    // This request carries just an address and a subject, separated by a bar, with no attachment.
    ZKUtils::callaction_void(2, "support@example.org|Feedback about Frostbud!(Android) V0.1.0");
    std::string mail = readFile(m_shell.getLastMailPath());
    EXPECT_NE(mail.find("To: support@example.org\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Subject: Feedback about Frostbud!(Android) V0.1.0\r\n"), std::string::npos);
    EXPECT_EQ(mail.find("Content-Disposition: attachment"), std::string::npos);

    ZKUtils::sendEMail("", "S", "B", (m_world.temp / "gone.jpg").c_str());
    mail = readFile(m_shell.getLastMailPath());
    EXPECT_EQ(mail.find("Content-Disposition: attachment"), std::string::npos);
    // The count of one belongs to the missing photo; the feedback form before it must not log this
    // message.
    EXPECT_EQ(m_world.host.countLog("cannot be read; the mail goes without it"), 1u);
}

TEST_F(DesktopShellTest, HeaderTextsCannotAddHeaders) {
    // CR and LF each become a space, which is why two spaces stand before "Bcc:" in the expected
    // line. The text survives, but inside the To header and not as a header of its own.
    ZKUtils::sendEMail("a@b\r\nBcc: everyone@example.org", "Hi\r\nBcc: x@y", "", "");
    std::string mail = readFile(m_shell.getLastMailPath());
    EXPECT_EQ(mail.find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(mail.find("To: a@b  Bcc: everyone@example.org\r\n"), std::string::npos);
}

TEST_F(DesktopShellTest, TheMailProgramGetsEachTextAsOneArgument) {
    std::string log = fakeProgram("xdg-email");
    std::string photo = m_world.temp / "p.jpg";
    writeFile(photo, "jpeg");
    // Were this text run through a shell, the touch command in it would create the file that is
    // checked for below.
    std::string nasty = "$(touch " + (m_world.temp / "pwned") + "); `id` 'quote' \"dq\" ; && * > x";
    ZKUtils::sendEMail("kid@example.org", nasty.c_str(), "line one\nline two", photo.c_str());
    std::vector<std::string> args = argumentsIn(log);
    EXPECT_EQ(args, (std::vector<std::string>{m_world.temp / "bin/xdg-email", "--utf8", "--subject", nasty,
                                              "--body", "line one\nline two", "--attach", photo,
                                              "kid@example.org"}));
    EXPECT_FALSE(std::filesystem::exists(m_world.temp / "pwned"));

    // An address that would read as an option is left out.
    std::filesystem::remove(log);
    ZKUtils::sendEMail("--attach=/etc/passwd", "S", "B", "");
    // The old log was removed before the call, as waiting for the file would otherwise end at once
    // with the previous arguments. Six remain: the program, --utf8, --subject with its text and
    // --body with its text.
    args = argumentsIn(log);
    EXPECT_EQ(args.size(), 6u);
}

TEST_F(DesktopShellTest, LinksOpenInTheBrowserOnlyWhenTheyAreWebLinks) {
    std::string log = fakeProgram("xdg-open");
    // The refused links come first, so if one of them started the program, its arguments could
    // show up in the log that is read at the end.
    ZKUtils::openURL("file:///etc/passwd");
    ZKUtils::openURL("--help");
    EXPECT_EQ(m_world.host.countLog("only web and mail links are opened"), 2u);
    ZKUtils::openURL("https://example.org/snow?x=1&y=2");
    EXPECT_EQ(argumentsIn(log),
              (std::vector<std::string>{m_world.temp / "bin/xdg-open", "https://example.org/snow?x=1&y=2"}));
}

TEST_F(DesktopShellTest, AdsAnalyticsAndRatingDoNothingAndLogNoKeys) {
    ZKUtils::start();
    ZKUtils::showAds("7d3f0b9e61c28af", '5', -2, -1, 0, 0, ZKAlignmentCenter, Vec2());
    ZKUtils::updateMoreGameData("", true, "H8KQ3NRVPZ5JCL");
    ZKUtils::prepareAdsFullScreen("7d3f0b9e61c28af");
    ZKUtils::showChartboost(1, true, false, 1);
    ZKUtils::checkRatingOnStartup(nullptr, "m", "https://store", false);
    ZKUtils::umengEvent1("age", "5");
    // Goes through the whole log, so it does not matter which of the calls above wrote a line.
    for (const auto& line : m_world.host.logLines()) {
        EXPECT_EQ(line.text.find("7d3f0b9e61c28af"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("H8KQ3NRVPZ5JCL"), std::string::npos) << line.text;
    }
    EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST(MailMessageText, HeaderTexts) {
    EXPECT_EQ(shell::MailMessage::headerText("Plain subject"), "Plain subject");
    std::string encoded = shell::MailMessage::headerText("Schneemann ☃");
    EXPECT_EQ(encoded, "=?UTF-8?B?U2NobmVlbWFubiDimIM=?=");
    // Long texts fold into several encoded words, none cutting a character in two.
    std::string longText;
    // Each snowman takes three bytes in UTF-8, so 40 make 120 bytes or 160 Base64 characters, well
    // over the 75 that one encoded word may have.
    for (int i = 0; i < 40; ++i) longText += "☃";
    std::string folded = shell::MailMessage::headerText(longText);
    EXPECT_NE(folded.find("\r\n =?UTF-8?B?"), std::string::npos);
    std::string back;
    // Decodes each word on its own and joins the results. The prefix "=?UTF-8?B?" is 10 characters
    // long, and the search resumes at the end mark of the word just read.
    for (size_t at = 0; (at = folded.find("=?UTF-8?B?", at)) != std::string::npos;) {
        size_t end = folded.find("?=", at + 10);
        back += decodeBase64(folded.substr(at + 10, end - at - 10));
        at = end;
    }
    EXPECT_EQ(back, longText);
    // The extension is matched without regard to case; a name without one gets the general binary
    // type.
    EXPECT_EQ(shell::MailMessage::contentTypeFor("a.PNG"), "image/png");
    EXPECT_EQ(shell::MailMessage::contentTypeFor("a.jpeg"), "image/jpeg");
    EXPECT_EQ(shell::MailMessage::contentTypeFor("a"), "application/octet-stream");
}

TEST(ProcessLauncherTest, FindsOnlyExecutablesInPath) {
    EXPECT_EQ(shell::ProcessLauncher::find("sh").empty(), false);
    EXPECT_EQ(shell::ProcessLauncher::find("/bin/sh"), "");  // names only
    EXPECT_EQ(shell::ProcessLauncher::find("no-such-program-frostbud"), "");
    // A program that cannot be found and an empty argument list are both reported by the return
    // value.
    EXPECT_FALSE(shell::ProcessLauncher::start({"no-such-program-frostbud"}));
    EXPECT_FALSE(shell::ProcessLauncher::start({}));
}

TEST(ProcessLauncherTest, TheProgramStartsWithNoSignalBlocked) {
    // The game blocks its quit signals for the thread that waits for them.
    testing_host::TempFolder temp;
    const std::string mask = temp / "mask";
    sigset_t quit, before;
    sigemptyset(&quit);
    sigaddset(&quit, SIGTERM);
    sigaddset(&quit, SIGINT);
    // A new process inherits the signal mask of the thread that starts it, and the mask survives
    // exec, so the launcher has to clear it for the child.
    pthread_sigmask(SIG_BLOCK, &quit, &before);
    // cp reads its own status (a shell would clear the mask itself).
    const bool started = shell::ProcessLauncher::start({"cp", "/proc/self/status", mask + ".part"});
    // Restored before the assertion, because a failed ASSERT leaves the function and would keep
    // both signals blocked for later tests.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(started);
    // The copy is whole once cp has ended, and then no process has the file open.
    std::string status;
    // Tries up to 200 times with 50 ms between, about ten seconds. The awaited line comes after
    // SigBlk in the status file, so finding it means the mask has been copied too. The leading
    // newline keeps the nonvoluntary line from matching.
    for (int i = 0; i < 200 && status.find("\nvoluntary_ctxt_switches") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        status = readFile(mask + ".part");
    }
    // The mask is printed as hexadecimal bits, with signal n at bit n - 1. Had SIGINT (2) and
    // SIGTERM (15) stayed blocked, it would end in 4002.
    EXPECT_NE(status.find("\nSigBlk:\t0000000000000000\n"), std::string::npos) << status;
}
