/*
 * Checks the random generator and the dealing built on it, above all when the clock stands still
 * or gives odd readings. Dealing reseeds from a clock while it draws, so a generator that
 * restarted on an unchanged reading would repeat one number. The first tests drive ClockRandom
 * directly; the later ones run deal_new with substitute clocks and check the tiles it returns.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "board/board.h"
#include "test_clock.h"

namespace board {
namespace {

TEST(ClockRandom, UnchangedClockReadingDoesNotRestartTheSequence) {
    ClockRandom random;
    std::set<double> seen;
    std::array<int, kKinds> per_kind{};
    constexpr int kDraws = 34000;
    for (int n = 0; n < kDraws; ++n) {
        random.reseed(12345.25);  // the clock has not moved
        const double u = random.next();
        seen.insert(u);
        // The draw is scaled to a kind, so with 34 kinds 0.5 becomes 17. The index stays in range
        // only because draws are below 1.
        ++per_kind[static_cast<int>(u * kKinds)];
    }
    // A restarting generator would leave a single value in the set; the margin of ten allows for a
    // few chance repeats.
    EXPECT_GT(seen.size(), static_cast<std::size_t>(kDraws - 10));
    // Still spread evenly over the kinds (about 1000 each, a few dozen either way).
    for (int k = 0; k < kKinds; ++k) {
        // With about 1000 expected, the standard deviation is near 31, so bounds 200 away are over
        // six deviations out and chance alone will hardly fail them.
        EXPECT_GT(per_kind[k], 800) << "kind " << k;
        EXPECT_LT(per_kind[k], 1200) << "kind " << k;
    }
}

TEST(ClockRandom, SameStartAndReadingsRepeatButTheClockMatters) {
    const auto draws = [](const std::vector<double>& readings) {
        ClockRandom random(42);
        std::vector<double> out;
        for (const double t : readings) {
            random.reseed(t);
            out.push_back(random.next());
        }
        return out;
    };
    const std::vector<double> readings{1.0, 1.0, 1.0, 2.0, 2.0, 3.5};
    EXPECT_EQ(draws(readings), draws(readings));

    std::vector<double> moved = readings;
    // One 64th more than 1.0, which a double holds exactly. Every later reading is the same in
    // both runs, so the later draws can differ only if the first reading lives on in the
    // generator's state.
    moved[0] = 1.015625;  // the first reading alone differs
    const std::vector<double> a = draws(readings), b = draws(moved);
    for (std::size_t n = 0; n < a.size(); ++n) EXPECT_NE(a[n], b[n]) << "draw " << n;
}

TEST(ClockRandom, DrawsStayInTheUnitInterval) {
    ClockRandom random;
    for (int n = 0; n < 100000; ++n) {
        random.reseed(n * 0.001);
        const double u = random.next();
        // ASSERT rather than EXPECT, so a broken generator stops at the first bad draw instead of
        // reporting up to 100000.
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

struct ClockCase {
    const char* name;
    // A factory rather than a clock, so each test starts with fresh clock state.
    std::function<std::function<double()>()> make;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }


class DealWithClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(DealWithClock, FourTilesOfEachKindAndCountersBackToZero) {
    ClockRandom random;
    int reads = 0;
    const std::function<double()> inner = GetParam().make();
    const std::function<double()> guard = testing::test_clock();
    const std::function<double()> clock = [&] {
        ++reads;
        guard();  // a generator that keeps restarting would draw one refused kind for ever
        return inner();
    };
    KindCount kindcount{};
    const Board dealt = deal_new(random, clock, kindcount);

    std::array<int, kKinds> per_kind{};
    for (const std::int16_t cell : dealt) {
        // These must stop the test on failure, because the cell is used as an array index just
        // below.
        ASSERT_GE(cell, 0);
        ASSERT_LE(cell, kLastKind);
        ++per_kind[cell];
    }
    for (int k = 0; k < kKinds; ++k) EXPECT_EQ(per_kind[k], 4) << "kind " << k;
    for (const std::int16_t count : kindcount) EXPECT_EQ(count, 0);
    // Refused draws read the clock too, and the last cells refuse most draws.
    EXPECT_GT(reads, kCells);
}

// The NaN clock matters because NaN never equals itself, so a comparison of its readings can't
// find them unchanged. The last argument turns each case's name into part of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Clocks, DealWithClock,
    ::testing::Values(
        ClockCase{"Frozen", [] { return testing::test_clock(40000.0); }},
        ClockCase{"TicksEveryFiftyReads", [] { return testing::test_clock(0.0, 1.0 / 64, 50); }},
        ClockCase{"Steady",
                  [] {
                      return std::function<double()>([] {
                          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                              .count();
                      });
                  }},
        ClockCase{"NotANumber", [] { return std::function<double()>([] { return std::numeric_limits<double>::quiet_NaN(); }); }}),
    [](const ::testing::TestParamInfo<ClockCase>& p) { return std::string(p.param.name); });

TEST(Deal, SuccessiveDealsWithAFrozenClockDiffer) {
    // One generator serves both deals while each gets a new clock at the same reading, so only
    // state carried over from the first deal can make the second differ.
    ClockRandom random;
    const Board first = deal_new(random, testing::test_clock(7.0));
    const Board second = deal_new(random, testing::test_clock(7.0));
    int same = 0;
    for (int i = 0; i < kCells; ++i) same += first[i] == second[i];
    EXPECT_LT(same, 30);  // about 4 of 136 cells agree by chance
}

}  // namespace
}  // namespace board
