#pragma once

#include <string>
#include <vector>

namespace shell {

/// Starts helper programs of the desktop (xdg-email, xdg-open) without a shell: the program is
/// found in PATH and run with an argument vector, detached, so texts in the arguments are only
/// ever data.
class ProcessLauncher {
public:
    /// The full path of the program in PATH, or "" when there is none.
    static std::string find(const std::string& program);
    /// Runs argv[0] (looked up in PATH) with the arguments and does not wait for it. False when it
    /// could not be started.
    static bool start(const std::vector<std::string>& argv);
};

}  // namespace shell
