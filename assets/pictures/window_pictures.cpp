// The main window's background picture and the strip of pressed buttons.

#include <algorithm>
#include <cmath>
#include <string>

#include "button_face.h"
#include "drawings.h"
#include "lettering.h"
#include "paint.h"

namespace art {

const ButtonSpec kButtons[8] = {
    {"スタート", 23, 40},   {"ギブアップ", 72, 40}, {"やり直し", 121, 40}, {"新規", 170, 40},
    {"モード選択", 219, 40}, {"ハイスコア", 268, 40}, {"？", 317, 40},      {"終了", 395, 52},
};

namespace {

constexpr Color kCheckWhite = rgb(0xFF, 0xFF, 0xFF);
constexpr Color kCheckBlue1 = rgb(0xC0, 0xC8, 0xFF);
constexpr Color kCheckBlue2 = rgb(0xCF, 0xC8, 0xFF);
constexpr Color kNavy = rgb(0x00, 0x00, 0x80);
constexpr Color kGreen = rgb(0x00, 0x80, 0x00);
constexpr Color kRed = rgb(0xFF, 0x00, 0x00);

// A caption in crisp bold screen type: hinted two-level glyphs, double struck.
Mask caption_mask(const std::string& text, int px) {
    const Mask m = double_strike(Lettering::get().render_crisp(text, Style{Family::PGothic}, px));
    return crop(m, ink_box(m));
}

// The largest size up to `px` at which the caption fits `width`.
// A caption too wide for the face at its size is drawn from the outlines, narrowed.
Mask caption_fitting(const std::string& text, int px, int width) {
    const Mask m = caption_mask(text, px);
    if (m.w <= width) return m;
    return fit_text_crisp(text, Style{Family::PGothic, 0.6}, width, m.h + 2);
}

// The sunken board field with its 2-pixel frame.
void draw_board_field(Image& img) {
    fill_rect(img, 16, 18, 688, 431, rgb(0x00, 0x60, 0x00));
    ring(img, 14, 16, 692, 435, rgb(0xAD, 0x78, 0x3D), rgb(0xEF, 0xE1, 0xD1));
    ring(img, 15, 17, 690, 433, toolkit::kBlack, toolkit::kWhite);
}

// A raised grey bevel, white line, blue frame and face, filling the button's band.
void draw_button(Image& img, int index) {
    const ButtonSpec& b = kButtons[index];
    const int x = kButtonX, y = b.y, w = kButtonWidth, h = b.height;
    ring(img, x, y, w, h, rgb(0xDF, 0xDF, 0xDF), toolkit::kBlack);
    ring(img, x + 1, y + 1, w - 2, h - 2, toolkit::kWhite, rgb(0x7F, 0x7F, 0x7F));
    ring(img, x + 2, y + 2, w - 4, h - 4, rgb(0xBF, 0xBF, 0xBF), rgb(0xBF, 0xBF, 0xBF));
    ring(img, x + 3, y + 3, w - 6, h - 6, rgb(0xBF, 0xBF, 0xBF), rgb(0xBF, 0xBF, 0xBF));
    ring(img, x + 4, y + 4, w - 8, h - 8, toolkit::kWhite, toolkit::kWhite);
    draw_button_face(img, x + 5, y + 5, index);
}

}  // namespace

void draw_button_face(Image& img, int x, int y, int index) {
    const ButtonSpec& b = kButtons[index];
    const int w = kButtonWidth - 10, h = b.height - 10;
    ring(img, x, y, w, h, rgb(0x00, 0x00, 0xFF), kNavy);
    const int fx = x + 1, fy = y + 1, fw = w - 2, fh = h - 2;
    for (int j = 0; j < fh; ++j)
        for (int i = 0; i < fw; ++i) {
            const int cx = i / 2, cy = j / 2;
            const Color c = ((cx + cy) % 2 == 0) ? kCheckWhite : (cy % 2 == 0 ? kCheckBlue1 : kCheckBlue2);
            img.set(fx + i, fy + j, c);
        }
    // The crescent: a disc at the left edge less the same disc moved right.
    const double mid = fy + fh / 2.0, r = fh * 0.2;
    const Mask crescent =
        threshold(cover(subtract(circle(fx + r - 1.0, mid, r), circle(fx + r + 0.6, mid - 0.4, r * 0.92)), fx, fy, 6, fh));
    stamp(img, fx, fy, crescent, kNavy);

    const Color colour = index == 6 ? kNavy : index == 7 ? kRed : kGreen;
    const std::string text = b.caption;
    const int room = fw - 5;  // clear of the crescent
    if (index == 3 || index == 7) {
        // Two characters spread over the face.
        const std::string first = text.substr(0, 3), second = text.substr(3);
        const int px = index == 7 ? 24 : 17;
        const Mask a = caption_mask(first, px), c = caption_mask(second, px);
        const int gap = index == 7 ? 4 : 10;
        const int total = a.w + gap + c.w;
        const int left = fx + 4 + (room - total) / 2;
        const int top = fy + (fh - std::max(a.h, c.h) + 1) / 2;
        stamp(img, left, top + (std::max(a.h, c.h) - a.h) / 2, a, colour);
        stamp(img, left + a.w + gap, top + (std::max(a.h, c.h) - c.h) / 2, c, colour);
        return;
    }
    const Mask m = index == 6 ? caption_mask(text, 20) : caption_fitting(text, 14, room);
    stamp(img, fx + 4 + (room - m.w) / 2, fy + (fh - m.h + 1) / 2, m, colour);
}

Image draw_background() {
    Image img(822, 549);
    fill_cork(img, 0, 0, 822, 549);
    draw_board_field(img);
    for (int i = 0; i < 8; ++i) draw_button(img, i);
    // The counter well, with its light edge on the right and bottom.
    fill_rect(img, 73, 478, 97, 38, toolkit::kBlack);
    vline(img, 170, 478, 516, toolkit::kWhite);
    hline(img, 73, 170, 516, toolkit::kWhite);
    return img;
}

Image draw_pressed_buttons() {
    Image img(kButtonWidth, 332, toolkit::kBlack);
    int y = 0;
    for (int i = 0; i < 8; ++i) {
        // Pushed in: the face one pixel right and down of where it stands when raised.
        draw_button_face(img, 6, y + 6, i);
        y += kButtons[i].height;
    }
    return img;
}

}  // namespace art
