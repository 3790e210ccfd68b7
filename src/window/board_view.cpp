// The board view: how a cell's two looks move between the tile sheets, the surface a board
// is composed on, the highlight buffer and the window.
#include "window/form1.h"

namespace window {

namespace {
constexpr int kCellWidth = 39, kCellHeight = 51;
}

// Writes both looks of the cell at the same coordinates, the normal one on Picture6 and the
// highlighted one on Picture4, so later steps need only the cell number and not the kind. The
// player sees nothing until show_background copies Picture6 to the window.
void Form1::compose_cell(int image, int cell) {
    const Point from = sheet_place(image), to = cell_place(cell);
    toolkit::blit(Picture6.image(), to.x, to.y, Picture1.image(), from.x, from.y, kCellWidth, kCellHeight);
    toolkit::blit(Picture4.image(), to.x, to.y, Picture2.image(), from.x, from.y, kCellWidth, kCellHeight);
}

void Form1::show_background() {
    toolkit::blit(window_->image(), 0, 0, Picture6.image(), 0, 0, 793, 545);
    window_->refresh();
}

void Form1::highlight_cell(int cell) {
    const Point at = cell_place(cell);
    toolkit::blit(window_->image(), at.x, at.y, Picture4.image(), at.x, at.y, kCellWidth, kCellHeight);
}

// Copies whatever the window shows, so it must run before highlight_cell paints over the cell.
void Form1::save_first_pick(int cell) {
    const Point at = cell_place(cell);
    toolkit::blit(Picture3.image(), 0, 0, window_->image(), at.x, at.y, kCellWidth, kCellHeight);
}

void Form1::restore_first_pick(int cell) {
    const Point at = cell_place(cell);
    toolkit::blit(window_->image(), at.x, at.y, Picture3.image(), 0, 0, kCellWidth, kCellHeight);
}

// Both layers are emptied because settling shifts images within each; a highlight left behind
// would turn up under another tile.
void Form1::empty_cell(int cell) {
    const Point at = cell_place(cell);
    draw_empty(board::Layer::Window, at.x, at.y);
    draw_empty(board::Layer::Highlight, at.x, at.y);
}

toolkit::Surface& Form1::layer_surface(board::Layer layer) {
    return layer == board::Layer::Window ? static_cast<toolkit::Surface&>(*window_) : Picture4;
}

void Form1::copy_within(board::Layer layer, int sx, int sy, int w, int h, int dx, int dy) {
    toolkit::Image& image = layer_surface(layer).image();
    toolkit::blit(image, dx, dy, image, sx, sy, w, h);
}

void Form1::draw_empty(board::Layer layer, int x, int y) {
    // Both layers take the empty look from the highlighted sheet: image 34 is at column 7, row 3,
    // which gives (273, 153).
    const Point from = sheet_place(kEmptyImage);
    toolkit::blit(layer_surface(layer).image(), x, y, Picture2.image(), from.x, from.y, kCellWidth, kCellHeight);
}

void Form1::refresh_window() { window_->refresh(); }

// SettleCanvas is a private base, so *this can be passed as one only from inside the class.
void Form1::tatetumeni() { board::tatetumeni(board, firstcell, secondcell, *this); }
void Form1::tumezao() { board::tumezao(board, *this); }

}  // namespace window
