/*
 * Replaces the display with plain records: showing a window sets a flag, presenting counts, and
 * message boxes are logged and answered at once. Time stands still except in advance().
 */
#include "toolkit/headless/headless_backend.h"

namespace toolkit {

void HeadlessBackend::show(Window& window) { window.shown_on_screen = true; }

void HeadlessBackend::unload(Window& window) { window.shown_on_screen = false; }

void HeadlessBackend::present(Window&) { ++presents; }

void HeadlessBackend::center(Window& window) {
    window.screen_x = (screen_width - window.outer_width()) / 2;
    window.screen_y = (screen_height - window.outer_height()) / 2;
}

Answer HeadlessBackend::message_box(Window*, std::string_view text, std::string_view caption, MessageStyle style) {
    messages.push_back({std::string(text), std::string(caption), style});
    // Runs before the script is read, so the handler can still push the answer to this very box.
    if (on_message) on_message(messages.back());
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    return style == MessageStyle::Ok ? Answer::Ok : Answer::Yes;
}

void HeadlessBackend::text_input(Window& window, TextBox* box) {
    text_input_on = box != nullptr;
    if (box) text_input_place = window.text_box_place(*box);
}

void HeadlessBackend::advance(Ui& ui, std::uint64_t ms) {
    const std::uint64_t end = now_ + ms;
    while (true) {
        // Asked again after each tick, since a tick may start or stop timers.
        const auto due = ui.next_timer_due();
        if (!due || *due > end) break;
        // An overdue timer must not turn the clock back.
        if (*due > now_) now_ = *due;
        ui.run_due_timers(now_);
        ui.event_done();
    }
    now_ = end;
}

}  // namespace toolkit
