#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testing_host {

/// A fresh folder under the system's temporary folder, removed with everything in it. Each test
/// process gets its own, so tests may run in parallel.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "frostbud") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace testing_host
