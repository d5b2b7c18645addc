/*
 * Gives a test a uniquely named scratch folder in the system's temporary directory for as long as
 * the object lives.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

/// A fresh folder under the build tree, removed with its contents afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "frostbud-render-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        // Without owner access restored, a folder that a test made read-only could not be emptied.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
