/*
 * Checks the traffic between ZKUtils and the platform shell in both directions, with a recording
 * shell in place of the real one. Outgoing calls become an action code, a tag and one argument
 * text, which the tests read back from the recorder. Answers come in through cppcallback, which
 * may run on another thread; they wait in a single pending place and reach the one remembered
 * requester on a later frame. Sound events and notifications use the same entrance but are handled
 * without touching that requester. Much of the state is static, so tests that play a new session
 * call resetState, and banner requests need start first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "framework/utils/ZKSettings.h"
#include "framework/utils/ZKUtilsTimer.h"
#include "tests/support/BridgeWorld.h"
#include "tests/support/Requester.h"

using namespace engine;
using shell::RecordingShell;
using testing_host::BridgeWorld;
using testing_host::Requester;

namespace {

// The receiver used by most tests; it records the tag, the value and the thread of each answer.
ZKCallbackFn onAnswer() { return zkCallbackFn(&Requester::onAnswer); }

class ZKUtilsBridgeTest : public ::testing::Test {
protected:
    // With automatic answers off, a request stays open until the test answers it, so the moment of
    // the answer is under the test's control.
    ZKUtilsBridgeTest() { m_world.shell.setAutoAnswer(false); }

    RecordingShell& shell() { return m_world.shell; }
    testing_host::TestHost& host() { return m_world.host; }

    BridgeWorld m_world;
};

}  // namespace

// Pins the exact text the shell has to parse. Null strings become empty fields, so an e-mail with
// just the subject S gives "|S||"; booleans become 1 or 0, and floats get six decimals, as in
// 2.500000. The separator is a bar for some actions and a comma for others, and the field order
// can differ from the parameter order: the banner id follows the four numbers.
TEST_F(ZKUtilsBridgeTest, RequestsCarryTheirCodesAndArgumentTexts) {
    ZKUtils::start();
    Requester requester;
    struct Case {
        // A std::function, because some of the calls capture the requester.
        std::function<void()> send;
        RecordingShell::Kind kind;
        int code;
        // Stays -1 where the call passes no tag, even for a plain message, which is still of the
        // callback kind.
        int tag;
        const char* argument;
    };
    using K = RecordingShell::Kind;
    // The event calls stop at the first null, so ("e", "a", null, "b") sends "e,a". Alignments are
    // passed in but do not appear in the texts.
    std::vector<Case> cases{
        {[] { ZKUtils::openURL("https://example.org/a?b=c"); }, K::Void, 1, -1, "https://example.org/a?b=c"},
        {[] { ZKUtils::sendEMail("kid@home", "Look", "My snowman", "/tmp/s.jpg"); }, K::Void, 2, -1,
         "kid@home|Look|My snowman|/tmp/s.jpg"},
        {[] { ZKUtils::sendEMail(nullptr, "S", nullptr, nullptr); }, K::Void, 2, -1, "|S||"},
        {[] { ZKUtils::facebookUploadPhoto("/p.jpg", "cap", settings::SOCIAL_APP_ID); }, K::Void, 8, -1,
         "730295146038817|/p.jpg|cap"},
        {[] { ZKUtils::facebookUploadPhoto("/p.jpg", nullptr, nullptr); }, K::Void, 8, -1, "|/p.jpg|"},
        {[] { ZKUtils::showAds("7d3f0b9e61c28af", '5', -2, -1, 0, 0, ZKAlignmentCenter, Vec2()); }, K::Void,
         12, -1, "5,-2,-1,0,0,7d3f0b9e61c28af,0,0"},
        {[] { ZKUtils::hideAds(); }, K::Void, 13, -1, ""},
        {[] { ZKUtils::showMoreGameButton(10, -1, 100, 50, "a", "b", ZKAlignmentCenter, 'T'); }, K::Void, 19,
         -1, "10,-1,100,50,T,a,b"},
        {[] { ZKUtils::hideMoreGameButton(); }, K::Void, 20, -1, ""},
        {[] { ZKUtils::updateMoreGameData("", true, settings::MORE_GAMES_SERVICE_KEY); }, K::Void, 21, -1,
         ",1,H8KQ3NRVPZ5JCL"},
        {[] { ZKUtils::checkRatingOnStartup(nullptr, "Rate us", "store", false); }, K::Void, 22, -1,
         ",Rate us,store,0"},
        {[] { ZKUtils::promptForRating("a", "m", "l", true); }, K::Void, 23, -1, "a,m,l,1"},
        {[] { ZKUtils::setMoreGameFolder("/games"); }, K::Void, 24, -1, "/games"},
        {[] { ZKUtils::showMoreGameDialog("key", "link"); }, K::Void, 25, -1, "key,link"},
        {[] { ZKUtils::showAwardDialog("a", "b"); }, K::Void, 29, -1, "a|b"},
        {[] { ZKUtils::showChartboost(1, false, false, ZKChartboostLocationResume); }, K::Void, 31, -1, "2"},
        {[] { ZKUtils::prepareAdsFullScreen(settings::AD_NETWORK_APP_ID); }, K::Void, 41, -1,
         "7d3f0b9e61c28af"},
        {[] { ZKUtils::showAdsFullScreen(); }, K::Void, 42, -1, ""},
        {[] { ZKUtils::umengEvent("parentControl", "show", static_cast<const char*>(nullptr)); }, K::Void, 43,
         -1, "parentControl,show"},
        {[] { ZKUtils::umengEvent("e", "a", static_cast<const char*>(nullptr), "b"); }, K::Void, 43, -1,
         "e,a"},
        {[] { ZKUtils::umengEvent0("gender,girl"); }, K::Void, 43, -1, "gender,girl"},
        {[] { ZKUtils::umengEvent1("age", "5"); }, K::Void, 43, -1, "age,5"},
        {[] { ZKUtils::talkingStopRecord(); }, K::Void, 46, -1, ""},
        {[] { ZKUtils::talkingStopPlaying(true); }, K::Void, 48, -1, "1"},
        {[] { ZKUtils::clearAllLocalNotifications(); }, K::Void, 49, -1, ""},
        {[] { ZKUtils::addLocalNotification("Come back!", 2.5f, true, nullptr); }, K::Void, 50, -1,
         "Come back!|2.500000|1|"},
        {[] { ZKUtils::showForParentDialog("a", "b"); }, K::Void, 63, -1, "a|b"},
        {[&] { ZKUtils::showMessageYesNo("Go home?", 107, &requester, onAnswer()); }, K::Callback, 3, 107,
         "Go home?"},
        {[] { ZKUtils::showMessage("Success!|Saved"); }, K::Callback, 7, -1, "Success!|Saved"},
        {[&] {
             // The two null arguments at the end of the camera call differ in effect: one is just
             // the last field, empty after its bar. The tag 112 travels beside the text, not in
             // it.
             ZKUtils::showARCamera(112, "/p.png", true, false, false, true, &requester, onAnswer(), false,
                                   nullptr);
         },
         K::Callback, 30, 112, "/p.png|1|0|0|1|0|"},
        {[&] { ZKUtils::talkingStartRecord(1, 2.5f, 3, true, 4, 9, &requester, onAnswer()); }, K::Callback,
         45, 9, "1.000000,2.500000,3.000000,1,4.000000"},
        {[&] { ZKUtils::talkingStartPlayLast(1.5f, 4, &requester, onAnswer()); }, K::Callback, 47, 4,
         "1.500000"},
        {[] { ZKUtils::backPressed(); }, K::RetString, 32, -1, ""},
        {[] { ZKUtils::getDeviceType(); }, K::RetString, 33, -1, ""},
        {[] { ZKUtils::isAdsVisible(); }, K::RetString, 36, -1, ""},
        {[] { ZKUtils::isAdsReallyVisible(); }, K::RetString, 57, -1, ""},
        {[] { ZKUtils::isNetworkAvailable(); }, K::RetString, 64, -1, ""},
        {[] { ZKUtils::getPlatformStoreName(); }, K::RetString, 78, -1, ""},
        {[] { ZKUtils::isMoreGameEnabled(); }, K::RetString, 79, -1, ""},
        {[] { ZKUtils::getAdsSize('5'); }, K::RetString, 102, -1, "5"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Emptied for each case, so the count of one below also catches a call that sends twice.
        shell().clear();
        c.send();
        std::vector<RecordingShell::Request> sent = shell().requests();
        // Fatal on failure, since the checks after it read the first element.
        ASSERT_EQ(sent.size(), 1u) << "case " << i;
        EXPECT_EQ(sent[0].kind, c.kind) << "case " << i;
        EXPECT_EQ(sent[0].code, c.code) << "case " << i;
        EXPECT_EQ(sent[0].tag, c.tag) << "case " << i;
        EXPECT_EQ(sent[0].argument, c.argument) << "case " << i;
    }
}

// Builds its own world at 1536 × 2048, where one design point is two device pixels. The negative
// values in these calls are special positions or sizes and must pass through unscaled.
TEST(ZKUtilsBridgeFrame, BannerPositionsAndSizesBecomeDevicePixels) {
    BridgeWorld world(Size(1536, 2048));  // twice the design size, nothing cut
    ZKUtils::start();
    // Position and size double to 20, 40, 600 and 100. The offset loses its fraction before it is
    // scaled: 3.7 becomes 3 and then 6, 4.2 becomes 4 and then 8.
    ZKUtils::showAds("id", '1', 10, 20, 300, 50, ZKAlignmentCenter, Vec2(3.7f, 4.2f));
    // The height is scaled before it is cut to a whole number, so 0.5 gives 1; cutting first would
    // give 0.
    ZKUtils::showAds("id", '1', -2, 0, -1, 0.5f, ZKAlignmentCenter, Vec2());
    ZKUtils::showMoreGameButton(-3, 5, 0, 10, "", "", ZKAlignmentCenter, 'x');
    std::vector<RecordingShell::Request> sent = world.shell.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].argument, "1,20,40,600,100,id,6,8");
    EXPECT_EQ(sent[1].argument, "1,-2,0,-1,1,id,0,0");
    EXPECT_EQ(sent[2].argument, "-3,10,0,20,x,,");
}

// Void and callback requests leave one log line each, while a query that returns a string leaves
// none.
TEST_F(ZKUtilsBridgeTest, OnlyFireAndForgetRequestsAreLogged) {
    Requester requester;
    ZKUtils::callaction_void(14, "");
    ZKUtils::callaction_void_callback(3, 1, "?", &requester, onAnswer());
    ZKUtils::callaction_retstr(33, "");
    EXPECT_EQ(host().countLog("callaction_void: actiontype 14", "ZKUtils"), 1u);
    EXPECT_EQ(host().countLog("callaction_void_callback: actiontype 3", "ZKUtils"), 1u);
    // The empty text matches any line under this tag, so a total of 2 proves that the query added
    // nothing.
    EXPECT_EQ(host().countLog("", "ZKUtils"), 2u);
}

// These two requests depend on start having run. Without it they log the reminder once, end the
// director and send nothing.
TEST_F(ZKUtilsBridgeTest, BannerAndMoreGamesBeforeStartEndTheApplication) {
    for (auto request : std::vector<std::function<void()>>{
             [] { ZKUtils::showAds("id", '5', 0, 0, 0, 0, ZKAlignmentCenter, Vec2()); },
             [] { ZKUtils::updateMoreGameData("", true, "k"); }}) {
        // The previous round ended the director, and the check below would pass by itself if that
        // state were kept.
        host().director().reset();
        host().clearLog();
        request();
        host().frame();
        EXPECT_TRUE(host().director().isEnded());
        EXPECT_EQ(host().countLog("please call ZKUtils::start(xxx, xxx)."), 1u);
        EXPECT_TRUE(shell().requests().empty());
    }
    host().director().reset();
    // The same banner request after start goes out once and the director keeps running.
    ZKUtils::start();
    ZKUtils::showAds("id", '5', 0, 0, 0, 0, ZKAlignmentCenter, Vec2());
    host().frame();
    EXPECT_FALSE(host().director().isEnded());
    EXPECT_EQ(shell().count(12), 1u);
}

// The block covers the paced, the forced and the banner calls, and also a raw request with code
// 31, so it cannot be passed by going around the wrappers. A blocked request is not logged either.
TEST_F(ZKUtilsBridgeTest, NothingOfTheInterstitialGoesOutWhileAdsAreDisabled) {
    ZKUtils::start();
    ZKUtils::setAdsDisabled(true);
    EXPECT_TRUE(ZKUtils::isAdsRemoved());
    ZKUtils::showChartboost(1, true, true, 1);
    ZKUtils::showChartboost(1, true, false, 1);
    ZKUtils::callaction_void(31, "");
    ZKUtils::prepareAdsFullScreen("id");
    ZKUtils::showAdsFullScreen();
    ZKUtils::showAds("id", '5', 0, 0, 0, 0, ZKAlignmentCenter, Vec2());
    EXPECT_TRUE(shell().requests().empty());
    EXPECT_EQ(host().countLog("actiontype 31"), 0u);
    ZKUtils::hideAds();  // other requests still go
    EXPECT_EQ(shell().count(13), 1u);
    // The opposite direction: here the shell asks the game. Code 39 reports the disabled flag as
    // "1" or "0", and code 40 gets an empty text.
    EXPECT_EQ(ZKUtils::javaActionRetString(39), "1");
    ZKUtils::setAdsDisabled(false);
    EXPECT_EQ(ZKUtils::javaActionRetString(39), "0");
    EXPECT_EQ(ZKUtils::javaActionRetString(40), "");
}

// With an interval of 3 the calls are counted and the one that reaches the interval sends and
// starts the count again: 1, 2, send, 1, 2, send.
TEST_F(ZKUtilsBridgeTest, InterstitialPacingCountsCalls) {
    std::vector<int> sentOn;
    for (int call = 1; call <= 6; ++call) {
        // Comparing the count before and after shows which call sent, not just how many did.
        size_t before = shell().count(31);
        ZKUtils::showChartboost(3, false, false, 1);
        if (shell().count(31) > before) sentOn.push_back(call);
    }
    // The third call sends; after the fifth the counter stands at 2, so the sixth sends again.
    EXPECT_EQ(sentOn, (std::vector<int>{3, 6}));

    // Forgets the recorded requests only, so the counts below start from zero.
    shell().clear();
    for (int i = 0; i < 5; ++i) ZKUtils::showChartboost(0, false, false, 1);
    EXPECT_EQ(shell().count(31), 0u);  // interval 0: only forced calls send
    // A forced call sends whatever the interval is.
    ZKUtils::showChartboost(0, true, false, 1);
    ZKUtils::showChartboostOnAppResume(false, true, 0);
    ZKUtils::showChartboostOnAppStartup(true, true, true, 1);  // skipped
    ZKUtils::showChartboostOnAppStartup(false, true, false, 1);
    std::vector<RecordingShell::Request> sent = shell().requestsWithCode(31);
    // The forced call, the resume and the second startup call; the resume sends location 2, the
    // others 1.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].argument, "1");
    EXPECT_EQ(sent[1].argument, "2");
    EXPECT_EQ(sent[2].argument, "1");
}

// The very first play after installation shows nothing but is written to the store. After that one
// play in a session may show, and calls that follow too closely are refused by a time gate.
TEST_F(ZKUtilsBridgeTest, PlayButtonShowsAtMostTheFirstPlayOfALaterSession) {
    auto play = [&] {
        ZKUtils::showChartboostOnPlayButton(false, true, false, 1);
        // Moves the clock on after each play, so that a missing request in this part is never due
        // to the gate.
        host().clock().advance(3.5);  // past the play gate
    };
    play();  // the very first play after installation
    EXPECT_EQ(shell().count(31), 0u);
    // The default is true, so reading false means the key was really written.
    EXPECT_FALSE(m_world.store().getBoolForKey("isFirstPlay", true));
    play();  // same session: the flag is still set, so this one shows
    EXPECT_EQ(shell().count(31), 1u);
    play();
    EXPECT_EQ(shell().count(31), 1u);

    // Clears the state of the session but not the store, so the next play is the first of a
    // session without being the first ever.
    ZKUtils::resetState();  // a new session
    ZKUtils::showChartboostOnPlayButton(false, true, false, 1);
    ZKUtils::showChartboostOnPlayButton(false, true, false, 1);  // refused by the gate
    // One from the first session and one from this one. The clock did not move between the last
    // two calls, so the second of them fell to the gate.
    EXPECT_EQ(shell().count(31), 2u);
}

// Start writes the key for the next session at once, yet the answer for the running session stays
// true. Code may therefore ask at any time during the first session and get the same reply.
TEST_F(ZKUtilsBridgeTest, FirstRunKeysAdvanceOnceASession) {
    EXPECT_TRUE(ZKUtils::isFirstRunAfterInstall());
    ZKUtils::start();
    EXPECT_TRUE(ZKUtils::isStarted());
    EXPECT_TRUE(ZKUtils::isFirstRunAfterInstall());  // the whole first session
    EXPECT_FALSE(m_world.store().getBoolForKey("_firstRun2", true));

    // Dropping the instance forces a fresh read from storage, so this also fails if start did not
    // flush the key.
    UserDefaults::destroyInstance();  // the next process reads what was flushed
    ZKUtils::resetState();
    ZKUtils::start();
    EXPECT_FALSE(ZKUtils::isFirstRunAfterInstall());
}

// The queries do not share one rule for yes. Visibility and network want exactly "Y"; the
// more-games query takes anything here but exactly "0", so even "" and "00" count as yes; the back
// query accepts "10" as well as "1" and refuses "" and "0".
TEST_F(ZKUtilsBridgeTest, QueryAnswersAreJudgedAsTheirTableSays) {
    struct Case {
        int code;
        const char* answer;
        std::function<bool()> ask;
        bool expected;
    };
    std::vector<Case> cases{
        {32, "1", ZKUtils::backPressed, true},        {32, "10", ZKUtils::backPressed, true},
        {32, "", ZKUtils::backPressed, false},        {32, "0", ZKUtils::backPressed, false},
        {36, "Y", ZKUtils::isAdsVisible, true},       {36, "Yes", ZKUtils::isAdsVisible, false},
        {57, "Y", ZKUtils::isAdsReallyVisible, true}, {57, "y", ZKUtils::isAdsReallyVisible, false},
        {64, "Y", ZKUtils::isNetworkAvailable, true}, {64, "", ZKUtils::isNetworkAvailable, false},
        {79, "0", ZKUtils::isMoreGameEnabled, false}, {79, "", ZKUtils::isMoreGameEnabled, true},
        {79, "00", ZKUtils::isMoreGameEnabled, true},
    };
    for (const Case& c : cases) {
        shell().setAnswer(c.code, c.answer);
        EXPECT_EQ(c.ask(), c.expected) << c.code << " answered \"" << c.answer << "\"";
    }
}

// The four device checks are derived from one type text, which is fetched once and then kept.
TEST_F(ZKUtilsBridgeTest, DeviceFactsAreAskedOnceAndCached) {
    struct Case {
        const char* type;
        // The two low-performance answers are independent: "iPad1" is low by the iOS check alone,
        // "Android Pixel 7" by the general one alone.
        bool iPhone5, small, low, iosLow;
    };
    for (const auto& c : std::vector<Case>{{"iPhone5", true, true, false, false},
                                           {"iPhone", false, true, true, true},
                                           {"iPad1", false, false, false, true},
                                           {"Android Pixel 7", false, false, true, false},
                                           {"Linux", false, false, false, false}}) {
        // Without this the type cached in the round before would answer for the new one.
        ZKUtils::resetState();
        shell().clear();
        shell().setAnswer(33, c.type);
        EXPECT_EQ(ZKUtils::isIPhone5(), c.iPhone5) << c.type;
        EXPECT_EQ(ZKUtils::isSmallScreen(), c.small) << c.type;
        EXPECT_EQ(ZKUtils::isLowPerformanceDevice(), c.low) << c.type;
        EXPECT_EQ(ZKUtils::isIosLowPerformanceDevice(), c.iosLow) << c.type;
        // Four different questions, one request to the shell.
        EXPECT_EQ(shell().count(33), 1u) << c.type;
        // A changed answer must not get through while the cache is filled.
        shell().setAnswer(33, "changed");
        EXPECT_EQ(ZKUtils::getDeviceType(), c.type);
    }
    EXPECT_TRUE(ZKUtils::isIosRetina());
    EXPECT_EQ(ZKUtils::getDeviceOSVersion(), 0);

    // Empty answers are not cached, so a shell that is not ready yet can still give the type
    // later.
    ZKUtils::resetState();
    shell().clear();
    shell().setAnswer(33, "");
    ZKUtils::getDeviceType();
    ZKUtils::getDeviceType();
    EXPECT_EQ(shell().count(33), 2u);  // an empty answer is asked again

    // The store name follows the same rule: "" is not kept, "play" is, and "other" is never
    // fetched, which makes two requests for three calls.
    shell().setAnswer(78, "");
    ZKUtils::getPlatformStoreName();
    shell().setAnswer(78, "play");
    EXPECT_EQ(ZKUtils::getPlatformStoreName(), "play");
    shell().setAnswer(78, "other");
    EXPECT_EQ(ZKUtils::getPlatformStoreName(), "play");
    EXPECT_EQ(shell().count(78), 2u);
}

// The shell reports pixels as "{width,height}", and at two pixels a point the result is half of
// each. Fractions are dropped first: 641.9 becomes 641 and then 320.5. Text that does not parse
// gives a size of zero.
TEST(ZKUtilsBridgeFrame, AdsSizeIsReadInDevicePixels) {
    BridgeWorld world(Size(1536, 2048));
    struct Case {
        const char* answer;
        Size size;
    };
    for (const auto& c : std::vector<Case>{{"{640,100}", {320, 50}},
                                           {"{641.9,101.9}", {320.5f, 50.5f}},
                                           {"", {0, 0}},
                                           {"{,}", {0, 0}},
                                           {"640", {0, 0}},
                                           {"{nan,1e40}", {0, 2147483647 / 2.0f}}}) {
        // In the last row nan counts as 0, and 1e40 is held at the largest int, 2147483647, before
        // halving; converting such values to int directly is undefined in C++.
        world.shell.setAnswer(102, c.answer);
        EXPECT_EQ(ZKUtils::getAdsSize('5'), c.size) << c.answer;
    }
}

// Covers both ways of getting no answer: a shell that is installed but cannot be reached, and no
// shell at all. Queries return an empty text in both.
TEST_F(ZKUtilsBridgeTest, AnUnreachableShellGivesEmptyAnswers) {
    shell().setUnreachable(true);
    EXPECT_EQ(ZKUtils::callaction_retstr(18, "x"), "");
    // An outage therefore reads as enabled here, unlike the queries that wait for "Y".
    EXPECT_TRUE(ZKUtils::isMoreGameEnabled());  // "" is not "0"
    // With no shell installed a request is dropped with a log line that names its action.
    shell().uninstall();
    ZKUtils::callaction_void(14, "");
    EXPECT_EQ(host().countLog("no shell installed: action 14 not sent"), 1u);
    EXPECT_EQ(ZKUtils::callaction_retstr(33, nullptr), "");
}

// ---- late answers and the pending slot

TEST_F(ZKUtilsBridgeTest, AnAnswerReachesItsRequesterOnALaterTickExactlyOnce) {
    // Delivery is put off so that a receiver is never called from inside the shell's own call. The
    // first frame takes the timer on, and the second one delivers.
    Requester requester;
    ZKUtils::showMessageYesNo("Go home?", 107, &requester, onAnswer());
    ASSERT_TRUE(shell().answerNext());
    EXPECT_TRUE(requester.answers.empty());  // never within the shell's call
    host().frame();                          // the scheduler takes the timer on
    EXPECT_TRUE(requester.answers.empty());
    host().frame();
    ASSERT_EQ(requester.answers.size(), 1u);
    EXPECT_EQ(requester.answers[0].tag, 107);
    EXPECT_EQ(requester.answers[0].value, "Y");
    // Further frames must not deliver the same answer again.
    host().frames(5);
    EXPECT_EQ(requester.answers.size(), 1u);
    EXPECT_FALSE(ZKUtilsTimer::getInstance()->isPending());

    // The slot stays: a later answer goes to the same requester again.
    ZKUtils::cppcallback(3, "N", 3);
    host().frames(2);
    ASSERT_EQ(requester.answers.size(), 2u);
    EXPECT_EQ(requester.answers[1].value, "N");
}

// There is one slot for the requester, and an answer is not matched to its question. The second
// question replaces the first requester, so the answer tagged 106 goes to the object that asked
// 107, and a receiver has to look at the tag.
TEST_F(ZKUtilsBridgeTest, TheLastRequesterReceivesWhicheverAnswerComes) {
    Requester first, second;
    ZKUtils::showMessageYesNo("Reset?", 106, &first, onAnswer());
    ZKUtils::showMessageYesNo("Go home?", 107, &second, onAnswer());
    ZKUtils::cppcallback(106, "Y", 3);  // the answer to the first question
    host().frames(2);
    EXPECT_TRUE(first.answers.empty());
    ASSERT_EQ(second.answers.size(), 1u);
    EXPECT_EQ(second.answers[0].tag, 106);
}

// There is also just one place for an undelivered answer: a second one overwrites the first, whose
// "Y" is lost without a call.
TEST_F(ZKUtilsBridgeTest, OnlyTheLatestOfTwoUndeliveredAnswersIsDelivered) {
    Requester requester;
    ZKUtils::showMessageYesNo("?", 1, &requester, onAnswer());
    ZKUtils::cppcallback(1, "Y", 3);
    ZKUtils::cppcallback(2, "N", 3);
    host().frames(3);
    ASSERT_EQ(requester.answers.size(), 1u);
    EXPECT_EQ(requester.answers[0].tag, 2);
    EXPECT_EQ(requester.answers[0].value, "N");
}

// A plain message has no requester, and sending it clears the slot, so a question still open at
// that moment will not be answered.
TEST_F(ZKUtilsBridgeTest, AMessageEmptiesTheSlot) {
    Requester requester;
    ZKUtils::showMessageYesNo("?", 1, &requester, onAnswer());
    ZKUtils::showMessage("Hello");
    EXPECT_EQ(ZKUtils::getCallbackTarget(), nullptr);
    ZKUtils::cppcallback(1, "Y", 3);
    host().frames(3);
    EXPECT_TRUE(requester.answers.empty());

    // A message that comes between an answer and its delivery drops the answer too.
    ZKUtils::showMessageYesNo("?", 1, &requester, onAnswer());
    ZKUtils::cppcallback(1, "Y", 3);
    ZKUtils::showMessage("Hello");
    host().frames(3);
    EXPECT_TRUE(requester.answers.empty());
}

// The slot does not own its requester, so it must be cleared when that object is destroyed. The
// test checks this at the points where a stale pointer could be used.
TEST_F(ZKUtilsBridgeTest, ARequesterThatGoesAwayIsNeverCalled) {
    // Gone before the answer, between the answer and its tick, by its last release or its scope;
    // the answer from this thread or from another one. Under the sanitizers a call into the freed
    // object shows here.
    enum class Goes { BeforeTheAnswer, BeforeTheTick };
    for (Goes goes : {Goes::BeforeTheAnswer, Goes::BeforeTheTick}) {
        for (bool otherThread : {false, true}) {
            SCOPED_TRACE(testing::Message() << "before the tick " << (goes == Goes::BeforeTheTick)
                                            << ", other thread " << otherThread);
            auto answer = [otherThread] {
                if (otherThread) {
                    // Joined at once, so the answer is already handed over when the test goes on,
                    // and no timing is involved.
                    std::thread([] { ZKUtils::cppcallback(107, "Y", 3); }).join();
                } else {
                    ZKUtils::cppcallback(107, "Y", 3);
                }
            };
            // Created with a single reference, so the one release below destroys it.
            auto* requester = new Requester();
            ZKUtils::showMessageYesNo("Go home?", 107, requester, onAnswer());
            if (goes == Goes::BeforeTheTick) {
                answer();
                host().frame();  // queued answers are taken in; the delivery is one tick later
                requester->release();
            } else {
                requester->release();
                answer();
            }
            // Holds right after the release, before a frame has run.
            EXPECT_EQ(ZKUtils::getCallbackTarget(), nullptr);
            host().frames(3);
            EXPECT_FALSE(ZKUtilsTimer::getInstance()->isPending());
            // A late second answer must find nobody either and must not leave the timer pending.
            ZKUtils::cppcallback(107, "Y", 3);
            host().frames(3);
            EXPECT_FALSE(ZKUtilsTimer::getInstance()->isPending());
        }
    }
    {
        // An object on the stack dies with its scope and never through a release, so the clearing
        // has to hang on destruction itself.
        Requester onStack;
        ZKUtils::showMessageYesNo("?", 1, &onStack, onAnswer());
    }
    ZKUtils::cppcallback(1, "Y", 3);
    host().frames(3);
    EXPECT_EQ(ZKUtils::getCallbackTarget(), nullptr);

    // Another object going away leaves the slot alone.
    Requester live;
    ZKUtils::showMessageYesNo("?", 1, &live, onAnswer());
    // Destroying a requester may clear the slot only if the slot points to that very object;
    // otherwise the live one would lose its answer.
    delete new Requester();
    ZKUtils::cppcallback(1, "Y", 3);
    host().frames(2);
    EXPECT_EQ(live.answers.size(), 1u);
}

// Sound events come in through the same function as answers, with tag 0 and an empty text. If they
// were stored like answers, they would replace the waiting 107 and "Y".
TEST_F(ZKUtilsBridgeTest, TheShellsSoundEventsLeaveAWaitingAnswerAlone) {
    Requester requester;
    ZKUtils::showMessageYesNo("Go home?", 107, &requester, onAnswer());
    ZKUtils::playBackgroundMusic("sound/background1.mp3");
    ZKUtils::cppcallback(107, "Y", 3);
    // The shell resumes and pauses sound in the same frame, before the answer's tick.
    for (int action : {54, 55, 76, 54}) ZKUtils::cppcallback(0, "", action);
    // The last of the four events is a pause, which is why the music ends up paused.
    host().frames(2);
    ASSERT_EQ(requester.answers.size(), 1u);
    EXPECT_EQ(requester.answers[0].tag, 107);
    EXPECT_EQ(requester.answers[0].value, "Y");
    EXPECT_EQ(m_world.audio.getMusicState(), RecordingAudioEngine::State::Paused);
}

// Codes 54, 55 and 76 pause, resume and restore the sound inside the call. The open question is
// there to show at the end that none of them was passed on as an answer.
TEST_F(ZKUtilsBridgeTest, SoundEventsAreHandledNatively) {
    Requester requester;
    ZKUtils::showMessageYesNo("?", 1, &requester, onAnswer());
    RecordingAudioEngine& audio = m_world.audio;
    ZKUtils::playBackgroundMusic("sound/background2.mp3");
    ZKUtils::addEffect("sound/button.mp3");
    unsigned id = ZKUtils::playEffect("button");

    ZKUtils::cppcallback(1, "", 54);
    EXPECT_EQ(audio.getMusicState(), RecordingAudioEngine::State::Paused);
    EXPECT_EQ(audio.getEffectState(id), RecordingAudioEngine::State::Paused);
    ZKUtils::cppcallback(1, "", 55);
    EXPECT_EQ(audio.getMusicState(), RecordingAudioEngine::State::Playing);
    EXPECT_EQ(audio.getEffectState(id), RecordingAudioEngine::State::Playing);

    // Volume restore in volume-0 mode: the stored music volume unless muted, full effects unless muted.
    ZKUtils::setBackgroundMusicVolume(0.4f);
    // Changed on the engine behind the back of ZKUtils, so 0.4 can only come back from the stored
    // volume.
    audio.setBackgroundMusicVolume(0.1f);
    audio.setEffectsVolume(0.1f);
    ZKUtils::cppcallback(1, "", 76);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    // A muted channel is restored to 0, not to its stored or full volume.
    ZKUtils::setIsBGMusicMute(true);
    ZKUtils::setIsEffectMute(true);
    ZKUtils::cppcallback(1, "", 76);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0);

    // Without volume-0 mode a restore is a resume.
    ZKUtils::setVolume0ToMute(false);
    // The music has to be paused first, or the resume would change nothing that can be seen.
    audio.pauseBackgroundMusic();
    ZKUtils::cppcallback(1, "", 76);
    EXPECT_EQ(audio.getMusicState(), RecordingAudioEngine::State::Playing);

    host().frames(3);
    EXPECT_TRUE(requester.answers.empty());  // none of these is an answer
}

// Tag 15 is kept for the memory warning and is swallowed on the way in, so a question asked with
// this tag never hears its answer.
TEST_F(ZKUtilsBridgeTest, MemoryWarningIsNeverDelivered) {
    Requester requester;
    ZKUtils::showMessageYesNo("?", 15, &requester, onAnswer());
    ZKUtils::cppcallback(15, "Y", 3);
    host().frames(3);
    EXPECT_TRUE(requester.answers.empty());
}

// The text is split at its first comma into a name and a payload: "reminder,a,b" posts "a,b", and
// "reminder," posts an empty payload.
TEST_F(ZKUtilsBridgeTest, NotificationRelayPostsNameAndPayload) {
    struct Observer : Ref {
        void onNote(Ref* object) {
            auto* text = dynamic_cast<String*>(object);
            // Keeps a missing text object apart from an empty payload, which is a valid result
            // here.
            payloads.push_back(text ? text->getText() : "<none>");
        }
        std::vector<std::string> payloads;
    };
    Observer observer;
    NotificationCenter& center = NotificationCenter::getInstance();
    center.addObserver(&observer, objectFn(&Observer::onNote), "reminder");
    Requester requester;
    ZKUtils::showMessageYesNo("?", 1, &requester, onAnswer());
    for (const char* value : {"reminder,come back", "reminder,", "reminder,a,b", ",reminder", "reminder", ""})
        ZKUtils::cppcallback(0, value, 56);
    // A null text must be ignored like the ones without a name or a comma.
    ZKUtils::cppcallback(0, nullptr, 56);
    // Seven calls give three posts, and they arrive within the calls, before a frame has run.
    EXPECT_EQ(observer.payloads, (std::vector<std::string>{"come back", "", "a,b"}));
    center.removeAllObservers(&observer);
    host().frames(3);
    EXPECT_TRUE(requester.answers.empty());
}

// A shell may call from its own thread, but sound and receivers belong to the GL thread, so such
// calls are queued until the next frame.
TEST_F(ZKUtilsBridgeTest, CallsFromAnotherThreadAreHandledOnTheGLThread) {
    Requester requester;
    ZKUtils::showMessageYesNo("Go home?", 107, &requester, onAnswer());
    ZKUtils::playBackgroundMusic("sound/background1.mp3");
    std::thread ui([] {
        EXPECT_FALSE(ZKUtils::isGLThread());
        ZKUtils::cppcallback(0, "", 54);
        ZKUtils::cppcallback(107, "Y", 3);
        // A query needs its result at once, so it is answered on the calling thread and not
        // queued.
        EXPECT_EQ(ZKUtils::javaActionRetString(39), "0");
    });
    ui.join();
    // Nothing happened yet on the shell's thread: neither the pause nor the answer.
    EXPECT_EQ(m_world.audio.getMusicState(), RecordingAudioEngine::State::Playing);
    EXPECT_FALSE(ZKUtilsTimer::getInstance()->isPending());
    // One frame empties the queue: the pause takes effect, while the answer is only handed to the
    // timer and needs further frames.
    host().frame();
    EXPECT_EQ(m_world.audio.getMusicState(), RecordingAudioEngine::State::Paused);
    host().frames(2);
    ASSERT_EQ(requester.answers.size(), 1u);
    EXPECT_EQ(requester.answers[0].value, "Y");
    // The receiver ran on the test's thread, not on the one that brought the answer.
    EXPECT_EQ(requester.answers[0].thread, std::this_thread::get_id());
}

// Asking again inside a receiver refills the slot and the pending answer while the first delivery
// is still running. The delivery must therefore be finished with both before it makes the call, or
// the second answer would be lost.
TEST_F(ZKUtilsBridgeTest, AReceiverMayAskAgainWhileItReadsItsAnswer) {
    struct Asker : Requester {
        void onFirst(int tag, const char* value) {
            ZKUtils::showMessageYesNo("Really?", tag + 1, this, zkCallbackFn(&Asker::onSecond));
            ZKUtils::cppcallback(tag + 1, "N", 3);  // a shell that answers at once
            // Read after the second answer has come in, so the text must not live in the storage
            // that "N" has just overwritten.
            first = value;
        }
        void onSecond(int, const char* value) { second = value; }
        std::string first, second;
    };
    Asker asker;
    ZKUtils::showMessageYesNo("Sure?", 1, &asker, zkCallbackFn(&Asker::onFirst));
    ZKUtils::cppcallback(1, "Y", 3);
    // Enough frames for both rounds, since the second answer needs its own wait.
    host().frames(5);
    EXPECT_EQ(asker.first, "Y");
    EXPECT_EQ(asker.second, "N");
}
