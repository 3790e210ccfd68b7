#pragma once
// Helpers for checking pictures pixel by pixel.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pictures/pictures.h"

namespace picturetest {

using toolkit::Color;
using toolkit::Image;
using toolkit::blue_of;
using toolkit::green_of;
using toolkit::red_of;
using toolkit::rgb;


// Each built-in picture, loaded once for all the tests that look at it.
inline const Image& loaded(pictures::Picture p) {
    static std::array<std::optional<Image>, pictures::kPictureCount> cache;
    auto& slot = cache[static_cast<std::size_t>(p)];
    if (!slot) slot = pictures::load(p);
    return *slot;
}

inline std::string hex(Color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06X", c & 0xFFFFFF);
    return buf;
}

// Inclusive rectangle.
struct Area {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool operator==(const Area&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Area& a) {
    return os << "x " << a.x0 << ".." << a.x1 << " y " << a.y0 << ".." << a.y1;
}

// The bounding box of the pixels in `within` for which `pick` holds; x0 > x1 when none.
inline Area bounds(const Image& img, Area within, const std::function<bool(Color)>& pick) {
    Area b{within.x1 + 1, within.y1 + 1, within.x0 - 1, within.y0 - 1};
    for (int y = within.y0; y <= within.y1; ++y)
        for (int x = within.x0; x <= within.x1; ++x)
            if (pick(img.at(x, y))) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

inline int count(const Image& img, Area within, const std::function<bool(Color)>& pick) {
    int n = 0;
    for (int y = within.y0; y <= within.y1; ++y)
        for (int x = within.x0; x <= within.x1; ++x) n += pick(img.at(x, y)) ? 1 : 0;
    return n;
}

// Checks that every pixel of the area has colour c, reporting the first that does not.
inline ::testing::AssertionResult all_of_colour(const Image& img, Area a, Color c) {
    for (int y = a.y0; y <= a.y1; ++y)
        for (int x = a.x0; x <= a.x1; ++x)
            if (img.at(x, y) != c)
                return ::testing::AssertionFailure()
                       << "(" << x << "," << y << ") is " << hex(img.at(x, y)) << ", expected " << hex(c);
    return ::testing::AssertionSuccess();
}

inline bool is_black(Color c) { return (c & 0xFFFFFF) == 0; }
inline bool not_black(Color c) { return !is_black(c); }
inline auto exactly(Color want) {
    return [want](Color c) { return c == want; };
}

// The tan of cork: a warm brown, never grey, never darker than a deep tan, never brighter
// than its lightest specks.
inline bool is_cork(Color c) {
    const unsigned r = red_of(c), g = green_of(c), b = blue_of(c);
    return r >= g && g >= b && r >= b + 12 && r >= 0x90 && r <= 0xF0 && g <= 0xE8 && b <= 0xE0;
}

// Warm-toned (cork-filled lettering blended over black): red over green over blue.
inline bool is_warm(Color c) { return red_of(c) >= green_of(c) && green_of(c) >= blue_of(c) && red_of(c) > 0; }

}  // namespace picturetest
