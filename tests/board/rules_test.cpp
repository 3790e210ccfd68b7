/*
 * Checks the scoring, the second-pick checks and the remaining-pair scan against tables of small
 * boards. Cells are numbered row by row, 17 to a row, so cell 40 is row 2, column 6. The pick
 * checks are run in both orders, and the blocking ones share a hold flag that the caller owns: a
 * blocking tile sets it, and it then refuses later picks until the caller clears it. The scan
 * knows neither levels nor blocking tiles, so it can report a pair that a blocking check refuses.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "board/board.h"
#include "fake_canvas.h"

namespace board {
namespace {

using testing::board_of;
using testing::Placed;

// Kinds used below.
constexpr std::int16_t kMan1 = 0;    // 一萬
constexpr std::int16_t kMan2 = 1;    // 二萬
// Harmless as a background because it blocks at no level, so only the tiles a case places can
// change the result.
constexpr std::int16_t kFiller = 5;  // 六萬, neither honor nor in any pair below
// The winds block only when kHonors is passed. The dragons, kWhite and kRed, block with kDragons
// as well.
constexpr std::int16_t kEast = 27;   // 東
constexpr std::int16_t kWest = 29;   // 西
constexpr std::int16_t kWhite = 31;  // 白
constexpr std::int16_t kRed = 33;    // 中

// ---- keisan ----

struct PointsCase {
    int first, second, points;
};

// A row pair scores the cells between, a column pair the same plus 20, and a pair that spans the
// board from edge to edge gets 10 more. Cells 91 and 40 are rows 5 and 2 of column 6: two cells
// between plus 20 makes 22.
TEST(PairPoints, WorkedExamplesInBothOrders) {
    const PointsCase cases[] = {
        {3, 4, 0},      // row neighbours
        {25, 20, 4},    // row, four cells between
        {34, 50, 25},   // row end to end: 15 + 10
        {5, 22, 20},    // column neighbours
        {91, 40, 22},   // column, two cells between
        {16, 135, 36},  // column end to end: 6 + 20 + 10
        {6, 108, 25},   // column, five between (empty ones count too)
        {0, 15, 14},    // row, one short of the ends: no bonus
        {0, 102, 25},   // column rows 0 and 6: no bonus
    };
    for (const PointsCase& c : cases) {
        EXPECT_EQ(pair_points(c.first, c.second), c.points) << c.first << " then " << c.second;
        EXPECT_EQ(pair_points(c.second, c.first), c.points) << c.second << " then " << c.first;
    }
}

// ---- second-pick checks ----

struct PickCase {
    // Becomes part of the test's name, so it must be unique in the table and free of spaces.
    const char* name;
    std::vector<Placed> tiles;  // on a board of filler tiles
    int a, b;                   // the two cells, tried in both orders
    std::int16_t hold_before;
    bool beginner, intermediate, advanced;      // accepted?
    // Starting from 0, hold turns 1 only when a same-kind pair in line meets a blocking tile. A
    // refusal for another kind or for being out of line leaves it as it was.
    std::int16_t hold_intermediate, hold_advanced;  // hold afterwards
};
// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// PickCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }


// Tiles are placed in list order, so a cell listed twice keeps the later value.
Board make(const PickCase& c) {
    Board b;
    b.fill(kFiller);
    for (const Placed& p : c.tiles) b[p.cell] = p.value;
    return b;
}

class SecondPick : public ::testing::TestWithParam<PickCase> {};

// Runs the three checks on one board in both orders, since a player may click either end first.
TEST_P(SecondPick, EachLevelInBothOrders) {
    const PickCase& c = GetParam();
    const Board b = make(c);
    for (const auto& [first, second] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
        SCOPED_TRACE("first pick " + std::to_string(first) + ", second " + std::to_string(second));
        // Read from the board for each order, so in the cases with two kinds the kind looked for
        // changes with the first pick.
        const int firstkind = b[first];
        EXPECT_EQ(beginner_check(b, firstkind, first, second), c.beginner);

        std::int16_t hold = c.hold_before;
        EXPECT_EQ(blocking_check(b, kDragons, firstkind, first, second, hold), c.intermediate) << "intermediate";
        EXPECT_EQ(hold, c.hold_intermediate) << "intermediate hold";

        // The intermediate check may have set the flag, and a leftover 1 would make the advanced
        // check refuse every pair.
        hold = c.hold_before;
        EXPECT_EQ(blocking_check(b, kHonors, firstkind, first, second, hold), c.advanced) << "advanced";
        EXPECT_EQ(hold, c.hold_advanced) << "advanced hold";
    }
}

// Cells 17 and 21 are row 1, columns 0 and 4, so a tile at 19 lies between them. Cells 16 and 17
// follow each other by index but sit in rows 0 and 1, so they are not in line. The cases with hold
// already at 1 show that even neighbours are refused by the blocking checks, while the beginner
// check has no flag and accepts them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondPick,
    ::testing::Values(
        PickCase{"RedDragonBetweenInRow", {{17, kMan1}, {21, kMan1}, {19, kRed}}, 17, 21, 0, true, false, false, 1, 1},
        PickCase{"EastWindBetweenInRow", {{17, kMan1}, {21, kMan1}, {19, kEast}}, 17, 21, 0, true, true, false, 0, 1},
        PickCase{"TwoRedDragonsSideBySide", {{40, kRed}, {41, kRed}}, 40, 41, 0, true, true, true, 0, 0},
        PickCase{"TwoEastWindsSideBySide", {{40, kEast}, {41, kEast}}, 40, 41, 0, true, true, true, 0, 0},
        PickCase{"DragonsAsAPairWithAWindBetween", {{40, kWhite}, {44, kWhite}, {42, kEast}}, 40, 44, 0, true, true,
                 false, 0, 1},
        PickCase{"SameKindOtherRowAndColumn", {{17, kMan1}, {35, kMan1}}, 17, 35, 0, false, false, false, 0, 0},
        PickCase{"OtherKindWithDragonBetween", {{17, kMan1}, {21, kMan2}, {19, kRed}}, 17, 21, 0, false, false, false, 0,
                 0},
        PickCase{"HoldSetRefusesEvenNeighbours", {{17, kMan1}, {34, kMan1}}, 17, 34, 1, true, false, false, 1, 1},
        PickCase{"HoldSetAndNotInLine", {{17, kMan1}, {35, kMan1}}, 17, 35, 1, false, false, false, 1, 1},
        PickCase{"HoldSetAndOtherKind", {{17, kMan1}, {18, kMan2}}, 17, 18, 1, false, false, false, 1, 1},
        PickCase{"RowEndsWithHonorsBetween", {{34, kMan1}, {50, kMan1}, {40, kRed}, {45, kEast}}, 34, 50, 0, true, false,
                 false, 1, 1},
        PickCase{"ColumnWithEmptyCellsBetween", {{6, kMan1}, {108, kMan1}, {40, kEmpty}, {57, kEmpty}}, 6, 108, 0, true,
                 true, true, 0, 0},
        PickCase{"BlockersJustOutsideThePair", {{18, kMan1}, {21, kMan1}, {17, kRed}, {22, kRed}, {1, kRed}, {35, kRed}},
                 18, 21, 0, true, true, true, 0, 0},
        PickCase{"ColumnBlockersJustOutsideThePair", {{22, kMan1}, {73, kMan1}, {5, kRed}, {90, kEast}}, 22, 73, 0, true,
                 true, true, 0, 0},
        PickCase{"DragonNextToTheSecondPick", {{17, kMan1}, {21, kMan1}, {20, kRed}}, 17, 21, 0, true, false, false, 1, 1},
        PickCase{"DragonNextToTheLowerPickInColumn", {{5, kMan1}, {107, kMan1}, {90, kWhite}}, 5, 107, 0, true, false, false, 1, 1},
        PickCase{"DragonBetweenInColumn", {{5, kMan1}, {107, kMan1}, {56, kWhite}}, 5, 107, 0, true, false, false, 1, 1},
        PickCase{"WindBetweenInColumn", {{5, kMan1}, {107, kMan1}, {73, kWest}}, 5, 107, 0, true, true, false, 0, 1},
        PickCase{"NextIndexButNextRow", {{16, kMan1}, {17, kMan1}}, 16, 17, 0, false, false, false, 0, 0},
        PickCase{"ValueOutsideTheKindsDoesNotBlock", {{17, kMan1}, {21, kMan1}, {19, 40}, {20, -1}}, 17, 21, 0, true,
                 true, true, 0, 0}),
    [](const ::testing::TestParamInfo<PickCase>& p) { return std::string(p.param.name); });

// A refused pick for a blocking tile keeps refusing in that game until the flag is cleared.
TEST(SecondPick, BlockedFlagOutlivesTheRefusedPick) {
    // Cell 19 blocks the pair 17 and 21. Cell 34 is directly below 17, so nothing can stand
    // between those two.
    Board b = board_of(kFiller, {{17, kMan1}, {21, kMan1}, {19, kRed}, {34, kMan1}});
    std::int16_t hold = 0;
    EXPECT_FALSE(blocking_check(b, kDragons, kMan1, 17, 21, hold));
    EXPECT_EQ(hold, 1);
    EXPECT_FALSE(blocking_check(b, kDragons, kMan1, 17, 34, hold));  // neighbours, still refused
    EXPECT_EQ(hold, 1);
    hold = 0;  // a right press clears it and drops the pick
    // Board and cells are those of the refused call above, so only the flag made the difference.
    EXPECT_TRUE(blocking_check(b, kDragons, kMan1, 17, 34, hold));
    EXPECT_EQ(hold, 0);
}

// ---- remaining-pair scan ----

struct ScanCase {
    const char* name;
    std::vector<Placed> tiles;  // on an empty board
    bool remains;
};

// Equal values in one line count whatever lies between, even values that are no kind: cells 10 and
// 112 both hold 40 in column 10. Empty cells are the exception, or the empty board would be full
// of pairs.
TEST(PairRemains, Cases) {
    const ScanCase cases[] = {
        {"EmptyBoard", {}, false},
        {"RowEndsWithTilesBetween", {{34, kMan1}, {35, kRed}, {40, kEast}, {50, kMan1}}, true},
        {"RowEndsWithEmptyCellsBetween", {{34, kMan1}, {50, kMan1}}, true},
        {"ColumnEnds", {{16, kRed}, {135, kRed}}, true},
        {"ColumnWithOthersBetween", {{3, kMan2}, {20, kRed}, {37, kMan2}}, true},
        {"DiagonalNeighboursOnly", {{0, kMan1}, {18, kMan1}, {1, kMan2}, {17, kMan2}}, false},
        {"AllDifferentKinds", {{0, 0}, {1, 1}, {2, 2}, {17, 3}, {18, 4}, {34, 5}}, false},
        {"LastOfARowAndFirstOfTheNext", {{16, kMan1}, {17, kMan1}}, false},
        {"SameValueOutsideTheKinds", {{10, 40}, {112, 40}}, true},
        {"OneOfEachOutsideValue", {{10, 40}, {11, -2}}, false},
        {"BottomRowPair", {{119, kEast}, {135, kEast}}, true},
    };
    // Each case starts from a board emptied anew, so tiles from the case before cannot form pairs.
    for (const ScanCase& c : cases) {
        Board b;
        b.fill(kEmpty);
        for (const Placed& p : c.tiles) b[p.cell] = p.value;
        EXPECT_EQ(pair_remains(b), c.remains) << c.name;
    }
}

}  // namespace
}  // namespace board
