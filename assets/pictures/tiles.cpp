// The two tile sheets: 9 x 4 images of 39 x 51, the 34 kinds in code order, then the
// empty cell and the blank tile.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "drawings.h"
#include "lettering.h"
#include "paint.h"

namespace art {

namespace {

constexpr int kW = 39, kH = 51;
// The face of a tile image, in the image's own pixels.
constexpr int kFaceX = 2, kFaceY = 2, kFaceW = 34, kFaceH = 46;

constexpr Color kFaceWhite = toolkit::kWhite;
constexpr Color kInk = rgb(0x10, 0x10, 0x10);
constexpr Color kCharRed = rgb(0xCC, 0x10, 0x10);
constexpr Color kDotGreen = rgb(0x10, 0x88, 0x30), kDotBlue = rgb(0x18, 0x40, 0xC0), kDotRed = rgb(0xD0, 0x18, 0x18);
constexpr Color kStickGreen = rgb(0x22, 0x9A, 0x3C), kStickDark = rgb(0x0A, 0x50, 0x1C), kStickLight = rgb(0x8C, 0xDC, 0x8C);
constexpr Color kStickRed = rgb(0xD2, 0x28, 0x22), kStickRedDark = rgb(0x78, 0x08, 0x08), kStickRedLight = rgb(0xF4, 0x9C, 0x8C);

// Drawing on one tile's face: shapes in the image's own coordinates, clipped to the face.
struct Face {
    Image& img;
    int ox, oy;

    void fill(const Shape& s, Color c, int ss = 6) const {
        const Mask m = cover(s, kFaceX, kFaceY, kFaceW, kFaceH, ss);
        paint(img, ox + kFaceX, oy + kFaceY, m, c);
    }
    // A mask with its top-left corner at (x,y) of the image, clipped to the face.
    void put(const Mask& m, int x, int y, Color c) const {
        for (int j = 0; j < m.h; ++j)
            for (int i = 0; i < m.w; ++i) {
                const int px = x + i, py = y + j;
                if (px < kFaceX || py < kFaceY || px >= kFaceX + kFaceW || py >= kFaceY + kFaceH) continue;
                blend(img, ox + px, oy + py, c, m.at(i, j));
            }
    }
    // A mask centred on (cx,cy).
    void centre(const Mask& m, double cx, double cy, Color c) const {
        put(m, static_cast<int>(std::lround(cx - m.w / 2.0)), static_cast<int>(std::lround(cy - m.h / 2.0)), c);
    }
};

void draw_frame(Image& img, int ox, int oy, Color face) {
    ring(img, ox, oy, kW, kH, toolkit::kBlack, toolkit::kBlack);
    vline(img, ox + 37, oy + 1, oy + 49, rgb(0x80, 0x80, 0x80));
    hline(img, ox + 1, ox + 37, oy + 49, rgb(0x80, 0x80, 0x80));
    vline(img, ox + 36, oy + 1, oy + 48, rgb(0xD4, 0xD0, 0xC8));
    hline(img, ox + 1, ox + 36, oy + 48, rgb(0xD4, 0xD0, 0xC8));
    vline(img, ox + 1, oy + 1, oy + 47, toolkit::kWhite);
    hline(img, ox + 1, ox + 35, oy + 1, toolkit::kWhite);
    fill_rect(img, ox + kFaceX, oy + kFaceY, kFaceW, kFaceH, face);
}

// A character of a tile face, rendered large and scaled so that a full em is `em` pixels.
Mask glyph(const char* utf8, Family family, double em, double bold) {
    constexpr int kPx = 256;
    const Mask big = Lettering::get().render(utf8, Style{family, bold * kPx / em}, kPx);
    return scale_mask(big, em / kPx);
}

// ---- characters: a brush numeral over a red 萬 ----

void draw_character(const Face& f, int n) {
    static const char* const kNumerals[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    const Mask numeral = glyph(kNumerals[n], Family::Mincho, 21.0, 1.5);
    f.centre(numeral, 19.0, 12.5, kInk);
    const Mask wan = fit_mask(Lettering::get().render("萬", Style{Family::Mincho, 9.0}, 256), 27, 24);
    f.centre(wan, 19.0, 34.5, kCharRed);
}

// ---- circles ----

// One dot: a coloured disc with a white ring and a coloured heart with a white pip.
void dot(const Face& f, double cx, double cy, double r, Color c) {
    f.fill(circle(cx, cy, r), c);
    f.fill(subtract(circle(cx, cy, r * 0.70), circle(cx, cy, r * 0.50)), kFaceWhite);
    if (r >= 5.5) f.fill(circle(cx, cy, r * 0.16), kFaceWhite);
}

void draw_circles(const Face& f, int n) {
    struct D {
        double x, y, r;
        Color c;
    };
    const Color G = kDotGreen, B = kDotBlue, R = kDotRed;
    std::vector<D> dots;
    switch (n) {
        case 1: {
            paint_flower(f.img, f.ox + 19.0, f.oy + 25.0, 16.0, 8, f.ox + kFaceX, f.oy + kFaceY, kFaceW, kFaceH, 6);
            return;
        }
        case 2: dots = {{19, 14, 8, G}, {19, 36, 8, B}}; break;
        case 3: dots = {{10, 11, 6.5, B}, {19, 25, 6.5, R}, {28, 39, 6.5, G}}; break;
        case 4: dots = {{11, 14, 7, B}, {27, 14, 7, G}, {11, 36, 7, G}, {27, 36, 7, B}}; break;
        case 5: dots = {{10, 11, 6, B}, {28, 11, 6, G}, {19, 25, 6, R}, {10, 39, 6, G}, {28, 39, 6, B}}; break;
        case 6:
            dots = {{11, 10, 5.7, G}, {27, 10, 5.7, G}, {11, 27, 5.7, R}, {27, 27, 5.7, R}, {11, 40, 5.7, R}, {27, 40, 5.7, R}};
            break;
        case 7:
            dots = {{9, 8, 4.8, G},  {19, 13, 4.8, G},   {29, 18, 4.8, G},  {12, 29.5, 5.4, R},
                    {26, 29.5, 5.4, R}, {12, 41.5, 5.4, R}, {26, 41.5, 5.4, R}};
            break;
        case 8:
            dots = {{12, 8, 5.0, B},  {26, 8, 5.0, B},  {12, 19.5, 5.0, B}, {26, 19.5, 5.0, B},
                    {12, 31, 5.0, B}, {26, 31, 5.0, B}, {12, 42.5, 5.0, B}, {26, 42.5, 5.0, B}};
            break;
        default:
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    dots.push_back({8.5 + 10.5 * col, 10.5 + 14.5 * row, 4.7, row == 0 ? G : row == 1 ? R : B});
            break;
    }
    for (const D& d : dots) dot(f, d.x, d.y, d.r, d.c);
}

// ---- bamboos ----

// A bamboo stick from (x0,y0) to (x1,y1): dark rind, lighter flesh with a highlight,
// and a node at each end and in the middle.
void stick(const Face& f, double x0, double y0, double x1, double y1, double r, bool red) {
    const Color dark = red ? kStickRedDark : kStickDark, body = red ? kStickRed : kStickGreen,
                light = red ? kStickRedLight : kStickLight;
    const double len = std::hypot(x1 - x0, y1 - y0), dx = (x1 - x0) / len, dy = (y1 - y0) / len;
    const double nx = -dy, ny = dx;
    const Shape whole = capsule(x0, y0, x1, y1, r);
    f.fill(whole, dark);
    const double inset = std::min(0.9, r * 0.35);
    const Shape flesh = capsule(x0 + dx * inset, y0 + dy * inset, x1 - dx * inset, y1 - dy * inset, r - inset);
    f.fill(flesh, body);
    const double hx = nx * r * 0.35, hy = ny * r * 0.35;
    f.fill(intersect(flesh, capsule(x0 + hx + dx * r, y0 + hy + dy * r, x1 + hx - dx * r, y1 + hy - dy * r, r * 0.22)), light);
    const auto node = [&](double t) {
        const double cx = x0 + (x1 - x0) * t, cy = y0 + (y1 - y0) * t;
        const double a = r + 0.6, b = 0.55;
        f.fill(intersect(whole, polygon({{cx + nx * a - dx * b, cy + ny * a - dy * b},
                                         {cx + nx * a + dx * b, cy + ny * a + dy * b},
                                         {cx - nx * a + dx * b, cy - ny * a + dy * b},
                                         {cx - nx * a - dx * b, cy - ny * a - dy * b}})),
               dark);
    };
    node(0.5);
    // The nodes at the ends flare a little, as on a cut cane.
    f.fill(capsule(x0 - nx * (r + 0.3), y0 - ny * (r + 0.3), x0 + nx * (r + 0.3), y0 + ny * (r + 0.3), 0.75), dark);
    f.fill(capsule(x1 - nx * (r + 0.3), y1 - ny * (r + 0.3), x1 + nx * (r + 0.3), y1 + ny * (r + 0.3), 0.75), dark);
}

// A vertical stick centred on (cx,cy), `len` long from end to end.
void upright(const Face& f, double cx, double cy, double len, double r, bool red = false) {
    stick(f, cx, cy - len / 2 + r, cx, cy + len / 2 - r, r, red);
}

void draw_bird(const Face& f);

void draw_bamboos(const Face& f, int n) {
    switch (n) {
        case 1: draw_bird(f); return;
        case 2: upright(f, 19, 13.5, 21.5, 2.7); upright(f, 19, 36.5, 21.5, 2.7); return;
        case 3:
            upright(f, 19, 13.5, 21.5, 2.7);
            upright(f, 12, 36.5, 21.5, 2.7);
            upright(f, 26, 36.5, 21.5, 2.7);
            return;
        case 4:
            for (double x : {12.0, 26.0})
                for (double y : {13.5, 36.5}) upright(f, x, y, 21.5, 2.7);
            return;
        case 5:
            for (double x : {9.5, 28.5})
                for (double y : {13.5, 36.5}) upright(f, x, y, 21.5, 2.6);
            upright(f, 19, 25, 21.5, 2.6, true);
            return;
        case 6:
            for (double x : {9.5, 19.0, 28.5})
                for (double y : {13.5, 36.5}) upright(f, x, y, 21.5, 2.5);
            return;
        case 7:
            upright(f, 19, 9.5, 13.5, 2.4, true);
            for (double x : {9.5, 19.0, 28.5})
                for (double y : {24.5, 39.5}) upright(f, x, y, 13.5, 2.4);
            return;
        case 8: {
            // Upright sticks at the sides; between them a V above and an inverted V below.
            for (double y : {13.5, 36.5}) {
                upright(f, 7.5, y, 21.5, 2.3);
                upright(f, 30.5, y, 21.5, 2.3);
            }
            stick(f, 13.2, 5.8, 17.3, 21.0, 2.2, false);
            stick(f, 24.8, 5.8, 20.7, 21.0, 2.2, false);
            stick(f, 17.3, 29.0, 13.2, 44.2, 2.2, false);
            stick(f, 20.7, 29.0, 24.8, 44.2, 2.2, false);
            return;
        }
        default:
            for (int col = 0; col < 3; ++col)
                for (double y : {9.5, 25.0, 40.5}) upright(f, 9.5 + 9.5 * col, y, 13.5, 2.35, col == 1);
            return;
    }
}

// The one of bamboos: a peacock-like bird standing on a short cane, facing right.
void draw_bird(const Face& f) {
    constexpr Color kBody = rgb(0x1E, 0x96, 0x46), kWing = rgb(0x0E, 0x5E, 0x2C), kBreast = rgb(0xD8, 0x30, 0x20);
    constexpr Color kBlue = rgb(0x20, 0x48, 0xC8), kGold = rgb(0xF4, 0xC4, 0x00), kOutline = rgb(0x10, 0x28, 0x18);
    // Tail feathers, fanned down to the left, each with an eye at its tip.
    struct Feather {
        double x0, y0, x1, y1, r;
        Color c;
    };
    const Feather tail[] = {{15, 30, 4.0, 37.0, 2.3, kBlue}, {15, 31, 5.5, 43.5, 2.4, kBody}, {16, 32, 11.0, 46.0, 2.2, kBlue}};
    for (const Feather& t : tail) {
        f.fill(capsule(t.x0, t.y0, t.x1, t.y1, t.r + 0.7), kOutline);
        f.fill(capsule(t.x0, t.y0, t.x1, t.y1, t.r), t.c);
        f.fill(circle(t.x1 + (t.x0 - t.x1) * 0.12, t.y1 + (t.y0 - t.y1) * 0.12, 1.6), kGold);
        f.fill(circle(t.x1 + (t.x0 - t.x1) * 0.12, t.y1 + (t.y0 - t.y1) * 0.12, 0.8), kBreast);
    }
    // Legs down to the cane.
    f.fill(capsule(20.5, 32, 19.5, 40.5, 0.75), kGold);
    f.fill(capsule(24.0, 31, 25.0, 40.5, 0.75), kGold);
    // Body, wing and breast.
    f.fill(ellipse(20.5, 26.5, 10.2, 7.2, -28), kOutline);
    f.fill(ellipse(20.5, 26.5, 9.3, 6.3, -28), kBody);
    f.fill(ellipse(25.5, 26.0, 4.3, 5.0, -10), kBreast);
    f.fill(ellipse(18.0, 26.0, 6.8, 3.9, -22), kWing);
    f.fill(capsule(13.5, 28.0, 21.0, 24.0, 0.55), kBlue);
    f.fill(capsule(14.5, 30.0, 21.5, 26.6, 0.5), kBlue);
    // Neck and head.
    f.fill(capsule(24.5, 23.0, 27.0, 16.0, 3.6), kOutline);
    f.fill(capsule(24.5, 23.0, 27.0, 16.0, 2.8), kBody);
    f.fill(circle(27.5, 14.5, 4.6), kOutline);
    f.fill(circle(27.5, 14.5, 3.8), kBlue);
    // Beak, eye and crest.
    f.fill(polygon({{31.0, 12.8}, {35.6, 15.2}, {31.0, 16.8}}), kGold);
    f.fill(circle(28.6, 13.6, 1.35), kFaceWhite);
    f.fill(circle(28.9, 13.6, 0.75), kOutline);
    f.fill(capsule(26.0, 10.5, 23.5, 5.5, 0.6), kOutline);
    f.fill(capsule(27.5, 10.0, 27.5, 4.5, 0.6), kOutline);
    f.fill(capsule(29.0, 10.5, 31.5, 5.5, 0.6), kOutline);
    for (auto [x, y] : {std::pair{23.5, 5.5}, std::pair{27.5, 4.5}, std::pair{31.5, 5.5}}) f.fill(circle(x, y, 1.4), kBreast);
    // The cane it stands on.
    stick(f, 9.0, 42.5, 33.0, 42.5, 2.0, false);
}

// ---- honors ----

void draw_honor(const Face& f, int k) {
    static const char* const kText[7] = {"東", "南", "西", "北", "", "発", "中"};
    if (k == 4) return;  // 白: the blank face
    const Color c = k == 5 ? rgb(0x00, 0x80, 0x30) : k == 6 ? rgb(0xD0, 0x10, 0x10) : kInk;
    const Mask m = glyph(kText[k], Family::Mincho, 31.0, 0.8);
    f.centre(m, 19.0, 25.0, c);
}

}  // namespace

Image draw_tiles() {
    Image img(351, 214, rgb(0x00, 0x64, 0x00));
    for (int m = 0; m < 36; ++m) {
        const int ox = kW * (m % 9), oy = kH * (m / 9);
        if (m == 34) continue;  // the empty cell: flat dark green, no frame
        draw_frame(img, ox, oy, m == 35 ? rgb(0xFF, 0x80, 0x40) : kFaceWhite);
        const Face f{img, ox, oy};
        if (m < 9) draw_character(f, m);
        else if (m < 18) draw_circles(f, m - 8);
        else if (m < 27) draw_bamboos(f, m - 17);
        else if (m < 34) draw_honor(f, m - 27);
    }
    return img;
}

Image highlight_tiles(const Image& normal) {
    Image img(351, 212);
    toolkit::blit(img, 0, 0, normal, 0, 0, 351, 212);
    for (int m = 0; m < 36; ++m) {
        if (m == 34 || m == 35) continue;  // the empty cell and the blank tile stay as they are
        const int ox = kW * (m % 9), oy = kH * (m / 9);
        for (int y = oy + kFaceY; y < oy + kFaceY + kFaceH; ++y)
            for (int x = ox + kFaceX; x < ox + kFaceX + kFaceW; ++x)
                if (img.at(x, y) == kFaceWhite) img.set(x, y, rgb(0xFF, 0xFF, 0x46));
    }
    return img;
}

}  // namespace art
