#pragma once
// A stand-in clock for deals: its reading moves on by `step` every `reads_per_tick` reads.
// It gives up after a million reads, so a deal that never finishes fails instead of hanging.
#include <functional>
#include <stdexcept>

namespace board::testing {

inline std::function<double()> test_clock(double start = 0.0, double step = 0.0, int reads_per_tick = 1) {
    return [start, step, reads_per_tick, reads = 0]() mutable {
        if (++reads > 1'000'000) throw std::runtime_error("the deal does not finish");
        return start + step * ((reads - 1) / reads_per_tick);
    };
}

}  // namespace board::testing
