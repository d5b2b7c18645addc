#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace platform_test {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "frostbud-platform-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct LogLine {
    engine::LogPriority priority;
    std::string tag;
    std::string text;
};

/// Records log lines while it is installed.
class RecordingLogSink : public engine::LogSink {
public:
    RecordingLogSink() { m_previous = engine::log::setSink(this); }
    ~RecordingLogSink() override { engine::log::setSink(m_previous); }
    void write(engine::LogPriority priority, const std::string& tag, const std::string& text) override {
        lines.push_back({priority, tag, text});
    }
    std::vector<LogLine> lines;

private:
    engine::LogSink* m_previous = nullptr;
};

}  // namespace platform_test
