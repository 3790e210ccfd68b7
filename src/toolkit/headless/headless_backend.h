#pragma once
// A backend without a display, for tests: input is scripted, time is a virtual clock that
// only moves when the test says so, and message boxes are answered from a script.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/window.h"

namespace toolkit {

class HeadlessBackend : public Backend {
public:
    struct Message {
        std::string text;
        std::string caption;
        MessageStyle style;
    };

    // Answers for the next message boxes, in order; when empty a box is answered with its
    // default button (OK, or Yes).
    std::deque<Answer> answers;
    // Called while a message box is "open", before it is answered.
    std::function<void(const Message&)> on_message;
    std::vector<Message> messages;

    int screen_width = 1920;
    int screen_height = 1080;
    int presents = 0;
    bool text_input_on = false;
    Rect text_input_place;  // where the platform was told the focused box lies
    // Where the pointer is when a message box closes; nothing: off the window.
    std::optional<std::pair<int, int>> pointer_after_message;

    void show(Window& window) override;
    void unload(Window& window) override;
    void present(Window& window) override;
    void center(Window& window) override;
    void pump() override {}
    Answer message_box(Window* owner, std::string_view text, std::string_view caption, MessageStyle style) override;
    std::uint64_t now_ms() override { return now_; }
    void text_input(Window& window, TextBox* box) override;
    std::optional<std::pair<int, int>> pointer_position(Window&) override { return pointer_after_message; }

    // Moves the virtual clock forward by `ms`, running every timer tick that falls due on
    // the way, in order, as the real event loop would.
    void advance(Ui& ui, std::uint64_t ms);

private:
    std::uint64_t now_ = 0;
};

}  // namespace toolkit
