#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace testing_host {

/// A fresh folder, removed with everything in it (folders a test locked included). Each test
/// process gets its own, so tests may run in parallel.
class TempFolder {
public:
    /// Under the system's temporary folder. Without one the test program cannot do its work, so it
    /// stops there and says why.
    explicit TempFolder(const std::string& prefix = "frostbud")
        : TempFolder(std::filesystem::temp_directory_path().string(), prefix) {
        if (made()) return;
        std::fprintf(stderr, "cannot make a temporary folder %s-XXXXXX: %s\n", prefix.c_str(),
                     std::strerror(errno));
        std::abort();
    }
    /// Under `parent`; made() tells whether it could be made there.
    TempFolder(const std::string& parent, const std::string& prefix) {
        std::string pattern = parent + "/" + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempFolder() {
        if (m_path.empty()) return;
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        for (std::filesystem::recursive_directory_iterator it(m_path, ignored), end; it != end;
             it.increment(ignored))
            if (it->is_directory(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool made() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace testing_host
