// The colouring fill on 2048 × 2048 pictures against OpenCV's floodFill (4-connected, exact colour,
// over the same RGBA words seen as one 32-bit channel), and the blank fill against a plain copy of the
// picture, the memory floor. The fillers take turns, round after round, so that a shared machine's load
// falls on all of them alike; the figures are medians. Goals: ours at least 1.5 times OpenCV's speed on
// every picture, and the blank fill within twice the copy.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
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

double millisecondsOf(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool sameInside(const uint32_t* a, const uint32_t* b) {
    for (int y = 1; y < SIDE - 1; ++y)
        if (std::memcmp(a + size_t(y) * SIDE + 1, b + size_t(y) * SIDE + 1, (SIDE - 2) * 4) != 0)
            return false;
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

    const size_t bytes = size_t(SIDE) * SIDE * 4;
    RefPtr<Image> ours = Image::allocate(SIDE, SIDE, false);
    std::vector<uint32_t> peer(size_t(SIDE) * SIDE), copy(size_t(SIDE) * SIDE);
    std::vector<std::vector<double>> oursMs(pictures.size()), peerMs(pictures.size());
    std::vector<double> copyMs;
    bool same = true;

    for (int round = 0; round < ROUNDS; ++round) {
        for (size_t i = 0; i < pictures.size(); ++i) {
            const Picture& pic = pictures[i];
            auto runOurs = [&] {
                std::memcpy(ours->getData(), pic.words.data(), bytes);
                const auto start = std::chrono::steady_clock::now();
                ZKGraphics::fillColor(ours.get(), pic.seed, FILL, BLACK, 0);
                oursMs[i].push_back(millisecondsOf(start));
            };
            auto runPeer = [&] {
                std::memcpy(peer.data(), pic.words.data(), bytes);
                cv::Mat view(SIDE, SIDE, CV_32SC1, peer.data());
                const auto start = std::chrono::steady_clock::now();
                cv::floodFill(view, cv::Point(int(pic.seed.x), int(pic.seed.y)),
                              cv::Scalar(double(int32_t(word(FILL)))), nullptr, cv::Scalar(0), cv::Scalar(0),
                              4);
                peerMs[i].push_back(millisecondsOf(start));
            };
            if (round % 2) {
                runPeer();
                runOurs();
            } else {
                runOurs();
                runPeer();
            }
            if (round == 0 && !sameInside(reinterpret_cast<const uint32_t*>(ours->getData()), peer.data())) {
                std::printf("%s: our fill and OpenCV's differ inside the picture\n", pic.name.c_str());
                same = false;
            }
        }
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), pictures[0].words.data(), bytes);
        copyMs.push_back(millisecondsOf(start));
    }

    bool ok = same;
    const double copyMedian = bench::spread(copyMs).median;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const double o = bench::spread(oursMs[i]).median, p = bench::spread(peerMs[i]).median;
        const bool fast = p / o >= SPEED_GOAL;
        ok &= fast;
        std::printf(
            "%-7s ours %.2f ms (%.0f Mpx/s), OpenCV %.2f ms (%.0f Mpx/s): %.2fx its speed (goal >= %.1f) "
            "%s\n",
            pictures[i].name.c_str(), o, SIDE * double(SIDE) / o / 1e3, p, SIDE * double(SIDE) / p / 1e3,
            p / o, SPEED_GOAL, fast ? "ok" : "MISSED");
    }
    const double blank = bench::spread(oursMs[0]).median;
    const bool nearFloor = blank / copyMedian <= FLOOR_GOAL;
    ok &= nearFloor;
    std::printf("blank fill %.2f ms against a 16 MiB copy %.2f ms: %.2fx (goal <= %.1f) %s\n", blank,
                copyMedian, blank / copyMedian, FLOOR_GOAL, nearFloor ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
