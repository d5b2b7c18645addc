/*
 * Tests that settings kept by UserDefaults come back unchanged from disk, and that damage, failed
 * flushes and killed writers lose as little as possible. A store loads its file when constructed,
 * setters change memory, and a flush writes the whole text to a temporary file that replaces the
 * store, with the former one kept as ".bak". Loading turns to that copy when the store is damaged,
 * and to the intact entries of both when neither is whole. Many checks therefore open a new
 * instance over the same path, while LogCapture counts what loading reported.
 */
#include "engine/platform/UserDefaults.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>

#include "PlatformTestSupport.h"
#include "engine/platform/FileUtils.h"

using namespace engine;
using namespace platform_test;

class UserDefaultsTest : public ::testing::Test {
protected:
    // Nothing creates the "prefs" folder beforehand, so the first flush has to make it.
    std::string storePath() const { return m_temp / "prefs/store.txt"; }

    // Two stores flushed one after the other: FIRST is left as the previous copy of SECOND.
    void writeTwoStores() {
        // With both files gone, the first flush has no earlier store to keep, and the second one
        // keeps FIRST. Removing a file that does not exist is no error here.
        std::filesystem::remove(storePath());
        std::filesystem::remove(storePath() + ".bak");
        UserDefaults store(storePath());
        for (const auto& [key, value] : FIRST) store.setStringForKey(key, value);
        ASSERT_TRUE(store.flush());
        // SECOND has every key of FIRST, so writing it over the same instance leaves exactly
        // SECOND and no leftover entry.
        for (const auto& [key, value] : SECOND) store.setStringForKey(key, value);
        ASSERT_TRUE(store.flush());
    }

    // What a store holds of the keys these tests use.
    static std::map<std::string, std::string> valuesOf(const UserDefaults& store) {
        std::map<std::string, std::string> values;
        // A key that is absent stays out of the map, so a lost entry differs from one whose value
        // is empty.
        for (const char* key : {"isBGMusicMute", "isEffectMute", "isFirstPlay", "name"})
            if (store.hasKey(key)) values[key] = store.getStringForKey(key);
        return values;
    }

    // The two sets differ in "isEffectMute" and "name", which shows which file a recovered value
    // came from. This name holds an equals sign and a newline, which would break up a key=value
    // line if written as they are.
    const std::map<std::string, std::string> FIRST{
        {"isBGMusicMute", "1"}, {"isFirstPlay", "false"}, {"name", "Snow=man%\nline two"}};
    const std::map<std::string, std::string> SECOND{
        {"isBGMusicMute", "1"}, {"isEffectMute", "1"}, {"isFirstPlay", "false"}, {"name", "Frosty"}};

    // A store holding a few values of every kind, flushed to disk.
    void writeSampleStore() {
        UserDefaults store(storePath());
        store.setBoolForKey("isFirstPlay", false);
        store.setIntegerForKey("isBGMusicMute", 1);
        store.setStringForKey("name", "Snow=man%\nline two");
        ASSERT_TRUE(store.flush());
    }

    TempFolder m_temp;
};

TEST_F(UserDefaultsTest, ValuesSurviveANewInstanceOverTheSameFile) {
    {
        UserDefaults store(storePath());
        store.setBoolForKey("isFirstRunAfterInstall", false);
        store.setBoolForKey("_firstRun", true);
        store.setIntegerForKey("isEffectMute", 1);
        store.setIntegerForKey("negative", -42);
        store.setFloatForKey("volume", 0.1f);
        // The "%41" in the key must come back as three characters, not as the letter A that
        // percent-decoding would make of it.
        store.setStringForKey("odd key = %41\r\n", "snowman \xe2\x9b\x84\t=%\n");
        store.setStringForKey("", "empty key");
        store.setStringForKey("blank", "");
        store.setStringForKey("end 1 0000000000000000", "a key that looks like the last line");
        ASSERT_TRUE(store.flush());
    }
    LogCapture sink;
    UserDefaults store(storePath());
    EXPECT_TRUE(sink.empty());
    EXPECT_FALSE(store.getBoolForKey("isFirstRunAfterInstall", true));
    EXPECT_TRUE(store.getBoolForKey("_firstRun", false));
    EXPECT_EQ(store.getIntegerForKey("isEffectMute", 0), 1);
    EXPECT_EQ(store.getIntegerForKey("negative"), -42);
    // Compared exactly: the text in the file must carry enough digits to give back the same float,
    // although 0.1 has no exact binary form.
    EXPECT_EQ(store.getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(store.getStringForKey("odd key = %41\r\n"), "snowman \xe2\x9b\x84\t=%\n");
    EXPECT_EQ(store.getStringForKey(""), "empty key");
    EXPECT_TRUE(store.hasKey("blank"));
    // A stored empty text is a value like any other, so the default must not replace it.
    EXPECT_EQ(store.getStringForKey("blank", "default"), "");
    EXPECT_EQ(store.getStringForKey("end 1 0000000000000000"), "a key that looks like the last line");
}

TEST_F(UserDefaultsTest, MissingOrUnreadableValuesGiveTheDefault) {
    LogCapture sink;
    UserDefaults store(storePath());  // no file yet: empty, and nothing to report
    EXPECT_TRUE(sink.empty());
    EXPECT_TRUE(store.getBoolForKey("isFirstPlay", true));
    EXPECT_EQ(store.getIntegerForKey("isBGMusicMute", 7), 7);
    EXPECT_EQ(store.getFloatForKey("f", 2.5f), 2.5f);
    EXPECT_EQ(store.getStringForKey("s", "fallback"), "fallback");

    store.setStringForKey("text", "12abc");
    // The text begins with a number but is not one as a whole, so the answer is the default 5 and
    // not 12.
    EXPECT_EQ(store.getIntegerForKey("text", 5), 5);
    EXPECT_TRUE(store.getBoolForKey("text", true));
    store.setIntegerForKey("number", 1);
    EXPECT_TRUE(store.getBoolForKey("number", false));
    store.removeKey("number");
    EXPECT_EQ(store.getIntegerForKey("number", 3), 3);
}

TEST_F(UserDefaultsTest, NumbersOutOfRangeGiveTheDefaultWithALogLine) {
    UserDefaults store(storePath());
    struct Case {
        const char* text;
        bool integer;  // read as an integer, else as a float
    };
    // -2147483649 is one below the smallest 32-bit integer, and 1e39 is beyond the largest float,
    // about 3.4e38. 2e9 would fit a float and is refused all the same, while -1e9 is accepted
    // further down.
    for (const Case& c : std::vector<Case>{{"99999999999", true},
                                           {"-2147483649", true},
                                           {"1e39", false},
                                           {"-1e39", false},
                                           {"inf", false},
                                           {"nan", false},
                                           {"2e9", false}}) {
        store.setStringForKey("n", c.text);
        // A new capture for each case, so the count covers this one read.
        LogCapture sink;
        if (c.integer) {
            EXPECT_EQ(store.getIntegerForKey("n", 7), 7) << c.text;
        } else {
            EXPECT_EQ(store.getFloatForKey("n", 2.5f), 2.5f) << c.text;
        }
        EXPECT_EQ(sink.count("the setting n is"), 1u) << c.text;
    }
    store.setStringForKey("n", "-1e9");
    EXPECT_EQ(store.getFloatForKey("n", 2.5f), -1e9f);
    // The largest 32-bit integer is still in range and must not give the default.
    store.setStringForKey("n", "2147483647");
    EXPECT_EQ(store.getIntegerForKey("n", 7), 2147483647);
}

// Every cut and every flipped byte of a store, and a few files that are no store at all.
std::vector<std::string> damagedCopiesOf(const std::string& good) {
    std::vector<std::string> damaged;
    // The lengths run from 0 to one short of the whole, so the first copy is an empty file and the
    // last lacks just the final character.
    for (size_t length = 0; length < good.size(); ++length) damaged.push_back(good.substr(0, length));
    for (size_t i = 0; i < good.size(); ++i) {
        std::string flipped = good;
        // Flipping one bit always gives a different byte, and often one that still looks right:
        // "1" turns into "5". Such a line reads as a proper entry, so loading cannot rely on its
        // form to notice the damage.
        flipped[i] = static_cast<char>(flipped[i] ^ 0x04);
        damaged.push_back(flipped);
    }
    // Here the original text is intact and something follows it, which must count as damage too.
    damaged.push_back(good + "extra=1\n");
    damaged.push_back("<?xml version=\"1.0\"?>\n<map/>\n");
    return damaged;
}

TEST_F(UserDefaultsTest, DamagedOrMissingStoreFallsBackToThePreviousCopy) {
    writeTwoStores();
    const std::string good = readFile(storePath());
    std::vector<std::optional<std::string>> damaged;
    for (const std::string& content : damagedCopiesOf(good)) damaged.push_back(content);
    damaged.push_back(std::nullopt);  // the store is missing altogether

    for (const auto& file : damaged) {
        const std::string content = file.value_or("(missing)");
        if (file) {
            writeFile(storePath(), *file);
        } else {
            std::filesystem::remove(storePath());
        }
        LogCapture sink;
        UserDefaults store(storePath());
        // The result is exactly FIRST, even where most of the damaged store could still be read:
        // while the previous copy is good, nothing from the store is mixed into it.
        EXPECT_EQ(valuesOf(store), FIRST) << content;
        ASSERT_EQ(sink.size(), 1u) << content;
        EXPECT_EQ(sink[0].priority, LogPriority::Warn);
        EXPECT_EQ(sink[0].tag, "UserDefaults");
        EXPECT_NE(sink[0].text.find(storePath()), std::string::npos) << sink[0].text;
        EXPECT_NE(sink[0].text.find("previous copy"), std::string::npos) << sink[0].text;
    }

    // The next flush writes the recovered settings whole, even with nothing changed, and the
    // previous copy keeps them too.
    {
        // The last round of the loop removed the store, so this instance holds what the previous
        // copy gave it. Nothing has been set since, and flush() must still write.
        UserDefaults store(storePath());
        ASSERT_TRUE(store.flush());
    }
    LogCapture sink;
    UserDefaults store(storePath());
    EXPECT_TRUE(sink.empty());
    EXPECT_EQ(valuesOf(store), FIRST);
    store.setIntegerForKey("isBGMusicMute", 0);
    ASSERT_TRUE(store.flush());
    // The default 9 is a value no test stores, so it would show that the key was lost rather than
    // read as 0.
    EXPECT_EQ(UserDefaults(storePath()).getIntegerForKey("isBGMusicMute", 9), 0);
    // The previous copy is a store in the same format and can be opened as one. It still has
    // "isBGMusicMute" as "1", the state before this last change.
    EXPECT_EQ(valuesOf(UserDefaults(store.getPreviousPath())), FIRST);
}

TEST_F(UserDefaultsTest, WithoutAGoodPreviousCopyTheIntactEntriesAreKept) {
    {
        // A single flush with no store before it leaves no previous copy, so loading has the
        // damaged file alone to work with.
        UserDefaults store(storePath());
        for (const auto& [key, value] : SECOND) store.setStringForKey(key, value);
        ASSERT_TRUE(store.flush());
    }
    ASSERT_FALSE(std::filesystem::exists(storePath() + ".bak"));
    const std::string good = readFile(storePath());
    // Where each entry line ends, newline included; the entries follow the header in key order.
    std::vector<std::pair<size_t, std::string>> entryEnds;
    size_t lineEnd = good.find('\n');
    for (const auto& entry : SECOND) {
        // Each step moves to the newline that closes the next entry. The offset just past it is
        // the shortest cut that keeps this entry whole.
        lineEnd = good.find('\n', lineEnd + 1);
        entryEnds.push_back({lineEnd + 1, entry.first});
    }

    // A cut store keeps every entry whose line is whole.
    for (size_t length = 0; length < good.size(); ++length) {
        writeFile(storePath(), good.substr(0, length));
        std::map<std::string, std::string> expected;
        // An entry counts once its newline is inside the cut. If a line ends at offset 40, a cut
        // to 39 bytes loses it and one to 40 keeps it.
        for (const auto& [end, key] : entryEnds)
            if (end <= length) expected[key] = SECOND.at(key);
        LogCapture sink;
        UserDefaults store(storePath());
        EXPECT_EQ(valuesOf(store), expected) << length;
        // Length 0 warns as well: an empty file is a damaged store, whereas a file that does not
        // exist is a new one and gives no warning.
        ASSERT_EQ(sink.size(), 1u) << length;
        EXPECT_EQ(sink[0].priority, LogPriority::Warn);
    }
    // A flipped byte costs at most the entry it is in, and the next one when it was the newline.
    for (size_t i = 0; i < good.size(); ++i) {
        std::string flipped = good;
        flipped[i] = static_cast<char>(flipped[i] ^ 0x04);
        writeFile(storePath(), flipped);
        std::map<std::string, std::string> values = valuesOf(UserDefaults(storePath()));
        size_t begin = good.find('\n') + 1;
        for (const auto& [end, key] : entryEnds) {
            // The entry must survive unless the flipped byte lies inside it or is the newline just
            // before it. With an entry starting at 25, byte 24 is that newline: i = 24 is left out
            // of the check, and i = 23 is in it. A damaged header must therefore not cost any
            // entry.
            if (i + 1 < begin || i >= end) {
                EXPECT_EQ(values[key], SECOND.at(key)) << i << " " << key;
            }
            begin = end;
        }
    }

    // Both files damaged: the store's whole entries first, then the previous copy's.
    writeTwoStores();
    const std::string firstStore = readFile(storePath() + ".bak");
    const std::string secondStore = readFile(storePath());
    // Keeps the header and the given number of whole entry lines, then adds the start of another.
    // The result has no closing line and ends in a piece that is not an entry.
    auto cutAfterEntries = [](const std::string& text, int entries) {
        size_t end = text.find('\n');
        for (int i = 0; i < entries; ++i) end = text.find('\n', end + 1);
        return text.substr(0, end + 1) + "isFirst";
    };
    struct Case {
        const char* name;
        std::string store, previous;
        std::map<std::string, std::string> expected;
    };
    // What a store cut after one entry and a previous copy cut after three give together. The
    // store has "isBGMusicMute" left, and the copy's three lines are all of FIRST. "isEffectMute"
    // was the store's second line and is not in FIRST, so it is gone.
    const std::map<std::string, std::string> filled{
        {"isBGMusicMute", "1"}, {"isFirstPlay", "false"}, {"name", FIRST.at("name")}};
    // Where both files hold a key, the store's value wins: with all four of its entries whole,
    // "name" stays "Frosty" although the previous copy has another.
    for (const Case& c : std::vector<Case>{
             {"store unreadable, previous cut",
              "\x01\x02",
              cutAfterEntries(firstStore, 1),
              {{"isBGMusicMute", "1"}}},
             {"store cut, previous cut", cutAfterEntries(secondStore, 1), cutAfterEntries(firstStore, 3),
              filled},
             {"store cut after every entry, previous cut", cutAfterEntries(secondStore, 4),
              cutAfterEntries(firstStore, 3), SECOND},
             {"store cut, previous missing",
              cutAfterEntries(secondStore, 2),
              "",
              {{"isBGMusicMute", "1"}, {"isEffectMute", "1"}}},
         }) {
        writeFile(storePath(), c.store);
        std::filesystem::remove(storePath() + ".bak");
        // An empty text in the table stands for no previous copy at all, so no file is written for
        // it.
        if (!c.previous.empty()) writeFile(storePath() + ".bak", c.previous);
        LogCapture sink;
        UserDefaults store(storePath());
        EXPECT_EQ(valuesOf(store), c.expected) << c.name;
        // One load gives one line, even when both files are damaged.
        EXPECT_EQ(sink.size(), 1u) << c.name;
    }
}

// A folder in memory where the system has one, else the temporary folder.
std::string memoryRoot() {
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                     : std::filesystem::temp_directory_path().string();
}

// A writer killed at random moments, hundreds of times, always leaves either the settings it
// started from or ones it wrote whole, and a previous copy that holds the generation before.
TEST_F(UserDefaultsTest, WriterKilledAtRandomMomentsLeavesOldOrNewSettings) {
    const int KEYS = 12;
    // The value names its generation and key, so a store mixing two generations cannot pass as
    // either. The stars make the text longer.
    auto valueOf = [](int generation, int key) {
        return "generation " + std::to_string(generation) + " key " + std::to_string(key) +
               std::string(60, '*');
    };
    auto writeGeneration = [&](UserDefaults& store, int generation) {
        store.setIntegerForKey("generation", generation);
        for (int k = 0; k < KEYS; ++k) store.setStringForKey("k" + std::to_string(k), valueOf(generation, k));
        return store.flush();
    };
    // The generation of the store in `file`; -1 unless every key holds that generation's value.
    auto generationOf = [&](const std::string& file, size_t& warnings) {
        LogCapture sink;
        UserDefaults store(file);
        // Added to the caller's count, since the capture ends with this call.
        warnings += sink.size();
        int generation = store.getIntegerForKey("generation", -1);
        // A missing or unreadable number leaves generation at -1, and no written value matches
        // that, so this case also ends in -1.
        for (int k = 0; k < KEYS; ++k)
            if (store.getStringForKey("k" + std::to_string(k)) != valueOf(generation, k)) return -1;
        return generation;
    };
    // What a killed process wrote stays in the page cache, so memory-backed files serve as well as
    // a disk here and keep hundreds of runs fast on a busy machine.
    TempFolder folder(memoryRoot(), "frostbud-platform");
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder / "store.txt";
    {
        // Two generations are written so that a previous copy exists before the first kill; `last`
        // starts at 2 to match.
        UserDefaults store(path);
        ASSERT_TRUE(writeGeneration(store, 1));
        ASSERT_TRUE(writeGeneration(store, 2));
    }
    const std::string checkPath = folder / "check/store.txt";
    // The fixed seed repeats the same random sequence on every run, though where a kill lands
    // still depends on the machine's timing.
    std::mt19937 random(20261225);
    // Kept near three flushes' time, whatever the disk's speed: grown while kills land before the
    // first flush ends, shrunk while they land after the second.
    double delayLimit = 500;  // microseconds
    int last = 2, sawOld = 0, sawNew = 0;
    for (int run = 0; run < 300; ++run) {
        // The child reports through this pipe: one byte when its store is loaded, then one after
        // each flush.
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        // Taken before the fork, so the child can compare it with getppid(), which changes once
        // the parent has ended.
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(channel[0]);
            ::alarm(30);  // never outlives a test that lost track of it
            UserDefaults store(path);
            int generation = store.getIntegerForKey("generation", 0);
            char ready = 'r';
            // _exit leaves without running destructors or exit handlers, which in this forked copy
            // would act on the parent test's files and state.
            if (::write(channel[1], &ready, 1) != 1) ::_exit(1);
            for (;;) {
                writeGeneration(store, ++generation);
                char flushed = 'f';
                if (::write(channel[1], &flushed, 1) != 1 || ::getppid() != parent) ::_exit(1);
            }
        }
        ::close(channel[1]);
        char byte = 0;
        // Waiting for the first byte keeps process start and loading out of the delay, which is
        // meant to land within the flushes.
        ASSERT_EQ(::read(channel[0], &byte, 1), 1);
        ::usleep(static_cast<useconds_t>(std::uniform_real_distribution<double>(0, delayLimit)(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Makes sure the child was ended by the kill and had not already left through _exit or the
        // alarm.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << run;
        // The pipe keeps its bytes after the writer is dead, so they can be counted now. The loop
        // ends because the parent closed its own writing end; with that still open, the last read
        // would wait forever.
        int flushes = 0;
        while (::read(channel[0], &byte, 1) == 1) ++flushes;
        ::close(channel[0]);
        // From a limit of 500, a run without a finished flush raises it to 625, and one with two
        // or more lowers it to 400. The bounds keep it between 50 microseconds and 0.2 seconds.
        if (flushes == 0) delayLimit = std::min(delayLimit * 1.25, 200000.0);
        if (flushes >= 2) delayLimit = std::max(delayLimit * 0.8, 50.0);

        size_t warnings = 0;
        const int generation = generationOf(path, warnings);
        // The store itself must be whole after a kill; an answer taken from the previous copy
        // would have logged a warning.
        EXPECT_EQ(warnings, 0u) << run;
        EXPECT_GE(generation, last) << run;
        // With last = 2 and three flushes reported, the store may hold generation 5, or 6 if the
        // kill came after the replacement but before its byte was sent.
        EXPECT_LE(generation, last + flushes + 1) << run;
        (generation == last ? sawOld : sawNew)++;

        // The same files with the store then cut short: the previous copy answers.
        std::filesystem::create_directories(folder / "check");
        const std::string stored = readFile(path);
        ASSERT_FALSE(stored.empty()) << run;
        // The remainder is below the full size, so at least one byte is missing and the store can
        // never load as whole.
        writeFile(checkPath, stored.substr(0, random() % stored.size()));
        ASSERT_TRUE(std::filesystem::exists(path + ".bak")) << run;
        std::filesystem::copy_file(path + ".bak", checkPath + ".bak",
                                   std::filesystem::copy_options::overwrite_existing);
        const int fallback = generationOf(checkPath, warnings);
        // Equal when the kill fell between saving the previous copy and replacing the store, one
        // less once the store had been replaced.
        EXPECT_TRUE(fallback == generation || fallback == generation - 1) << run << ": " << fallback;

        // The EXPECT checks do not leave the loop themselves, and later rounds build on this
        // round's files, so the first failure ends it.
        if (::testing::Test::HasFailure()) break;
        // The next child loads this generation and counts on from it.
        last = generation;
    }
    // Kills landed both before and after a store was replaced.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

TEST_F(UserDefaultsTest, FlushReplacesTheStoreInsteadOfRewritingIt) {
    writeSampleStore();
    const std::string before = readFile(storePath());
    // A second name for the old file: an in-place rewrite would change what it shows.
    const std::string witness = m_temp / "witness.txt";
    ASSERT_EQ(::link(storePath().c_str(), witness.c_str()), 0);

    UserDefaults store(storePath());
    store.setIntegerForKey("isBGMusicMute", 0);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(witness), before);
    EXPECT_NE(readFile(storePath()), before);
    // The former store is kept byte for byte, not written anew from the settings in memory.
    EXPECT_EQ(readFile(store.getPreviousPath()), before);
    EXPECT_FALSE(std::filesystem::exists(storePath() + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(store.getPreviousPath() + ".tmp"));
    EXPECT_EQ(UserDefaults(storePath()).getIntegerForKey("isBGMusicMute", 9), 0);
}

TEST_F(UserDefaultsTest, FailedFlushLeavesTheStoreAsItWas) {
    writeSampleStore();
    const std::string before = readFile(storePath());
    UserDefaults store(storePath());
    store.setIntegerForKey("isBGMusicMute", 0);

    // Something in the way of the temporary file.
    std::filesystem::create_directories(storePath() + ".tmp/blocker");
    {
        // A folder with content can be neither opened for writing nor unlinked, so the flush fails
        // whatever rights the test runs with.
        LogCapture sink;
        EXPECT_FALSE(store.flush());
        ASSERT_EQ(sink.size(), 1u);
        EXPECT_EQ(sink[0].priority, LogPriority::Error);
        EXPECT_EQ(sink[0].tag, "UserDefaults");
    }
    EXPECT_EQ(readFile(storePath()), before);
    EXPECT_EQ(store.getIntegerForKey("isBGMusicMute", 9), 0);  // kept in memory for the next try

    std::filesystem::remove_all(storePath() + ".tmp");
    // Nothing was set again since the failure, so this passes only if the failed flush left its
    // change marked as unsaved.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(UserDefaults(storePath()).getIntegerForKey("isBGMusicMute", 9), 0);
}

TEST_F(UserDefaultsTest, BackgroundFlushWritesWhatWasSetBeforeIt) {
    writeSampleStore();
    const std::string before = readFile(storePath());
    {
        UserDefaults store(storePath());
        store.setStringForKey("name", "Frosty");
        store.flushAsync();
        store.setIntegerForKey("isBGMusicMute", 0);  // after the text was made: for the next flush
        // Waits for the background write to end and returns its result; reading the files before
        // this could still show the old store.
        EXPECT_TRUE(store.finishFlush());
        EXPECT_EQ(readFile(store.getPreviousPath()), before);
        UserDefaults written(storePath());
        EXPECT_EQ(written.getStringForKey("name"), "Frosty");
        // On disk the value is still 1, from the sample store, although the instance in memory
        // already holds 0.
        EXPECT_EQ(written.getIntegerForKey("isBGMusicMute", 9), 1);

        store.flushAsync();  // still going, or not yet taken in, when the store ends
    }
    // The flush started just before the store was destroyed must have been completed, or the value
    // would still be 1.
    EXPECT_EQ(UserDefaults(storePath()).getIntegerForKey("isBGMusicMute", 9), 0);
    EXPECT_FALSE(std::filesystem::exists(storePath() + ".tmp"));
}

TEST_F(UserDefaultsTest, FailedBackgroundFlushIsLoggedAndLeavesItsChangesForTheNextFlush) {
    writeSampleStore();
    const std::string before = readFile(storePath());
    UserDefaults store(storePath());
    store.setIntegerForKey("isBGMusicMute", 0);
    std::filesystem::create_directories(storePath() + ".tmp/blocker");
    {
        LogCapture sink;
        store.flushAsync();
        EXPECT_FALSE(store.finishFlush());
        // The two calls together log the failure once.
        ASSERT_EQ(sink.size(), 1u);
        EXPECT_EQ(sink[0].priority, LogPriority::Error);
        EXPECT_EQ(sink[0].tag, "UserDefaults");
    }
    EXPECT_EQ(readFile(storePath()), before);
    // The failure was handed over by the earlier call. This one finds no write under way and
    // returns true, even though the change is still unsaved.
    EXPECT_TRUE(store.finishFlush());  // nothing left in flight

    std::filesystem::remove_all(storePath() + ".tmp");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(UserDefaults(storePath()).getIntegerForKey("isBGMusicMute", 9), 0);
}

TEST_F(UserDefaultsTest, HalfWrittenTemporaryFromACrashIsIgnored) {
    writeSampleStore();
    // The leftover says 0 while the real store says 1, so a loader that picked it up would show in
    // the value.
    writeFile(storePath() + ".tmp", "frostbud user defaults 1\nisBGMusicMute=0\n");  // cut short
    LogCapture sink;
    UserDefaults store(storePath());
    EXPECT_TRUE(sink.empty());
    EXPECT_EQ(store.getIntegerForKey("isBGMusicMute", 9), 1);
    store.setStringForKey("name", "Frosty");
    // The leftover sits under the temporary name this flush needs, so it must be replaced and not
    // block the write.
    ASSERT_TRUE(store.flush());
    UserDefaults again(storePath());
    EXPECT_EQ(again.getStringForKey("name"), "Frosty");
    EXPECT_EQ(again.getIntegerForKey("isBGMusicMute", 9), 1);
}

TEST_F(UserDefaultsTest, ApplicationStoreLivesInTheWritableFolder) {
    FileUtils& files = FileUtils::getInstance();
    files.setWritablePath(m_temp / "writable");
    // An instance made by an earlier test would keep its old path, so it goes before getInstance()
    // is asked again, now with the new writable folder.
    UserDefaults::destroyInstance();
    UserDefaults& store = UserDefaults::getInstance();
    EXPECT_EQ(store.getPath(), m_temp / "writable/UserDefaults.txt");
    store.setBoolForKey("isFirstPlay", false);
    ASSERT_TRUE(store.flush());
    // The reference `store` is dead from here on; the next getInstance() builds a new instance
    // that has to read the file.
    UserDefaults::destroyInstance();
    EXPECT_FALSE(UserDefaults::getInstance().getBoolForKey("isFirstPlay", true));
    // Dropped once more, so that a later test does not receive an instance still tied to this
    // test's folder.
    UserDefaults::destroyInstance();
    files.setWritablePath("");
}

TEST_F(UserDefaultsTest, StoreIsItsApplicationsOwn) {
    FileUtils& files = FileUtils::getInstance();
    // The name belongs to the whole process, so it is kept here and put back at the end.
    const std::string name = files.getApplicationName();
    ASSERT_TRUE(files.setApplicationName("snowgame"));
    writeSampleStore();
    // rfind with position 0 looks at the start of the text alone, so this tests that the header
    // opens with the application's name.
    EXPECT_EQ(readFile(storePath()).rfind("snowgame user defaults 1\n", 0), 0u);
    EXPECT_EQ(UserDefaults(storePath()).getIntegerForKey("isBGMusicMute"), 1);
    ASSERT_TRUE(files.setApplicationName("othergame"));
    LogCapture sink;
    UserDefaults other(storePath());
    EXPECT_EQ(sink.size(), 1u);  // not this application's store: read as a damaged one
    files.setApplicationName(name);
}
