#pragma once
// Which second pick may complete a pair, the points of a pair, and whether any pair is left.
#include <cstdint>

#include "board/types.h"

namespace board {

// The kinds that block a pair when they lie between its two tiles: [first, last].
struct BlockingSet {
    TileKind first;
    TileKind last;
    constexpr bool contains(int value) const { return value >= first && value <= last; }
};
inline constexpr BlockingSet kDragons{kFirstDragon, kLastKind};  // intermediate level
inline constexpr BlockingSet kHonors{kFirstHonor, kLastKind};    // advanced level

// Same row, or else same column.
constexpr bool in_line(CellIndex a, CellIndex b) {
    return row_of(a) == row_of(b) || column_of(a) == column_of(b);
}

// Beginner level: any tile of the first pick's kind in its row or column.
// `target` must differ from `firstcell`.
bool beginner_check(const Board& board, int firstkind, CellIndex firstcell, CellIndex target);

// Intermediate (kDragons) and advanced (kHonors) levels. In order: in-line test, kind test,
// a scan of every cell strictly between the two that sets `hold` to 1 for each blocking
// tile, then refusal while `hold` is 1. Never sets `hold` back to 0.
bool blocking_check(const Board& board, BlockingSet blocking, int firstkind, CellIndex firstcell,
                    CellIndex target, std::int16_t& hold);

// Intermediate points of an accepted pair (either order): the cells between, +20 for a
// column pair, +10 for a pair at the two ends of its row or column.
int pair_points(CellIndex firstcell, CellIndex secondcell);

// True when two cells of one row or one column hold the same value other than kEmpty,
// whatever lies between them.
bool pair_remains(const Board& board);

}  // namespace board
