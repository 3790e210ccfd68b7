// The splash picture and the window icon.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "drawings.h"
#include "lettering.h"
#include "paint.h"

namespace art {

namespace {

constexpr Color kLightBlue = rgb(0x99, 0xCC, 0xFF), kBlue = rgb(0x00, 0x66, 0xCC), kDarkRed = rgb(0x99, 0x00, 0x00);

// Roughens the edges of lettering as a loaded brush does: each pixel reads the mask a
// little away from itself, by a slowly wandering offset.
Mask brush_edges(const Mask& m, double amount, std::uint64_t seed) {
    Mask out(m.w, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const double dx = (value_noise(seed, x, y, 5.0) - 0.5) * 2 * amount;
            const double dy = (value_noise(seed + 1, x, y, 5.0) - 0.5) * 2 * amount;
            const double sx = x + dx, sy = y + dy;
            const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            const double fx = sx - ix, fy = sy - iy;
            const double v = m.at(ix, iy) * (1 - fx) * (1 - fy) + m.at(ix + 1, iy) * fx * (1 - fy) +
                             m.at(ix, iy + 1) * (1 - fx) * fy + m.at(ix + 1, iy + 1) * fx * fy;
            out.ref(x, y) = static_cast<float>(v);
        }
    // Keep the ink's extent: the fitted box must still be touched on every side.
    const Box before = ink_box(m), after = ink_box(out);
    if (after.x0 > before.x0 || after.y0 > before.y0 || after.x1 < before.x1 || after.y1 < before.y1)
        for (std::size_t i = 0; i < out.a.size(); ++i) out.a[i] = std::max(out.a[i], m.a[i] * 0.25f);
    for (std::size_t i = 0; i < out.a.size(); ++i)
        if (m.a[i] <= 0) out.a[i] = std::min(out.a[i], 0.6f);
    return out;
}

// Strokes of a broad, slanted brush drawn along the ink of a thin skeleton: where the
// skeleton runs across the nib the stroke is wide, where it runs along it, thin.
Mask nib_strokes(const Mask& skeleton, double a, double b, double degrees) {
    const double t = degrees * std::numbers::pi / 180.0, c = std::cos(t), s = std::sin(t);
    const int reach = static_cast<int>(std::ceil(a));
    std::vector<std::pair<int, int>> nib;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const double u = dx * c + dy * s, v = -dx * s + dy * c;
            if ((u * u) / (a * a) + (v * v) / (b * b) <= 1.0) nib.emplace_back(dx, dy);
        }
    Mask out(skeleton.w + 2 * reach, skeleton.h + 2 * reach);
    for (int y = 0; y < skeleton.h; ++y)
        for (int x = 0; x < skeleton.w; ++x) {
            if (skeleton.at(x, y) < 0.5f) continue;
            for (auto [dx, dy] : nib) out.ref(x + reach + dx, y + reach + dy) = 1.0f;
        }
    return out;
}

// The title in brush lettering: a large initial and the rest of the word on one
// slanted baseline, written with a broad nib, with rough edges.
Mask brush_title(int w, int h) {
    constexpr int kPx = 360;
    Lettering& fonts = Lettering::get();
    const Style thin{Family::PGothic, 0.0, -6, 0.26};
    const Mask initial = fonts.render("S", Style{Family::PGothic, 0.0, 0, 0.26}, kPx * 14 / 10);
    const Mask rest = fonts.render("ekuyado", thin, kPx);
    // Join them: the initial's baseline sits a little below the word's.
    const Box bi = ink_box(initial), br = ink_box(rest);
    const int initial_base = bi.y1, rest_base = static_cast<int>(br.y0 + (br.y1 - br.y0) * 0.78);
    const int drop = kPx / 12;
    const int oy_rest = std::max(0, initial_base - drop - rest_base);
    const int oy_init = std::max(0, rest_base + drop - initial_base);
    Mask word(bi.width() + br.width() + kPx / 20, std::max(oy_init + initial.h, oy_rest + rest.h));
    for (int y = 0; y < initial.h; ++y)
        for (int x = bi.x0; x <= bi.x1; ++x) word.ref(x - bi.x0, y + oy_init) = initial.at(x, y);
    const int ox = bi.width() - kPx / 40;
    for (int y = 0; y < rest.h; ++y)
        for (int x = br.x0; x <= br.x1; ++x)
            if (ox + x - br.x0 < word.w) word.ref(ox + x - br.x0, y + oy_rest) = std::max(word.ref(ox + x - br.x0, y + oy_rest), rest.at(x, y));
    const Mask strokes = nib_strokes(word, kPx * 0.062, kPx * 0.015, -38.0);
    return brush_edges(fit_mask(strokes, w, h), 0.8, 0xB5A5);
}

// The title: light blue brush letters, a blue stroke round them and a dark red shadow,
// all of it exactly filling the w x h box at (x,y).
void draw_title(Image& img, int x, int y, int w, int h) {
    constexpr int kStroke = 3, kShadow = 6;
    const Mask fill = brush_title(w - 2 * kStroke - kShadow, h - 2 * kStroke - kShadow);
    const Mask stroke = dilate(fill, kStroke);
    paint(img, x + kShadow, y + kShadow, stroke, kDarkRed);
    paint(img, x, y, stroke, kBlue);
    // Brush streaks: the fill thins out along the stroke direction, showing the blue.
    for (int j = 0; j < fill.h; ++j)
        for (int i = 0; i < fill.w; ++i) {
            const float a = fill.at(i, j);
            if (a <= 0) continue;
            const double along = value_noise(0xB25, i * 0.35 + j * 0.9, j * 0.12 - i * 0.05, 3.0);
            const double streak = std::clamp((along - 0.72) * 4.0, 0.0, 0.55);
            blend(img, x + kStroke + i, y + kStroke + j, mix(kLightBlue, kBlue, streak), a);
        }
}

}  // namespace

Image draw_splash() {
    Image img(608, 373, toolkit::kBlack);
    draw_title(img, 88, 48, 424, 158);

    // The notice between two flower marks, across x 114..503, y 260..291.
    paint_flower(img, 130.0, 276.0, 15.65, 8, 110, 256, 40, 40);
    paint_flower(img, 488.0, 276.0, 15.65, 8, 468, 256, 40, 40);
    const Mask notice = fit_mask(Lettering::get().render("(C) Sekuyado Project.  All rights reserved.",
                                                         Style{Family::PGothic, 6.0}, 240),
                                 292, 17);
    paint(img, 160 + 2, 268 + 2, notice, kDarkRed);
    paint(img, 160, 268, notice, kLightBlue);

    paint(img, 448, 326, fit_text("Now Loading", Style{Family::PGothic, 0.5}, 108, 16), toolkit::kWhite);
    return img;
}

Image draw_icon() {
    // Drawn smooth on black, then reduced to the icon's few colours; outside the disc
    // the icon is transparent.
    Image smooth(32, 32, toolkit::kBlack);
    paint_flower(smooth, 16.0, 16.0, 14.4, 5, 0, 0, 32, 32, 6, 1.8);
    constexpr Color kPalette[4] = {toolkit::kBlack, rgb(0x80, 0x00, 0x00), rgb(0xFF, 0x00, 0x00), rgb(0xFF, 0xFF, 0x00)};
    Image icon(32, 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (std::hypot(x + 0.5 - 16.0, y + 0.5 - 16.0) > 16.0) continue;
            const Color c = smooth.at(x, y);
            Color best = kPalette[0];
            long best_d = -1;
            for (Color p : kPalette) {
                const long dr = static_cast<long>(red_of(c)) - red_of(p), dg = static_cast<long>(green_of(c)) - green_of(p),
                           db = static_cast<long>(blue_of(c)) - blue_of(p);
                const long d = dr * dr + dg * dg + db * db;
                if (best_d < 0 || d < best_d) {
                    best_d = d;
                    best = p;
                }
            }
            icon.set(x, y, 0xFF000000u | best);
        }
    return icon;
}

}  // namespace art
