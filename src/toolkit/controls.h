#pragma once
// The form toolkit's controls: picture surfaces with a persistent and a shown image, labels,
// the one-line text box and timers.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/image.h"
#include "toolkit/text.h"

namespace toolkit {

class Window;

// A caption drawn over its parent surface, with a transparent background. Only what fits in
// the box shows, and a left- or right-aligned caption of any length costs only what fits.
struct Label {
    std::string caption;
    Rect box;  // in the parent's client pixels
    Font font;
    Color color = kBlack;
    Align align = Align::Left;
    bool visible = true;

    void draw(Image& target, int origin_x, int origin_y) const;
};

// A one-line text entry with a caret and the input method's uncommitted (preedit) text, the
// composition, which shows at the caret until the input method commits it.
class TextBox {
public:
    Rect box;  // in the parent's client pixels, border included
    Font font;
    bool visible = false;

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    std::size_t caret() const { return caret_; }
    const std::string& preedit() const { return preedit_; }
    // Where the input method's cursor is in the composition, and how long the segment being
    // converted that starts there is, both in code points.
    std::size_t preedit_cursor() const { return preedit_cursor_; }
    std::size_t preedit_selection() const { return preedit_selection_; }
    // The text as the box shows it: the committed text with the composition at the caret.
    std::string shown_text() const;

    // Typed or pasted text; line breaks and other control characters are kept out.
    void insert(std::string_view utf8);
    void backspace();
    void erase_forward();
    void caret_left();
    void caret_right();
    void caret_home() { caret_ = 0; }
    void caret_end() { caret_ = text_.size(); }
    // A new composition from the input method. A cursor outside it (the input method gave
    // none) puts the caret at its end; a selection runs at most to its end.
    void set_preedit(std::string utf8, int cursor = -1, int selection_length = 0);
    // Takes the composition into the text ahead of the input method, as it shows: the focus
    // left the box or its window, or text input stops, while the player was composing. Some
    // input methods still send their own commit of it later (at the focus change, or once
    // text input starts again); commit() drops that copy.
    void commit_preedit();
    // Text the input method committed, in place of the composition. The copy of a
    // composition the box took ahead of it is dropped when it is the first thing to come;
    // a new composition, a key or other text before it means no copy is on its way.
    void commit(std::string_view utf8);
    // A key reached the box: text committed after it is new.
    void key_pressed() { taken_.clear(); }

    void draw(Image& target, int origin_x, int origin_y, bool focused) const;

private:
    std::string text_;
    std::size_t caret_ = 0;  // byte offset, always at a code point boundary
    std::string preedit_;
    std::size_t preedit_cursor_ = 0;
    std::size_t preedit_selection_ = 0;
    // The composition commit_preedit() took, while its copy from the input method may come.
    std::string taken_;
};

// A picture box: a persistent image that drawing goes into, a shown image that refresh()
// brings up to date, a place on its window and an optional 1-pixel border around the image.
class Surface {
public:
    Surface(int client_width, int client_height, int left, int top, bool border = false);
    virtual ~Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    Image& image() { return image_; }
    const Image& image() const { return image_; }
    // Empty until the first refresh: buffers that are never shown never hold a second copy.
    const Image& shown() const { return shown_; }

    // Makes what was drawn visible.
    void refresh();
    // Blanks the whole persistent image in `c`.
    void set_background(Color c);

    int left() const { return left_; }
    int top() const { return top_; }
    void set_left(int x);
    void set_top(int y);
    void move(int x, int y);
    bool has_border() const { return border_; }
    int outer_width() const { return image_.width() + (border_ ? 2 : 0); }
    int outer_height() const { return image_.height() + (border_ ? 2 : 0); }
    // Where the client image lies, in the parent's coordinates.
    Rect client_rect() const;

    // Printing at the current position, in the fore colour and the current font; the
    // position then moves to the start of the next line.
    Color fore_color = kBlack;
    int current_x = 0;
    int current_y = 0;
    Font font;
    void print(std::string_view utf8);

    std::vector<Label*> labels;
    TextBox* text_box = nullptr;

    // Mouse events in client pixels: button 1 left, 2 right, 4 middle.
    std::function<void(int button, double x, double y)> on_mouse_down;
    std::function<void(int buttons, double x, double y)> on_mouse_move;
    std::function<void(int button, double x, double y)> on_mouse_up;

    void attach(Window* owner) { owner_ = owner; }
    // Draws the shown image with its border, labels and text box at (x,y) of target.
    void compose_onto(Image& target, int x, int y, const TextBox* focused) const;

protected:
    void changed_shape();

private:
    Image image_;
    Image shown_;
    int left_, top_;
    bool border_;
    Window* owner_ = nullptr;
};

// A timer: ticks every `interval_ms` while enabled. Enabling restarts the interval; a tick
// that runs late is not made up for, so ticks never pile up.
class Timer {
public:
    explicit Timer(int interval_ms) : interval_ms_(interval_ms) {}
    std::function<void()> on_tick;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    int interval_ms() const { return interval_ms_; }

    // Driven by the event loop.
    std::uint64_t due_ms() const { return due_ms_; }
    void schedule_from(std::uint64_t now_ms) { due_ms_ = now_ms + static_cast<std::uint64_t>(interval_ms_); }
    void set_clock(std::function<std::uint64_t()> clock) { clock_ = std::move(clock); }

private:
    int interval_ms_;
    bool enabled_ = false;
    std::uint64_t due_ms_ = 0;
    std::function<std::uint64_t()> clock_;
};

}  // namespace toolkit
