/*
 * Starts a program detached from the game by forking twice, and learns through a pipe whether the
 * exec worked. The name is resolved in PATH before the first fork, so an unknown program fails
 * without a new process. The parent then collects the short-lived first child and reads the pipe,
 * which yields either an errno or end of file.
 */
#include "shell/desktop/actions/ProcessLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace shell {

std::string ProcessLauncher::find(const std::string& program) {
    // A name with a slash is refused, so a path can never bypass the PATH lookup.
    if (program.empty() || program.find('/') != std::string::npos) return "";
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t colon = folders.find(':', start);
        std::string folder =
            folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Empty and relative PATH entries would depend on the current folder, so they are skipped.
        if (!folder.empty() && folder[0] == '/') {
            std::string candidate = folder + "/" + program;
            struct stat info {};
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return "";
}

bool ProcessLauncher::start(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::string program = find(argv[0]);
    if (program.empty()) return false;
    std::vector<char*> args;
    // The pointers borrow the strings of argv. The array is built before the fork because
    // allocating memory is not async-signal-safe.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    long maxFd = ::sysconf(_SC_OPEN_MAX);
    // sysconf gives -1 when there is no fixed limit, and a huge limit would make the closing loop
    // in the grandchild slow; both cases use 4096.
    if (maxFd <= 0 || maxFd > 65536) maxFd = 4096;

    // The grandchild runs the program; the pipe tells whether exec worked (it closes on success).
    // Between fork and exec only async-signal-safe calls: the game has threads.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        // The first child leaves at once, so the program is no child of the game: nobody has to
        // collect it later, and QuitSignals, which kills direct children, passes it by.
        if (::fork() != 0) ::_exit(0);
        for (int fd = 3; fd < maxFd; ++fd)
            if (fd != report[1]) ::close(fd);
        // The game blocks its quit signals for the thread that waits for them; the program must not
        // inherit that.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(program.c_str(), args.data());
        int error = errno;
        ssize_t ignored = ::write(report[1], &error, sizeof error);
        (void)ignored;
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    int error = 0;
    ssize_t got;
    // A successful exec closes the last write end, so the read returns 0 bytes; a failed one
    // delivers the errno. The parent must have closed its own write end before this, or the read
    // would never end.
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
    ::close(report[0]);
    if (got > 0) {
        engine::log::warn("DesktopShell", "cannot run %s: %s", program.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace shell
