// The 25 effect sounds. Each is short, soft at the edges and peaks well below full scale; the two
// ".wav" names are real PCM files.

#include <cmath>

#include "AudioFile.h"
#include "Recipes.h"
#include "Rng.h"
#include "Synth.h"

namespace assetgen {

using namespace synth;

namespace {

constexpr double EFFECT_PEAK = 0.63;  // -4 dBFS: room for the encoder and for several sounds at once

// Wraps a recipe into an asset without running it: synthesis happens when make is called. Each
// call renders into a fresh Mix, so no samples carry over from an earlier call.
Asset sound(std::string path, double seconds, std::function<void(Mix&)> recipe) {
    Asset a;
    // The suffix is tested here because the next statement moves path away. The match is
    // case-sensitive, and a name that is nothing but ".wav" counts as MP3.
    bool wav = path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
    a.path = std::move(path);
    // Everything is captured by value, since the closure outlives this call and its parameters.
    a.make = [seconds, recipe = std::move(recipe), wav] {
        Mix mix(seconds, false);
        recipe(mix);
        std::vector<float> s = finish(mix, EFFECT_PEAK);
        return wav ? wavBytes(s) : mp3Bytes(s, 96);
    };
    return a;
}

// Short noise grains, like snow crystals crushed under a boot.
void crunch(Mix& m, double t0, double dur, int grains, double amp, double lo, double hi, uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < grains; ++i) {
        // Only the start of a grain falls inside dur; the last ones can ring up to 18 ms beyond t0
        // + dur, so callers need that much room in the clip.
        double t = t0 + dur * rng.unit();
        // A half sine over the burst makes grains in the middle loudest. The 0.3 floor below keeps
        // the edges audible: the factor is 0.3 at either end and 1.0 halfway.
        double shape = std::sin(3.14159265358979323846 * (t - t0) / dur);
        double f = rng.range(lo, hi);
        noise(m, t, 0.018, amp * rng.range(0.4, 1.0) * (0.3 + 0.7 * shape), pluckEnv(0.0008, 0.004),
              Filter::Band, constant(f), 1.6, rng.next());
    }
}

// Glides linearly between the two pitches with a 38 Hz warble of 260 Hz either way; a chirp of
// 0.08 s gets about three warbles. The curve takes t as time since the chirp began, not since the
// clip began.
void chirp(Mix& m, double t0, double from, double to, double dur, double amp) {
    Curve f = [=](double t) {
        double u = t / dur;
        return from + (to - from) * u + 260 * std::sin(2 * 3.14159265358979323846 * 38 * t);
    };
    tone(m, t0, dur, f, amp, adsr(0.006, dur * 0.3, 0.7, dur * 0.35, dur));
}

// Sweep and decay both scale with dur, so a longer thump also falls more slowly: 0.25 s gives a
// 0.15 s sweep and a decay value of 0.0625.
void thump(Mix& m, double t0, double from, double to, double dur, double amp) {
    tone(m, t0, dur, sweep(from, to, dur * 0.6), amp, pluckEnv(0.004, dur / 4));
}

}  // namespace

// Only registers the assets; the recipes run later through make. They capture nothing and use
// fixed seeds, so no sound depends on another or on the order of this list.
void addEffectSounds(AssetList& out) {
    out.push_back(sound("sound/button.mp3", 0.09, [](Mix& m) {
        tone(m, 0, 0.09, sweep(420, 880, 0.04), 0.8, pluckEnv(0.002, 0.022));
        // Starts an octave above the main tone and dies sooner, which brightens only the attack.
        tone(m, 0, 0.06, sweep(840, 1500, 0.04), 0.15, pluckEnv(0.002, 0.012));
    }));
    out.push_back(sound("sound/camera.wav", 0.42, [](Mix& m) {
        // Two clicks 85 ms apart. The start time also feeds the noise seed, so the second click is
        // not a copy of the first.
        for (double t : {0.0, 0.085}) {
            noise(m, t, 0.04, 1.0, pluckEnv(0.0005, 0.006), Filter::Band, constant(2600), 1.2, 7 + t * 100);
            thump(m, t, 900, 500, 0.03, 0.25);
        }
        // The motor begins after both clicks have ended. Its pitch wobbles nine times a second and
        // drifts up by about 16 Hz over the 0.26 s.
        Curve motor = [](double t) {
            return 170 + 30 * std::sin(2 * 3.14159265358979323846 * 9 * t) + 60 * t;
        };
        tone(m, 0.14, 0.26, motor, 0.12, swell(0.26), Wave::Reed);
    }));
    out.push_back(sound("sound/close.mp3", 0.22, [](Mix& m) {
        tone(m, 0, 0.22, sweep(720, 300, 0.18), 0.8, adsr(0.004, 0.05, 0.6, 0.1, 0.22));
        tone(m, 0, 0.2, sweep(1440, 600, 0.18), 0.1, adsr(0.004, 0.05, 0.5, 0.1, 0.2));
    }));
    out.push_back(sound("sound/garden.mp3", 3.0, [](Mix& m) {
        // The wind's band centre wanders between 240 and 600 Hz. At 1.7 radians per second it
        // peaks near 0.9 s and bottoms out near 2.8 s, so no repeat is heard within the clip.
        noise(
            m, 0, 3.0, 0.5, swell(3.0), Filter::Band, [](double t) { return 420 + 180 * std::sin(1.7 * t); },
            0.7, 41);
        // Each row is start time, first pitch and last pitch. Calls within a group are 0.12 s
        // apart and last 0.08 s, which leaves a short gap between them.
        const double tweets[][3] = {{0.5, 3600, 4400},  {0.62, 3700, 4500}, {1.4, 4200, 3200},
                                    {1.52, 4300, 3300}, {1.64, 4200, 3100}, {2.3, 3500, 4300}};
        for (auto& w : tweets) chirp(m, w[0], w[1], w[2], 0.08, 0.22);
    }));
    out.push_back(sound("sound/street.mp3", 3.0, [](Mix& m) {
        noise(m, 0, 3.0, 0.5, swell(3.0), Filter::Low, constant(500), 0.7, 51);
        Rng rng(52);
        // The loop bound belongs to the level below: sin(1.2 t) turns negative after about 2.62 s,
        // so stopping before 2.6 keeps every level positive.
        for (double t = 0.3; t < 2.6; t += 0.19)
            jingle(m, t + rng.range(0, 0.03), 0.12 * std::sin(t * 1.2), rng.next());
        const double notes[] = {76, 79, 84, 79};
        for (int i = 0; i < 4; ++i) bell(m, 0.4 + i * 0.55, hz(notes[i]), 1.2, 0.12, 1.2);
        // Takes the whole mix rather than one layer, so it comes after all the layers are in.
        reverb(m, 0.5, 1.2);
    }));
    out.push_back(sound("sound/houses.mp3", 3.0, [](Mix& m) {
        Rng rng(61);
        // A pentatonic scale, so whichever notes the generator picks sound well together. The
        // count given to rng.below must match the length of this array.
        const double scale[] = {72, 74, 76, 79, 81, 84, 86, 88};
        for (int i = 0; i < 9; ++i)
            bell(m, 0.1 + i * 0.27 + rng.range(0, 0.08), hz(scale[rng.below(8)]), 1.0, 0.2, 0.9, 2.76);
        reverb(m, 0.6, 1.3);
    }));
    out.push_back(sound("sound/effect/bar_move.mp3", 0.45, [](Mix& m) {
        // Stick-slip friction: an uneven train of clicks through a few metal resonances.
        Rng rng(71);
        double t = 0.01;
        while (t < 0.4) {
            double u = t / 0.4;
            double amp = std::sin(3.14159265358979323846 * u);
            // Higher resonances are quieter in proportion to their frequency: at full level the
            // three get about 0.55, 0.28 and 0.18.
            for (double f : {820.0, 1630.0, 2450.0})
                noise(m, t, 0.03, amp * 0.5 * 900 / f, pluckEnv(0.0005, 0.008), Filter::Band, constant(f), 9,
                      rng.next());
            // The click rate climbs from about 55 to 90 per second, give or take 6. The divisor
            // therefore stays well above zero, t always advances and the loop ends.
            t += 1.0 / (55 + 35 * u + rng.range(-6, 6));
        }
    }));
    out.push_back(sound("sound/effect/bird_bit.mp3", 0.42, [](Mix& m) {
        noise(m, 0, 0.16, 0.9, pluckEnv(0.002, 0.04), Filter::Low, sweep(2200, 500, 0.12), 0.8, 81);
        crunch(m, 0, 0.1, 10, 0.4, 1500, 4000, 82);
        // The rise is 500 Hz per 0.16 s, so over the 0.2 s tone the centre pitch climbs from 950
        // to 1575 Hz.
        Curve squawk = [](double t) {
            return 950 + 500 * t / 0.16 + 80 * std::sin(2 * 3.14159265358979323846 * 30 * t);
        };
        tone(m, 0.16, 0.2, squawk, 0.3, adsr(0.01, 0.05, 0.7, 0.08, 0.2), Wave::Soft);
    }));
    out.push_back(sound("sound/effect/button_item.mp3", 0.25, [](Mix& m) {
        // The pitch doubles from 330 to 660 Hz in the first 80 ms and is then held by the min. The
        // 16 Hz wobble starts at 8 percent and fades with an 80 ms time constant.
        Curve boing = [](double t) {
            return 330 * std::pow(2.0, std::min(t, 0.08) / 0.08) *
                   (1 + 0.08 * std::exp(-t / 0.08) * std::sin(2 * 3.14159265358979323846 * 16 * t));
        };
        tone(m, 0, 0.25, boing, 0.8, pluckEnv(0.003, 0.07), Wave::Soft);
    }));
    out.push_back(sound("sound/effect/can_in.mp3", 0.35, [](Mix& m) {
        // Frequency and relative level. The frequencies are not whole multiples of 520, which
        // gives a metallic ring, and higher partials get a proportionally shorter decay.
        const double partials[][2] = {{520, 1.0}, {1270, 0.6}, {2130, 0.4}, {3310, 0.25}};
        for (auto& p : partials)
            tone(m, 0, 0.35, constant(p[0]), 0.35 * p[1], pluckEnv(0.001, 0.06 / (p[0] / 520)));
        noise(m, 0, 0.03, 0.4, pluckEnv(0.0005, 0.005), Filter::Band, constant(3000), 1, 101);
        thump(m, 0, 200, 110, 0.12, 0.4);
    }));
    out.push_back(sound("sound/effect/can_move.mp3", 0.55, [](Mix& m) {
        // Used as a loudness curve, not a pitch: a half-sine swell times a 13 Hz pulse between 0.3
        // and 1.0, about seven bumps in all. The min stops the sine from going negative past 0.55
        // s.
        Curve bumps = [](double t) {
            double e = std::sin(3.14159265358979323846 * std::min(t / 0.55, 1.0));
            return e * (0.65 + 0.35 * std::sin(2 * 3.14159265358979323846 * 13 * t));
        };
        noise(m, 0, 0.55, 1.0, bumps, Filter::Low, constant(380), 1.2, 111);
        noise(m, 0, 0.55, 0.25, swell(0.55), Filter::Band, constant(1400), 2, 112);
    }));
    out.push_back(sound("sound/effect/shovel_hold.mp3", 0.32, [](Mix& m) {
        noise(m, 0, 0.32, 0.8, adsr(0.04, 0.1, 0.7, 0.12, 0.32), Filter::Band, sweep(1400, 2600, 0.3), 1.4,
              121);
        crunch(m, 0.02, 0.28, 14, 0.35, 1500, 4500, 122);
    }));
    out.push_back(sound("sound/effect/shovel_snow.mp3", 0.62, [](Mix& m) {
        crunch(m, 0, 0.3, 30, 0.6, 1200, 5000, 131);
        noise(m, 0, 0.3, 0.4, swell(0.3), Filter::Low, constant(900), 0.8, 132);
        // The rising whoosh starts just as the digging noise ends, giving a scoop and then a
        // throw.
        noise(m, 0.3, 0.3, 0.45, swell(0.3), Filter::Band, sweep(700, 3200, 0.3), 1.0, 133);
    }));
    out.push_back(sound("sound/effect/snow_all.mp3", 0.55, [](Mix& m) {
        thump(m, 0, 130, 60, 0.25, 0.9);
        noise(m, 0, 0.15, 0.5, pluckEnv(0.003, 0.04), Filter::Low, constant(700), 0.8, 141);
        const double sparkle[][2] = {{0.16, 88}, {0.23, 93}, {0.3, 96}};
        for (auto& s : sparkle) bell(m, s[0], hz(s[1]), 0.25, 0.12, 1.0);
    }));
    out.push_back(sound("sound/effect/snow_all2.mp3", 1.1, [](Mix& m) {
        const double notes[] = {72, 74, 76, 79, 81, 84, 86, 88, 91};
        for (int i = 0; i < 9; ++i) bell(m, i * 0.065, hz(notes[i]), 0.7, 0.22, 1.3);
        noise(m, 0, 0.9, 0.05, swell(0.9), Filter::High, constant(7000), 0.7, 151);
        reverb(m, 0.5, 1.1);
    }));
    out.push_back(sound("sound/effect/snow_down.mp3", 0.62, [](Mix& m) {
        noise(m, 0, 0.62, 1.0, adsr(0.05, 0.2, 0.5, 0.3, 0.62), Filter::Low, sweep(1400, 250, 0.5), 0.8, 161);
        thump(m, 0.03, 110, 55, 0.3, 0.5);
    }));
    out.push_back(sound("sound/effect/snow_rub.mp3", 0.8, [](Mix& m) {
        for (double t0 : {0.0, 0.4}) {
            // The seeds come out as 171 and 175, so the two strokes have different grains.
            crunch(m, t0, 0.35, 22, 0.5, 1500, 4500, 171 + static_cast<uint64_t>(t0 * 10));
            noise(m, t0, 0.35, 0.35, swell(0.35), Filter::Band, constant(1800), 1.5, 173);
            Curve squeak = [](double t) {
                return 1250 + 150 * t / 0.3 + 20 * std::sin(2 * 3.14159265358979323846 * 7 * t);
            };
            tone(m, t0 + 0.05, 0.25, squeak, 0.06, swell(0.25));
        }
    }));
    out.push_back(sound("sound/effect/cheer.mp3", 1.5, [](Mix& m) {
        // Several children call "yay": a glide from the "y" into the "ay" diphthong.
        Rng rng(181);
        for (int k = 0; k < 6; ++k) {
            double start = rng.range(0, 0.18);
            double dur = rng.range(0.8, 1.1);
            double p = rng.range(290, 420);
            Curve pitch = [=](double t) {
                return p * (1 + 0.25 * std::sin(3.14159265358979323846 * std::min(t / dur, 1.0)));
            };
            // After the first 80 ms this formant falls towards 420 Hz while f2 rises from 2100 to
            // 2500 Hz; the widening gap makes the vowel glide.
            Curve f1 = [=](double t) {
                return t < 0.08 ? 300 + 3000 * t : std::max(420.0, 560 - 150 * (t - 0.08) / dur);
            };
            Curve f2 = [=](double t) {
                return t < 0.08 ? 2600 - 1500 * t / 0.08 * 0.5 : 2100 + 400 * (t - 0.08) / dur;
            };
            Curve f3 = [](double) { return 3000.0; };
            voice(m, start, dur, pitch, f1, f2, f3, 0.22, adsr(0.05, 0.2, 0.8, 0.35, dur));
        }
        noise(m, 0, 1.5, 0.25, adsr(0.1, 0.3, 0.7, 0.7, 1.5), Filter::Band, constant(1500), 0.6, 182);
        for (int i = 0; i < 14; ++i) {
            double t = 0.2 + rng.range(0, 1.0);
            noise(m, t, 0.03, 0.25, pluckEnv(0.001, 0.006), Filter::Band, constant(rng.range(1200, 2200)),
                  1.5, rng.next());
        }
    }));
    out.push_back(sound("sound/effect/nice.mp3", 0.62, [](Mix& m) {
        // "n" (a nasal hum), the "ai" glide, and a soft "s".
        Curve pitch = [](double t) { return t < 0.2 ? 270 + 150 * t : 300 - 200 * (t - 0.2); };
        Curve f1 = [](double t) {
            return t < 0.07 ? 260.0 : std::max(350.0, 780 - 1300 * std::max(0.0, t - 0.16));
        };
        Curve f2 = [](double t) {
            return t < 0.07 ? 1700.0 : std::min(2250.0, 1250 + 3000 * std::max(0.0, t - 0.14));
        };
        Curve f3 = [](double t) { return t < 0.07 ? 2600.0 : 2800.0; };
        // The hum sits at 0.35 and the vowel ramps up from that same level, so there is no jump at
        // 0.07 s. The fade reaches zero at 0.45 s, just before the voice ends, and the "s"
        // overlaps it from 0.4 s.
        Curve env = [](double t) {
            double a = t < 0.07 ? 0.35 * std::min(1.0, t / 0.02) : std::min(1.0, 0.35 + (t - 0.07) / 0.03);
            return t > 0.38 ? a * std::max(0.0, 1 - (t - 0.38) / 0.07) : a;
        };
        voice(m, 0.0, 0.46, pitch, f1, f2, f3, 0.8, env);
        noise(m, 0.4, 0.2, 0.35, adsr(0.04, 0.05, 0.8, 0.08, 0.2), Filter::High, constant(4800), 0.8, 191);
    }));
    out.push_back(sound("sound/effect/tree_move.mp3", 0.42, [](Mix& m) {
        Rng rng(201);
        for (int i = 0; i < 40; ++i) {
            double t = rng.range(0, 0.36);
            // Dividing by 0.38 while t stays within 0.36 keeps the level above zero for the latest
            // grains.
            double shape = std::sin(3.14159265358979323846 * t / 0.38);
            noise(m, t, 0.035, 0.3 * shape * rng.range(0.5, 1), pluckEnv(0.003, 0.01), Filter::Band,
                  constant(rng.range(1800, 4200)), 1.2, rng.next());
        }
        noise(m, 0, 0.4, 0.15, swell(0.4), Filter::Band, constant(2600), 0.8, 202);
    }));
    out.push_back(sound("sound/effect/p006_bird.mp3", 0.5, [](Mix& m) {
        chirp(m, 0.0, 4300, 3300, 0.09, 0.5);
        chirp(m, 0.13, 4400, 3400, 0.09, 0.5);
        chirp(m, 0.28, 3200, 4600, 0.14, 0.45);
    }));
    out.push_back(sound("sound/effect/can_in2.mp3", 0.42, [](Mix& m) {
        thump(m, 0, 170, 80, 0.2, 0.8);
        // Start time and strength of the impact and its two weaker bounces. Each tone is detuned
        // by up to 3 percent so the bounces do not sound identical.
        const double hits[][2] = {{0.0, 1.0}, {0.05, 0.6}, {0.11, 0.35}};
        Rng rng(221);
        for (auto& h : hits)
            for (double f : {610.0, 1480.0, 2390.0})
                tone(m, h[0], 0.25, constant(f * rng.range(0.97, 1.03)), 0.18 * h[1] * 610 / f,
                     pluckEnv(0.001, 0.04));
    }));
    out.push_back(sound("sound/effect/santa_move.mp3", 2.0, [](Mix& m) {
        Rng rng(231);
        // A strap of bells shaken on every eighth note, passing by: loud in the middle.
        for (double t = 0.02; t < 1.9; t += 0.2) {
            // The 1.95 lies beyond the last shake at 1.82 s, so the level never reaches zero or
            // turns negative.
            double level = std::sin(3.14159265358979323846 * t / 1.95);
            for (int k = 0; k < 7; ++k) jingle(m, t + rng.range(0, 0.04), 0.22 * level, rng.next());
        }
        reverb(m, 0.3, 1.0);
    }));
    out.push_back(sound("sound/effect/snow_head.mp3", 0.3, [](Mix& m) {
        thump(m, 0, 220, 120, 0.15, 0.6);
        noise(m, 0, 0.2, 0.6, pluckEnv(0.004, 0.05), Filter::Low, constant(1200), 0.9, 241);
        crunch(m, 0, 0.12, 8, 0.3, 1500, 3500, 242);
    }));
    out.push_back(sound("sound/effect/ui_move.wav", 0.25, [](Mix& m) {
        noise(m, 0, 0.25, 1.0, swell(0.25), Filter::Band, sweep(500, 2600, 0.25), 1.3, 251);
    }));
}

}  // namespace assetgen
