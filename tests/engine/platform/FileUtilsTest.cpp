/*
 * Exercises FileUtils against real folders: resolving relative names through search paths,
 * choosing and creating the writable folder, reading whole files, and the helpers that list,
 * measure, remove and create. The fixture builds two roots that share one file name, so the result
 * of a lookup shows which root answered. Failures are checked through return values and, for the
 * reading calls, through the log lines that LogCapture collects.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "PlatformTestSupport.h"

using namespace engine;
using namespace platform_test;

class FileUtilsTest : public ::testing::Test {
protected:
    // The same name holds different text in each root, and the layout file exists in the second
    // root alone. One root is given without a trailing slash and the other with it, to cover both
    // spellings.
    void SetUp() override {
        writeFile(m_temp / "first/shared.txt", "first");
        writeFile(m_temp / "second/shared.txt", "second");
        writeFile(m_temp / "second/snow/P001/P001.plist", "layout");
        m_files.setSearchPaths({m_temp / "first", m_temp / "second/"});
    }

    TempFolder m_temp;
    FileUtils m_files;
};

TEST_F(FileUtilsTest, ResolvesAgainstRootsInOrder) {
    struct Case {
        std::string name, expected;
    };
    // The first root that has the file wins. A relative name found in neither is joined to the
    // first root, so a caller still gets a full path to report, while an absolute path and an
    // empty name come back unchanged.
    for (const auto& c : std::vector<Case>{
             {"shared.txt", m_temp / "first/shared.txt"},
             {"snow/P001/P001.plist", m_temp / "second/snow/P001/P001.plist"},
             {"snow/missing.png", m_temp / "first/snow/missing.png"},
             {"/etc/hostname", "/etc/hostname"},
             {"", ""},
         }) {
        EXPECT_EQ(m_files.fullPathForFilename(c.name), c.expected) << c.name;
    }
    // Both roots come back ending in a slash, whichever way they were given, so a name can be
    // appended directly.
    EXPECT_EQ(m_files.getSearchPaths(), (std::vector<std::string>{m_temp / "first/", m_temp / "second/"}));

    m_files.clearSearchPaths();
    EXPECT_EQ(m_files.fullPathForFilename("shared.txt"), "shared.txt");
    m_files.addSearchPath(m_temp / "second");
    EXPECT_EQ(m_files.fullPathForFilename("shared.txt"), m_temp / "second/shared.txt");
}

TEST_F(FileUtilsTest, ExistenceCoversResourcesAndAbsolutePaths) {
    EXPECT_TRUE(m_files.isFileExist("snow/P001/P001.plist"));
    EXPECT_TRUE(m_files.isFileExist(m_temp / "first/shared.txt"));
    EXPECT_FALSE(m_files.isFileExist("snow/P001"));  // a folder is not a file
    EXPECT_TRUE(m_files.isDirectoryExist("snow/P001"));
    EXPECT_FALSE(m_files.isFileExist("nowhere.png"));
    EXPECT_FALSE(m_files.isFileExist(m_temp / "nowhere.png"));
    EXPECT_FALSE(m_files.isFileExist(""));
}

TEST_F(FileUtilsTest, WritableFolderEndsWithSlashAndIsCreatedOnFirstUse) {
    // Neither folder exists yet, and "data/a/b" lacks its parents too. Whether given with a slash
    // or without, the result must end in exactly one.
    for (const std::string& given : {m_temp / "data/a/b", m_temp / "data/c/"}) {
        m_files.setWritablePath(given);
        std::string path = m_files.getWritablePath();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), '/');
        EXPECT_EQ(path.find("//"), std::string::npos) << path;
        EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The mask keeps the permission bits and drops the file type that st_mode also carries.
        EXPECT_EQ(st.st_mode & 0777, 0755u);
    }

    // Without a setting the folder follows the desktop's data-folder convention, named after the
    // application once it has named itself (the program until then).
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the setenv call that follows may invalidate the text getenv pointed
    // to.
    std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", (m_temp / "xdg").c_str(), 1);
    // A separate instance is needed here, since m_files has already been given a folder and would
    // not follow the environment.
    FileUtils fresh;
    EXPECT_EQ(fresh.getApplicationName(), program_invocation_short_name);
    EXPECT_EQ(fresh.getWritablePath(), m_temp / "xdg/" + program_invocation_short_name + "/");
    EXPECT_TRUE(fresh.setApplicationName("snowgame"));
    EXPECT_EQ(fresh.getWritablePath(), m_temp / "xdg/snowgame/");
    EXPECT_TRUE(std::filesystem::is_directory(m_temp / "xdg/snowgame"));
    // The name becomes one folder below the data folder, so "a/b" would mean two levels and ".."
    // would climb out. A refused name leaves the earlier one in force.
    for (const char* bad : {"", ".", "..", "a/b", "/abs", "line\nbreak"}) {
        EXPECT_FALSE(fresh.setApplicationName(bad)) << bad;
        EXPECT_EQ(fresh.getApplicationName(), "snowgame");
    }
    fresh.setWritablePath(m_temp / "given");
    EXPECT_TRUE(fresh.setApplicationName("other"));
    EXPECT_EQ(fresh.getWritablePath(), m_temp / "given/");  // a folder given stays
    // The environment belongs to the whole process, so later tests would inherit a path inside
    // this test's folder. A variable that was not set is removed again, which differs from setting
    // it to an empty text.
    if (saved)
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndReportsFailuresOnce) {
    // The length is given because the second byte is zero; without it the string would end after
    // "a".
    std::string binary("a\0b\xff", 4);
    writeFile(m_temp / "first/binary.bin", binary);
    writeFile(m_temp / "first/empty.txt", "");

    LogCapture sink;
    std::vector<unsigned char> bytes = m_files.getDataFromFile("binary.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), binary);
    EXPECT_EQ(m_files.getStringFromFile("shared.txt"), "first");
    EXPECT_EQ(m_files.getStringFromFile("empty.txt"), "");
    EXPECT_TRUE(sink.empty());

    // A name found nowhere, a folder found through the second root, and a folder given by its
    // absolute path: none of them can be read as a file.
    for (const std::string& bad : {std::string("missing.txt"), std::string("snow"), m_temp / "first"}) {
        sink.clear();
        EXPECT_TRUE(m_files.getDataFromFile(bad).empty()) << bad;
        EXPECT_EQ(m_files.getStringFromFile(bad), "") << bad;
        ASSERT_EQ(sink.size(), 2u) << bad;  // one per call
        EXPECT_EQ(sink[0].priority, LogPriority::Warn);
        EXPECT_NE(sink[0].text.find(bad), std::string::npos) << sink[0].text;
    }

    sink.clear();
    // Starts with text in it to show that a failed read clears the output. Unlike the two getters
    // above, readFile leaves the reporting to its caller and logs nothing.
    std::string out = "stale";
    EXPECT_FALSE(m_files.readFile("missing.txt", out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(sink.empty());
}

TEST_F(FileUtilsTest, FolderHelpersTakePathsAsGiven) {
    // Spaces, quotes, a semicolon and $(...) would be split or run if a path were handed to a
    // shell, so the helpers must pass it to the system as it is.
    std::string folder = m_temp / "album dir/it's \"$(here)\"; ok";
    ASSERT_TRUE(m_files.createDirectory(folder));
    EXPECT_TRUE(m_files.createDirectory(folder));  // already there
    writeFile(folder + "/b photo.jpg", "12345");
    writeFile(folder + "/.hidden", "x");
    std::filesystem::create_directory(folder + "/sub");
    // The link leads to a folder, so the listing has to leave it out just as it leaves out the
    // folder itself.
    std::filesystem::create_symlink(folder + "/sub", folder + "/link-to-sub");

    std::vector<std::string> names = m_files.listFiles(folder);
    // Sorted first, so the test does not depend on the order in which the file system returns
    // entries.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "b photo.jpg"}));
    EXPECT_EQ(m_files.getFileSize(folder + "/b photo.jpg"), 5);
    // A folder gives -1, as does a missing file below, which keeps both apart from an empty file
    // of size 0.
    EXPECT_EQ(m_files.getFileSize(folder + "/sub"), -1);
    EXPECT_EQ(m_files.getFileSize("shared.txt"), 5);  // resolved like any resource

    EXPECT_TRUE(m_files.removeFile(folder + "/b photo.jpg"));
    EXPECT_FALSE(m_files.removeFile(folder + "/b photo.jpg"));
    // The folder is empty, so the C library's remove() would have deleted it; removeFile has to
    // refuse it.
    EXPECT_FALSE(m_files.removeFile(folder + "/sub"));
    EXPECT_EQ(m_files.getFileSize(folder + "/b photo.jpg"), -1);
    EXPECT_TRUE(m_files.listFiles(m_temp / "no such folder").empty());

    writeFile(m_temp / "plain", "x");
    EXPECT_FALSE(m_files.createDirectory(m_temp / "plain/below"));  // a file is in the way
}

TEST(FileUtilsFolderOf, KeepsTheTrailingSlashSoANameCanFollow) {
    struct Case {
        const char* path;
        const char* folder;
    };
    // The result runs up to and including the last slash, so "/root.txt" gives "/" and "snow/"
    // stays whole. Without a slash it is empty, and folder plus name is still "bare.png".
    for (const auto& c : std::vector<Case>{{"fonts/dejavu/sans.fnt", "fonts/dejavu/"},
                                           {"/data/UserDefaults.txt", "/data/"},
                                           {"/root.txt", "/"},
                                           {"snow/", "snow/"},
                                           {"bare.png", ""},
                                           {"", ""}}) {
        EXPECT_EQ(FileUtils::folderOf(c.path), c.folder) << c.path;
    }
}

TEST_F(FileUtilsTest, CreateDirectoryMakesEveryMissingFolderWithTheMode) {
    const std::string deep = m_temp / "outbox/a/b";
    ASSERT_TRUE(FileUtils::createDirectory(deep, 0700));
    // The parents made on the way must carry the requested mode too, not just the last folder.
    for (const std::string& folder : {m_temp / "outbox", m_temp / "outbox/a", deep}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    // The trailing slash leaves an empty last part, which must not turn success into failure.
    EXPECT_TRUE(FileUtils::createDirectory(m_temp / "with/slash/"));
    EXPECT_TRUE(std::filesystem::is_directory(m_temp / "with/slash"));
}
