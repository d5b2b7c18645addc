// The colouring fill on 2048 × 2048 pictures against OpenCV's floodFill (4-connected), and the blank
// fill against a plain copy of the picture, the memory floor. The exact fill (one border colour) meets
// OpenCV's fill of a single colour over the same RGBA words seen as one 32-bit channel. The tolerance
// fill meets OpenCV's fixed range on its own BGR copy (the copy made untimed) of the same pictures with
// anti-aliased grey fringes beside the walls: on greys, "within the tolerance of black, summed over the
// channels" and "darker than the range below the white seed, channel by channel" pick the same pixels,
// which is checked before anything is timed against it. The fillers take turns, round after round, so
// that a shared machine's load falls on all of them alike; the figures are medians of wall time, with
// the median thread CPU time beside ours. Goals: ours at least 1.5 times OpenCV's speed on every
// picture, and the blank fill within twice the copy.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks/Spread.h"
#include "engine/render/Image.h"
#include "framework/drawing/ZKGraphics.h"

using engine::Color4B;
using engine::Image;
using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr int SIDE = 2048;
constexpr int ROUNDS = 15;
constexpr double SPEED_GOAL = 1.5;
constexpr double FLOOR_GOAL = 2.0;
const Color4B WHITE(255, 255, 255, 255);
const Color4B BLACK(0, 0, 0, 255);
const Color4B FILL(40, 120, 220, 255);
// Fringe greys at or below TOLERANCE / 3 count as borders; OpenCV's range reaches down to the first
// grey above that.
constexpr int TOLERANCE = 60;
constexpr int RANGE_BELOW_WHITE = 255 - (TOLERANCE / 3 + 1);

struct Picture {
    std::string name;
    std::vector<uint32_t> words;
    Vec2 seed;
};

uint32_t word(const Color4B& c) {
    uint32_t w;
    std::memcpy(&w, &c, 4);
    return w;
}

/// A perfect maze (depth-first, fixed seed): square cells of `cell` pixels between walls of `wall`.
Picture maze(const char* name, int cell, int wall) {
    const int pitch = cell + wall, n = (SIDE - wall) / pitch;
    std::vector<uint32_t> px(size_t(SIDE) * SIDE, word(BLACK));
    auto open = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) px[size_t(y) * SIDE + size_t(x)] = word(WHITE);
    };
    std::vector<char> seen(size_t(n) * size_t(n), 0);
    std::vector<std::pair<int, int>> path{{0, 0}};
    seen[0] = 1;
    open(wall, wall, cell, cell);
    std::mt19937 random(1);
    while (!path.empty()) {
        const auto [cx, cy] = path.back();
        std::vector<std::pair<int, int>> next;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = cx + dx, ny = cy + dy;
            if (nx >= 0 && ny >= 0 && nx < n && ny < n && !seen[size_t(ny * n + nx)])
                next.emplace_back(nx, ny);
        }
        if (next.empty()) {
            path.pop_back();
            continue;
        }
        const auto [nx, ny] = next[random() % next.size()];
        seen[size_t(ny * n + nx)] = 1;
        open(wall + nx * pitch, wall + ny * pitch, cell, cell);
        // The wall between the two cells.
        const int x0 = wall + std::min(cx, nx) * pitch, y0 = wall + std::min(cy, ny) * pitch;
        if (nx != cx)
            open(x0 + cell, y0, wall, cell);
        else
            open(x0, y0 + cell, cell, wall);
        path.emplace_back(nx, ny);
    }
    return {name, std::move(px), Vec2(float(wall), float(wall))};
}

/// Square walls one inside the other, each with a door, and beside each door a bar across the corridor,
/// so that the white area is one corridor winding inwards.
Picture spiral() {
    constexpr int pitch = 8, wall = 2, corridor = pitch - wall;
    std::vector<uint32_t> px(size_t(SIDE) * SIDE, word(WHITE));
    auto paint = [&](int x0, int y0, int w, int h, const Color4B& c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) px[size_t(y) * SIDE + size_t(x)] = word(c);
    };
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            const int ring = std::min(std::min(x, y), std::min(SIDE - 1 - x, SIDE - 1 - y));
            if (ring % pitch < wall) px[size_t(y) * SIDE + size_t(x)] = word(BLACK);
        }
    for (int j = 1;; ++j) {
        const int door = 64 + pitch * j, top = pitch * j;
        if (door + pitch + 4 >= SIDE - 1 - top - pitch) break;
        paint(door, top, corridor, wall, WHITE);
        paint(door + corridor, top + wall, wall, corridor, BLACK);
    }
    return {"spiral", std::move(px), Vec2(4, SIDE / 2)};
}

/// The picture with the white pixels beside a black one turned grey, some dark enough to be borders
/// within the tolerance and most not, as anti-aliasing leaves them.
Picture fringed(const Picture& pic) {
    static const uint8_t greys[] = {12, 20, 21, 90, 160, 230};
    Picture out{pic.name + "~", pic.words, pic.seed};
    std::mt19937 random(2);
    for (int y = 1; y < SIDE - 1; ++y)
        for (int x = 1; x < SIDE - 1; ++x) {
            const size_t i = size_t(y) * SIDE + size_t(x);
            if (pic.words[i] != word(WHITE)) continue;
            const bool besideWall = pic.words[i - 1] == word(BLACK) || pic.words[i + 1] == word(BLACK) ||
                                    pic.words[i - SIDE] == word(BLACK) || pic.words[i + SIDE] == word(BLACK);
            // The seed stays white: OpenCV's range is taken from it.
            if (!besideWall || (x == int(pic.seed.x) && y == int(pic.seed.y))) continue;
            // Dark greys are rare, so that the corridors stay open.
            const uint8_t g = random() % 8 ? greys[2 + random() % 4] : greys[random() % 2];
            out.words[i] = word(Color4B(g, g, g, 255));
        }
    return out;
}

/// The picture as OpenCV's three-channel blue-green-red bytes.
std::vector<uint8_t> bgrOf(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> bgr(words.size() * 3);
    const auto* rgba = reinterpret_cast<const uint8_t*>(words.data());
    for (size_t i = 0; i < words.size(); ++i)
        bgr[3 * i] = rgba[4 * i + 2], bgr[3 * i + 1] = rgba[4 * i + 1], bgr[3 * i + 2] = rgba[4 * i];
    return bgr;
}

struct Clocks {
    std::chrono::steady_clock::time_point wall;
    std::clock_t cpu;
};

Clocks now() { return {std::chrono::steady_clock::now(), std::clock()}; }

double wallMs(const Clocks& start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start.wall).count();
}

double cpuMs(const Clocks& start) { return double(std::clock() - start.cpu) * 1e3 / CLOCKS_PER_SEC; }

bool sameInside(const uint32_t* a, const uint32_t* b) {
    for (int y = 1; y < SIDE - 1; ++y)
        if (std::memcmp(a + size_t(y) * SIDE + 1, b + size_t(y) * SIDE + 1, (SIDE - 2) * 4) != 0)
            return false;
    return true;
}

bool sameInside(const uint32_t* words, const uint8_t* bgr) {
    const auto* rgba = reinterpret_cast<const uint8_t*>(words);
    for (int y = 1; y < SIDE - 1; ++y)
        for (int x = 1; x < SIDE - 1; ++x) {
            const size_t i = size_t(y) * SIDE + size_t(x);
            if (rgba[4 * i + 2] != bgr[3 * i] || rgba[4 * i + 1] != bgr[3 * i + 1] ||
                rgba[4 * i] != bgr[3 * i + 2])
                return false;
        }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // An argument keeps only the pictures whose name contains it (for profiling one).
    const std::string only = argc > 1 ? argv[1] : "";
    std::vector<Picture> pictures;
    pictures.push_back(
        {"blank", std::vector<uint32_t>(size_t(SIDE) * SIDE, word(WHITE)), Vec2(SIDE / 2, SIDE / 2)});
    pictures.push_back(maze("maze16", 14, 2));
    pictures.push_back(maze("maze4", 3, 1));
    pictures.push_back(spiral());
    if (!only.empty()) {
        std::vector<Picture> kept;
        for (Picture& p : pictures)
            if (p.name.find(only) != std::string::npos || p.name == "blank") kept.push_back(std::move(p));
        pictures = std::move(kept);
    }
    // The exact fills first, then the tolerance fills on the fringed pictures.
    const size_t exact = pictures.size();
    for (size_t i = 0; i < exact; ++i) pictures.push_back(fringed(pictures[i]));
    std::vector<std::vector<uint8_t>> bgr(pictures.size());
    for (size_t i = exact; i < pictures.size(); ++i) bgr[i] = bgrOf(pictures[i].words);

    const size_t bytes = size_t(SIDE) * SIDE * 4;
    RefPtr<Image> ours = Image::allocate(SIDE, SIDE, false);
    std::vector<uint32_t> peer(size_t(SIDE) * SIDE), copy(size_t(SIDE) * SIDE);
    std::vector<uint8_t> peerBgr(size_t(SIDE) * SIDE * 3);
    std::vector<std::vector<double>> oursMs(pictures.size()), oursCpuMs(pictures.size()),
        peerMs(pictures.size());
    std::vector<double> copyMs, copyCpuMs;
    bool same = true;

    for (int round = 0; round < ROUNDS; ++round) {
        for (size_t i = 0; i < pictures.size(); ++i) {
            const Picture& pic = pictures[i];
            const bool tolerant = i >= exact;
            auto runOurs = [&] {
                std::memcpy(ours->getData(), pic.words.data(), bytes);
                const Clocks start = now();
                ZKGraphics::fillColor(ours.get(), pic.seed, FILL, BLACK, tolerant ? TOLERANCE : 0);
                oursMs[i].push_back(wallMs(start));
                oursCpuMs[i].push_back(cpuMs(start));
            };
            auto runPeer = [&] {
                const cv::Point seed(int(pic.seed.x), int(pic.seed.y));
                if (tolerant) {
                    std::memcpy(peerBgr.data(), bgr[i].data(), peerBgr.size());
                    cv::Mat view(SIDE, SIDE, CV_8UC3, peerBgr.data());
                    const Clocks start = now();
                    cv::floodFill(view, seed, cv::Scalar(FILL.b, FILL.g, FILL.r), nullptr,
                                  cv::Scalar::all(RANGE_BELOW_WHITE), cv::Scalar::all(0),
                                  4 | cv::FLOODFILL_FIXED_RANGE);
                    peerMs[i].push_back(wallMs(start));
                    return;
                }
                std::memcpy(peer.data(), pic.words.data(), bytes);
                cv::Mat view(SIDE, SIDE, CV_32SC1, peer.data());
                const Clocks start = now();
                cv::floodFill(view, seed, cv::Scalar(double(int32_t(word(FILL)))), nullptr, cv::Scalar(0),
                              cv::Scalar(0), 4);
                peerMs[i].push_back(wallMs(start));
            };
            if (round % 2) {
                runPeer();
                runOurs();
            } else {
                runOurs();
                runPeer();
            }
            const auto* filled = reinterpret_cast<const uint32_t*>(ours->getData());
            if (round == 0 &&
                !(tolerant ? sameInside(filled, peerBgr.data()) : sameInside(filled, peer.data()))) {
                std::printf("%s: our fill and OpenCV's differ inside the picture\n", pic.name.c_str());
                same = false;
            }
        }
        const Clocks start = now();
        std::memcpy(copy.data(), pictures[0].words.data(), bytes);
        copyMs.push_back(wallMs(start));
        copyCpuMs.push_back(cpuMs(start));
    }

    bool ok = same;
    const double copyMedian = bench::spread(copyMs).median;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (i == exact) std::printf("with a tolerance of %d (OpenCV: fixed range)\n", TOLERANCE);
        const double o = bench::spread(oursMs[i]).median, p = bench::spread(peerMs[i]).median;
        const bool fast = p / o >= SPEED_GOAL;
        ok &= fast;
        std::printf(
            "%-8s ours %.2f ms (%.0f Mpx/s; CPU %.2f ms), OpenCV %.2f ms (%.0f Mpx/s): %.2fx its speed "
            "(goal >= %.1f) %s\n",
            pictures[i].name.c_str(), o, SIDE * double(SIDE) / o / 1e3, bench::spread(oursCpuMs[i]).median, p,
            SIDE * double(SIDE) / p / 1e3, p / o, SPEED_GOAL, fast ? "ok" : "MISSED");
    }
    const double blank = bench::spread(oursMs[0]).median;
    const bool nearFloor = blank / copyMedian <= FLOOR_GOAL;
    ok &= nearFloor;
    // On a crowded machine wall time also counts the time the thread waited for a core; CPU time does not.
    const double blankCpu = bench::spread(oursCpuMs[0]).median, copyCpu = bench::spread(copyCpuMs).median;
    std::printf(
        "blank fill %.2f ms against a 16 MiB copy %.2f ms: %.2fx (goal <= %.1f) %s; CPU %.2f ms "
        "against %.2f ms: %.2fx\n",
        blank, copyMedian, blank / copyMedian, FLOOR_GOAL, nearFloor ? "ok" : "MISSED", blankCpu, copyCpu,
        blankCpu / copyCpu);
    return ok ? 0 : 1;
}
