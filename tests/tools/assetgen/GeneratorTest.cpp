/*
 * Runs the real generator as a child process and judges it by its exit status and the files it
 * leaves in a temporary folder. The build's own resource tree must already exist, since the first
 * test compares a fresh run with it byte for byte.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ResourceTree.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

// Runs the generator with these arguments, without a shell; its exit status, or -1.
int runGenerator(const std::vector<std::string>& args) {
    std::vector<std::string> all = {FROSTBUD_ASSETGEN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must stay unchanged until the spawn.
    // The null entry ends the list.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly, with no child left to wait for.
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal gives -1, which no real exit status (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the generator starts.
    std::ofstream(p) << text;
}

}  // namespace

TEST(AssetGenerator, RemakesTheSameBytesAndRemovesOnlyItsOwnStaleFiles) {
    testing_host::TempFolder tmp{"assetgen"};
    ASSERT_FALSE(tmp.path().empty());
    fs::path out = tmp / "tree";
    fs::path manifest = tmp / "manifest.txt";
    // A file an earlier run made and no recipe makes any more, a stranger's file, and a list entry that
    // points outside the tree.
    writeText(out / "old" / "stale.png", "x");
    writeText(out / "keep.txt", "mine");
    writeText(tmp / "outside.txt", "not yours");
    // keep.txt is left out of the list, so it must survive as a file the generator does not own.
    writeText(manifest, "old/stale.png\n../outside.txt\n");

    ASSERT_EQ(runGenerator({"--out", out.string(), "--assets", std::string(FROSTBUD_SOURCE_DIR) + "/assets",
                            "--manifest", manifest.string()}),
              0);

    EXPECT_FALSE(fs::exists(out / "old" / "stale.png"));
    EXPECT_TRUE(fs::exists(out / "keep.txt"));
    EXPECT_TRUE(fs::exists(tmp / "outside.txt"));
    // The run must have rewritten the list: the old one would fail on its first entry, whose file
    // is gone.
    std::ifstream list(manifest);
    int files = 0;
    for (std::string rel; std::getline(list, rel);) {
        ++files;
        std::string fresh, built;
        ASSERT_TRUE(readBytes((out / rel).string(), fresh)) << rel;
        ASSERT_TRUE(readBytes(resourcePath(rel), built)) << rel << " is not in the build's tree";
        EXPECT_TRUE(fresh == built) << rel << " differs between two runs of the same recipes";
    }
    // Without this, an empty list would pass the loop unchecked.
    EXPECT_GT(files, 90);
}

TEST(AssetGenerator, RejectsBadArguments) {
    testing_host::TempFolder tmp{"assetgen"};
    std::string out = tmp / "tree";
    // In turn: no arguments, an option without its value, an unknown option, zero jobs and a
    // number with trailing text.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--out"}, {"--bogus", out}, {"--out", out, "--jobs", "0"}, {"--out", out, "--jobs", "2x"}};
    for (const auto& args : cases) {
        std::string text;
        for (const auto& a : args) text += a + " ";
        EXPECT_EQ(runGenerator(args), 2) << text;
    }
    // Bad arguments must be refused before the output folder is created.
    EXPECT_FALSE(fs::exists(out));
}
