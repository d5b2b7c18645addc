#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

/// Nanoseconds per iteration: elapsed, and CPU time of the whole process (every thread, the driver's
/// and the encoders' included) when the benchmark measures the process, else of the main thread.
struct Timing {
    double wall = 0;
    double cpu = 0;
    bool valid() const { return wall > 0; }
};

/// "12.3 ms wall, 20.1 ms CPU" in the unit that suits the figure.
inline std::string describe(const Timing& t) {
    const bool ms = t.wall >= 1e6;
    const double unit = ms ? 1e6 : 1e3;
    char text[96];
    std::snprintf(text, sizeof text, "%.*f %s wall, %.*f %s CPU", ms ? 2 : 1, t.wall / unit, ms ? "ms" : "us",
                  ms ? 2 : 1, t.cpu / unit, ms ? "ms" : "us");
    return text;
}

/// Console output plus a record of each benchmark's time per iteration (the median of its
/// repetitions, or its only run), so that a program can print ours against a peer measured in the same
/// run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                const double toNs = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
                m_times[run.run_name.function_name] = {run.GetAdjustedRealTime() * toNs,
                                                       run.GetAdjustedCPUTime() * toNs};
            }
        ConsoleReporter::ReportRuns(runs);
    }
    Timing timing(const std::string& name) const {
        auto it = m_times.find(name);
        return it == m_times.end() ? Timing{} : it->second;
    }
    double time(const std::string& name) const { return timing(name).wall; }

private:
    std::map<std::string, Timing> m_times;
};

/// Prints "what: ours (wall, CPU), peer (wall, CPU), ratio of the walls (goal ≤ G) ok|MISSED" and says
/// whether the goal holds.
inline bool compare(const char* what, const Timing& ours, const Timing& peer, double goal) {
    if (!ours.valid() || !peer.valid()) {
        std::printf("%s: missing measurements\n", what);
        return false;
    }
    const double ratio = ours.wall / peer.wall;
    const bool ok = ratio <= goal;
    std::printf("%s: ours %s; peer %s; ratio %.2f (goal <= %.2f) %s\n", what, describe(ours).c_str(),
                describe(peer).c_str(), ratio, goal, ok ? "ok" : "MISSED");
    return ok;
}

/// Runs the registered benchmarks and compares ours with the peer. Returns 1 when the goal is missed,
/// so ./bench reports it.
inline int runAndCompare(int argc, char** argv, const char* what, const char* ours, const char* peer,
                         double goal) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return compare(what, reporter.timing(ours), reporter.timing(peer), goal) ? 0 : 1;
}

}  // namespace bench
