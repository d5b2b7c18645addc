#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testing_host {

/// One line written to the engine log.
struct LogLine {
    engine::LogPriority priority;
    std::string tag;
    std::string text;
};

/// Records every log line while it lives, in place of the sink that was installed before.
class LogCapture : public engine::LogSink {
public:
    LogCapture() { m_previous = engine::log::setSink(this); }
    ~LogCapture() override { engine::log::setSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return m_lines; }
    bool empty() const { return m_lines.empty(); }
    size_t size() const { return m_lines.size(); }
    const LogLine& operator[](size_t i) const { return m_lines[i]; }
    /// Lines whose text contains `fragment` (and whose tag is `tag`, when given).
    size_t count(const std::string& fragment, const std::string& tag = "") const {
        size_t n = 0;
        for (const LogLine& line : m_lines)
            n += line.text.find(fragment) != std::string::npos && (tag.empty() || line.tag == tag);
        return n;
    }
    void clear() { m_lines.clear(); }

    void write(engine::LogPriority priority, const std::string& tag, const std::string& text) override {
        m_lines.push_back({priority, tag, text});
    }

private:
    std::vector<LogLine> m_lines;
    engine::LogSink* m_previous = nullptr;
};

}  // namespace testing_host
