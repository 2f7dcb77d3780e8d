#pragma once
// Timing shared by the benchmarks: the best of a few runs of the same work.
#include <algorithm>
#include <chrono>
#include <functional>

inline constexpr int Repeats = 5;

// Best of `Repeats` runs, in seconds; `prepare` runs untimed before each run.
inline double BestTime(
    const std::function<void()>& run, const std::function<void()>& prepare = [] {}) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    for (int i = 0; i < Repeats; ++i) {
        prepare();
        const auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}
