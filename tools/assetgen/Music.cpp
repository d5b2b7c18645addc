// The five background loops. Each is written as a few parts (tune, chords, bass, percussion) over a
// fixed number of bars and rendered onto a looping buffer, so notes and echoes that ring past the
// end carry on at the start: the loop joins without a seam.

#include <cctype>
#include <cmath>
#include <sstream>

#include "AudioFile.h"
#include "Recipes.h"
#include "Rng.h"
#include "Synth.h"

namespace assetgen {

using namespace synth;

namespace {

// Short text scores become audio here. The two parsers turn strings of notes and chord names into
// beat-based lists, and a composer walks those lists, calling small instrument functions that add
// sound to the mix held by one Song. The instruments return nothing: they share that mix and the
// song's random stream, so the order of calls affects the exact timing of later notes. A composer
// ends with reverb and then finish, which hands back the samples. Registration only stores which
// composer to run, and the work happens when an asset's make function is called.
constexpr double PI = 3.14159265358979323846;
// All five songs pass this to finish, so changing it moves their level together.
constexpr double MUSIC_PEAK = 0.63;

// Times are in beats, not seconds; Song converts them. The parser below leaves rests out of its
// list, so the composers play each entry without testing for a rest.
struct Note {
    double beat;
    double length;
    int pitch;  // MIDI number; -1 is a rest
};

// "C5", "F#4", "Bb3" to a MIDI number.
int parsePitch(const std::string& name) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The letter indexes the table directly, so it must be A to G in either case.
    int n = base[std::toupper(name[0]) - 'A'];
    size_t i = 1;
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) n += name[i++] == '#' ? 1 : -1;
    int octave = std::stoi(name.substr(i));
    // Octave -1 starts at 0, which puts C5 at 0 + 12 * 6 = 72, F#4 at 6 + 60 = 66 and Bb3 at 10 +
    // 48 = 58. The octave digit is required, because stoi throws without one.
    return n + 12 * (octave + 1);
}

// A line of "pitch:beats" words ("r" rests) laid end to end from beat 0.
std::vector<Note> line(const std::string& text) {
    std::vector<Note> notes;
    std::istringstream in(text);
    double beat = 0;
    for (std::string word; in >> word;) {
        size_t colon = word.find(':');
        double len = std::stod(word.substr(colon + 1));
        std::string p = word.substr(0, colon);
        // A rest stores nothing but still moves the beat on below, so "C5:1 r:1 D5:1" puts the D
        // at beat 2.
        if (p != "r") notes.push_back({beat, len, parsePitch(p)});
        beat += len;
    }
    return notes;
}

struct Chord {
    int root;  // pitch class, C = 0
    bool minor;
};

// "C Am F G" to chords.
std::vector<Chord> chords(const std::string& text) {
    std::vector<Chord> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        bool minor = word.size() > 1 && word.back() == 'm';
        std::string root = minor ? word.substr(0, word.size() - 1) : word;
        // Octave 0 is added only to satisfy parsePitch, and the remainder removes it again: "F#m"
        // gives root "F#", then 18 % 12 = 6. The extra 12 also keeps a flattened C from going
        // negative.
        out.push_back({parsePitch(root + "0") % 12, minor});
    }
    return out;
}

class Song {
public:
    // The mix length in seconds comes from the bar count, so 16 bars of 3 beats at 76 bpm make
    // about 37.9 s. The fixed seed makes a song's timing shifts repeat from run to run.
    Song(double bpm, int beatsPerBar, int bars, uint64_t seed)
        : m_beat(60.0 / bpm), m_bar(beatsPerBar), m_mix(bars * beatsPerBar * 60.0 / bpm, true), m_rng(seed) {}

    // Shifts the start by up to 4 ms either way for a played-by-hand feel. Each call draws a new
    // number, so an instrument with several layers must call this once and reuse the result, or
    // its layers drift apart. A note on beat 0 can start slightly below zero.
    double at(double beat) { return beat * m_beat + m_rng.range(-0.004, 0.004); }
    double beats(double n) const { return n * m_beat; }
    int bar() const { return m_bar; }
    Mix& mix() { return m_mix; }
    Rng& rng() { return m_rng; }

private:
    double m_beat;
    int m_bar;
    Mix m_mix;
    Rng m_rng;
};

// Instruments. `v` is the loudness of one note.
void musicBox(Song& s, double beat, int pitch, double v) {
    double t = s.at(beat), f = hz(pitch);
    tone(s.mix(), t, 2.2, constant(f), v, pluckEnv(0.002, 0.55));
    // A quiet, brief partial just off four times the pitch adds the metallic strike; the next
    // layer adds a soft octave.
    tone(s.mix(), t, 0.3, constant(f * 4.02), v * 0.12, pluckEnv(0.001, 0.04));
    tone(s.mix(), t, 1.2, constant(f * 2.0), v * 0.15, pluckEnv(0.002, 0.25));
}
void glock(Song& s, double beat, int pitch, double v) {
    bell(s.mix(), s.at(beat), hz(pitch), 1.3, v, 0.9, 3.5);
}
void chime(Song& s, double beat, int pitch, double v) {
    bell(s.mix(), s.at(beat), hz(pitch), 1.8, v, 1.4, 1.41);
}
void pizz(Song& s, double beat, int pitch, double v) {
    // The seed comes from pitch and beat, not from the song's random stream, so the pluck repeats
    // exactly without disturbing later draws.
    pluck(s.mix(), s.at(beat), hz(pitch), 0.6, v, 0.55, static_cast<uint64_t>(pitch * 31 + beat * 7));
}
void flute(Song& s, double beat, double len, int pitch, double v) {
    // Sounding for 95% of the written length leaves a small gap between notes, so repeated pitches
    // stay separate.
    double t = s.at(beat), d = s.beats(len) * 0.95, f = hz(pitch);
    // The vibrato swings the pitch by at most 0.6% and grows from nothing to full depth by u =
    // 1/3, so the start of the note is steady.
    Curve vib = [f](double u) { return f * (1 + 0.006 * std::sin(2 * PI * 5 * u) * std::min(1.0, u * 3)); };
    tone(s.mix(), t, d, vib, v, adsr(0.04, 0.1, 0.8, 0.08, d), Wave::Soft);
    noise(s.mix(), t, d, v * 0.05, adsr(0.03, 0.05, 0.5, 0.08, d), Filter::Band, constant(f * 2), 3,
          static_cast<uint64_t>(pitch * 97 + beat * 3));
}
void pad(Song& s, double beat, double len, const Chord& c, double v) {
    // The extra quarter second lets each chord overlap the next instead of leaving a hole at the
    // bar line.
    double t = s.at(beat), d = s.beats(len) + 0.25;
    int third = c.minor ? 3 : 4;
    // The root sits an octave below the third and fifth for an open sound: C major gives 48, 64,
    // 67 and A minor gives 57, 72, 76.
    for (int p : {48 + c.root, 60 + c.root + third, 60 + c.root + 7}) {
        tone(s.mix(), t, d, constant(hz(p)), v, adsr(0.25, 0.2, 0.8, 0.35, d), Wave::Triangle);
        // This second layer is 0.06 of a semitone sharp, so the pair beats slowly and the chord
        // seems to shimmer.
        tone(s.mix(), t, d, constant(hz(p + 0.06)), v * 0.6, adsr(0.3, 0.2, 0.8, 0.35, d));
    }
}
void bass(Song& s, double beat, double len, int pitch, double v) {
    double d = s.beats(len);
    tone(s.mix(), s.at(beat), d, constant(hz(pitch)), v, adsr(0.008, 0.12, 0.6, 0.06, d), Wave::Triangle);
}
void tick(Song& s, double beat, double freq, double v) {
    double t = s.at(beat);
    tone(s.mix(), t, 0.12, constant(freq), v, pluckEnv(0.001, 0.025));
    noise(s.mix(), t, 0.05, v * 0.5, pluckEnv(0.0005, 0.008), Filter::Band, constant(freq * 2.2), 3,
          static_cast<uint64_t>(beat * 131 + freq));
}
void brush(Song& s, double beat, double v) {
    noise(s.mix(), s.at(beat), 0.15, v, pluckEnv(0.002, 0.05), Filter::Band, constant(3500), 0.9,
          static_cast<uint64_t>(beat * 17 + 3));
}
void sleighBells(Song& s, double beat, double v) {
    // Four jingles scattered over about 25 ms blur into one shake of many small bells.
    for (int k = 0; k < 4; ++k) jingle(s.mix(), s.at(beat) + s.rng().range(0, 0.025), v, s.rng().next());
}

// Uses the same octave numbering as parsePitch, so C in octave 2 is 36.
int chordRoot(const Chord& c, int octave) { return c.root + 12 * (octave + 1); }

std::vector<float> lullaby() {
    Song s(76, 3, 16, 901);
    // The tune must fill exactly the bars given to Song, here 16 * 3 = 48 beats, with one chord
    // per bar below. Change one of the three and the others must follow; the same holds for the
    // other songs.
    auto tune = line(
        "A4:1 C5:1 F5:1  E5:1.5 D5:0.5 A4:1  D5:1 F5:1 D5:1  C5:2 G4:1 "
        "A4:1 C5:1 F5:1  G5:1.5 F5:0.5 E5:1  F5:1 D5:1 Bb4:1  C5:3 "
        "D5:1 F5:1 A5:1  G5:1.5 F5:0.5 D5:1  C5:1 F5:1 A5:1  G5:2 E5:1 "
        "F5:1 A5:0.5 G5:0.5 F5:1  D5:1 F5:1 D5:1  E5:1 G5:1 E5:1  F5:3");
    for (auto& n : tune) musicBox(s, n.beat, n.pitch, 0.5);
    auto harmony = chords("F Dm Bb C F Am Bb C Dm Bb F C F Bb C F");
    for (size_t b = 0; b < harmony.size(); ++b) {
        double beat = b * 3.0;
        pad(s, beat, 3, harmony[b], 0.035);
        bass(s, beat, 2, chordRoot(harmony[b], 2), 0.3);
    }
    // Reverb has to come after the last note and before finish, so that it covers all parts and
    // its echoes count in the final level.
    reverb(s.mix(), 0.6, 1.3);
    return finish(s.mix(), MUSIC_PEAK);
}

std::vector<float> playful() {
    Song s(116, 4, 16, 902);
    auto tune = line(
        "E5:0.5 G5:0.5 E5:0.5 C5:0.5 D5:0.5 E5:0.5 G5:1  A5:0.5 G5:0.5 E5:0.5 C5:0.5 E5:1 r:1 "
        "F5:0.5 A5:0.5 F5:0.5 C5:0.5 D5:0.5 F5:0.5 A5:1  G5:0.5 F5:0.5 D5:0.5 B4:0.5 D5:1 r:1 "
        "E5:0.5 G5:0.5 C6:0.5 G5:0.5 E5:0.5 G5:0.5 E5:1  C5:0.5 E5:0.5 A5:0.5 E5:0.5 C5:1 r:1 "
        "D5:0.5 F5:0.5 A5:0.5 F5:0.5 D5:0.5 F5:0.5 A5:1  B5:0.5 A5:0.5 G5:0.5 F5:0.5 D5:1 r:1 "
        "C5:1 F5:0.5 A5:0.5 C6:1 A5:1  B5:0.5 A5:0.5 G5:0.5 D5:0.5 G5:2 "
        "E5:0.5 G5:0.5 B5:0.5 G5:0.5 E5:1 r:1  A5:0.5 C6:0.5 A5:0.5 E5:0.5 C5:1 r:1 "
        "F5:0.5 E5:0.5 F5:0.5 A5:0.5 C6:1 A5:1  G5:0.5 A5:0.5 B5:0.5 D6:0.5 B5:1 G5:1 "
        "C6:1 G5:1 E5:1 C5:1  D5:0.5 E5:0.5 F5:0.5 G5:0.5 B4:1 r:1");
    for (auto& n : tune) {
        pizz(s, n.beat, n.pitch, 0.55);
        // Notes of a beat or more are doubled an octave up, which makes the longer notes sparkle
        // while the quick runs stay light.
        if (n.length >= 1) glock(s, n.beat, n.pitch + 12, 0.12);
    }
    auto harmony = chords("C Am F G C Am Dm G F G Em Am F G C G");
    for (size_t b = 0; b < harmony.size(); ++b) {
        double beat = b * 4.0;
        int root = chordRoot(harmony[b], 2);
        bass(s, beat, 0.7, root, 0.4);
        // The bass alternates root and fifth, seven semitones up: 36 then 43 for a C chord.
        bass(s, beat + 2, 0.7, root + 7, 0.32);
        pad(s, beat, 4, harmony[b], 0.02);
        tick(s, beat + 1, 1100, 0.12);
        tick(s, beat + 3, 1100, 0.12);
        tick(s, beat + 3.5, 900, 0.07);
    }
    reverb(s.mix(), 0.35, 1.0);
    return finish(s.mix(), MUSIC_PEAK);
}

std::vector<float> jollyBells() {
    Song s(112, 4, 16, 903);
    auto tune = line(
        "D5:1 G5:1 B5:1 G5:1  A5:1.5 G5:0.5 F#5:1 D5:1  B4:1 D5:1 G5:1 B5:1  C6:2 A5:1 E5:1 "
        "B5:1 A5:1 G5:1 D5:1  E5:1 G5:1 B5:2  A5:1 C6:1 B5:1 A5:1  F#5:2 D5:2 "
        "G5:1 B5:1 D6:1 B5:1  F#5:1 A5:1 D6:2  E6:1 C6:1 G5:1 E5:1  A5:1.5 B5:0.5 C6:1 A5:1 "
        "B5:1 G5:1 D5:1 G5:1  A5:1 F#5:1 D5:1 F#5:1  G5:1 B5:0.5 A5:0.5 G5:1 D5:1  F#5:1 E5:0.5 F#5:0.5 A5:1 "
        "r:1");
    for (auto& n : tune) {
        chime(s, n.beat, n.pitch, 0.3);
        glock(s, n.beat, n.pitch + 12, 0.06);
    }
    auto harmony = chords("G D G C G Em Am D G Bm C Am G D G D");
    for (size_t b = 0; b < harmony.size(); ++b) {
        double beat = b * 4.0;
        int root = chordRoot(harmony[b], 2);
        bass(s, beat, 0.8, root, 0.42);
        bass(s, beat + 2, 0.8, root + 7, 0.34);
        pad(s, beat, 4, harmony[b], 0.02);
        brush(s, beat + 1, 0.12);
        brush(s, beat + 3, 0.12);
        // Shakes fall on each half beat, louder on the beat (even e) than between beats.
        for (int e = 0; e < 8; ++e) sleighBells(s, beat + e * 0.5, e % 2 == 0 ? 0.05 : 0.03);
    }
    reverb(s.mix(), 0.4, 1.1);
    return finish(s.mix(), MUSIC_PEAK);
}

std::vector<float> sleighRide() {
    Song s(132, 4, 16, 904);
    auto tune = line(
        "F#5:1.5 E5:0.5 D5:1 A4:1  D5:0.5 E5:0.5 F#5:0.5 A5:0.5 F#5:2  G5:1.5 F#5:0.5 E5:1 D5:1  C#5:1 E5:1 "
        "A5:2 "
        "A5:1.5 F#5:0.5 D5:1 F#5:1  B5:1 A5:0.5 F#5:0.5 D5:2  G5:1 B5:1 D6:1 B5:1  A5:3 r:1 "
        "B5:1.5 A5:0.5 G5:1 D5:1  C#5:1 E5:1 A5:1 G5:1  F#5:1.5 E5:0.5 C#5:1 A4:1  B4:1 D5:1 F#5:2 "
        "G5:1 F#5:1 E5:1 D5:1  E5:1 F#5:1 G5:1 A5:1  F#5:2 D5:2  E5:2 C#5:1 A4:1");
    for (auto& n : tune) flute(s, n.beat, n.length, n.pitch, 0.32);
    auto harmony = chords("D D G A D Bm G A G A F#m Bm G A D A");
    for (size_t b = 0; b < harmony.size(); ++b) {
        double beat = b * 4.0;
        int root = chordRoot(harmony[b], 2);
        for (int k = 0; k < 4; ++k) {
            bass(s, beat + k, 0.5, k % 2 == 0 ? root : root + 7, 0.3);
            // Hooves: two woodblocks, high and low, on every beat.
            tick(s, beat + k, k % 2 == 0 ? 760 : 600, 0.13);
        }
        pad(s, beat, 4, harmony[b], 0.022);
        for (int e = 0; e < 8; ++e) sleighBells(s, beat + e * 0.5, e % 2 == 0 ? 0.07 : 0.04);
    }
    reverb(s.mix(), 0.35, 1.0);
    return finish(s.mix(), MUSIC_PEAK);
}

std::vector<float> gardenBox() {
    Song s(66, 3, 12, 905);
    auto tune = line(
        "G5:2 E5:1  D5:2 B4:1  C5:1 E5:1 A5:1  G5:2 E5:1  F5:1 A5:1 C6:1  E5:2 G5:1 "
        "A5:1.5 G5:0.5 F5:1  D5:3  E5:1 G5:1 C6:1  B5:1 A5:1 E5:1  F5:1 E5:1 D5:1  B4:1.5 D5:0.5 G5:1");
    for (auto& n : tune) musicBox(s, n.beat, n.pitch, 0.45);
    auto harmony = chords("C G Am Em F C F G C Am Dm G");
    const int pattern[] = {0, 7, 12, 16, 12, 7};
    for (size_t b = 0; b < harmony.size(); ++b) {
        double beat = b * 3.0;
        int root = chordRoot(harmony[b], 3);
        for (int e = 0; e < 6; ++e) {
            int step = pattern[e];
            // The pattern is written for major chords; 16 is the third an octave up, so a minor
            // chord lowers it by one semitone.
            if (harmony[b].minor && step == 16) step = 15;
            // With the octave taken off, a C bar plays 36, 43, 48, 52, 48, 43 and an A minor bar
            // 45, 52, 57, 60, 57, 52.
            musicBox(s, beat + e * 0.5, root + step - 12, 0.16);
        }
        pad(s, beat, 3, harmony[b], 0.025);
    }
    reverb(s.mix(), 0.6, 1.3);
    return finish(s.mix(), MUSIC_PEAK);
}

Asset loop(const char* path, std::vector<float> (*compose)()) {
    Asset a;
    a.path = path;
    a.slow = true;
    // Only the function pointer is captured, so nothing is composed or encoded until make is
    // called.
    a.make = [compose] { return mp3Bytes(compose(), 96); };
    return a;
}

}  // namespace

void addMusicLoops(AssetList& out) {
    out.push_back(loop("sound/background1.mp3", lullaby));
    out.push_back(loop("sound/background2.mp3", playful));
    out.push_back(loop("sound/background3.mp3", jollyBells));
    out.push_back(loop("sound/background4.mp3", sleighRide));
    out.push_back(loop("sound/background5.mp3", gardenBox));
}

}  // namespace assetgen
