#pragma once

#include <algorithm>
#include <vector>

namespace bench {

/// Mean, median, 99th percentile and maximum of a set of timings.
struct Spread {
    double mean = 0, median = 0, p99 = 0, max = 0;
};

inline Spread spread(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    for (double x : v) s.mean += x;
    s.mean /= double(v.size());
    s.median = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    return s;
}

}  // namespace bench
