// The building scene's scripted playthrough (tests/scenes/p001-play.script) on a headless frame of
// 768 x 1024 and of 1536 x 2048, with Mesa's software renderer on two threads (LP_NUM_THREADS=2) and the
// process held to two cores. Every frame is timed whole, glFinish inside, so rasterisation counts; the
// main thread's share (the director's main loop alone) is timed beside it. The peer is a minimal GLES 2
// program in the same run that, frame for frame, clears as much and draws as many pixels with the same
// blend state as the scene did: the scene's pixels are counted first by frame_pixels (every triangle of
// every draw call taken to the window and clipped), and the peer draws them as full-frame textured quads
// and one strip for the remainder, blended and unblended apart, one draw call each. Each playthrough
// runs in a process of its own, started by this one with the same cores and threads.
//
// Goals, at 1536 x 2048: whole-frame p99 under 16.7 ms, the longest whole frame under 25 ms, and no
// main-thread frame over 3x the main thread's median.
#include <GLES2/gl2.h>
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/BareGl.h"
#include "benchmarks/Spread.h"
#include "benchmarks/frame/Playthrough.h"
#include "shell/common/EglContext.h"

namespace {

constexpr int CORES = 2;
constexpr double DESIGN_WIDTH = 768;  // the game's design width: its pictures hold a texel a point
constexpr double P99_GOAL_MS = 16.7, MAX_GOAL_MS = 25, MAIN_GOAL_TIMES_MEDIAN = 3;

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// One frame as a child reports it.
struct Timed {
    double whole = 0, main = 0, cpu = 0;
};
struct Pixels {
    double blended = 0, opaque = 0, cleared = 0;
};

/// Times a frame: `submit` is the main thread's work, then glFinish waits for the rasteriser.
template <class Submit>
Timed timeFrame(Submit submit) {
    const double cpu = processCpuMs();
    auto start = std::chrono::steady_clock::now();
    submit();
    auto submitted = std::chrono::steady_clock::now();
    glFinish();
    auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            std::chrono::duration<double, std::milli>(submitted - start).count(), processCpuMs() - cpu};
}

void printTimed(const Timed& t) { std::printf("@ %.4f %.4f %.4f\n", t.whole, t.main, t.cpu); }

// ---- the children

int playOurs(int width, int height) {
    std::chrono::steady_clock::time_point start;
    double cpu = 0;
    bench::FrameHooks hooks;
    hooks.before = [&] {
        cpu = processCpuMs();
        start = std::chrono::steady_clock::now();
    };
    hooks.after = [&] {
        auto submitted = std::chrono::steady_clock::now();
        glFinish();
        auto end = std::chrono::steady_clock::now();
        printTimed({std::chrono::duration<double, std::milli>(end - start).count(),
                    std::chrono::duration<double, std::milli>(submitted - start).count(),
                    processCpuMs() - cpu});
    };
    return bench::playBuildingScene(width, height, bench::buildingSceneScript(), hooks) ? 0 : 1;
}

/// Full-frame quads for `pixels` pixels of a width × height frame: whole ones, then a strip from the
/// bottom for the rest.
void fill(std::vector<bench::BareVertex>& out, double pixels, int width, int height) {
    const double screens = pixels / (double(width) * height);
    const auto whole = static_cast<int>(screens);
    for (int i = 0; i < whole; ++i) bench::BareQuads::addQuad(out, 0, 0, float(width), float(height));
    const double rest = screens - whole;
    if (rest > 0) {
        const auto top = float(rest * height);
        bench::BareQuads::addQuad(out, 0, 0, float(width), top, 0, 0, 1, float(rest));
    }
}

int playPeer(int width, int height, const std::string& pixelsFile) {
    std::vector<Pixels> frames;
    std::ifstream in(pixelsFile);
    for (Pixels p; in >> p.blended >> p.opaque >> p.cleared;) frames.push_back(p);
    if (frames.empty()) return 1;
    shell::EglContext context;
    if (!context.create(width, height)) return 1;
    bench::BareQuads quads;
    if (!quads.init()) return 1;
    quads.setPixelView(width, height);
    // A picture of the design size stretched over the frame, as the scene's pictures are; opaque.
    const int tw = static_cast<int>(DESIGN_WIDTH), th = static_cast<int>(DESIGN_WIDTH * height / width);
    std::vector<uint8_t> picture(size_t(tw) * size_t(th) * 4);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            uint8_t* p = &picture[4 * (size_t(y) * size_t(tw) + size_t(x))];
            p[0] = uint8_t(90 + 120 * y / th);
            p[1] = uint8_t(150 + 80 * x / tw);
            p[2] = 230;
            p[3] = 255;
        }
    const GLuint texture = bench::BareQuads::texture(tw, th, picture.data());
    const double screen = double(width) * height;
    std::vector<bench::BareVertex> opaque, blended;
    for (const Pixels& p : frames) {
        printTimed(timeFrame([&] {
            for (long c = std::lround(p.cleared / screen); c > 0; --c) {
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            }
            opaque.clear();
            blended.clear();
            fill(opaque, p.opaque, width, height);
            fill(blended, p.blended, width, height);
            quads.draw(opaque, texture, false);
            quads.draw(blended, texture, true);
            glFlush();
        }));
    }
    glDeleteTextures(1, &texture);
    return 0;
}

// ---- the parent

/// The lines "@ a b c" a program (path and arguments) printed, as numbers; nothing when it failed.
/// What it wrote to stderr (the game's log) is shown only then.
std::vector<std::vector<double>> run(const std::vector<std::string>& command) {
    std::vector<std::vector<double>> rows;
    const std::string log = (std::filesystem::temp_directory_path() /
                             ("frostbud-bench-frame-" + std::to_string(::getpid()) + ".log"))
                                .string();
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int out[2];
    if (logFd < 0 || ::pipe(out) != 0) return rows;
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(logFd, STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::close(logFd);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(out[1]);
    ::close(logFd);
    FILE* pipe = ::fdopen(out[0], "r");
    char line[256];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        if (line[0] != '@') continue;
        std::vector<double> row;
        char* at = line + 1;
        for (char* end = nullptr;; at = end) {
            double v = std::strtod(at, &end);
            if (end == at) break;
            row.push_back(v);
        }
        rows.push_back(row);
    }
    if (pipe) std::fclose(pipe);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        rows.clear();
        std::printf("%s failed:\n", command[0].c_str());
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string text; std::getline(in, text);) lines.push_back(text);
        for (size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i)
            std::printf("  %s\n", lines[i].c_str());
    }
    std::remove(log.c_str());
    return rows;
}

using bench::Spread;
using bench::spread;

std::vector<double> column(const std::vector<std::vector<double>>& rows, size_t k) {
    std::vector<double> out;
    for (const auto& row : rows) out.push_back(row.size() > k ? row[k] : 0);
    return out;
}

/// Holds the process (and so its children) to the first two cores it may use; Mesa draws on as many
/// threads. The cores taken, as text, or "" when there are not two.
std::string pinToTwoCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return "";
    cpu_set_t two;
    CPU_ZERO(&two);
    std::string names;
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < CORES; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            names += (taken ? "," : "") + std::to_string(cpu);
            ++taken;
        }
    if (taken < CORES || sched_setaffinity(0, sizeof two, &two) != 0) return "";
    setenv("LP_NUM_THREADS", std::to_string(CORES).c_str(), 1);
    return names;
}

/// Plays both sizes; false when a goal is missed or a run fails.
bool compareAt(const std::string& self, const std::string& counter, int width, int height, bool goals) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::printf("== building scene playthrough, %d x %d\n", width, height);
    std::fflush(stdout);
    const auto pixels = run({counter, size});
    const auto ours = run({self, "--ours", size});
    if (pixels.empty() || ours.empty()) {
        std::printf("the playthrough or its pixel count failed\n");
        return false;
    }
    if (pixels.size() != ours.size())
        std::printf("note: the count saw %zu frames, the timed run %zu\n", pixels.size(), ours.size());
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("frostbud-bench-frame-" + std::to_string(::getpid()) + "-" + size + ".txt"))
                                 .string();
    {
        std::ofstream out(file);
        for (const auto& p : pixels) out << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    }
    const auto peer = run({self, "--peer", size, file});
    std::remove(file.c_str());
    if (peer.empty()) {
        std::printf("the peer failed\n");
        return false;
    }

    const double screen = double(width) * height;
    const Spread blended = spread(column(pixels, 0)), opaque = spread(column(pixels, 1)),
                 cleared = spread(column(pixels, 2));
    std::printf(
        "pixels a frame, in frames of pixels: drawn %.2f (blended %.2f, unblended %.2f), most %.2f; cleared "
        "%.2f\n",
        (blended.mean + opaque.mean) / screen, blended.mean / screen, opaque.mean / screen,
        spread([&] {
            std::vector<double> v;
            for (const auto& p : pixels) v.push_back(p[0] + p[1]);
            return v;
        }())
                .max /
            screen,
        cleared.mean / screen);
    const Spread whole = spread(column(ours, 0)), main = spread(column(ours, 1)),
                 cpu = spread(column(ours, 2));
    const Spread peerWhole = spread(column(peer, 0)), peerCpu = spread(column(peer, 2));
    std::printf(
        "ours, %zu frames: whole frame median %.2f ms, p99 %.2f, max %.2f (mean %.2f); main thread median "
        "%.3f, max %.2f; CPU a frame %.2f ms\n",
        ours.size(), whole.median, whole.p99, whole.max, whole.mean, main.median, main.max, cpu.mean);
    std::printf(
        "peer, %zu frames: whole frame median %.2f ms, p99 %.2f, max %.2f (mean %.2f); CPU a frame %.2f ms\n",
        peer.size(), peerWhole.median, peerWhole.p99, peerWhole.max, peerWhole.mean, peerCpu.mean);
    std::printf("ours / peer: median %.2f, p99 %.2f, max %.2f\n", whole.median / peerWhole.median,
                whole.p99 / peerWhole.p99, whole.max / peerWhole.max);
    size_t over = 0, worst = 0;
    std::string overList;
    const std::vector<double> mains = column(ours, 1);
    for (size_t i = 0; i < mains.size(); ++i) {
        if (mains[i] > MAIN_GOAL_TIMES_MEDIAN * main.median && ++over <= 12) {
            char item[48];
            std::snprintf(item, sizeof item, "%s%zu (%.2f)", overList.empty() ? "" : ", ", i, mains[i]);
            overList += item;
        }
        if (mains[i] > mains[worst]) worst = i;
    }
    std::printf(
        "longest main-thread frame %.2f ms (frame %zu) against 3x the median %.3f ms; frames over: %zu%s%s\n",
        main.max, worst, MAIN_GOAL_TIMES_MEDIAN * main.median, over, over ? ": " : "", overList.c_str());
    if (!goals) return true;
    const bool p99Ok = whole.p99 < P99_GOAL_MS, maxOk = whole.max < MAX_GOAL_MS, mainOk = over == 0;
    std::printf("goal: whole-frame p99 %.2f ms (goal < %.1f ms) %s\n", whole.p99, P99_GOAL_MS,
                p99Ok ? "ok" : "MISSED");
    std::printf("goal: whole-frame max %.2f ms (goal < %.0f ms) %s\n", whole.max, MAX_GOAL_MS,
                maxOk ? "ok" : "MISSED");
    std::printf("goal: main-thread frames over 3x the median: %zu (goal: none) %s\n", over,
                mainOk ? "ok" : "MISSED");
    return p99Ok && maxOk && mainOk;
}

bool parseSize(const char* text, int& width, int& height) {
    return std::sscanf(text, "%dx%d", &width, &height) == 2 && width > 0 && height > 0 && width <= 8192 &&
           height <= 8192;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    if (argc >= 3 && std::strcmp(argv[1], "--ours") == 0 && parseSize(argv[2], width, height))
        return playOurs(width, height);
    if (argc >= 4 && std::strcmp(argv[1], "--peer") == 0 && parseSize(argv[2], width, height))
        return playPeer(width, height, argv[3]);
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s\n", argv[0]);
        return 2;
    }
    const std::string cores = pinToTwoCores();
    if (cores.empty()) {
        std::printf("frame: two cores are needed\n");
        return 1;
    }
    std::printf("frame: held to cores %s, LP_NUM_THREADS=%d\n", cores.c_str(), CORES);
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string me = self.string();
    const std::string counter = (self.parent_path() / "frame_pixels").string();
    bool ok = compareAt(me, counter, 768, 1024, false);
    ok = compareAt(me, counter, 1536, 2048, true) && ok;
    return ok ? 0 : 1;
}
