#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "shell/headless/script/TouchScript.h"

using headless::parseTouchScript;
using headless::runTouchScript;

namespace {

/// Writes every call as a word, so a run reads back as one line.
struct Journal : headless::ScriptTarget {
    std::vector<std::string> calls;
    std::vector<std::string> failingShots;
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
    void key(const std::string& k) override { calls.push_back("key:" + k); }
    void frame() override {
        if (!calls.empty() && calls.back().rfind("frame", 0) == 0) {
            int n = std::stoi(calls.back().substr(5)) + 1;
            calls.back() = "frame" + std::to_string(n);
        } else {
            calls.push_back("frame1");
        }
    }
    void background(double s) override { calls.push_back("away" + std::to_string(static_cast<int>(s))); }
    bool shot(const std::string& name) override {
        calls.push_back("shot:" + name);
        for (const auto& f : failingShots)
            if (f == name) return false;
        return true;
    }
};

std::vector<std::string> play(const std::string& script, Journal& journal) {
    std::istringstream in(script);
    auto parsed = parseTouchScript(in);
    EXPECT_TRUE(parsed.ok) << parsed.errorLine << ": " << parsed.error;
    std::string error;
    EXPECT_TRUE(runTouchScript(parsed.commands, journal, &error)) << error;
    return journal.calls;
}

}  // namespace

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
                                           {"background 1e9", 1}}) {
        std::istringstream in(c.script);
        auto parsed = parseTouchScript(in);
        EXPECT_FALSE(parsed.ok) << c.script;
        EXPECT_EQ(parsed.errorLine, c.line) << c.script;
        EXPECT_FALSE(parsed.error.empty()) << c.script;
    }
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
