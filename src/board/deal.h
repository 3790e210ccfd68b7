#pragma once
// The random deal: cell by cell, a clock reseed before every draw, a kind refused once it
// has four tiles.
#include <array>
#include <cstdint>
#include <functional>

#include "board/types.h"

namespace board {

// Uniform numbers in [0,1) from a generator that folds a clock reading into its state
// before every draw. Folding (rather than replacing the state) matters: many draws happen
// within one tick of the clock, and an unchanged reading must not start the sequence over.
class ClockRandom {
public:
    ClockRandom() = default;
    explicit ClockRandom(std::uint64_t state) : state_(state) {}

    void reseed(double clock_seconds);
    double next();  // 0 <= u < 1

private:
    std::uint64_t state_ = 0x5EC0'7ADA'2024'0001ULL;
};

// Tiles of each kind dealt so far; entry 34 is spare and never counted.
using KindCount = std::array<std::int16_t, kKinds + 1>;

// A new deal with four tiles of each kind. `clock` is read before every draw. `kindcount`
// counts during the deal and is all zero again when it returns.
Board deal_new(ClockRandom& random, const std::function<double()>& clock, KindCount& kindcount);
Board deal_new(ClockRandom& random, const std::function<double()>& clock);

}  // namespace board
