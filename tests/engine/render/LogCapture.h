/*
 * Installs itself as the log sink when built and puts the earlier sink back when destroyed, so
 * overlapping captures must end in reverse order.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

/// Collects log lines while it lives.
class LogCapture : public engine::LogSink {
public:
    LogCapture() { m_previous = engine::log::setSink(this); }
    ~LogCapture() override { engine::log::setSink(m_previous); }
    void write(engine::LogPriority, const std::string& tag, const std::string& text) override {
        lines.push_back(tag + ": " + text);
    }
    std::vector<std::string> lines;

private:
    engine::LogSink* m_previous = nullptr;
};
