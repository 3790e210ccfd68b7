/*
 * Runs the two settling steps that follow a taken pair and compares the boards and the drawing
 * calls with expected ones. A test builds a board with telling tile values and the taken cells
 * already empty, makes a canvas for it, and passes both to tatetumeni, which drops tiles down, or
 * to pack_pass or tumezao, which slide them left. PixelCanvas tells whether the picture still
 * agrees with the board; RecordingCanvas keeps the calls as text, so their order and coordinates
 * count. The fall comes before the packing, since it opens the gaps along the top.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "fake_canvas.h"

namespace board {
namespace {

using testing::board_of;
using testing::numbered_board;
using testing::PixelCanvas;
using testing::RecordingCanvas;

// Each starting cell gets a value of its own, so a tile that lands in the wrong place cannot pass
// for another one.
std::int16_t numbered(int row, int column) { return static_cast<std::int16_t>(1000 + cell_at(row, column)); }

// ---- the fall ----

struct FallCase {
    const char* name;
    int a, b;  // the pair taken from a numbered board
    // For each changed column, the row each cell's tile came from (-1: empty).
    std::vector<std::pair<int, std::array<int, kRows>>> columns;
};
void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }


class Fall : public ::testing::TestWithParam<FallCase> {};

TEST_P(Fall, ColumnsAboveTheTakenCellsDropOneRow) {
    const FallCase& c = GetParam();
    for (const auto& [first, second] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
        SCOPED_TRACE("firstcell " + std::to_string(first) + ", secondcell " + std::to_string(second));
        Board b = numbered_board();
        b[first] = kEmpty;
        b[second] = kEmpty;
        PixelCanvas canvas(b);

        tatetumeni(b, first, second, canvas);

        Board expected = numbered_board();
        // Columns the case does not list keep their numbered tiles, so the comparison also fails
        // when a tile moves in an untouched column.
        for (const auto& [column, from] : c.columns)
            for (int r = 0; r < kRows; ++r) expected[cell_at(r, column)] = from[r] < 0 ? kEmpty : numbered(from[r], column);
        EXPECT_EQ(b, expected);
        EXPECT_TRUE(canvas.matches(b));
        EXPECT_EQ(canvas.refreshes, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fall,
    ::testing::Values(
        // A, B, taken, C, D, taken, E, F reads empty, empty, A, B, C, D, E, F.
        FallCase{"ColumnRows2And5", cell_at(2, 2), cell_at(5, 2), {{2, {-1, -1, 0, 1, 3, 4, 6, 7}}}},
        FallCase{"ColumnRows6And7", cell_at(6, 8), cell_at(7, 8), {{8, {-1, -1, 0, 1, 2, 3, 4, 5}}}},
        FallCase{"ColumnRows0And7", cell_at(0, 16), cell_at(7, 16), {{16, {-1, -1, 1, 2, 3, 4, 5, 6}}}},
        FallCase{"ColumnRows0And1", cell_at(0, 0), cell_at(1, 0), {{0, {-1, -1, 2, 3, 4, 5, 6, 7}}}},
        FallCase{"Row3Columns4And9", cell_at(3, 4), cell_at(3, 9),
                 {{4, {-1, 0, 1, 2, 4, 5, 6, 7}}, {9, {-1, 0, 1, 2, 4, 5, 6, 7}}}},
        // Nothing falls into row 0.
        FallCase{"Row0Columns3And8", cell_at(0, 3), cell_at(0, 8),
                 {{3, {-1, 1, 2, 3, 4, 5, 6, 7}}, {8, {-1, 1, 2, 3, 4, 5, 6, 7}}}},
        FallCase{"Row7Ends", cell_at(7, 0), cell_at(7, 16),
                 {{0, {-1, 0, 1, 2, 3, 4, 5, 6}}, {16, {-1, 0, 1, 2, 3, 4, 5, 6}}}}),
    [](const ::testing::TestParamInfo<FallCase>& p) { return std::string(p.param.name); });

// The strings read as call, surface, source corner, size and target corner. Cells are 39 x 51 with
// the first at 28,30, so column 4 starts at 28 + 4 * 39 = 184, and the three rows above row 3 make
// a block 3 * 51 = 153 high that lands 51 lower, at 81. The top cell is emptied after the copy,
// because the copy leaves its old picture there.
TEST(Fall, DrawsTheSmallerCellsColumnFirstWithARefreshAfterEachWindowStep) {
    const std::vector<std::string> row3{
        "copy W 184,30 39x153 -> 184,81", "empty W 184,30", "refresh", "copy H 184,30 39x153 -> 184,81", "empty H 184,30",
        "copy W 379,30 39x153 -> 379,81", "empty W 379,30", "refresh", "copy H 379,30 39x153 -> 379,81", "empty H 379,30",
    };
    // Row 2 has to be closed before row 5. Its fall moves two rows (102 high) and puts the gap in
    // row 0; the second fall then moves five rows (255 high), gap included, and the gaps end in
    // rows 0 and 1. Starting with row 5 would carry the gap of row 2 down to row 3, where the fall
    // into row 2 would miss it.
    const std::vector<std::string> column2{
        "copy W 106,30 39x102 -> 106,81", "empty W 106,30", "refresh", "copy H 106,30 39x102 -> 106,81", "empty H 106,30",
        "copy W 106,30 39x255 -> 106,81", "empty W 106,30", "refresh", "copy H 106,30 39x255 -> 106,81", "empty H 106,30",
    };
    // A cell in row 0 has nothing above it, so no copy is made and the cell is just emptied on
    // both surfaces.
    const std::vector<std::string> row0{
        "empty W 145,30", "refresh", "empty H 145,30", "empty W 340,30", "refresh", "empty H 340,30",
    };
    const struct {
        int a, b;
        const std::vector<std::string>& calls;
    } cases[] = {{cell_at(3, 4), cell_at(3, 9), row3}, {cell_at(2, 2), cell_at(5, 2), column2}, {cell_at(0, 3), cell_at(0, 8), row0}};
    for (const auto& c : cases) {
        for (const auto& [first, second] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
            Board b = numbered_board();
            b[first] = kEmpty;
            b[second] = kEmpty;
            RecordingCanvas canvas;
            tatetumeni(b, first, second, canvas);
            EXPECT_EQ(canvas.calls, c.calls) << first << " and " << second;
        }
    }
}

// ---- the packing ----

// Columns of the tiles in row 5 after some passes, starting from columns 0, 3, 4 and 6.
TEST(Pack, EachPassMovesEveryTileWithAGapToItsLeftByOne) {
    const std::vector<int> start{0, 3, 4, 6};
    // A cell freed by one tile can take the next within the same pass. Tiles at 3, 4 and 6 all
    // move in the first pass, to 2, 3 and 5, although column 3 was still taken when it began.
    // After the third pass no gap is left and further passes change nothing.
    const struct {
        int passes;
        std::vector<int> columns;
    } cases[] = {{0, {0, 3, 4, 6}}, {1, {0, 2, 3, 5}}, {2, {0, 1, 2, 4}}, {3, {0, 1, 2, 3}}, {kPackPasses, {0, 1, 2, 3}}};
    for (const auto& c : cases) {
        Board b = board_of(kEmpty);
        for (std::size_t t = 0; t < start.size(); ++t) b[cell_at(5, start[t])] = static_cast<std::int16_t>(t + 1);
        PixelCanvas canvas(b);
        for (int p = 0; p < c.passes; ++p) pack_pass(b, canvas);

        Board expected = board_of(kEmpty);
        for (std::size_t t = 0; t < c.columns.size(); ++t) expected[cell_at(5, c.columns[t])] = static_cast<std::int16_t>(t + 1);
        EXPECT_EQ(b, expected) << c.passes << " passes";
        EXPECT_TRUE(canvas.matches(b)) << c.passes << " passes";
        EXPECT_EQ(canvas.refreshes, 0);
    }
}

TEST(Pack, ALoneTileInColumn16NeedsSixteenPasses) {
    Board b = board_of(kEmpty, {{cell_at(4, 16), 9}});
    PixelCanvas canvas(b);
    // Sixteen steps are the longest way a tile can have in a row of 17, so tumezao needs at least
    // that many passes to pack any board.
    for (int p = 1; p <= 16; ++p) {
        pack_pass(b, canvas);
        EXPECT_EQ(b[cell_at(4, 16 - p)], 9) << p << " passes";
    }
    EXPECT_TRUE(canvas.matches(b));

    Board again = board_of(kEmpty, {{cell_at(4, 16), 9}});
    PixelCanvas canvas2(again);
    tumezao(again, canvas2);
    EXPECT_EQ(again, board_of(kEmpty, {{cell_at(4, 0), 9}}));
    EXPECT_TRUE(canvas2.matches(again));
    EXPECT_EQ(canvas2.refreshes, 1);
}

TEST(Pack, MoveOrderIsWindowCopyHighlightCopyThenBothEmptiesAndOneRefreshAtTheEnd) {
    Board b = board_of(kEmpty, {{cell_at(2, 0), 3}, {cell_at(2, 2), 4}, {cell_at(7, 1), 5}});
    RecordingCanvas canvas;
    tumezao(b, canvas);
    const std::vector<std::string> expected{
        "copy W 106,132 39x51 -> 67,132", "copy H 106,132 39x51 -> 67,132", "empty W 106,132", "empty H 106,132",
        "copy W 67,387 39x51 -> 28,387",  "copy H 67,387 39x51 -> 28,387",  "empty W 67,387",  "empty H 67,387",
        "refresh",
    };
    EXPECT_EQ(canvas.calls, expected);
    EXPECT_EQ(b, board_of(kEmpty, {{cell_at(2, 0), 3}, {cell_at(2, 1), 4}, {cell_at(7, 0), 5}}));
}

TEST(Pack, APackedBoardIsLeftAloneButStillRefreshed) {
    for (Board b : {numbered_board(), board_of(kEmpty), board_of(kEmpty, {{cell_at(6, 0), 2}, {cell_at(7, 0), 3}, {cell_at(7, 1), 2}})}) {
        const Board before = b;
        RecordingCanvas canvas;
        tumezao(b, canvas);
        EXPECT_EQ(b, before);
        EXPECT_EQ(canvas.calls, std::vector<std::string>{"refresh"});
    }
}

// ---- both steps ----

TEST(Settle, PairInRow3OfAFullBoard) {
    Board b = numbered_board();
    b[cell_at(3, 4)] = kEmpty;
    b[cell_at(3, 9)] = kEmpty;
    PixelCanvas canvas(b);
    tatetumeni(b, cell_at(3, 4), cell_at(3, 9), canvas);
    tumezao(b, canvas);

    Board expected = numbered_board();
    for (const int column : {4, 9})
        for (int r = 3; r >= 1; --r) expected[cell_at(r, column)] = numbered(r - 1, column);
    // Row 0: columns 5..8 one cell left, 10..16 two cells left, the last two empty.
    const std::vector<int> row0{0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16};
    for (int k = 0; k < kColumns; ++k)
        expected[cell_at(0, k)] = k < static_cast<int>(row0.size()) ? numbered(0, row0[k]) : kEmpty;
    EXPECT_EQ(b, expected);
    EXPECT_TRUE(canvas.matches(b));
    // Two refreshes come from the fall, one for each taken cell, and one from the packing.
    EXPECT_EQ(canvas.refreshes, 3);
}

// Settling tells tiles from empty cells by kEmpty alone: any other value falls and slides.
TEST(Settle, ValuesOutsideTheKindsMoveLikeTiles) {
    // -3 and 7 fall from row 6 into the two gaps of row 7, which then reads 12, -3, 7, empty,
    // empty, 200, and the packing brings 200 from column 5 to column 3. The 40 in row 6 has no gap
    // below it or to its left and stays.
    Board b = board_of(kEmpty, {{cell_at(6, 0), 40},
                                {cell_at(6, 1), -3},
                                {cell_at(6, 2), 7},
                                {cell_at(7, 0), 12},
                                {cell_at(7, 1), kEmpty},  // the pair just taken
                                {cell_at(7, 2), kEmpty},
                                {cell_at(7, 5), 200}});
    PixelCanvas canvas(b);
    tatetumeni(b, cell_at(7, 1), cell_at(7, 2), canvas);
    tumezao(b, canvas);
    EXPECT_EQ(b, board_of(kEmpty, {{cell_at(6, 0), 40},
                                   {cell_at(7, 0), 12},
                                   {cell_at(7, 1), -3},
                                   {cell_at(7, 2), 7},
                                   {cell_at(7, 3), 200}}));
    EXPECT_TRUE(canvas.matches(b));
}

}  // namespace
}  // namespace board
