#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen::synth {

constexpr int RATE = 44100;

/// A curve over a note's own time in seconds: an envelope, a pitch glide, a filter sweep.
using Curve = std::function<double(double t)>;

Curve constant(double v);
/// Straight from `a` to `b` over `dur`, then holds `b`.
Curve glide(double a, double b, double dur);
/// Exponential (equal ratios per second) from `a` to `b` over `dur`, then holds `b`.
Curve sweep(double a, double b, double dur);
/// Rises in `attack`, then decays with time constant `tau`.
Curve pluckEnv(double attack, double tau);
/// Attack, decay to `sustain`, hold, and release over the last `release` seconds of `dur`.
Curve adsr(double attack, double decay, double sustain, double release, double dur);
/// A smooth rise and fall over `dur` (a raised cosine).
Curve swell(double dur);

enum class Wave { Sine, Triangle, Soft, Reed };

/// The buffer sounds are mixed into. A looping buffer wraps everything that runs past its end
/// round to the start, so the loop joins without a seam.
class Mix {
public:
    Mix(double seconds, bool loop);
    size_t size() const { return m_samples.size(); }
    double seconds() const { return static_cast<double>(m_samples.size()) / RATE; }
    bool loops() const { return m_loop; }
    void add(int64_t i, double v);
    std::vector<float>& samples() { return m_samples; }

private:
    std::vector<float> m_samples;
    bool m_loop;
};

/// A second-order filter (the usual cookbook forms).
class Biquad {
public:
    void lowpass(double freq, double q);
    void highpass(double freq, double q);
    void bandpass(double freq, double q);
    double run(double x);

private:
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

enum class Filter { Low, High, Band };

void tone(Mix& mix, double t0, double dur, const Curve& freq, double amp, const Curve& env,
          Wave wave = Wave::Sine);
/// Filtered noise; the filter's frequency follows `cutoff`.
void noise(Mix& mix, double t0, double dur, double amp, const Curve& env, Filter filter, const Curve& cutoff,
           double q, uint64_t seed);
/// A struck bell or glockenspiel bar: two-operator FM with a decaying index.
void bell(Mix& mix, double t0, double freq, double dur, double amp, double brightness, double ratio = 3.5);
/// A plucked string (a delay line with a softening loop filter).
void pluck(Mix& mix, double t0, double freq, double dur, double amp, double brightness, uint64_t seed);
/// Bright, short inharmonic partials: one tiny bell of a sleigh-bell strap.
void jingle(Mix& mix, double t0, double amp, uint64_t seed);
/// A sung or spoken vowel: harmonics of `pitch` shaped by three moving formants.
void voice(Mix& mix, double t0, double dur, const Curve& pitch, const Curve& f1, const Curve& f2,
           const Curve& f3, double amp, const Curve& env);

/// A small room: a few combs and all-passes. On a looping mix the tail wraps round too.
void reverb(Mix& mix, double wet, double size);
/// Removes offset, scales the peak to `peak` (linear) and, unless the mix loops, fades the ends.
std::vector<float> finish(Mix& mix, double peak);

/// MIDI note number to Hz.
double hz(double note);

}  // namespace assetgen::synth
