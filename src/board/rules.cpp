#include "board/rules.h"

#include <cstdlib>

namespace board {

bool beginner_check(const Board& board, int firstkind, CellIndex firstcell, CellIndex target) {
    return in_line(firstcell, target) && board[target] == firstkind;
}

bool blocking_check(const Board& board, BlockingSet blocking, int firstkind, CellIndex firstcell,
                    CellIndex target, std::int16_t& hold) {
    int step = 0;
    if (row_of(firstcell) == row_of(target)) step = 1;
    else if (column_of(firstcell) == column_of(target)) step = kColumns;
    else return false;

    if (board[target] != firstkind) return false;

    // Every cell strictly between the two; each blocking tile sets the flag.
    const CellIndex low = firstcell < target ? firstcell : target;
    const CellIndex high = firstcell < target ? target : firstcell;
    for (CellIndex i = low + step; i < high; i += step) {
        if (blocking.contains(board[i])) hold = 1;
    }

    // A blocked pick stays blocked until the flag is cleared from outside.
    return hold != 1;
}

int pair_points(CellIndex firstcell, CellIndex secondcell) {
    const int d = std::abs(firstcell - secondcell);
    if (d <= kColumns - 1) {  // a row pair
        int points = d - 1;
        if (d == kColumns - 1) points += 10;
        return points;
    }
    const int rows = d / kColumns;  // a column pair
    int points = rows - 1 + 20;
    if (rows == kRows - 1) points += 10;
    return points;
}

bool pair_remains(const Board& board) {
    // Looks at every cell even after a find; the board is small and the answer the same.
    bool found = false;
    for (CellIndex i = 0; i < kCells; ++i) {
        for (int k = 1; k <= kColumns - 1 - column_of(i); ++k) {
            if (board[i] != kEmpty && board[i] == board[i + k]) found = true;
        }
        for (int k = kColumns; k <= kColumns * (kRows - 1 - row_of(i)); k += kColumns) {
            if (board[i] != kEmpty && board[i] == board[i + k]) found = true;
        }
    }
    return found;
}

}  // namespace board
