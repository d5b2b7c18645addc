#include "shell/desktop/actions/QuitSignals.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "engine/base/Log.h"

namespace shell {
namespace {

const char* const TAG = "QuitSignals";

std::atomic<bool> s_requested{false};
std::atomic<bool> s_stopping{false};
std::thread s_watcher;
pid_t s_program = 0;

sigset_t quitSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

/// The parent of process `pid` as /proc says, or -1.
pid_t parentOf(const char* pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[512];
    ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return -1;
    text[got] = '\0';
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so read after the last ')'.
    const char* close = std::strrchr(text, ')');
    char state = 0;
    int parent = -1;
    if (!close || std::sscanf(close + 1, " %c %d", &state, &parent) != 2) return -1;
    return parent;
}

// The children inherited the blocked signals, so only SIGKILL is sure to end them. A zombie (ended,
// not yet collected by its waiter) still lists us as its parent and keeps its pid, so the pid cannot
// have been handed to another process meanwhile.
void killChildren() {
    DIR* proc = ::opendir("/proc");
    if (!proc) return;
    const pid_t self = ::getpid();
    while (dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        if (parentOf(entry->d_name) == self) ::kill(static_cast<pid_t>(std::atoi(entry->d_name)), SIGKILL);
    }
    ::closedir(proc);
}

// In every child the program forks (the dialog's box is one): it goes when the program goes, even
// killed, so that no box, and no copy of the connection to the display that keeps the program's
// window up, outlives it. Children of children (a program started detached) are left alone. The
// kernel ties this to the forking thread, the game's main thread, which lasts as long as the program.
void endWithTheProgram() {
    if (::getppid() != s_program) return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != s_program) ::raise(SIGKILL);  // the program went before the call
}

void watch() {
    const sigset_t set = quitSignals();
    const timespec tick{0, 50 * 1000 * 1000};
    while (!s_stopping.load()) {
        siginfo_t info{};
        int signal = ::sigtimedwait(&set, &info, &tick);
        if (signal > 0) {
            if (s_requested.exchange(true)) {
                killChildren();
                ::_exit(128 + signal);
            }
            engine::log::info(TAG, "%s: quitting", signal == SIGTERM ? "SIGTERM" : "SIGINT");
        } else if (errno != EAGAIN && errno != EINTR) {
            engine::log::error(TAG, "cannot wait for signals: %s", std::strerror(errno));
            return;
        }
        if (s_requested.load()) killChildren();
    }
}

}  // namespace

bool QuitSignals::start() {
    if (s_watcher.joinable()) return true;
    const sigset_t set = quitSignals();
    if (int error = ::pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0) {
        engine::log::error(TAG, "cannot block SIGTERM and SIGINT: %s", std::strerror(error));
        return false;
    }
    if (s_program == 0) {
        s_program = ::getpid();
        ::pthread_atfork(nullptr, nullptr, endWithTheProgram);
    }
    s_stopping = false;
    s_watcher = std::thread(watch);
    return true;
}

void QuitSignals::stop() {
    if (!s_watcher.joinable()) return;
    s_stopping = true;
    s_watcher.join();
}

bool QuitSignals::requested() { return s_requested.load(); }

}  // namespace shell
