/*
 * Draws labels, a one-line text field and the surfaces that hold them, and keeps the field's
 * editing state. The field holds UTF-8 text with a byte offset as caret, and beside it the input
 * method's unfinished composition, which joins the text only when committed. A surface is drawn on
 * in one image and shown from a second, which refresh() updates; compose_onto() lays the border,
 * that second image, the labels and the text box over each other in this order. Changes of picture
 * or position are reported to the owner, if there is one.
 */
#include "toolkit/controls.h"

#include "toolkit/window.h"

namespace toolkit {

void Label::draw(Image& target, int origin_x, int origin_y) const {
    if (!visible || caption.empty()) return;
    const Rect clip{origin_x + box.x, origin_y + box.y, box.w, box.h};
    TextRenderer::instance().draw_in_box(target, clip, caption, font, color, align);
}

namespace {

// The byte offset of code point `n` of `utf8` (its size when there are fewer).
std::size_t byte_of_code_point(std::string_view utf8, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < utf8.size(); ++i) next_code_point(utf8, pos);
    return pos;
}

std::size_t code_points(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++n) next_code_point(utf8, pos);
    return n;
}
}  // namespace

std::string TextBox::shown_text() const {
    std::string shown = text_;
    // The caret is a byte offset that the editing methods leave at the start of a character or at
    // the end of the text, so the composition never splits a character.
    shown.insert(caret_, preedit_);
    return shown;
}

void TextBox::set_preedit(std::string utf8, int cursor, int selection_length) {
    preedit_ = std::move(utf8);
    // A new composition makes the remembered text stale. An empty one must leave it alone, because
    // commit_preedit() fills taken_ and then clears the composition through this method.
    if (!preedit_.empty()) taken_.clear();
    const std::size_t count = code_points(preedit_);
    // Cursor and selection count code points, not bytes. A negative cursor means the end, and both
    // are cut to the composition: with 5 code points, cursor 3 and selection 4 give 3 and 2.
    preedit_cursor_ = cursor < 0 ? count : std::min(count, static_cast<std::size_t>(cursor));
    preedit_selection_ = selection_length <= 0 ? 0 : std::min(count - preedit_cursor_, static_cast<std::size_t>(selection_length));
}

void TextBox::commit_preedit() {
    if (preedit_.empty()) return;
    // Remembers what was inserted here, so that commit() can tell when the input method afterwards
    // delivers the same text and not insert it twice.
    taken_ = std::move(preedit_);
    set_preedit({});
    insert(taken_);
}

void TextBox::commit(std::string_view utf8) {
    // Compared before taken_ is cleared. The memory serves for one commit only, so the same text
    // committed again later is inserted as usual.
    const bool copy_of_taken = !taken_.empty() && utf8 == taken_;
    taken_.clear();
    set_preedit({});
    if (!copy_of_taken) insert(utf8);
}

void TextBox::set_text(std::string text) {
    text_.clear();
    caret_ = 0;
    // Going through insert() filters control characters here too and leaves the caret behind the
    // last character.
    insert(text);
}

void TextBox::insert(std::string_view utf8) {
    std::string clean;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t cp = next_code_point(utf8, pos);
        if (cp < 0x20 || cp == 0x7F) continue;  // one line only: no breaks, tabs or controls
        clean.append(utf8.substr(start, pos - start));
    }
    text_.insert(caret_, clean);
    caret_ += clean.size();
}

void TextBox::backspace() {
    if (caret_ == 0) return;
    // Steps back over continuation bytes to the character's first byte. For a three-byte character
    // at bytes 4 to 6 and the caret at 7, start goes 6, 5, 4 and three bytes are erased.
    std::size_t start = caret_ - 1;
    while (start > 0 && is_continuation(text_[start])) --start;
    text_.erase(start, caret_ - start);
    caret_ = start;
}

void TextBox::erase_forward() {
    if (caret_ >= text_.size()) return;
    std::size_t end = caret_ + 1;
    while (end < text_.size() && is_continuation(text_[end])) ++end;
    text_.erase(caret_, end - caret_);
}

void TextBox::caret_left() {
    if (caret_ == 0) return;
    --caret_;
    while (caret_ > 0 && is_continuation(text_[caret_])) --caret_;
}

void TextBox::caret_right() {
    if (caret_ >= text_.size()) return;
    ++caret_;
    while (caret_ < text_.size() && is_continuation(text_[caret_])) ++caret_;
}

void TextBox::draw(Image& target, int origin_x, int origin_y, bool focused) const {
    if (!visible) return;
    const int x1 = origin_x + box.x, y1 = origin_y + box.y;
    const int x2 = x1 + box.w - 1, y2 = y1 + box.h - 1;
    // A sunken entry field: dark edges top and left, light bottom and right, white inside.
    fill_box(target, x1, y1, x2, y2, rgb(128, 128, 128), kWhite);
    // Begins one pixel further in, so the first box keeps its top and left edges as the outer
    // line; the two loops below repaint the shared bottom and right edges.
    fill_box(target, x1 + 1, y1 + 1, x2, y2, rgb(64, 64, 64), kWhite);
    for (int x = x1 + 1; x <= x2; ++x) if (target.contains(x, y2)) target.set(x, y2, rgb(212, 208, 200));
    for (int y = y1 + 1; y <= y2; ++y) if (target.contains(x2, y)) target.set(x2, y, rgb(212, 208, 200));

    TextRenderer& text = TextRenderer::instance();
    const Rect inner{x1 + 3, y1 + 3, box.w - 6, box.h - 6};
    const int line = text.line_height(font);
    const int ty = inner.y + (inner.h - line) / 2;
    const std::string_view committed(text_);
    const std::string_view before = committed.substr(0, caret_), after = committed.substr(caret_);
    const std::string_view composition(preedit_);
    // The composition's positions are in code points, while substr() needs byte offsets.
    const std::size_t selection_from = byte_of_code_point(composition, preedit_cursor_);
    const std::size_t selection_to = byte_of_code_point(composition, preedit_cursor_ + preedit_selection_);
    // The caret stands at the input method's cursor, where the segment being converted starts.
    const int caret_x_unscrolled = text.measure(before, font) + text.measure(composition.substr(0, selection_from), font);
    const int selection_width = text.measure(composition.substr(selection_from, selection_to - selection_from), font);
    // Keep the caret and the segment being converted in view: scroll the text left when the
    // segment would pass the right edge, but never so far that its start goes out on the left.
    const int scroll = std::max(0, std::min(caret_x_unscrolled, caret_x_unscrolled + selection_width - (inner.w - 2)));
    // With inner.w 100, the caret at 120 and a segment 30 wide, scroll is min(120, 52) = 52: the
    // segment runs from 68 to 98. If it were 150 wide, scroll would be 120 and its start would sit
    // at the left edge.
    const int start_x = inner.x + 1 - scroll;
    int x = text.draw(target, start_x, ty, before, font, kBlack, &inner);
    if (!composition.empty()) {
        // The composition in blue over a thin underline; the segment being converted over a
        // thick one.
        constexpr Color kComposition = rgb(0, 0, 160);
        const int from = x;
        x = text.draw(target, x, ty, composition, font, kComposition, &inner);
        const int bottom = inner.y + inner.h - 1;
        // Stays at least one row above the bottom, leaving room inside the field for the second
        // row of the thick underline.
        const int thin = std::min(ty + line, bottom - 1);
        const int selected_from = start_x + caret_x_unscrolled, selected_to = selected_from + selection_width;
        for (int ux = std::max(from, inner.x); ux < std::min(x, inner.x + inner.w); ++ux) {
            target.set(ux, thin, kComposition);
            if (ux >= selected_from && ux < selected_to) target.set(ux, thin + 1, kComposition);
        }
    }
    // Continues from the end of the composition, not from the caret, which may stand inside it.
    text.draw(target, x, ty, after, font, kBlack, &inner);
    if (focused) {
        const int caret_x = start_x + caret_x_unscrolled;
        for (int y = ty; y < ty + line && y < inner.y + inner.h; ++y)
            if (inner.contains(caret_x, y)) target.set(caret_x, y, kBlack);
    }
}

Surface::Surface(int client_width, int client_height, int left, int top, bool border)
    : image_(client_width, client_height), left_(left), top_(top), border_(border) {}

void Surface::refresh() {
    // Drawing on image_ stays unseen until this copy, since compose_onto() reads shown_.
    shown_ = image_;
    if (owner_) owner_->surface_changed();
}

void Surface::set_background(Color c) { image_.fill(c); }

void Surface::set_left(int x) { left_ = x; changed_shape(); }
void Surface::set_top(int y) { top_ = y; changed_shape(); }
void Surface::move(int x, int y) { left_ = x; top_ = y; changed_shape(); }
// A surface that is its own owner reports a change of itself; one owned by another reports that a
// child moved. Without an owner nobody is told.
void Surface::changed_shape() {
    if (!owner_) return;
    if (owner_ == this) owner_->surface_changed();
    else owner_->child_moved();
}

Rect Surface::client_rect() const {
    // The border takes one pixel on each side, so with left_ at 10 the client area starts at 11;
    // its size is the image's either way.
    const int b = border_ ? 1 : 0;
    return {left_ + b, top_ + b, image_.width(), image_.height()};
}

void Surface::print(std::string_view utf8) {
    TextRenderer& text = TextRenderer::instance();
    text.draw(image_, current_x, current_y, utf8, font, fore_color);
    // The next print starts at the left edge one line down, whatever column this one began in.
    current_x = 0;
    current_y += text.line_height(font);
}

void Surface::compose_onto(Image& target, int x, int y, const TextBox* focused) const {
    if (border_) fill_box(target, x, y, x + outer_width() - 1, y + outer_height() - 1, rgb(64, 64, 64), kBlack);
    const int b = border_ ? 1 : 0;
    blit(target, x + b, y + b, shown_, 0, 0, shown_.width(), shown_.height());
    // Labels and the text box are drawn from their present state, so unlike the picture they need
    // no refresh() to be up to date here.
    for (const Label* label : labels) label->draw(target, x + b, y + b);
    if (text_box) text_box->draw(target, x + b, y + b, text_box == focused);
}

void Timer::set_enabled(bool on) {
    // Only the step from off to on schedules anew; enabling a running timer again does not push
    // back its next tick.
    if (on && !enabled_ && clock_) schedule_from(clock_());
    enabled_ = on;
}

}  // namespace toolkit
