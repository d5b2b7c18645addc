/*
 * Keeps the current clock in an atomic pointer that is never null, with the system clock as
 * starting value and fallback.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>

namespace engine {
namespace {
SystemClock s_systemClock;
std::atomic<Clock*> s_clock{&s_systemClock};
}  // namespace

Clock& Clock::current() { return *s_clock.load(); }
void Clock::setCurrent(Clock* clock) { s_clock.store(clock ? clock : &s_systemClock); }

int64_t SystemClock::milliseconds() const {
    using namespace std::chrono;
    return duration_cast<std::chrono::milliseconds>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::seconds() const {
    using namespace std::chrono;
    // steady_clock does not jump when the system time is set; only differences between its
    // readings are meaningful.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
