// Many random games on the model at each level: every accepted pair is taken and the board
// settled, and after each pair the board and both pictures must still be in order.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "fake_canvas.h"
#include "test_clock.h"

namespace board {
namespace {

using testing::PixelCanvas;

// The level picks the check that accepted() runs, and only Intermediate adds up points in play().
enum class Level { Beginner, Intermediate, Advanced };

// The text also ends up in the generated test names, where googletest takes only letters, digits
// and underscores. The return after the switch is reached only by a value that is none of the
// enumerators.
const char* level_name(Level level) {
    switch (level) {
        case Level::Beginner: return "beginner";
        case Level::Intermediate: return "intermediate";
        case Level::Advanced: return "advanced";
    }
    return "?";
}

// A pick as the window makes it: a fresh blocked flag for every candidate, so that one
// refused pair does not hide the others.
bool accepted(Level level, const Board& b, int first, int second) {
    std::int16_t hold = 0;
    switch (level) {
        case Level::Beginner: return beginner_check(b, b[first], first, second);
        case Level::Intermediate: return blocking_check(b, kDragons, b[first], first, second, hold);
        case Level::Advanced: return blocking_check(b, kHonors, b[first], first, second, hold);
    }
    return false;
}

::testing::AssertionResult settled_in_order(const Board& b, bool from_full_deal) {
    std::array<int, kKinds> per_kind{};
    std::array<int, kRows> per_row{};
    for (int i = 0; i < kCells; ++i) {
        if (b[i] == kEmpty) continue;
        // This has to come before the counting below, because the tile's value is the index into
        // per_kind.
        if (b[i] < 0 || b[i] > kLastKind) return ::testing::AssertionFailure() << "cell " << i << " holds " << b[i];
        ++per_kind[b[i]];
        ++per_row[row_of(i)];
    }
    // Tiles leave two of a kind at a time, so a kind dealt four times goes 4, 2, 0. An odd count
    // means that settling lost a tile or doubled one.
    for (int k = 0; k < kKinds; ++k)
        if (per_kind[k] % 2 != 0) return ::testing::AssertionFailure() << "kind " << k << " has " << per_kind[k] << " tiles";
    // A row with 3 tiles must have columns 0 to 2 filled and the rest empty. The one comparison
    // catches both a gap and a tile beyond it.
    for (int r = 0; r < kRows; ++r)
        for (int k = 0; k < kColumns; ++k)
            if ((b[cell_at(r, k)] != kEmpty) != (k < per_row[r]))
                return ::testing::AssertionFailure() << "row " << r << " is not packed to the left";
    // Holds only if the rows began equally long: 5 tiles above 7 is in order, 7 above 5 is not.
    if (from_full_deal) {
        for (int r = 0; r + 1 < kRows; ++r)
            if (per_row[r] > per_row[r + 1])
                return ::testing::AssertionFailure() << "row " << r << " holds more tiles than the row below";
        // With the rows packed and not longer than the row below, columns are packed to the bottom.
    }
    return ::testing::AssertionSuccess();
}

struct Game {
    int pairs = 0;
    int points = 0;
    bool cleared = false;
};

// Plays one game until no pair is accepted. The seed feeds both the deal and the choice of pairs,
// and failures print it so that the game can be run again. Another standard library may choose
// other pairs from it, as the distribution's algorithm is not fixed.
Game play(Level level, std::uint64_t seed) {
    ClockRandom random(seed);
    Board b = deal_new(random, testing::test_clock(0.0, 0.01, 40));
    // Painted once from the fresh deal. From here each change to the board must also reach the
    // canvas, or matches() fails.
    PixelCanvas canvas(b);
    std::mt19937 choose(static_cast<std::uint32_t>(seed));
    Game game;

    for (;;) {
        std::vector<std::pair<int, int>> candidates;
        // Noted at all levels because pair_remains() knows no blocking tiles. An Advanced game can
        // therefore end with no candidates while a pair still remains.
        bool any_beginner_pair = false;
        for (int first = 0; first < kCells; ++first) {
            if (b[first] == kEmpty) continue;
            for (int second = 0; second < kCells; ++second) {
                if (second == first || b[second] == kEmpty || !in_line(first, second)) continue;
                if (accepted(Level::Beginner, b, first, second)) any_beginner_pair = true;
                if (accepted(level, b, first, second)) candidates.emplace_back(first, second);
            }
        }
        // Stands before the break so that the final position is compared too.
        EXPECT_EQ(pair_remains(b), any_beginner_pair) << "after " << game.pairs << " pairs";
        if (candidates.empty()) break;

        const auto [first, second] = candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(choose)];
        if (level == Level::Intermediate) {
            const int points = pair_points(first, second);
            EXPECT_GE(points, 0);
            EXPECT_LE(points, 36);
            game.points += points;
        }
        // The two cells are emptied in the board and in both layers before settling, which then
        // moves tiles and pictures together.
        b[first] = kEmpty;
        b[second] = kEmpty;
        canvas.draw_empty(Layer::Window, cell_x(column_of(first)), cell_y(row_of(first)));
        canvas.draw_empty(Layer::Highlight, cell_x(column_of(first)), cell_y(row_of(first)));
        canvas.draw_empty(Layer::Window, cell_x(column_of(second)), cell_y(row_of(second)));
        canvas.draw_empty(Layer::Highlight, cell_x(column_of(second)), cell_y(row_of(second)));
        tatetumeni(b, first, second, canvas);
        tumezao(b, canvas);
        ++game.pairs;

        const ::testing::AssertionResult order = settled_in_order(b, true);
        // Five pixels a cell are enough after each pair; the whole image is compared once, at the
        // end.
        const ::testing::AssertionResult pictures = canvas.matches(b, false);
        if (!order || !pictures) {
            ADD_FAILURE() << level_name(level) << " game " << seed << ", pair " << game.pairs << ": " << first << " and "
                          << second << ": " << (order ? pictures.message() : order.message());
            break;
        }
    }
    // With 136 cells a cleared board takes 68 pairs.
    game.cleared = game.pairs * 2 == kCells;
    EXPECT_TRUE(canvas.matches(b, true)) << level_name(level) << " game " << seed << " at its end";
    return game;
}

class RandomGames : public ::testing::TestWithParam<Level> {};

TEST_P(RandomGames, BoardStaysSettledAfterEveryPair) {
    // Seeds run from 1000 to 1059. The 60 games must take more than 1200 pairs together.
    constexpr int kGames = 60;
    int cleared = 0;
    int pairs = 0;
    for (int g = 0; g < kGames; ++g) {
        const Game game = play(GetParam(), 1000 + static_cast<std::uint64_t>(g));
        cleared += game.cleared;
        pairs += game.pairs;
        if (HasFailure()) break;
    }
    // The games must reach deep into the board for the checks above to mean much.
    EXPECT_GT(pairs, kGames * 20) << level_name(GetParam());
    // Goes into the test report only, since a random game may well get stuck.
    RecordProperty("cleared", cleared);
}

INSTANTIATE_TEST_SUITE_P(Levels, RandomGames, ::testing::Values(Level::Beginner, Level::Intermediate, Level::Advanced),
                         [](const ::testing::TestParamInfo<Level>& p) { return std::string(level_name(p.param)); });

}  // namespace
}  // namespace board
