/*
 * Feeds script text to the touch script parser and checks both outcomes: the commands that a good
 * script plays, and the line number and wording reported for a bad one. A good script runs from
 * parseTouchScript through runTouchScript into a Journal, which turns the target's calls into
 * words, so that a test compares two lists of strings. The monkey's gestures are generated from a
 * seed, so they are checked by rules: FingerWatch replaces the recording with a running picture of
 * which fingers are down, and collects faults and totals that the test reads once the run is over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/headless/script/TouchScript.h"

using headless::parseTouchScript;
using headless::runTouchScript;

namespace {

/// Writes every call as a word, so a run reads back as one line.
struct Journal : headless::ScriptTarget {
    // In order of arrival, but with neighbouring frames folded into one word, so its size is not
    // the number of calls made.
    std::vector<std::string> calls;
    // Names for which shot() answers false; left empty, each shot succeeds.
    std::vector<std::string> failingShots;
    // Default stream formatting writes whole coordinates without a decimal point, so 100 and 200
    // give "100,200".
    static std::string at(const engine::Vec2& p) {
        std::ostringstream s;
        s << p.x << "," << p.y;
        return s.str();
    }
    void touchDown(int f, const engine::Vec2& p) override {
        calls.push_back("down" + std::to_string(f) + "@" + at(p));
    }
    void touchMove(int f, const engine::Vec2& p) override {
        calls.push_back("move" + std::to_string(f) + "@" + at(p));
    }
    void touchUp(int f, const engine::Vec2& p) override {
        calls.push_back("up" + std::to_string(f) + "@" + at(p));
    }
    void touchCancel(int f, const engine::Vec2& p) override {
        calls.push_back("cancel" + std::to_string(f) + "@" + at(p));
    }
    void key(const std::string& k) override { calls.push_back("key:" + k); }
    // Frames in a row share one word whose number is counted up: "frame1" followed by another
    // frame becomes "frame2". Any other call in between makes the next frame start again at
    // "frame1". The number is read back from the sixth character on, so no other call may write a
    // word that begins with "frame".
    void frame() override {
        if (!calls.empty() && calls.back().rfind("frame", 0) == 0) {
            int n = std::stoi(calls.back().substr(5)) + 1;
            calls.back() = "frame" + std::to_string(n);
        } else {
            calls.push_back("frame1");
        }
    }
    // The cast drops any fraction of a second, so 31 reads "away31" and 0.9 would read "away0".
    void background(double s) override { calls.push_back("away" + std::to_string(static_cast<int>(s))); }
    // The call is recorded before the failing names are looked up, so a shot that fails is still
    // the last word of the journal.
    bool shot(const std::string& name) override {
        calls.push_back("shot:" + name);
        for (const auto& f : failingShots)
            if (f == name) return false;
        return true;
    }
    engine::Rect screen() const override { return engine::Rect(96, 0, 576, 1024); }
};

// For scripts that must parse and run. The checks are EXPECT because a gtest ASSERT cannot be used
// in a function that returns a value; after a failed parse the run therefore still goes ahead with
// the commands it was given. The result is a copy, and the journal keeps its own list.
std::vector<std::string> play(const std::string& script, Journal& journal) {
    std::istringstream in(script);
    auto parsed = parseTouchScript(in);
    EXPECT_TRUE(parsed.ok) << parsed.errorLine << ": " << parsed.error;
    std::string error;
    EXPECT_TRUE(runTouchScript(parsed.commands, journal, &error)) << error;
    return journal.calls;
}

}  // namespace

// "frame31" is the one frame after the lift plus the 30 that half a second makes at 60 a second.
// The lift gives no position and so reuses the finger's last one, 110,205. The shot adds no frame
// of its own: the "frame2" behind it is what "frames 2" asked for.
TEST(TouchScript, PlaysEachCommandFollowedByAFrame) {
    Journal j;
    auto calls = play(
        "# a comment\n"
        "down 1 100 200\n"
        "\n"
        "move 1 110 205   # trailing comment\n"
        "up 1\n"
        "wait 0.5\n"
        "key back\n"
        "background 31\n"
        "shot menu-open_1\n"
        "frames 2\n",
        j);
    EXPECT_EQ(calls, (std::vector<std::string>{"down1@100,200", "frame1", "move1@110,205", "frame1",
                                               "up1@110,205", "frame31", "key:back", "frame1", "away31",
                                               "frame1", "shot:menu-open_1", "frame2"}));
}

// A drag of 2 steps from 0,0 to 10,20 moves to 5,10 and then 10,20, and lifts at the end point
// with a frame after each call. The last line shows that a lift may carry its own position, here
// for a finger that was never put down.
TEST(TouchScript, TapAndDragExpandToFingerZero) {
    Journal j;
    auto calls = play("tap 5 6\ndrag 0 0 10 20 2\nup 3 7 8\n", j);
    EXPECT_EQ(calls, (std::vector<std::string>{"down0@5,6", "frame1", "up0@5,6", "frame1", "down0@0,0",
                                               "frame1", "move0@5,10", "frame1", "move0@10,20", "frame1",
                                               "up0@10,20", "frame1", "up3@7,8", "frame1"}));
}

TEST(TouchScript, TheFirstBadLineStopsTheParseWithItsNumber) {
    struct Case {
        const char* script;
        int line;
    };
    for (const auto& c : std::vector<Case>{{"fly 1 2", 1},
                                           {"down 1 2", 1},
                                           {"tap 1 2\ndown x 1 2", 2},
                                           {"down -1 2 3", 1},
                                           {"move 1 2 3 4", 1},
                                           {"wait -1", 1},
                                           {"wait nan", 1},
                                           {"frames 1.5", 1},
                                           {"key home", 1},
                                           {"shot ../escape", 1},
                                           {"shot a/b", 1},
                                           {"shot .hidden", 1},
                                           {"\n\n drag 1 2 3 4 0", 3},
                                           {"up", 1},
                                           {"background 1e9", 1},
                                           {"monkey", 1},
                                           {"monkey 100", 1},
                                           {"monkey 0 1", 1},
                                           {"monkey 2000000 1", 1},
                                           {"monkey 100 -1", 1},
                                           {"monkey 100 1.5", 1},
                                           {"monkey 100 4294967296", 1},
                                           {"monkey 100 1 2", 1}}) {
        std::istringstream in(c.script);
        auto parsed = parseTouchScript(in);
        EXPECT_FALSE(parsed.ok) << c.script;
        EXPECT_EQ(parsed.errorLine, c.line) << c.script;
        EXPECT_FALSE(parsed.error.empty()) << c.script;
    }
}

TEST(TouchScript, NumbersAreReadStrictlyAndHeldToTheirRangesNamingTheWord) {
    struct Case {
        const char* line;
        // Only has to occur somewhere in the message, so a case may give just the part that
        // matters to it.
        const char* error;  // "" for a line that must parse
    };
    // Both ends of a range are allowed: X 1536 parses and 1536.01 does not. An exponent is fine in
    // a coordinate, so "5e2" is read, but not where a whole number is needed, so "1e3" frames are
    // refused. Hex, a leading plus, trailing letters, inf and nan are refused too.
    const std::vector<Case> cases = {
        {"down 0 -768 -1024", ""},
        {"move 99 1536 2048", ""},
        {"tap 384.5 5e2", ""},
        {"drag 0 0 768 1024 1000000", ""},
        {"frames 0", ""},
        {"frames 1000000", ""},
        {"wait 86400", ""},
        {"down 0 1e30 5", "down: X \"1e30\" is not a number from -768 to 1536"},
        {"move 1 5 1e39", "move: Y \"1e39\" is not a number from -1024 to 2048"},
        {"tap 1536.01 5", "tap: X \"1536.01\" is not a number from -768 to 1536"},
        {"tap 5 -1024.5", "tap: Y \"-1024.5\" is not a number from -1024 to 2048"},
        {"tap inf 5", "tap: X \"inf\" is not"},
        {"tap nan 5", "tap: X \"nan\" is not"},
        {"tap 0x10 5", "tap: X \"0x10\" is not"},
        {"tap +5 5", "tap: X \"+5\" is not"},
        {"tap 5px 5", "tap: X \"5px\" is not"},
        {"up 3 1 1e300", "up: Y \"1e300\" is not"},
        {"drag 0 0 99999 0", "drag: X \"99999\" is not"},
        {"drag 0 0 1 1 1000001", "drag: STEPS \"1000001\" is not a whole number from 1 to 1000000"},
        {"drag 0 0 1 1 2.0", "drag: STEPS \"2.0\""},
        {"down 100 5 5", "down: FINGER \"100\" is not a whole number from 0 to 99"},
        {"down 1e1 5 5", "down: FINGER \"1e1\""},
        {"frames 99999999999", "frames needs a whole number from 0 to 1000000, not \"99999999999\""},
        {"frames 1e3", "not \"1e3\""},
        {"wait 1e30", "wait needs a number of seconds from 0 to 86400, not \"1e30\""},
        {"monkey 10 4294967295.5", "monkey needs"},
        {"monkey 1e3 1", "monkey needs"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.line);
        auto parsed = parseTouchScript(in);
        if (!*c.error) {
            EXPECT_TRUE(parsed.ok) << c.line << ": " << parsed.error;
            continue;
        }
        EXPECT_FALSE(parsed.ok) << c.line;
        EXPECT_EQ(parsed.errorLine, 1) << c.line;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.line << " -> " << parsed.error;
    }
}

TEST(TouchScript, AScriptFileMustBeAReadableFile) {
    const std::string folder = FROSTBUD_SOURCE_DIR "/shell/headless/examples";
    auto parsed = headless::parseTouchScriptFile(folder);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.errorLine, 0);
    EXPECT_EQ(parsed.error, "not a file");
    parsed = headless::parseTouchScriptFile(folder + "/missing.script");
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.errorLine, 0);
    EXPECT_FALSE(parsed.error.empty());
    parsed = headless::parseTouchScriptFile(folder + "/demo.script");
    EXPECT_TRUE(parsed.ok) << parsed.errorLine << ": " << parsed.error;
    EXPECT_FALSE(parsed.commands.empty());
}

TEST(TouchScript, AShotThatCannotBeWrittenStopsTheRunAndNamesItsLine) {
    Journal j;
    j.failingShots = {"second"};
    std::istringstream in("shot first\nframes 1\nshot second\nshot third\n");
    auto parsed = parseTouchScript(in);
    ASSERT_TRUE(parsed.ok);
    std::string error;
    EXPECT_FALSE(runTouchScript(parsed.commands, j, &error));
    EXPECT_EQ(error, "line 3: cannot write shot second");
    EXPECT_EQ(j.calls.back(), "shot:second");
}

// 4294967295 is the largest unsigned 32-bit value; a seed held in a signed int on the way would
// not come back unchanged.
TEST(TouchScript, MonkeyTakesACountAndAFullRangeSeed) {
    std::istringstream in("monkey 20000 4294967295\nmonkey 1 0\n");
    auto parsed = parseTouchScript(in);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.commands.size(), 2u);
    EXPECT_EQ(parsed.commands[0].count, 20000);
    EXPECT_EQ(parsed.commands[0].seed, 4294967295u);
    EXPECT_EQ(parsed.commands[1].count, 1);
    EXPECT_EQ(parsed.commands[1].seed, 0u);
}

namespace {

/// Watches the monkey's fingers the way a touch dispatcher would have to live with them.
struct FingerWatch : Journal {
    // Fingers now on the screen, each with its last position.
    std::map<int, engine::Vec2> down;
    // A set, so a fault repeated thousands of times is reported once.
    std::set<std::string> faults;
    size_t mostAtOnce = 0, cancels = 0, keys = 0, trips = 0, outside = 0, longestHold = 0, frames = 0;
    // Frames since the latest touchDown, counted only while a finger is down. A second finger
    // landing starts the count again, so longestHold measures stretches in which no new finger
    // arrived.
    size_t heldFrames = 0;

    void touchDown(int f, const engine::Vec2& p) override {
        if (down.count(f)) faults.insert("down twice");
        // Numbers below this one are left to scripts, so that the monkey's fingers cannot clash
        // with one a script holds down.
        if (f < headless::MONKEY_FIRST_FINGER) faults.insert("a script's finger");
        place(p);
        down[f] = p;
        mostAtOnce = std::max(mostAtOnce, down.size());
        heldFrames = 0;
    }
    void touchMove(int f, const engine::Vec2& p) override {
        if (!down.count(f)) faults.insert("move while up");
        place(p);
        down[f] = p;
    }
    void touchUp(int f, const engine::Vec2& p) override { lift(f, p); }
    void touchCancel(int f, const engine::Vec2& p) override {
        lift(f, p);
        ++cancels;
    }
    void key(const std::string&) override { ++keys; }
    void background(double) override { ++trips; }
    void frame() override {
        ++frames;
        if (!down.empty()) longestHold = std::max(longestHold, ++heldFrames);
    }
    void lift(int f, const engine::Vec2& p) {
        if (!down.count(f)) faults.insert("lifted while up");
        place(p);
        down.erase(f);
    }
    // Leaving the screen is expected and counted; going more than 200 beyond an edge is a fault.
    // With the left edge at 96, x = 0 adds to outside, while x = -105 is a fault.
    void place(const engine::Vec2& p) {
        const engine::Rect s = screen();
        if (!s.containsPoint(p)) ++outside;
        if (p.x < s.getMinX() - 200 || p.x > s.getMaxX() + 200 || p.y < s.getMinY() - 200 ||
            p.y > s.getMaxY() + 200)
            faults.insert("far off the screen");
    }
};

}  // namespace

TEST(TouchScript, TheMonkeyLiftsEveryFingerAndMixesEveryKindOfGesture) {
    FingerWatch watch;
    headless::playMonkey(3000, 7, watch);
    // The message is evaluated only when the check fails, so begin() is not dereferenced on an
    // empty set.
    EXPECT_TRUE(watch.faults.empty()) << *watch.faults.begin();
    EXPECT_TRUE(watch.down.empty()) << watch.down.size() << " fingers left down";
    EXPECT_GE(watch.mostAtOnce, 3u);
    EXPECT_GT(watch.cancels, 0u);
    EXPECT_GT(watch.keys, 0u);
    EXPECT_GT(watch.trips, 0u);
    EXPECT_GT(watch.outside, 0u);        // drags off the edges
    EXPECT_GE(watch.longestHold, 20u);   // long presses
    EXPECT_LT(watch.frames, 3000u * 8);  // a frame budget that keeps 20,000 gestures quick
}

// Whole journals are compared, so the order, positions and frames must all match. Seed 43 differs,
// which shows that the seed is really used.
TEST(TouchScript, TheSameSeedPlaysTheSameGestures) {
    Journal a, b, c;
    headless::playMonkey(300, 42, a);
    headless::playMonkey(300, 42, b);
    headless::playMonkey(300, 43, c);
    EXPECT_EQ(a.calls, b.calls);
    EXPECT_NE(a.calls, c.calls);
    // Through a script too: the command is the same function.
    Journal d;
    // Equal journals also mean that the script runner adds no frame of its own after the monkey.
    play("monkey 300 42\n", d);
    EXPECT_EQ(d.calls, a.calls);
}
