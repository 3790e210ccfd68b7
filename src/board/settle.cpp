#include "board/settle.h"

#include <algorithm>

namespace board {

namespace {

// Repaints the fall of one column above `cell` on one layer.
void fall_on(Layer layer, int cell, SettleCanvas& canvas) {
    const int x = cell_x(column_of(cell));
    const int rows_above = row_of(cell);
    if (rows_above > 0) canvas.copy_within(layer, x, kBoardY, kCellWidth, kCellHeight * rows_above, x, cell_y(1));
    canvas.draw_empty(layer, x, kBoardY);
}

void fall_on_board(Board& board, int cell) {
    for (int i = cell; i >= kColumns; i -= kColumns) board[i] = board[i - kColumns];
    if (cell >= kColumns) board[column_of(cell)] = kEmpty;
}

}  // namespace

void tatetumeni(Board& board, int firstcell, int secondcell, SettleCanvas& canvas) {
    // The smaller index first: a fall in its column never moves the other cell.
    const int a = std::min(firstcell, secondcell);
    const int b = std::max(firstcell, secondcell);
    for (const int cell : {a, b}) {
        fall_on(Layer::Window, cell, canvas);
        canvas.refresh_window();  // the first column's fall shows before the second's
        fall_on(Layer::Highlight, cell, canvas);
    }
    fall_on_board(board, a);
    fall_on_board(board, b);
}

void pack_pass(Board& board, SettleCanvas& canvas) {
    for (int r = 0; r < kRows; ++r) {
        const int y = cell_y(r);
        for (int k = 0; k < kColumns - 1; ++k) {
            const int i = cell_at(r, k);
            if (board[i] != kEmpty || board[i + 1] == kEmpty) continue;
            board[i] = board[i + 1];
            canvas.copy_within(Layer::Window, cell_x(k + 1), y, kCellWidth, kCellHeight, cell_x(k), y);
            canvas.copy_within(Layer::Highlight, cell_x(k + 1), y, kCellWidth, kCellHeight, cell_x(k), y);
            board[i + 1] = kEmpty;
            canvas.draw_empty(Layer::Window, cell_x(k + 1), y);
            canvas.draw_empty(Layer::Highlight, cell_x(k + 1), y);
        }
    }
}

void tumezao(Board& board, SettleCanvas& canvas) {
    for (int pass = 0; pass < kPackPasses; ++pass) pack_pass(board, canvas);
    canvas.refresh_window();  // the whole packing shows at once
}

}  // namespace board
