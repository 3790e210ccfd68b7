#pragma once
// Settling after a pair is taken: the tiles above each emptied cell fall one row, then every
// row is packed to the left. Each move is mirrored on the two surfaces of the board view by
// copying the tiles' images within each surface, so the pictures travel with their tiles.
#include "board/types.h"

namespace board {

enum class Layer { Window, Highlight };  // the window's image, and Picture4

class SettleCanvas {
public:
    virtual ~SettleCanvas() = default;
    // plain rectangle copy within one layer (overlap-safe: as if the whole source were copied at once)
    virtual void copy_within(Layer, int sx, int sy, int w, int h, int dx, int dy) = 0;
    virtual void draw_empty(Layer, int x, int y) = 0;  // the 39x51 empty-cell image at (x,y)
    virtual void refresh_window() = 0;
};

// Pixel geometry of the board on both surfaces.
inline constexpr int kBoardX = 28;
inline constexpr int kBoardY = 30;
inline constexpr int kCellWidth = 39;
inline constexpr int kCellHeight = 51;
constexpr int cell_x(int column) { return kBoardX + kCellWidth * column; }
constexpr int cell_y(int row) { return kBoardY + kCellHeight * row; }

// The fall: for the smaller cell, then the larger, the column above it moves down one row
// and its row-0 cell becomes empty. Both cells already hold kEmpty and differ.
void tatetumeni(Board& board, int firstcell, int secondcell, SettleCanvas& canvas);

// One left-to-right packing pass over the eight rows, without a refresh.
void pack_pass(Board& board, SettleCanvas& canvas);

// Twenty packing passes, then one refresh of the window.
inline constexpr int kPackPasses = 20;
void tumezao(Board& board, SettleCanvas& canvas);

}  // namespace board
