#include "engine/platform/UserDefaults.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "PlatformTestSupport.h"
#include "engine/platform/FileUtils.h"

using namespace engine;
using namespace platform_test;

class UserDefaultsTest : public ::testing::Test {
protected:
    std::string storePath() const { return m_temp / "prefs/store.txt"; }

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
        store.setStringForKey("odd key = %41\r\n", "snowman \xe2\x9b\x84\t=%\n");
        store.setStringForKey("", "empty key");
        store.setStringForKey("blank", "");
        ASSERT_TRUE(store.flush());
    }
    RecordingLogSink sink;
    UserDefaults store(storePath());
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_FALSE(store.getBoolForKey("isFirstRunAfterInstall", true));
    EXPECT_TRUE(store.getBoolForKey("_firstRun", false));
    EXPECT_EQ(store.getIntegerForKey("isEffectMute", 0), 1);
    EXPECT_EQ(store.getIntegerForKey("negative"), -42);
    EXPECT_EQ(store.getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(store.getStringForKey("odd key = %41\r\n"), "snowman \xe2\x9b\x84\t=%\n");
    EXPECT_EQ(store.getStringForKey(""), "empty key");
    EXPECT_TRUE(store.hasKey("blank"));
    EXPECT_EQ(store.getStringForKey("blank", "default"), "");
}

TEST_F(UserDefaultsTest, MissingOrUnreadableValuesGiveTheDefault) {
    RecordingLogSink sink;
    UserDefaults store(storePath());  // no file yet: empty, and nothing to report
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_TRUE(store.getBoolForKey("isFirstPlay", true));
    EXPECT_EQ(store.getIntegerForKey("isBGMusicMute", 7), 7);
    EXPECT_EQ(store.getFloatForKey("f", 2.5f), 2.5f);
    EXPECT_EQ(store.getStringForKey("s", "fallback"), "fallback");

    store.setStringForKey("text", "12abc");
    EXPECT_EQ(store.getIntegerForKey("text", 5), 5);
    EXPECT_TRUE(store.getBoolForKey("text", true));
    store.setIntegerForKey("number", 1);
    EXPECT_TRUE(store.getBoolForKey("number", false));
    store.removeKey("number");
    EXPECT_EQ(store.getIntegerForKey("number", 3), 3);
}

TEST_F(UserDefaultsTest, CutOrDamagedStoreReadsAsEmptyWithOneWarning) {
    writeSampleStore();
    const std::string good = readFile(storePath());
    std::vector<std::string> damaged;
    for (size_t length = 0; length < good.size(); ++length) damaged.push_back(good.substr(0, length));
    for (size_t i = 0; i < good.size(); ++i) {
        std::string flipped = good;
        flipped[i] = static_cast<char>(flipped[i] ^ 0x04);
        damaged.push_back(flipped);
    }
    damaged.push_back(good + "extra=1\n");
    damaged.push_back("<?xml version=\"1.0\"?>\n<map/>\n");

    for (const auto& content : damaged) {
        writeFile(storePath(), content);
        RecordingLogSink sink;
        UserDefaults store(storePath());
        EXPECT_FALSE(store.hasKey("isBGMusicMute") && store.hasKey("isFirstPlay") && store.hasKey("name"))
            << content;
        EXPECT_TRUE(store.getBoolForKey("isFirstPlay", true)) << content;
        ASSERT_EQ(sink.lines.size(), 1u) << content;
        EXPECT_EQ(sink.lines[0].priority, LogPriority::Warn);
        EXPECT_EQ(sink.lines[0].tag, "UserDefaults");
        EXPECT_NE(sink.lines[0].text.find(storePath()), std::string::npos) << sink.lines[0].text;
    }

    // Writing again after damage gives a good store.
    RecordingLogSink sink;
    UserDefaults store(storePath());
    EXPECT_EQ(sink.lines.size(), 1u);
    store.setIntegerForKey("isBGMusicMute", 0);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(UserDefaults(storePath()).getIntegerForKey("isBGMusicMute", 9), 0);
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
    EXPECT_FALSE(std::filesystem::exists(storePath() + ".tmp"));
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
        RecordingLogSink sink;
        EXPECT_FALSE(store.flush());
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0].priority, LogPriority::Error);
        EXPECT_EQ(sink.lines[0].tag, "UserDefaults");
    }
    EXPECT_EQ(readFile(storePath()), before);
    EXPECT_EQ(store.getIntegerForKey("isBGMusicMute", 9), 0);  // kept in memory for the next try

    std::filesystem::remove_all(storePath() + ".tmp");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(UserDefaults(storePath()).getIntegerForKey("isBGMusicMute", 9), 0);
}

TEST_F(UserDefaultsTest, HalfWrittenTemporaryFromACrashIsIgnored) {
    writeSampleStore();
    writeFile(storePath() + ".tmp", "frostbud user defaults 1\nisBGMusicMute=0\n");  // cut short
    RecordingLogSink sink;
    UserDefaults store(storePath());
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(store.getIntegerForKey("isBGMusicMute", 9), 1);
    store.setStringForKey("name", "Frosty");
    ASSERT_TRUE(store.flush());
    UserDefaults again(storePath());
    EXPECT_EQ(again.getStringForKey("name"), "Frosty");
    EXPECT_EQ(again.getIntegerForKey("isBGMusicMute", 9), 1);
}

TEST_F(UserDefaultsTest, ApplicationStoreLivesInTheWritableFolder) {
    FileUtils& files = FileUtils::getInstance();
    files.setWritablePath(m_temp / "writable");
    UserDefaults::destroyInstance();
    UserDefaults& store = UserDefaults::getInstance();
    EXPECT_EQ(store.getPath(), m_temp / "writable/UserDefaults.txt");
    store.setBoolForKey("isFirstPlay", false);
    ASSERT_TRUE(store.flush());
    UserDefaults::destroyInstance();
    EXPECT_FALSE(UserDefaults::getInstance().getBoolForKey("isFirstPlay", true));
    UserDefaults::destroyInstance();
    files.setWritablePath("");
}
