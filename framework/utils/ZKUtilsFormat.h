#pragma once

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>

namespace zkutils {

/// printf into a string of the size the text needs. Formats are always literals of the caller.
inline std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

inline std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    int size = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out;
    if (size > 0) {
        out.resize(static_cast<size_t>(size) + 1);
        std::vsnprintf(&out[0], out.size(), fmt, again);
        out.resize(static_cast<size_t>(size));
    }
    va_end(again);
    return out;
}

/// The integer part, clamped to the int range; NaN gives 0. Numbers from shell answers can be anything.
inline int truncate(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

/// A number read from text, kept inside the float range (NaN stays NaN).
inline float toFloat(double value) {
    const double limit = static_cast<double>(std::numeric_limits<float>::max());
    if (value > limit) return std::numeric_limits<float>::max();
    if (value < -limit) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

/// Null texts of callers read as empty.
inline const char* text(const char* s) { return s ? s : ""; }

}  // namespace zkutils
