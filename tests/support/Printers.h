#pragma once

#include <ostream>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "tests/support/LogCapture.h"

// Beside the types they print, so GoogleTest and streamed failure messages find them.

namespace engine {

inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Vec2& v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height
              << ")";
}

}  // namespace engine

namespace testing_host {

inline std::ostream& operator<<(std::ostream& os, const LogLine& line) {
    return os << line.tag << ": " << line.text;
}

}  // namespace testing_host
