/*
 * Sends requests through the static ZKUtils bridge to a recording shell and checks both ends: what
 * the caller receives and what the shell noted. Each test builds its own BridgeWorld, so scripts
 * and counts start afresh. Requests with a callback are answered through a target and method, and
 * the tests run host frames before looking for the answer; callaction_retstr hands its string
 * straight back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/BridgeWorld.h"

using namespace engine;
using shell::RecordingShell;

namespace {
class Requester : public Ref {
public:
    // The requester is declared after the world and so dies first; the bridge must let go of it
    // while both still exist.
    ~Requester() override { ZKUtils::clearCallbackTarget(this); }
    void onAnswer(int tag, const char* value) { answers.push_back(std::to_string(tag) + ":" + value); }
    std::vector<std::string> answers;
};
}  // namespace

TEST(RecordingShell, AnswersQuestionsByDefaultAndByScript) {
    testing_host::BridgeWorld world;
    Requester requester;
    ZKUtils::showMessageYesNo("Go home?", 107, &requester, zkCallbackFn(&Requester::onAnswer));
    world.host.frames(2);
    ZKUtils::callaction_void_callback(27, 9, "T|M|A|B", &requester, zkCallbackFn(&Requester::onAnswer));
    world.host.frames(2);
    // Yes/no questions travel as callback 3, so this changes the answer to 106 but not to 107,
    // which already had its default Y.
    world.shell.setCallbackAnswer(3, "N");
    ZKUtils::showMessageYesNo("Reset?", 106, &requester, zkCallbackFn(&Requester::onAnswer));
    world.host.frames(2);
    ZKUtils::showMessage("Hello");  // no answer to a message
    world.host.frames(2);
    EXPECT_EQ(requester.answers, (std::vector<std::string>{"107:Y", "9:2", "106:N"}));
    EXPECT_EQ(world.shell.transcript(),
              "callback 3 tag 107 Go home?\ncallback 27 tag 9 T|M|A|B\ncallback 3 tag 106 Reset?\n"
              "callback 7 tag -1 Hello\n");
}

TEST(RecordingShell, WaitingAnswersGoWhenTheTestSays) {
    testing_host::BridgeWorld world;
    world.shell.setAutoAnswer(false);
    Requester requester;
    ZKUtils::showMessageYesNo("?", 1, &requester, zkCallbackFn(&Requester::onAnswer));
    // One frame more than the automatic answers are given above, to show that this one is held
    // back.
    world.host.frames(3);
    EXPECT_TRUE(requester.answers.empty());
    EXPECT_EQ(world.shell.waitingAnswerCount(), 1u);
    EXPECT_TRUE(world.shell.answerNext());
    EXPECT_FALSE(world.shell.answerNext());
    world.host.frames(2);
    EXPECT_EQ(requester.answers, std::vector<std::string>{"1:Y"});
}

TEST(RecordingShell, FoldersLiveUnderTheOutputFolder) {
    testing_host::BridgeWorld world;
    const std::string out = world.shell.getOutputFolder();
    EXPECT_EQ(out, world.temp / "shell");
    std::string album = ZKUtils::callaction_retstr(5, "Frostbud");
    EXPECT_EQ(album, out + "/album/Frostbud");
    EXPECT_TRUE(std::filesystem::is_directory(album));
    // A name that climbs out of the album folder yields an empty string, not a path.
    EXPECT_EQ(ZKUtils::callaction_retstr(5, "../x"), "");
    std::string temp = ZKUtils::callaction_retstr(40, "");
    EXPECT_EQ(temp, out + "/tmp/");
    EXPECT_TRUE(std::filesystem::is_directory(temp));

    // Written out of time order, so the sorted listing cannot come from creation order; the _1
    // picture and the text file must be filtered out by the suffix.
    for (const char* name :
         {"20240101120009_2.png", "20240101120000_2.png", "20240101120000_1.png", "notes.txt"})
        std::ofstream(album + "/" + name) << "x";
    std::string listed = ZKUtils::callaction_retstr(28, (album + "|_2.png").c_str());
    EXPECT_EQ(listed, "20240101120000_2.png|20240101120009_2.png|");  // oldest first
}

TEST(RecordingShell, ScriptedQueriesAndAnUnreachableShell) {
    testing_host::BridgeWorld world;
    EXPECT_EQ(ZKUtils::getDeviceType(), "Linux");
    // The script receives the type as text, so '5' arrives as "5", and the returned "{320,50}"
    // becomes Size(320, 50).
    world.shell.setAnswer(102, [](const std::string& type) { return type == "5" ? "{320,50}" : "{0,0}"; });
    EXPECT_EQ(ZKUtils::getAdsSize('5'), Size(320, 50));
    EXPECT_EQ(ZKUtils::getAdsSize('1'), Size(0, 0));
    EXPECT_EQ(world.shell.count(102), 2u);
    EXPECT_EQ(world.shell.lastArgument(102), "1");

    world.shell.setUnreachable(true);
    ZKUtils::hideAds();
    EXPECT_EQ(world.shell.count(13), 0u);
    EXPECT_EQ(ZKUtils::callaction_retstr(18, ""), "");
}
