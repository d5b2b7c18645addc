#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace bench {

/// Console output plus a record of each benchmark's mean time per iteration (ns), so that a
/// program can print ours against a peer measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_times[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string& name) const {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> m_times;
};

/// Runs the registered benchmarks and prints "what: ours X, peer Y, ratio Z (goal ≤ G)".
/// Returns 1 when the goal is missed, so ./bench reports it.
inline int runAndCompare(int argc, char** argv, const char* what, const char* ours, const char* peer,
                         double goal) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double a = reporter.time(ours), b = reporter.time(peer);
    if (a <= 0 || b <= 0) {
        std::printf("%s: missing measurements\n", what);
        return 1;
    }
    double ratio = a / b;
    std::printf("%s: ours %.1f us, peer %.1f us, ratio %.2f (goal <= %.2f) %s\n", what, a / 1000, b / 1000,
                ratio, goal, ratio <= goal ? "ok" : "MISSED");
    return ratio <= goal ? 0 : 1;
}

}  // namespace bench
