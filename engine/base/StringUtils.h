#pragma once

#include <string_view>

namespace engine {

inline bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// Largest magnitude a number read from one of the game's files may have: far beyond any position,
/// size, speed or time the game uses, yet small enough that such a number, or the product of two,
/// stays finite as a float, and that any one of them converts to an int.
constexpr double MAX_FILE_NUMBER = 1e9;

enum class NumberRead {
    Ok,
    None,        // no number where one was looked for
    OutOfRange,  // infinite, NaN or beyond ±MAX_FILE_NUMBER; `out` is left alone
};

/// The number C's strtod reads at the start of `text` (leading spaces skipped, the longest number
/// taken); `end`, when given, gets the first character after it.
NumberRead readFileNumber(const char* text, double& out, const char** end = nullptr);

}  // namespace engine
