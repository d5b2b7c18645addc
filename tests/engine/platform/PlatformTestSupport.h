#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/support/TempFolder.h"

namespace platform_test {

/// A fresh temporary folder for the test, removed with everything in it.
class TempFolder : public testing_host::TempFolder {
public:
    TempFolder() : testing_host::TempFolder("frostbud-platform") {}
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
