/*
 * Formats printf-style messages and hands each finished line to one replaceable sink. The entry
 * points all end in vwrite, which builds the text first and takes the mutex only to pass it on.
 * setSink swaps under the same mutex, so once it returns no write is still running in the previous
 * sink.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

class StderrSink : public LogSink {
public:
    void write(LogPriority priority, const std::string& tag, const std::string& text) override {
        // Indexed by priority value: Info is 4 and gives 'I'.
        static const char* names = "??VDIWE";
        int p = static_cast<int>(priority);
        std::fprintf(stderr, "%c/%s: %s\n", p >= 0 && p < 7 ? names[p] : '?', tag.c_str(), text.c_str());
    }
};

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

StderrSink s_stderrSink;
LogSink* s_sink = &s_stderrSink;

}  // namespace

namespace log {

LogSink* setSink(LogSink* sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink* previous = s_sink == &s_stderrSink ? nullptr : s_sink;
    s_sink = sink ? sink : &s_stderrSink;
    return previous;
}

void vwrite(LogPriority priority, const char* tag, const char* format, va_list args) {
    va_list copy;
    // Measuring consumes an argument list, so it runs on a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    // Held while the sink writes, so a sink must not log or call setSink from its write: the mutex
    // is not recursive.
    std::lock_guard<std::mutex> lock(sinkMutex());
    s_sink->write(priority, tag ? tag : "", text);
}

void write(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vwrite(priority, tag, format, args);
    va_end(args);
}

#define ENGINE_LOG_AT(name, priority)                     \
    void name(const char* tag, const char* format, ...) { \
        va_list args;                                     \
        va_start(args, format);                           \
        vwrite(priority, tag, format, args);              \
        va_end(args);                                     \
    }
ENGINE_LOG_AT(debug, LogPriority::Debug)
ENGINE_LOG_AT(info, LogPriority::Info)
ENGINE_LOG_AT(warn, LogPriority::Warn)
ENGINE_LOG_AT(error, LogPriority::Error)
#undef ENGINE_LOG_AT

}  // namespace log
}  // namespace engine
