/*
 * Drives a command-line option parser and the search for a resource folder, checking the values
 * that come out as well as the exact wording of refusals. The helper parse() registers a set of
 * options on a fresh parser, binds them to a Values struct and returns result, error text and
 * values together, so a test states just its arguments. A table of bad command lines then pins one
 * message per row. The last test changes the process environment and a folder near the test
 * binary, and its steps build on each other, so their order matters.
 */
#include "shell/common/HostOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using shell::HostOptions;

namespace {

/// What a host reads, declared the way the hosts declare theirs.
struct Values {
    // The tests expect these defaults when an option is absent or refused, such as 768 for the
    // width and 180 for the frames, so a change here needs the same change in the expectations.
    int width = 768, height = 1024;
    int frames = 180;
    double seconds = 0;
    bool demo = false;
    std::string out = "out";
    std::string scene;
    std::vector<std::pair<int, std::string>> answers;
};

struct Parsed {
    HostOptions::Parse result;
    std::string error;
    Values values;
};

Parsed parse(std::vector<const char*> args) {
    // The options and the lambda below write straight into this object while parsing, so it is
    // declared before the parser and outlives it.
    Parsed p{};
    HostOptions options("host");
    options.size("--size", p.values.width, p.values.height, shell::MIN_FRAME_SIDE, shell::MAX_FRAME_SIDE,
                 "frame");
    options.number("--frames", p.values.frames, 1, 1000000, "frames");
    options.decimal("--seconds", p.values.seconds, 0, 86400, "seconds");
    options.flag("--demo", p.values.demo, "demo");
    options.text("--out", "DIR", p.values.out, "out");
    options.choice("--scene", p.values.scene, {"snowbase-test", "P001"}, "scene");
    // The handler accepts a value by returning an empty string. Other text becomes the end of the
    // message, so "x=N" is reported as --answer: "x=N" is not CODE=TEXT.
    options.repeated(
        "--answer", "CODE=TEXT",
        [&p](const std::string& value) {
            // The split is at the first equals sign, so "12=a=b" gives code 12 and text "a=b".
            const size_t equals = value.find('=');
            long long code = 0;
            // The missing sign is tested first: for "3", substr(0, npos) would yield the whole
            // text and pass as code 3. The limit of 9999 also keeps the later cast to int from
            // losing digits.
            if (equals == std::string::npos ||
                !HostOptions::readWholeNumber(value.substr(0, equals), 0, 9999, code))
                return std::string("is not CODE=TEXT");
            p.values.answers.emplace_back(int(code), value.substr(equals + 1));
            return std::string();
        },
        "answer");
    // Fills the place of argv[0], the program name; without it the first real argument would stand
    // there.
    args.insert(args.begin(), "host");
    p.result = options.parse(int(args.size()), args.data());
    p.error = options.error();
    return p;
}

}  // namespace

TEST(HostOptions, TakesWellFormedValues) {
    // Both ends of the frames range, 1 and 1000000, are accepted here, and "a b" stays one value
    // because arguments are not split at spaces.
    Parsed p = parse({"--size", "1080x1920", "--frames", "1", "--seconds", "2.5", "--demo", "--out", "a b",
                      "--scene", "P001", "--answer", "3=N", "--answer", "12=a=b", "--frames", "1000000"});
    ASSERT_EQ(p.result, HostOptions::Parse::Run) << p.error;
    EXPECT_EQ(p.values.width, 1080);
    EXPECT_EQ(p.values.height, 1920);
    EXPECT_EQ(p.values.frames, 1000000);  // the last one given
    EXPECT_DOUBLE_EQ(p.values.seconds, 2.5);
    EXPECT_TRUE(p.values.demo);
    EXPECT_EQ(p.values.out, "a b");
    EXPECT_EQ(p.values.scene, "P001");
    EXPECT_EQ(p.values.answers, (std::vector<std::pair<int, std::string>>{{3, "N"}, {12, "a=b"}}));

    Parsed none = parse({});
    ASSERT_EQ(none.result, HostOptions::Parse::Run);
    EXPECT_EQ(none.values.width, 768);
    EXPECT_EQ(none.values.frames, 180);
    EXPECT_FALSE(none.values.demo);
    // Help wins over the unknown option that follows it, so the result is not Error.
    EXPECT_EQ(parse({"--frames", "5", "--help", "--bogus"}).result, HostOptions::Parse::Help);
}

TEST(HostOptions, RefusesAnythingElseNamingTheOption) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // Messages are compared whole, so rewording one in the parser means editing its rows. The long
    // numbers cover overflow: 99999999999 fits 64 bits but not a 32-bit int, 99999999999999999999
    // fits neither, and 1e400 is beyond a double.
    const std::vector<Case> cases = {
        {{"--frames", "3junk"}, "--frames: \"3junk\" is not a whole number from 1 to 1000000"},
        {{"--frames", "0"}, "--frames: \"0\" is not a whole number from 1 to 1000000"},
        {{"--frames", "1000001"}, "--frames: \"1000001\" is not a whole number from 1 to 1000000"},
        {{"--frames", "-3"}, "--frames: \"-3\" is not a whole number from 1 to 1000000"},
        {{"--frames", "+3"}, "--frames: \"+3\" is not a whole number from 1 to 1000000"},
        {{"--frames", " 3"}, "--frames: \" 3\" is not a whole number from 1 to 1000000"},
        {{"--frames", "3.0"}, "--frames: \"3.0\" is not a whole number from 1 to 1000000"},
        {{"--frames", "99999999999999999999"},
         "--frames: \"99999999999999999999\" is not a whole number from 1 to 1000000"},
        {{"--frames", "99999999999"}, "--frames: \"99999999999\" is not a whole number from 1 to 1000000"},
        {{"--frames", ""}, "--frames: \"\" is not a whole number from 1 to 1000000"},
        {{"--size", "4294967297x1024"},
         "--size: \"4294967297x1024\" is not WIDTHxHEIGHT with each from 64 to 8192"},
        {{"--size", "768x4294967297"},
         "--size: \"768x4294967297\" is not WIDTHxHEIGHT with each from 64 to 8192"},
        {{"--seconds", "1e400"}, "--seconds: \"1e400\" is not a number from 0 to 86400"},
        {{"--frames"}, "--frames needs a value (1-1000000)"},
        {{"--size", "63x100"}, "--size: \"63x100\" is not WIDTHxHEIGHT with each from 64 to 8192"},
        {{"--size", "100x8193"}, "--size: \"100x8193\" is not WIDTHxHEIGHT with each from 64 to 8192"},
        {{"--size", "768x1024junk"},
         "--size: \"768x1024junk\" is not WIDTHxHEIGHT with each from 64 to 8192"},
        {{"--size", "768X1024"}, "--size: \"768X1024\" is not WIDTHxHEIGHT with each from 64 to 8192"},
        {{"--size", "768x"}, "--size: \"768x\" is not WIDTHxHEIGHT with each from 64 to 8192"},
        {{"--size", "768"}, "--size: \"768\" is not WIDTHxHEIGHT with each from 64 to 8192"},
        {{"--size", "768x1024x2"}, "--size: \"768x1024x2\" is not WIDTHxHEIGHT with each from 64 to 8192"},
        {{"--seconds", "-1"}, "--seconds: \"-1\" is not a number from 0 to 86400"},
        {{"--seconds", "nan"}, "--seconds: \"nan\" is not a number from 0 to 86400"},
        {{"--seconds", "2s"}, "--seconds: \"2s\" is not a number from 0 to 86400"},
        {{"--scene", "p001"}, "--scene: \"p001\" is not one of snowbase-test, P001"},
        {{"--out", ""}, "--out: \"\" is empty"},
        {{"--answer", "x=N"}, "--answer: \"x=N\" is not CODE=TEXT"},
        {{"--answer", "10000=N"}, "--answer: \"10000=N\" is not CODE=TEXT"},
        {{"--answer", "3"}, "--answer: \"3\" is not CODE=TEXT"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--demo=1"}, "unknown option \"--demo=1\""},
        {{"-d"}, "unknown option \"-d\""},
        {{"--demo", "stray"}, "unexpected argument \"stray\""},
    };
    for (const Case& c : cases) {
        // Joins the arguments for the failure output, since the rows share one loop and a bare
        // mismatch would not tell which row failed.
        std::string shown;
        for (const char* arg : c.args) shown += std::string(arg) + " ";
        Parsed p = parse(c.args);
        EXPECT_EQ(p.result, HostOptions::Parse::Error) << shown;
        EXPECT_EQ(p.error, c.error) << shown;
        EXPECT_EQ(p.values.frames, 180) << shown;  // a refused value is not taken
        // A size is taken as a pair or not at all: in "100x8193" the width alone would be valid,
        // yet 768 must remain.
        EXPECT_EQ(p.values.width, 768) << shown;
    }
}

TEST(HostOptions, UsageListsEveryOption) {
    int width = 0, height = 0, model = 1;
    bool demo = false;
    HostOptions options("frostbud-x");
    options.size("--size", width, height, 64, 8192, "window in pixels");
    options.flag("--demo", demo, "the demo");
    options.number("--model", model, 1, 4, "snowman model");
    options.repeated(
        "--answer", "CODE=TEXT", [](const std::string&) { return std::string(); }, "answers");
    const std::string usage = options.usage();
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // The options appear in the order they were registered.
    EXPECT_EQ(
        usage.rfind("usage: frostbud-x [--size WxH] [--demo] [--model 1-4] [--answer CODE=TEXT]...\n", 0), 0u)
        << usage;
    // Option and description are looked up separately, which leaves the padding between them free
    // to change.
    for (const char* line : {"  --size WxH", "window in pixels\n", "  --model 1-4", "snowman model\n"})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
}

// An installed program finds the tree installed beside its own folder; this test program's
// "installation" is a tree made for the test at the same place from its folder.
TEST(HostOptionsResourceRoot, GivenThenEnvironmentThenInstalledThenBuilt) {
    namespace fs = std::filesystem;
    // Resolved from the running binary and not from the working directory, so the test may be
    // started from anywhere.
    const fs::path installed = fs::canonical("/proc/self/exe").parent_path() / FROSTBUD_INSTALLED_RESOURCES;
    ASSERT_NE(unsetenv("FROSTBUD_RESOURCES"), -1);
    // Clears what an interrupted run may have left. The whole parent folder goes, so nothing else
    // may be kept in it.
    fs::remove_all(installed.parent_path());
    EXPECT_EQ(shell::installedResources(), "");
    EXPECT_EQ(shell::resourceRoot("", "/built"), "/built");

    fs::create_directories(installed);
    // canonical() fails on a path that does not exist, so the tree is created first.
    const std::string tree = fs::canonical(installed).string();
    EXPECT_EQ(shell::installedResources(), tree);
    EXPECT_EQ(shell::resourceRoot("", "/built"), tree);
    // Each step adds a stronger source while the weaker ones remain: the environment beats the
    // installed tree, then the given path beats both.
    ASSERT_EQ(setenv("FROSTBUD_RESOURCES", "/from/environment", 1), 0);
    EXPECT_EQ(shell::resourceRoot("", "/built"), "/from/environment");
    EXPECT_EQ(shell::resourceRoot("/given", "/built"), "/given");
    unsetenv("FROSTBUD_RESOURCES");

    // A file of that name is not a tree.
    fs::remove_all(installed);
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // next lookup.
    std::ofstream(installed.string()) << "not a folder";
    EXPECT_EQ(shell::resourceRoot("", "/built"), "/built");
    fs::remove_all(installed.parent_path());
}
