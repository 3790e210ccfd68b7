#pragma once
// Pixel images and the two drawing primitives everything else is built on: the plain
// rectangle copy (no scaling, no transparency) and the outlined filled box.

#include <cstdint>
#include <vector>

namespace toolkit {

// 0x00RRGGBB. Pictures with transparency (the window icon) keep alpha in the top byte.
using Color = std::uint32_t;

constexpr Color rgb(unsigned r, unsigned g, unsigned b) {
    return (static_cast<Color>(r & 0xFF) << 16) | (static_cast<Color>(g & 0xFF) << 8) |
           static_cast<Color>(b & 0xFF);
}
constexpr unsigned red_of(Color c) { return (c >> 16) & 0xFF; }
constexpr unsigned green_of(Color c) { return (c >> 8) & 0xFF; }
constexpr unsigned blue_of(Color c) { return c & 0xFF; }

constexpr Color kBlack = rgb(0, 0, 0);
constexpr Color kWhite = rgb(255, 255, 255);
constexpr Color kYellow = rgb(255, 255, 0);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const Rect&) const = default;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = kBlack);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Color at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, Color c) { pixels_[index(x, y)] = c; }
    Color* row(int y) { return pixels_.data() + index(0, y); }
    const Color* row(int y) const { return pixels_.data() + index(0, y); }
    const std::vector<Color>& pixels() const { return pixels_; }

    void fill(Color c);
    bool operator==(const Image&) const = default;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
};

// Copies the w x h rectangle at (sx,sy) of src to (dx,dy) of dst. The rectangle is clipped
// to both images. src and dst may be the same image with overlapping rectangles: the result
// is that of copying the whole source rectangle at once.
void blit(Image& dst, int dx, int dy, const Image& src, int sx, int sy, int w, int h);

// Draws a box with corners (x1,y1) and (x2,y2), both included: a 1-pixel outline in `line`
// and the inside in `fill`. Clipped to the image.
void fill_box(Image& dst, int x1, int y1, int x2, int y2, Color line, Color fill);

// The w x h rectangle at (x,y) of src as an image of its own (clipped parts are black).
Image crop(const Image& src, int x, int y, int w, int h);

}  // namespace toolkit
