// The panels shown over the board: the level choice, game over, the score table and the
// congratulations.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawings.h"
#include "lettering.h"
#include "paint.h"

namespace art {

namespace {

constexpr Color kNavy = rgb(0x00, 0x00, 0x80);
constexpr Color kEdgeLight = rgb(0xEF, 0xE1, 0xD1), kEdgeBrown = rgb(0xAD, 0x78, 0x3D);
constexpr int kPanelW = 689, kPanelH = 430;

// A raised edge two pixels wide: white and then #EFE1D1 on the top and left, black and
// then #AD783D on the bottom and right.
void raised_edge(Image& img, int x, int y, int w, int h) {
    ring(img, x, y, w, h, toolkit::kWhite, toolkit::kBlack);
    ring(img, x + 1, y + 1, w - 2, h - 2, kEdgeLight, kEdgeBrown);
}

// Crisp lettering with its white highlight: the white copy 1 pixel right and 2 pixels
// up, behind the letters.
void embossed(Image& img, int x, int y, const Mask& m, Color c) {
    stamp(img, x + 1, y - 2, m, toolkit::kWhite);
    stamp(img, x, y, m, c);
}

// The width of a text's ink when its ink is `h` pixels high, at the font's own proportions.
double natural_width(const std::string& text, const Style& style, int h) {
    constexpr int kPx = 240;
    Style big = style;
    big.bold = style.bold * kPx / h;
    const Box b = ink_box(Lettering::get().render(text, big, kPx));
    return b.empty() ? 0.0 : b.width() * static_cast<double>(h) / b.height();
}

// Single letters spread across a w x h box: each at its natural width for the height,
// the first touching the left edge, the last the right edge, equal gaps between.
Mask spread_letters(const std::vector<std::string>& letters, const Style& style, int w, int h, bool crisp) {
    std::vector<double> widths;
    double total = 0;
    for (const std::string& l : letters) total += widths.emplace_back(natural_width(l, style, h));
    const double gap = letters.size() > 1 ? (w - total) / static_cast<double>(letters.size() - 1) : 0.0;
    Mask out(w, h);
    double x = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        int x0 = static_cast<int>(std::lround(x));
        int lw = std::max(1, static_cast<int>(std::lround(widths[i])));
        if (i + 1 == letters.size()) x0 = w - lw;
        const Mask m = crisp ? fit_text_crisp(letters[i], style, lw, h) : fit_text(letters[i], style, lw, h);
        for (int j = 0; j < h; ++j)
            for (int k = 0; k < lw; ++k)
                if (x0 + k >= 0 && x0 + k < w) out.ref(x0 + k, j) = std::max(out.ref(x0 + k, j), m.at(k, j));
        x += widths[i] + gap;
    }
    return out;
}

// "O K" in navy bold letters with the white highlight, its ink exactly the w x h box at (x,y).
void ok_caption(Image& img, int x, int y, int w, int h) {
    const Mask m = spread_letters({"O", "K"}, Style{Family::PGothic, 1.6}, w, h, true);
    embossed(img, x, y, m, kNavy);
}

// Text whose ink fills a w x h box, keeping the font's proportions by opening the
// spacing between characters when the box is wider than the text.
Mask fit_natural(const std::string& text, const Style& style, int w, int h) {
    constexpr int kPx = 300;
    Style big = style;
    big.bold = style.bold * kPx / h;
    const Box ink = ink_box(Lettering::get().render(text, big, kPx));
    const auto count = std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    const double natural = ink.width() * static_cast<double>(h) / ink.height();
    if (count > 1 && natural < w)
        big.spacing = static_cast<int>(std::lround((w - natural) * ink.height() / h / static_cast<double>(count - 1)));
    return fit_mask(Lettering::get().render(text, big, kPx), w, h);
}

// Letters filled with cork over black, lit from the top left: a lighter rim on the upper
// left of each stroke and a darker one on the lower right.
void cork_letters(Image& img, int x, int y, const Mask& m, int ox, int oy) {
    for (int j = 0; j < m.h; ++j)
        for (int i = 0; i < m.w; ++i) {
            const float a = m.at(i, j);
            if (a <= 0) continue;
            const double lit = std::max(0.0f, a - 0.5f * (m.at(i - 1, j - 1) + m.at(i - 2, j - 2)));
            const double shade = std::max(0.0f, a - 0.5f * (m.at(i + 1, j + 1) + m.at(i + 2, j + 2)));
            Color c = cork(x + i + ox, y + j + oy);
            if (lit > 0) c = mix(c, rgb(0xF4, 0xE4, 0xC8), 0.55 * lit);
            if (shade > 0) c = mix(c, rgb(0x6A, 0x44, 0x18), 0.55 * shade);
            blend(img, x + i, y + j, c, a);
        }
}

}  // namespace

Image draw_level_panel() {
    Image img(174, 308);
    fill_cork(img, 0, 0, 174, 308, 137, 61);
    raised_edge(img, 0, 0, 174, 308);
    const Style caption{Family::Gothic, 0.9};
    const struct {
        const char* text;
        int y;
    } items[3] = {{"初級モード", 65}, {"中級モード", 124}, {"上級モード", 181}};
    for (const auto& item : items) embossed(img, 35, item.y, fit_text_crisp(item.text, caption, 116, 22), toolkit::kBlack);
    ok_caption(img, 57, 253, 64, 18);
    return img;
}

Image draw_game_over() {
    Image img(kPanelW, kPanelH, toolkit::kBlack);
    cork_letters(img, 82, 157, fit_natural("GameOver", Style{Family::PGothic, 6.0}, 511, 70), 0, 0);
    return img;
}

Image draw_score_table() {
    Image img(kPanelW, kPanelH, toolkit::kBlack);
    // The title, letter by letter in its given columns.
    const struct {
        const char* letter;
        int x0, x1;
    } title[7] = {{"R", 188, 214}, {"A", 233, 265}, {"N", 284, 312}, {"K", 331, 362},
                  {"I", 388, 395}, {"N", 428, 456}, {"G", 474, 505}};
    for (const auto& t : title)
        cork_letters(img, t.x0, 32, fit_text(t.letter, Style{Family::Gothic, 1.2}, t.x1 - t.x0 + 1, 32), 0, 0);
    // The column headings.
    const struct {
        const char* text;
        int x, y;
    } headings[3] = {{"初級モード", 54, 124}, {"中級モード", 285, 124}, {"上級モード", 514, 125}};
    for (const auto& h : headings) {
        const Mask m = fit_text(h.text, Style{Family::Gothic, 0.4}, 102, 20);
        paint(img, h.x, h.y, m, [](int x, int y) { return cork(x, y); });
    }
    // Two dashed lines between the columns, the right one a pixel lower.
    const int dashes[8] = {112, 148, 184, 220, 256, 292, 325, 361};
    for (int d : dashes) {
        fill_cork(img, 214, d, 6, 25);
        fill_cork(img, 452, d + 1, 6, 25);
    }
    // The OK button.
    fill_cork(img, 297, 391, 95, 32);
    raised_edge(img, 297, 391, 95, 32);
    ok_caption(img, 312, 399, 64, 18);
    return img;
}

Image draw_congratulations() {
    Image img(kPanelW, kPanelH, toolkit::kBlack);
    cork_letters(img, 13, 79, fit_natural("CONGRATULATION!", Style{Family::PGothic, 3.5}, 654, 46), 0, 0);
    // The OK button: white top and left edge, brown bottom and right edge; the black
    // background is the line under it. The help copies the block (295,369) 99 x 35.
    fill_cork(img, 298, 372, 95, 32);
    ring(img, 298, 372, 95, 32, toolkit::kWhite, kEdgeBrown);
    ok_caption(img, 313, 380, 64, 18);
    return img;
}

}  // namespace art
