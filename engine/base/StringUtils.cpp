#include "engine/base/StringUtils.h"

#include <cmath>
#include <cstdlib>

namespace engine {

NumberRead readFileNumber(const char* text, double& out, const char** end) {
    char* stop = nullptr;
    const double value = std::strtod(text, &stop);
    if (end) *end = stop;
    if (stop == text) return NumberRead::None;
    // strtod's overflow gives ±HUGE_VAL, which the same test refuses.
    if (!std::isfinite(value) || std::fabs(value) > MAX_FILE_NUMBER) return NumberRead::OutOfRange;
    out = value;
    return NumberRead::Ok;
}

}  // namespace engine
