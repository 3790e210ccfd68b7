#include "toolkit/image.h"

#include <algorithm>
#include <cstring>

namespace toolkit {

Image::Image(int width, int height, Color fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

void Image::fill(Color c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void blit(Image& dst, int dx, int dy, const Image& src, int sx, int sy, int w, int h) {
    // Clip against the source, then against the destination, keeping the offsets paired.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    w = std::min(w, src.width() - sx);
    h = std::min(h, src.height() - sy);
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min(w, dst.width() - dx);
    h = std::min(h, dst.height() - dy);
    if (w <= 0 || h <= 0) return;

    const auto bytes = static_cast<std::size_t>(w) * sizeof(Color);
    // Walk the rows away from the overlap so no source row is overwritten before it is read;
    // memmove takes care of overlap within a row.
    if (&dst == &src && dy > sy) {
        for (int r = h - 1; r >= 0; --r) std::memmove(dst.row(dy + r) + dx, src.row(sy + r) + sx, bytes);
    } else {
        for (int r = 0; r < h; ++r) std::memmove(dst.row(dy + r) + dx, src.row(sy + r) + sx, bytes);
    }
}

void fill_box(Image& dst, int x1, int y1, int x2, int y2, Color line, Color fill) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int cx1 = std::max(x1, 0), cy1 = std::max(y1, 0);
    const int cx2 = std::min(x2, dst.width() - 1), cy2 = std::min(y2, dst.height() - 1);
    for (int y = cy1; y <= cy2; ++y) {
        Color* row = dst.row(y);
        const bool edge_row = (y == y1 || y == y2);
        for (int x = cx1; x <= cx2; ++x) row[x] = (edge_row || x == x1 || x == x2) ? line : fill;
    }
}

Image crop(const Image& src, int x, int y, int w, int h) {
    Image out(w, h);
    blit(out, 0, 0, src, x, y, w, h);
    return out;
}

}  // namespace toolkit
