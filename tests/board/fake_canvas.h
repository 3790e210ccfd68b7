#pragma once
// Two stand-in canvases for settling: one that records the calls, one with two pixel images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/board.h"

namespace board::testing {

inline const char* layer_name(Layer layer) { return layer == Layer::Window ? "W" : "H"; }

// Writes every call down as a line of text.
class RecordingCanvas : public SettleCanvas {
public:
    std::vector<std::string> calls;

    void copy_within(Layer layer, int sx, int sy, int w, int h, int dx, int dy) override {
        calls.push_back(std::string("copy ") + layer_name(layer) + " " + std::to_string(sx) + "," +
                        std::to_string(sy) + " " + std::to_string(w) + "x" + std::to_string(h) + " -> " +
                        std::to_string(dx) + "," + std::to_string(dy));
    }
    void draw_empty(Layer layer, int x, int y) override {
        calls.push_back(std::string("empty ") + layer_name(layer) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void refresh_window() override { calls.push_back("refresh"); }
};

// Two images the size of the window area that holds the board. Each cell value has its own
// picture in each layer, different in every pixel of the cell, so a copy from the wrong place
// or of the wrong size shows up as a wrong pixel.
class PixelCanvas : public SettleCanvas {
public:
    static constexpr int kWidth = kBoardX + kCellWidth * kColumns + 12;
    static constexpr int kHeight = kBoardY + kCellHeight * kRows + 12;
    static constexpr std::uint32_t kBackground = 0x7F00'0000u;

    int refreshes = 0;

    static std::uint32_t look(std::int16_t value, Layer layer, int dx, int dy) {
        const auto v = static_cast<std::uint32_t>(static_cast<std::uint16_t>(value));
        return (layer == Layer::Highlight ? 0x8000'0000u : 0u) | (v << 12) | static_cast<std::uint32_t>(dy * kCellWidth + dx);
    }

    explicit PixelCanvas(const Board& board) {
        for (auto& image : images_) image.assign(kWidth * kHeight, kBackground);
        for (int i = 0; i < kCells; ++i) {
            paint(Layer::Window, cell_x(column_of(i)), cell_y(row_of(i)), board[i]);
            paint(Layer::Highlight, cell_x(column_of(i)), cell_y(row_of(i)), board[i]);
        }
    }

    void copy_within(Layer layer, int sx, int sy, int w, int h, int dx, int dy) override {
        check_rectangle(sx, sy, w, h);
        check_rectangle(dx, dy, w, h);
        std::vector<std::uint32_t>& image = at(layer);
        std::vector<std::uint32_t> source;  // taken whole first, as the real copy behaves
        source.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            const auto row = image.begin() + index(sx, sy + y);
            source.insert(source.end(), row, row + w);
        }
        for (int y = 0; y < h; ++y)
            std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(y) * w, w, image.begin() + index(dx, dy + y));
    }
    void draw_empty(Layer layer, int x, int y) override { paint(layer, x, y, kEmpty); }
    void refresh_window() override { ++refreshes; }

    // Every cell shows the picture of the value the board holds in both layers; with `full`
    // each pixel of the cell and everything around the board is checked, otherwise the
    // corners and the middle of each cell.
    ::testing::AssertionResult matches(const Board& board, bool full = true) const {
        for (const Layer layer : {Layer::Window, Layer::Highlight}) {
            const std::vector<std::uint32_t>& image = at(layer);
            for (int i = 0; i < kCells; ++i) {
                const int x0 = cell_x(column_of(i)), y0 = cell_y(row_of(i));
                const auto check = [&](int dx, int dy) {
                    return image.at(index(x0 + dx, y0 + dy)) == look(board[i], layer, dx, dy);
                };
                bool ok = true;
                if (full) {
                    for (int dy = 0; dy < kCellHeight && ok; ++dy)
                        for (int dx = 0; dx < kCellWidth && ok; ++dx) ok = check(dx, dy);
                } else {
                    ok = check(0, 0) && check(kCellWidth - 1, 0) && check(0, kCellHeight - 1) &&
                         check(kCellWidth - 1, kCellHeight - 1) && check(kCellWidth / 2, kCellHeight / 2);
                }
                if (!ok)
                    return ::testing::AssertionFailure()
                           << layer_name(layer) << " layer: cell " << i << " does not show value " << board[i];
            }
            if (full) {
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        const bool on_board = x >= kBoardX && x < cell_x(kColumns) && y >= kBoardY && y < cell_y(kRows);
                        if (!on_board && image[index(x, y)] != kBackground)
                            return ::testing::AssertionFailure()
                                   << layer_name(layer) << " layer: pixel (" << x << "," << y << ") off the board changed";
                    }
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    static void check_rectangle(int x, int y, int w, int h) {
        if (w < 0 || h < 0 || x < 0 || y < 0 || x + w > kWidth || y + h > kHeight)
            throw std::out_of_range("rectangle off the image");
    }
    static int index(int x, int y) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) throw std::out_of_range("pixel off the image");
        return y * kWidth + x;
    }
    std::vector<std::uint32_t>& at(Layer layer) { return images_[layer == Layer::Window ? 0 : 1]; }
    const std::vector<std::uint32_t>& at(Layer layer) const { return images_[layer == Layer::Window ? 0 : 1]; }
    void paint(Layer layer, int x, int y, std::int16_t value) {
        for (int dy = 0; dy < kCellHeight; ++dy)
            for (int dx = 0; dx < kCellWidth; ++dx) at(layer).at(index(x + dx, y + dy)) = look(value, layer, dx, dy);
    }

    std::vector<std::uint32_t> images_[2];
};

// A board of one value everywhere, then some cells set.
struct Placed {
    int cell;
    std::int16_t value;
};
inline Board board_of(std::int16_t fill, std::initializer_list<Placed> placed = {}) {
    Board b;
    b.fill(fill);
    for (const Placed& p : placed) b[p.cell] = p.value;
    return b;
}

// A full board where every cell holds its own distinct value (1000 + index), so each tile
// can be followed as it moves.
inline Board numbered_board() {
    Board b;
    for (int i = 0; i < kCells; ++i) b[i] = static_cast<std::int16_t>(1000 + i);
    return b;
}

}  // namespace board::testing
