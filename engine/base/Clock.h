#pragma once

#include <cstdint>

namespace engine {

/// Source of wall-clock time. The system clock by default; tests install a ManualClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t milliseconds() const = 0;  // since the epoch
    virtual double seconds() const = 0;        // monotonic, for frame deltas

    static Clock& current();
    /// Installs a clock (null restores the system clock). The caller keeps ownership.
    static void setCurrent(Clock* clock);
};

class SystemClock : public Clock {
public:
    int64_t milliseconds() const override;
    double seconds() const override;
};

/// A clock that moves only when told to.
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t startMs = 1'700'000'000'000) : m_startMs(startMs) {}
    int64_t milliseconds() const override {
        return m_startMs + static_cast<int64_t>(m_seconds * 1000.0 + 1e-6);
    }
    double seconds() const override { return m_seconds; }
    void advance(double seconds) { m_seconds += seconds; }

private:
    int64_t m_startMs;
    double m_seconds = 0;  // kept small so that frame deltas stay exact
};

}  // namespace engine
