#include "shell/desktop/actions/QuitSignals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Waits (at most ten seconds, so a fault fails rather than hangs) until `done` holds.
template <class Done>
bool waitFor(Done done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

/// A child that never ends by itself, standing in for a dialog's box; SIGTERM is blocked in it.
pid_t startBox() {
    pid_t box = ::fork();
    if (box == 0) {
        for (;;) ::pause();
    }
    return box;
}

/// Whether the child ends killed by SIGKILL; one still running is ended here.
bool killedBySigkill(pid_t child) {
    int status = 0;
    if (!waitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

TEST(QuitSignals, ASignalIsARequestAndEndsTheChildrenEvenOnesStartedAfterIt) {
    shell::QuitSignals signals;
    ASSERT_TRUE(signals.start());
    EXPECT_FALSE(shell::QuitSignals::requested());
    const pid_t box = startBox();
    ASSERT_GT(box, 0);
    ::kill(::getpid(), SIGTERM);
    EXPECT_TRUE(waitFor([] { return shell::QuitSignals::requested(); }));
    EXPECT_TRUE(killedBySigkill(box));

    // One opened just after the signal goes too.
    const pid_t late = startBox();
    ASSERT_GT(late, 0);
    EXPECT_TRUE(killedBySigkill(late));
    signals.stop();
}

TEST(QuitSignals, ChildrenEndWithTheProgramButTheirOwnChildrenDoNot) {
    shell::QuitSignals signals;
    ASSERT_TRUE(signals.start());
    // Each reports its death signal in its exit code; the child's child is a program started detached.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            int death = -1;
            ::prctl(PR_GET_PDEATHSIG, &death);
            ::_exit(death);
        }
        int status = 0;
        ::waitpid(grandchild, &status, 0);
        int death = -1;
        ::prctl(PR_GET_PDEATHSIG, &death);
        ::_exit(death == SIGKILL && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    signals.stop();
}
