#include "board/deal.h"

#include <bit>

namespace board {

namespace {

// The splitmix64 finaliser: a bijection on 64 bits that spreads every input bit.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBULL;
    return z ^ (z >> 31);
}

constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;
// The largest draw still gives kind 33, never 34.
static_assert(static_cast<int>(9007199254740991.0 * kTwoToMinus53 * kKinds) == kLastKind);

}  // namespace

void ClockRandom::reseed(double clock_seconds) {
    // Folded into the current state: the same reading twice moves on rather than restarting.
    state_ = mix(state_ ^ mix(std::bit_cast<std::uint64_t>(clock_seconds)));
}

double ClockRandom::next() {
    state_ += 0x9E37'79B9'7F4A'7C15ULL;
    return static_cast<double>(mix(state_) >> 11) * kTwoToMinus53;
}

Board deal_new(ClockRandom& random, const std::function<double()>& clock, KindCount& kindcount) {
    Board board{};
    for (int n = 0; n < kCells; ++n) {
        for (;;) {
            random.reseed(clock());
            const auto k = static_cast<std::int16_t>(random.next() * kKinds);
            board[n] = k;
            if (kindcount[k] > 3) continue;  // this kind has its four tiles: draw again
            ++kindcount[k];
            break;
        }
    }
    kindcount.fill(0);
    return board;
}

Board deal_new(ClockRandom& random, const std::function<double()>& clock) {
    KindCount kindcount{};
    return deal_new(random, clock, kindcount);
}

}  // namespace board
