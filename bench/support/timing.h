// The timing every bench shares: medians of repeated runs, and a figure measured beside its
// baseline in interleaved passes, so that a busy machine slows both alike.
#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace bench {

// The median time of `runs` calls of `call`, in microseconds.
template <typename F>
double medianMicros(int runs, F &&call)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        call();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The medians of `bare` and of `ours` over `runs` calls each, in microseconds, averaged over
// three interleaved passes.
template <typename Bare, typename Ours>
std::pair<double, double> besideBaseline(int runs, Bare &&bare, Ours &&ours)
{
    double bareTime = 0;
    double ourTime = 0;
    for (int pass = 0; pass < 3; ++pass) {
        bareTime += medianMicros(runs, bare);
        ourTime += medianMicros(runs, ours);
    }
    return {bareTime / 3, ourTime / 3};
}

} // namespace bench
