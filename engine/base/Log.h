#pragma once

#include <cstdarg>
#include <string>

namespace engine {

/// Priorities as the device log numbers them.
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

/// Receives every log line. The default sink prints to stderr.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogPriority priority, const std::string& tag, const std::string& text) = 0;
};

namespace log {

/// Replaces the sink (null restores stderr); returns the previous one. The caller keeps ownership.
LogSink* setSink(LogSink* sink);
void write(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void vwrite(LogPriority priority, const char* tag, const char* format, va_list args);
void debug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void info(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void warn(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void error(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace log
}  // namespace engine
