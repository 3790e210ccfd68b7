#include "toolkit/window.h"

#include <algorithm>

namespace toolkit {

Window::Window(Ui& ui, WindowKind kind, std::string caption, int client_width, int client_height)
    : Surface(client_width, client_height, 0, 0), ui_(ui), kind_(kind), caption_(std::move(caption)) {
    attach(this);
    ui_.add_window(*this);
}

// Ui holds bare pointers to windows, so it must outlive them; this call takes out the ones it
// keeps for the list, the capture and the pointer.
Window::~Window() { ui_.remove_window(*this); }

Image Window::compose() const {
    Image out = shown().width() ? shown() : Image(image().width(), image().height());
    for (const Label* label : labels) label->draw(out, 0, 0);
    for (const Surface* child : children) {
        // Skips children wholly outside: on a 640-wide image, one at left 640 has no column to
        // show, nor has a 100-wide one at left -100.
        if (child->left() >= out.width() || child->top() >= out.height()) continue;
        if (child->left() + child->outer_width() <= 0 || child->top() + child->outer_height() <= 0) continue;
        child->compose_onto(out, child->left(), child->top(), focus_);
    }
    return out;
}

Surface* Window::child_at(int x, int y) const {
    // Children are stored bottom first, so the backward walk meets the topmost one first where
    // several overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Surface* child = *it;
        const Rect outer{child->left(), child->top(), child->outer_width(), child->outer_height()};
        if (outer.contains(x, y)) return child;
    }
    return nullptr;
}

void Window::set_focus(TextBox* box) {
    // Text input stops or starts again: the input method is reset, which drops its
    // composition or sends its commit of it later. The box keeps what it showed.
    if (focus_) focus_->commit_preedit();
    focus_ = box;
    ui_.backend().text_input(*this, box);
    surface_changed();
}

Rect Window::text_box_place(const TextBox& box) const {
    Rect where = box.box;
    for (const Surface* child : children) {
        // A child's text box is placed relative to that child's client area, hence the shift; the
        // window's own box matches no child and stays as it is.
        if (child->text_box == &box) {
            const Rect r = child->client_rect();
            where.x += r.x;
            where.y += r.y;
        }
    }
    return where;
}

void Window::surface_changed() { ui_.mark_changed(*this); }

void Window::child_moved() {
    surface_changed();
    ui_.child_moved(*this);
}

void Ui::remove_window(Window& window) {
    std::erase(windows_, &window);
    std::erase(changed_, &window);
    if (capture_.window == &window) capture_ = {};
    if (pointer_.window == &window) pointer_ = {};
    if (own_move_.window == &window) own_move_ = {};
}

void Ui::add_timer(Timer& timer) {
    timer.set_clock([this] { return backend_.now_ms(); });
    timers_.push_back(&timer);
}

Answer Ui::message_box(Window* owner, std::string_view text, std::string_view caption, MessageStyle style) {
    // Text input is off while the box is open: a composition stays in its box as shown.
    for (Window* w : windows_) {
        if (w->focus() && !w->focus()->preedit().empty()) {
            w->focus()->commit_preedit();
            mark_changed(*w);
        }
    }
    present_changed();
    modal_ = true;
    const Answer answer = backend_.message_box(owner, text, caption, style);
    modal_ = false;
    // A press begun before the box opened must not be finished by a release after it.
    capture_ = {};
    // The pointer may have moved while the box was up: find it again, so that the move
    // at the end of this event lands where it is now.
    if (Window* w = owner ? owner : pointer_.window) {
        if (const auto at = backend_.pointer_position(*w)) note_pointer(*w, at->first, at->second);
        else if (owner) pointer_ = {};
    }
    recheck_pointer_ = true;
    return answer;
}

std::pair<double, double> Ui::local(Window&, Surface* child, int x, int y) {
    if (!child) return {x, y};
    const Rect r = child->client_rect();
    return {x - r.x, y - r.y};
}

void Ui::pointer_down(Window& window, int button, int x, int y) {
    if (modal_) return;
    note_pointer(window, x, y);
    if (!capture_.window) capture_ = {&window, window.child_at(x, y), 0};
    const int held = capture_.buttons;
    capture_.buttons |= button;
    if (capture_.window == &window && !capture_.surface) catch_up(window, held, x, y);
    Surface& target = target_surface(window, capture_.surface);
    const auto [lx, ly] = local(window, capture_.surface, x, y);
    if (target.on_mouse_down) target.on_mouse_down(button, lx, ly);
}

void Ui::pointer_move(Window& window, int buttons, int x, int y) {
    if (modal_) return;
    note_pointer(window, x, y);
    deliver_move(window, capture_.window == &window ? capture_.surface : window.child_at(x, y), buttons, x, y);
}

void Ui::deliver_move(Window& window, Surface* child, int buttons, int x, int y) {
    if (!child) own_move_ = {&window, x, y};
    Surface& target = target_surface(window, child);
    const auto [lx, ly] = local(window, child, x, y);
    if (target.on_mouse_move) target.on_mouse_move(buttons, lx, ly);
}

void Ui::catch_up(Window& window, int buttons, int x, int y) {
    if (own_move_.window == &window && own_move_.x == x && own_move_.y == y) return;
    deliver_move(window, nullptr, buttons, x, y);
}

void Ui::pointer_up(Window& window, int button, int x, int y) {
    if (modal_) return;
    note_pointer(window, x, y);
    // A release whose press was not seen (it went to a message box) is dropped.
    if (capture_.window != &window || !(capture_.buttons & button)) return;
    Surface* child = capture_.surface;
    if (!child) catch_up(window, capture_.buttons, x, y);
    capture_.buttons &= ~button;
    if (capture_.buttons == 0) {
        capture_ = {};
        // Let go over another surface than the one that held the pointer: that one gets a
        // move at the end of this event, as if the pointer had just come onto it.
        if (window.child_at(x, y) != child) recheck_pointer_ = true;
    }
    Surface& target = target_surface(window, child);
    const auto [lx, ly] = local(window, child, x, y);
    if (target.on_mouse_up) target.on_mouse_up(button, lx, ly);
}

Window* Ui::typing_window(Window* window) const {
    if (modal_) return nullptr;
    if (!window) {
        const auto it = std::find_if(windows_.begin(), windows_.end(), [](const Window* w) { return w->focus(); });
        if (it == windows_.end()) return nullptr;
        window = *it;
    }
    return window->focus() && window->focus()->visible ? window : nullptr;
}

void Ui::text_typed(Window* window, std::string_view utf8) {
    if (Window* w = typing_window(window)) {
        w->focus()->commit(utf8);
        mark_changed(*w);
    }
}

void Ui::text_editing(Window* window, std::string_view utf8, int cursor, int selection_length) {
    if (Window* w = typing_window(window)) {
        w->focus()->set_preedit(std::string(utf8), cursor, selection_length);
        mark_changed(*w);
    }
}

void Ui::key_pressed(Window& window, Key key) {
    TextBox* box = window.focus();
    if (modal_ || !box || !box->visible) return;
    box->key_pressed();
    if (!box->preedit().empty()) return;
    switch (key) {
        case Key::Backspace: box->backspace(); break;
        case Key::Delete: box->erase_forward(); break;
        case Key::Left: box->caret_left(); break;
        case Key::Right: box->caret_right(); break;
        case Key::Home: box->caret_home(); break;
        case Key::End: box->caret_end(); break;
        case Key::Other: return;
    }
    mark_changed(window);
}

void Ui::focus_lost(Window& window) {
    TextBox* box = window.focus();
    if (modal_ || !box) return;
    box->commit_preedit();
    backend_.text_input(window, nullptr);
    mark_changed(window);
}

void Ui::focus_gained(Window& window) {
    if (modal_ || !window.focus()) return;
    backend_.text_input(window, window.focus());
}

void Ui::pointer_left(Window& window) {
    if (pointer_.window == &window) pointer_ = {};
}

void Ui::child_moved(Window& window) {
    if (pointer_.window == &window) recheck_pointer_ = true;
}

void Ui::move_to_pointer() {
    // While a button is held the moves belong to the surface that took the press; the
    // release ends that, and the move follows then.
    if (!recheck_pointer_ || modal_ || capture_.window) return;
    // Cleared before the move is sent, so that a handler which moves a child can ask for another
    // check after the next event.
    recheck_pointer_ = false;
    Window* window = pointer_.window;
    if (!window) return;
    const Rect client{0, 0, window->image().width(), window->image().height()};
    if (!client.contains(pointer_.x, pointer_.y)) return;
    pointer_move(*window, 0, pointer_.x, pointer_.y);
}

void Ui::event_done() {
    // The move goes first, so what its handler changes is presented in the same round.
    move_to_pointer();
    present_changed();
}

void Ui::close_requested(Window& window) {
    if (modal_) return;
    if (window.on_close_request) window.on_close_request();
}

std::optional<std::uint64_t> Ui::next_timer_due() const {
    std::optional<std::uint64_t> due;
    for (const Timer* t : timers_)
        if (t->enabled() && (!due || t->due_ms() < *due)) due = t->due_ms();
    return due;
}

void Ui::run_due_timers(std::uint64_t now) {
    if (modal_) return;
    // Snapshot first: a tick may switch timers on or off.
    std::vector<Timer*> due;
    for (Timer* t : timers_)
        if (t->enabled() && t->due_ms() <= now) due.push_back(t);
    std::sort(due.begin(), due.end(), [](const Timer* a, const Timer* b) { return a->due_ms() < b->due_ms(); });
    for (Timer* t : due) {
        // An earlier tick may have disabled or postponed this one. At now = 100, timers due at 90,
        // 40 and 120 give ticks for 40, then 90, unless the first switches the second off.
        if (!t->enabled() || t->due_ms() > now) continue;
        // Rescheduling comes before the tick, so a handler that disables or resets its own timer
        // has the last word.
        t->schedule_from(now);
        if (t->on_tick) t->on_tick();
    }
}

void Ui::mark_changed(Window& window) {
    if (std::find(changed_.begin(), changed_.end(), &window) == changed_.end()) changed_.push_back(&window);
}

void Ui::present_changed() {
    // The list is taken out first, so a window marked during presenting waits for the next round
    // instead of altering the loop. Windows not on screen lose their mark unpresented.
    auto pending = std::move(changed_);
    changed_.clear();
    for (Window* w : pending)
        if (w->shown_on_screen) backend_.present(*w);
}

}  // namespace toolkit
