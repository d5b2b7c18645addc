#include "Synth.h"

#include <algorithm>
#include <cmath>

#include "Rng.h"

namespace assetgen::synth {

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2 * PI;
constexpr int CONTROL_BLOCK = 32;  // samples between updates of filters and formants

int64_t sampleAt(double t) { return static_cast<int64_t>(std::llround(t * RATE)); }
}  // namespace

Curve constant(double v) {
    return [v](double) { return v; };
}
Curve glide(double a, double b, double dur) {
    return [=](double t) { return t >= dur ? b : a + (b - a) * t / dur; };
}
Curve sweep(double a, double b, double dur) {
    return [=](double t) { return t >= dur ? b : a * std::pow(b / a, t / dur); };
}
Curve pluckEnv(double attack, double tau) {
    return [=](double t) { return t < attack ? t / attack : std::exp(-(t - attack) / tau); };
}
Curve adsr(double attack, double decay, double sustain, double release, double dur) {
    return [=](double t) {
        double v;
        if (t < attack)
            v = t / attack;
        else if (t < attack + decay)
            v = 1 - (1 - sustain) * (t - attack) / decay;
        else
            v = sustain;
        double left = dur - t;
        if (left < release) v *= std::max(0.0, left / release);
        return v;
    };
}
Curve swell(double dur) {
    return [dur](double t) { return t <= 0 || t >= dur ? 0.0 : 0.5 - 0.5 * std::cos(TWO_PI * t / dur); };
}

Mix::Mix(double seconds, bool loop)
    : m_samples(static_cast<size_t>(std::max<int64_t>(1, sampleAt(seconds))), 0.0f), m_loop(loop) {}

void Mix::add(int64_t i, double v) {
    int64_t n = static_cast<int64_t>(m_samples.size());
    if (m_loop)
        i = ((i % n) + n) % n;
    else if (i < 0 || i >= n)
        return;
    m_samples[static_cast<size_t>(i)] += static_cast<float>(v);
}

void Biquad::lowpass(double f, double q) {
    double w = TWO_PI * std::clamp(f, 10.0, RATE * 0.45) / RATE;
    double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    m_b0 = (1 - c) / 2 / a0;
    m_b1 = (1 - c) / a0;
    m_b2 = m_b0;
    m_a1 = -2 * c / a0;
    m_a2 = (1 - alpha) / a0;
}
void Biquad::highpass(double f, double q) {
    double w = TWO_PI * std::clamp(f, 10.0, RATE * 0.45) / RATE;
    double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    m_b0 = (1 + c) / 2 / a0;
    m_b1 = -(1 + c) / a0;
    m_b2 = m_b0;
    m_a1 = -2 * c / a0;
    m_a2 = (1 - alpha) / a0;
}
void Biquad::bandpass(double f, double q) {
    double w = TWO_PI * std::clamp(f, 10.0, RATE * 0.45) / RATE;
    double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    m_b0 = alpha / a0;
    m_b1 = 0;
    m_b2 = -alpha / a0;
    m_a1 = -2 * c / a0;
    m_a2 = (1 - alpha) / a0;
}
double Biquad::run(double x) {
    double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}

namespace {

double waveAt(Wave w, double ph, double f) {
    switch (w) {
        case Wave::Sine:
            return std::sin(ph);
        case Wave::Triangle:
            return 0.8106 *
                   (std::sin(ph) - std::sin(3 * ph) / 9 + std::sin(5 * ph) / 25 - std::sin(7 * ph) / 49);
        case Wave::Soft:
            return (std::sin(ph) + 0.3 * std::sin(2 * ph) + 0.12 * std::sin(3 * ph)) / 1.25;
        case Wave::Reed: {
            double s = 0;
            for (int k = 1; k <= 10 && k * f < 9000; ++k) s += std::sin(k * ph) / k;
            return s * 0.55;
        }
    }
    return 0;
}

}  // namespace

void tone(Mix& mix, double t0, double dur, const Curve& freq, double amp, const Curve& env, Wave wave) {
    int64_t start = sampleAt(t0), n = sampleAt(dur);
    double ph = 0;
    for (int64_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double f = freq(t);
        mix.add(start + i, amp * env(t) * waveAt(wave, ph, f));
        ph += TWO_PI * f / RATE;
        if (ph > TWO_PI * 64) ph -= TWO_PI * 64;
    }
}

void noise(Mix& mix, double t0, double dur, double amp, const Curve& env, Filter filter, const Curve& cutoff,
           double q, uint64_t seed) {
    Rng rng(seed);
    Biquad a, b;
    int64_t start = sampleAt(t0), n = sampleAt(dur);
    for (int64_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        if (i % CONTROL_BLOCK == 0) {
            double f = cutoff(t);
            for (Biquad* s : {&a, &b}) {
                if (filter == Filter::Low)
                    s->lowpass(f, q);
                else if (filter == Filter::High)
                    s->highpass(f, q);
                else
                    s->bandpass(f, q);
            }
        }
        double x = b.run(a.run(rng.signedUnit()));
        mix.add(start + i, amp * env(t) * x);
    }
}

void bell(Mix& mix, double t0, double freq, double dur, double amp, double brightness, double ratio) {
    int64_t start = sampleAt(t0), n = sampleAt(dur);
    double tau = dur / 4.5;
    for (int64_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double index = brightness * std::exp(-t / (tau * 0.6));
        double e = (t < 0.002 ? t / 0.002 : 1.0) * std::exp(-t / tau);
        double left = dur - t;
        if (left < 0.02) e *= left / 0.02;
        double m = std::sin(TWO_PI * freq * ratio * t);
        mix.add(start + i, amp * e * std::sin(TWO_PI * freq * t + index * m));
    }
}

void pluck(Mix& mix, double t0, double freq, double dur, double amp, double brightness, uint64_t seed) {
    Rng rng(seed);
    double period = RATE / freq;
    size_t len = static_cast<size_t>(std::max(2.0, std::floor(period)));
    double frac = period - static_cast<double>(len);
    std::vector<double> line(len);
    double lp = 0;
    for (auto& v : line) {
        lp += brightness * (rng.signedUnit() - lp);
        v = lp;
    }
    double mean = 0;
    for (double v : line) mean += v;
    mean /= static_cast<double>(len);
    for (auto& v : line) v -= mean;
    double g = std::pow(10.0, -3.0 / (dur * freq));
    int64_t start = sampleAt(t0), n = sampleAt(dur);
    size_t pos = 0;
    for (int64_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double cur = line[pos];
        size_t nextPos = (pos + 1) % len;
        // Averaging with a fractional weight tunes the string between whole-sample lengths.
        double out = cur * (1 - frac * 0.5) + line[nextPos] * frac * 0.5;
        line[pos] = g * 0.5 * (cur + line[nextPos]);
        pos = nextPos;
        double e = t < 0.003 ? t / 0.003 : 1.0;
        double left = dur - t;
        if (left < 0.03) e *= left / 0.03;
        mix.add(start + i, amp * e * out);
    }
}

void jingle(Mix& mix, double t0, double amp, uint64_t seed) {
    Rng rng(seed);
    double base = rng.range(3200, 5200);
    const double ratios[] = {1.0, 1.47, 2.09, 2.63};
    for (double r : ratios) {
        double f = base * r * rng.range(0.98, 1.02);
        if (f > 15000) continue;
        double tau = rng.range(0.03, 0.07) / r;
        tone(mix, t0, tau * 6, constant(f), amp * 0.5 / r, pluckEnv(0.001, tau));
    }
    noise(mix, t0, 0.02, amp * 0.5, pluckEnv(0.0005, 0.004), Filter::High, constant(5000), 0.7, rng.next());
}

void voice(Mix& mix, double t0, double dur, const Curve& pitch, const Curve& f1, const Curve& f2,
           const Curve& f3, double amp, const Curve& env) {
    int64_t start = sampleAt(t0), n = sampleAt(dur);
    const int MAX_H = 40;
    double gain[MAX_H + 1] = {0};
    double ph = 0;
    int harmonics = 0;
    for (int64_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double f0 = pitch(t) * (1 + 0.012 * std::sin(TWO_PI * 5.5 * t));
        if (i % CONTROL_BLOCK == 0) {
            const double F[3] = {f1(t), f2(t), f3(t)};
            const double B[3] = {90, 120, 170};
            const double G[3] = {1.0, 0.6, 0.3};
            harmonics = std::min(MAX_H, static_cast<int>(7000 / f0));
            double total = 0;
            for (int k = 1; k <= harmonics; ++k) {
                double fk = k * f0, g = 0;
                for (int j = 0; j < 3; ++j) {
                    double d = (fk - F[j]) / B[j];
                    g += G[j] / (1 + d * d);
                }
                gain[k] = g / std::pow(k, 0.35);
                total += gain[k] * gain[k];
            }
            double norm = total > 0 ? 1 / std::sqrt(total) : 0;
            for (int k = 1; k <= harmonics; ++k) gain[k] *= norm;
        }
        double s = 0;
        for (int k = 1; k <= harmonics; ++k) s += gain[k] * std::sin(k * ph);
        mix.add(start + i, amp * env(t) * s);
        ph += TWO_PI * f0 / RATE;
        if (ph > TWO_PI * 64) ph -= TWO_PI * 64;
    }
}

void reverb(Mix& mix, double wet, double size) {
    std::vector<float>& s = mix.samples();
    size_t n = s.size();
    const int combLen[4] = {1116, 1188, 1277, 1356};
    const int allLen[2] = {556, 441};
    std::vector<std::vector<double>> comb(4), all(2);
    for (int k = 0; k < 4; ++k) comb[k].assign(static_cast<size_t>(combLen[k] * size), 0.0);
    for (int k = 0; k < 2; ++k) all[k].assign(static_cast<size_t>(allLen[k] * size), 0.0);
    size_t combPos[4] = {0, 0, 0, 0}, allPos[2] = {0, 0};
    double damp[4] = {0, 0, 0, 0};
    const double feedback = 0.8, damping = 0.3;
    std::vector<float> out(n);
    // A loop goes round twice: the first pass fills the tail that wraps into the second.
    int passes = mix.loops() ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            double x = s[i] * 0.2;
            double y = 0;
            for (int k = 0; k < 4; ++k) {
                double d = comb[k][combPos[k]];
                damp[k] = d * (1 - damping) + damp[k] * damping;
                comb[k][combPos[k]] = x + damp[k] * feedback;
                combPos[k] = (combPos[k] + 1) % comb[k].size();
                y += d;
            }
            for (int k = 0; k < 2; ++k) {
                double d = all[k][allPos[k]];
                double v = y + d * 0.5;
                all[k][allPos[k]] = v;
                y = d - v * 0.5;
                allPos[k] = (allPos[k] + 1) % all[k].size();
            }
            out[i] = static_cast<float>(s[i] + wet * y);
        }
    }
    s = out;
}

std::vector<float> finish(Mix& mix, double peak) {
    std::vector<float> s = mix.samples();
    if (mix.loops()) {
        double mean = 0;
        for (float v : s) mean += v;
        mean /= static_cast<double>(s.size());
        for (auto& v : s) v = static_cast<float>(v - mean);
    } else {
        // A gentle high-pass removes any offset without touching what is heard.
        double prevIn = 0, prevOut = 0, r = 1 - TWO_PI * 15 / RATE;
        for (auto& v : s) {
            double y = v - prevIn + r * prevOut;
            prevIn = v;
            prevOut = y;
            v = static_cast<float>(y);
        }
        size_t fadeIn = std::min<size_t>(s.size() / 4, RATE / 1000);
        size_t fadeOut = std::min<size_t>(s.size() / 4, RATE / 100);
        for (size_t i = 0; i < fadeIn; ++i) s[i] *= static_cast<float>(i) / fadeIn;
        for (size_t i = 0; i < fadeOut; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / fadeOut;
    }
    double top = 0;
    for (float v : s) top = std::max(top, static_cast<double>(std::fabs(v)));
    if (top > 0)
        for (auto& v : s) v = static_cast<float>(v * peak / top);
    return s;
}

double hz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

}  // namespace assetgen::synth
