/*
 * Lays out a message box and paints it into an image. layout_message_box() chooses the buttons,
 * wraps the text and fixes all positions; paint_message_box() draws from that result, and
 * button_at() tests points against the same button rectangles, so what is drawn and what is hit
 * agree. Text is measured and drawn in the same font, which is why the painter needs no fitting of
 * its own.
 */
#include "toolkit/sdl/message_box_look.h"

#include <algorithm>

namespace toolkit {

namespace {

// Classic desktop dialog metrics at 96 dpi.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kTextToButtons = 16;
constexpr int kMaxTextWidth = 440;
constexpr int kMinWidth = 140;

constexpr Color kHighlight = kWhite;
constexpr Color kLight = kDialogFace;
constexpr Color kShadow = rgb(0x80, 0x80, 0x80);
constexpr Color kDarkShadow = rgb(0x40, 0x40, 0x40);
constexpr Color kIconBlue = rgb(0x1E, 0x5A, 0xC8);
constexpr Color kIconRim = rgb(0x0A, 0x2A, 0x78);

// Splits one paragraph into lines no wider than `max_width`, breaking after a space where
// there is one and between any two characters otherwise (Japanese has no spaces).
void wrap(std::string_view paragraph, int max_width, TextRenderer& text, std::vector<std::string>& out) {
    std::string line;
    std::size_t last_space = std::string::npos;  // byte offset in `line` just after a space
    for (std::size_t pos = 0; pos < paragraph.size();) {
        const std::size_t start = pos;
        const char32_t cp = next_code_point(paragraph, pos);
        const std::string_view ch = paragraph.substr(start, pos - start);
        // An empty line takes any character, even one wider than max_width, so each pass makes
        // progress.
        if (!line.empty() && text.measure(std::string(line).append(ch), kMessageFont) > max_width) {
            // With "ab cd" in the line and "e" too wide, last_space is 3: "ab " goes out and "cd"
            // stays to become "cde". A space at the very end of the line needs no split, so the
            // whole line goes out.
            if (last_space != std::string::npos && last_space < line.size()) {
                out.push_back(line.substr(0, last_space));
                line.erase(0, last_space);
            } else {
                out.push_back(line);
                line.clear();
            }
            // The offset belonged to the line just sent out; keeping it would split the next one
            // in the wrong place.
            last_space = std::string::npos;
            if (cp == U' ' && line.empty()) continue;  // no space at the start of a line
        }
        line.append(ch);
        if (cp == U' ') last_space = line.size();
    }
    // Runs for an empty paragraph too, which keeps blank lines in the message.
    out.push_back(line);
}

void hline(Image& img, int x1, int x2, int y, Color c) {
    for (int x = x1; x <= x2; ++x)
        if (img.contains(x, y)) img.set(x, y, c);
}
void vline(Image& img, int x, int y1, int y2, Color c) {
    for (int y = y1; y <= y2; ++y)
        if (img.contains(x, y)) img.set(x, y, c);
}
// A 1-pixel frame: `tl` on the top and left, `br` on the bottom and right.
void frame(Image& img, int x1, int y1, int x2, int y2, Color tl, Color br) {
    // The first two runs stop one pixel short, so the top right and bottom left corners take the
    // `br` colour.
    hline(img, x1, x2 - 1, y1, tl);
    vline(img, x1, y1, y2 - 1, tl);
    hline(img, x1, x2, y2, br);
    vline(img, x2, y1, y2, br);
}

void paint_button(Image& img, const MessageBoxButton& b, bool focused, bool pressed) {
    int x1 = b.box.x, y1 = b.box.y, x2 = b.box.x + b.box.w - 1, y2 = b.box.y + b.box.h - 1;
    fill_box(img, x1, y1, x2, y2, kDialogFace, kDialogFace);
    if (focused || pressed) {
        // The default button's extra black frame.
        frame(img, x1, y1, x2, y2, kBlack, kBlack);
        // Moves the bevel inside the black frame; the caption and focus rectangle below still use
        // the full box.
        ++x1, ++y1, --x2, --y2;
    }
    if (pressed) {
        frame(img, x1, y1, x2, y2, kShadow, kShadow);
    } else {
        frame(img, x1, y1, x2, y2, kHighlight, kDarkShadow);
        frame(img, x1 + 1, y1 + 1, x2 - 1, y2 - 1, kLight, kShadow);
    }
    TextRenderer& text = TextRenderer::instance();
    // A pressed caption moves one pixel right and down, along with the flat frame above, to look
    // pushed in.
    const int shift = pressed ? 1 : 0;
    const int tx = b.box.x + (b.box.w - text.measure(b.caption, kMessageFont)) / 2 + shift;
    const int ty = b.box.y + (b.box.h - text.line_height(kMessageFont)) / 2 + shift;
    text.draw(img, tx, ty, b.caption, kMessageFont, kBlack);
    if (focused) {
        // Dotted focus rectangle inside the bevel.
        const int fx1 = b.box.x + 4, fy1 = b.box.y + 4, fx2 = b.box.x + b.box.w - 5, fy2 = b.box.y + b.box.h - 5;
        // Every second pixel is set. For a 75 x 23 button the spans are 66 and 14, both even, so
        // dots land on all four corners.
        for (int x = fx1; x <= fx2; ++x) {
            if ((x - fx1) % 2 == 0) {
                img.set(x, fy1, kBlack);
                img.set(x, fy2, kBlack);
            }
        }
        for (int y = fy1; y <= fy2; ++y) {
            if ((y - fy1) % 2 == 0) {
                img.set(fx1, y, kBlack);
                img.set(fx2, y, kBlack);
            }
        }
    }
}

void paint_question_icon(Image& img, const Rect& r) {
    const double c = kIconSize / 2.0;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            // Measures from pixel centres, which makes the disc symmetric: x = 0 gives -15.5 and x
            // = 31 gives 15.5.
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            const double d2 = dx * dx + dy * dy;
            // Compares squared distances, so no root is needed. In row 15, x = 1 gives 210.5,
            // which is rim, and x = 2 gives 182.5, which is blue; pixels outside the disc keep the
            // dialog face.
            if (d2 <= 15.5 * 15.5) img.set(r.x + x, r.y + y, d2 >= 14.2 * 14.2 ? kIconRim : kIconBlue);
        }
    }
    TextRenderer& text = TextRenderer::instance();
    const Font mark{Face::Gothic, 16.0, true};
    const int w = text.measure("?", mark);
    const int h = text.line_height(mark);
    const Rect inside{r.x + 3, r.y + 3, kIconSize - 6, kIconSize - 6};
    text.draw(img, r.x + (kIconSize - w) / 2, r.y + (kIconSize - h) / 2, "?", mark, kWhite, &inside);
}

}  // namespace

// Returns -1 in the gaps and outside the buttons, a value that paint_message_box() matches to no
// button.
int MessageBoxLook::button_at(int x, int y) const {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].box.contains(x, y)) return static_cast<int>(i);
    return -1;
}

MessageBoxLook layout_message_box(std::string_view text, std::string_view caption, MessageStyle style) {
    TextRenderer& renderer = TextRenderer::instance();
    MessageBoxLook look;
    look.question_icon = style == MessageStyle::YesNoQuestion;
    if (look.question_icon) {
        look.buttons = {{{}, "はい", Answer::Yes}, {{}, "いいえ", Answer::No}};
        look.escape_answer = Answer::No;
    } else {
        look.buttons = {{{}, "OK", Answer::Ok}};
        look.escape_answer = Answer::Ok;
    }
    look.default_button = 0;

    // A closing line break starts no empty last line.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    // Handles a closing "\r\n". Only one break is dropped, so a text ending in two still shows an
    // empty line.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // The `<=` gives an empty text its one empty line; the last paragraph sets start to size + 1,
    // which ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        wrap(paragraph, kMaxTextWidth, renderer, look.lines);
        start = end + 1;
    }
    look.line_height = renderer.line_height(kMessageFont);
    int text_width = 0;
    for (const std::string& line : look.lines) text_width = std::max(text_width, renderer.measure(line, kMessageFont));
    const int text_height = look.line_height * static_cast<int>(look.lines.size());

    look.text_x = kMargin + (look.question_icon ? kIconSize + kIconGap : 0);
    // The taller of text and icon sets the height, and the other is centred against it. With the
    // icon and one line of 18 pixels, text_y is 12 + (32 - 18) / 2 = 19.
    const int content_height = std::max(text_height, look.question_icon ? kIconSize : 0);
    look.text_y = kMargin + (content_height - text_height) / 2;
    look.icon = {kMargin, kMargin + (content_height - kIconSize) / 2, kIconSize, kIconSize};

    const int n = static_cast<int>(look.buttons.size());
    const int buttons_width = n * kButtonWidth + (n - 1) * kButtonGap;
    const int caption_width = renderer.measure(caption, kMessageFont) + 80;  // room for the title bar's buttons
    // The widest need wins. Two buttons take 156 + 24 = 180, above the minimum; a lone button
    // needs only 99, so a short message with a short caption gets 140.
    look.width = std::max({look.text_x + text_width + kMargin, buttons_width + 2 * kMargin, caption_width, kMinWidth});
    const int buttons_y = kMargin + content_height + kTextToButtons;
    look.height = buttons_y + kButtonHeight + kMargin;
    // Centres the row of buttons: at width 180 they start at 12 and 93.
    int x = (look.width - buttons_width) / 2;
    for (MessageBoxButton& b : look.buttons) {
        b.box = {x, buttons_y, kButtonWidth, kButtonHeight};
        x += kButtonWidth + kButtonGap;
    }
    return look;
}

Image paint_message_box(const MessageBoxLook& look, int focused, int pressed) {
    Image img(look.width, look.height, kDialogFace);
    if (look.question_icon) paint_question_icon(img, look.icon);
    TextRenderer& text = TextRenderer::instance();
    int y = look.text_y;
    for (const std::string& line : look.lines) {
        text.draw(img, look.text_x, y, line, kMessageFont, kBlack);
        y += look.line_height;
    }
    for (std::size_t i = 0; i < look.buttons.size(); ++i) {
        // Signed, so that a focused or pressed value of -1 compares as unequal to each index.
        const int index = static_cast<int>(i);
        paint_button(img, look.buttons[i], index == focused, index == pressed);
    }
    return img;
}

}  // namespace toolkit
