/*
 * Checks that AtomicFile replaces a file in one step: the old content stays readable under the
 * target's name until commit(), and the new content arrives as a different file. Each test works
 * in its own TempFolder and counts directory entries to catch a leftover temporary file. The
 * committed and the abandoned write both run with each kind of temporary name, and the last test
 * covers targets that cannot be opened or replaced.
 */
#include "engine/platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/engine/platform/PlatformTestSupport.h"

using namespace engine;
using namespace platform_test;

namespace {

// Counts direct children, not what lies below them, so a folder with content adds one.
size_t entriesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

}  // namespace

TEST(AtomicFile, CommitPutsANewFileInTheTargetsPlace) {
    TempFolder temp;
    const std::string target = temp / "photo.jpg";
    writeFile(target, "old");
    // A second name for the old file: writing into it in place would show here.
    const std::string witness = temp / "witness";
    ASSERT_EQ(::link(target.c_str(), witness.c_str()), 0);
    // The second round starts from what the first one committed: "old" becomes "old+", then
    // "old++".
    for (auto kind : {AtomicFile::Temporary::Unique, AtomicFile::Temporary::Fixed}) {
        const std::string before = readFile(target);
        const std::string text = before + "+";
        AtomicFile file(target, kind);
        ASSERT_NE(file.get(), nullptr) << file.error();
        EXPECT_TRUE(file.write(text.data(), text.size()));
        // Pushes the buffered text out, so that bytes going straight into the target would show in
        // the next check.
        ASSERT_EQ(std::fflush(file.get()), 0);
        EXPECT_EQ(readFile(target), before);  // nothing shows before the commit
        ASSERT_TRUE(file.commit()) << file.error();
        EXPECT_EQ(readFile(target), text);
        // The two entries are the target and the witness link.
        EXPECT_EQ(entriesIn(temp.path()), 2u);  // no temporary file left behind
    }
    EXPECT_EQ(readFile(witness), "old");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(AtomicFile, WithoutACommitTheTargetStaysAsItWas) {
    TempFolder temp;
    const std::string target = temp / "store.txt";
    writeFile(target, "old");
    for (auto kind : {AtomicFile::Temporary::Unique, AtomicFile::Temporary::Fixed}) {
        {
            // The scope ends without commit(), so the destructor has to discard both the text and
            // the temporary file before the checks below.
            AtomicFile file(target, kind);
            ASSERT_TRUE(file.write("half", 4));
        }
        EXPECT_EQ(readFile(target), "old");
        EXPECT_EQ(entriesIn(temp.path()), 1u);
    }
}

TEST(AtomicFile, FailuresSayWhyAndTouchNothing) {
    TempFolder temp;
    AtomicFile missingFolder(temp / "no such folder/file.png");
    EXPECT_EQ(missingFolder.get(), nullptr);
    EXPECT_FALSE(missingFolder.write("x", 1));
    EXPECT_FALSE(missingFolder.commit());
    EXPECT_FALSE(missingFolder.error().empty());

    // The target is a folder: the rename fails and the temporary file goes.
    const std::string folder = temp / "a folder";
    std::filesystem::create_directories(folder + "/inside");
    AtomicFile overFolder(folder);
    ASSERT_TRUE(overFolder.write("x", 1));
    EXPECT_FALSE(overFolder.commit());
    EXPECT_FALSE(overFolder.error().empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    EXPECT_EQ(entriesIn(temp.path()), 1u);
}
