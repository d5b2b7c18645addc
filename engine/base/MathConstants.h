#pragma once

namespace engine {

constexpr double PI_DOUBLE = 3.14159265358979323846;  // for arithmetic done in double
constexpr float PI = static_cast<float>(PI_DOUBLE);
constexpr float DEG_TO_RAD = PI / 180;

}  // namespace engine
