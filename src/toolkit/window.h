#pragma once
// Top-level windows, the backend interface they are shown through, and the dispatcher that
// routes the backend's input to surfaces and runs timers: the part of the toolkit that both
// the real (SDL) and the headless backend share.

#include <cstdint>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/controls.h"

namespace toolkit {

class Ui;

enum class WindowKind { Main, Splash };
enum class MessageStyle { Ok, YesNoQuestion };
enum class Answer { Ok, Yes, No };
enum class Key { Backspace, Delete, Left, Right, Home, End, Other };

// Thrown to end the program from inside an event handler; the event loop catches it.
struct ProgramEnd {
    int status;
};

class Window : public Surface {
public:
    Window(Ui& ui, WindowKind kind, std::string caption, int client_width, int client_height);
    ~Window() override;

    Ui& ui() { return ui_; }
    WindowKind kind() const { return kind_; }
    const std::string& caption() const { return caption_; }

    // Child surfaces shown over the window's own image, bottom first.
    std::vector<Surface*> children;
    // 32 x 32 with alpha in the top byte; empty for none.
    Image icon;

    // Position of the outer window on the screen, as the backend placed it.
    int screen_x = 0;
    int screen_y = 0;
    bool shown_on_screen = false;

    // The image the screen shows: the window's shown image, then every child surface whose
    // box lies in the client area, with their labels and text boxes.
    Image compose() const;
    // The topmost child whose client area holds (x,y), or nullptr for the window itself.
    Surface* child_at(int x, int y) const;

    TextBox* focus() const { return focus_; }
    // Moves the keyboard focus to `box` (nullptr: none) and turns text input on or off for
    // it; a composition in the box that had the focus is taken into its text as shown.
    void set_focus(TextBox* box);
    // Where a text box of this window or of one of its child surfaces lies, in client pixels.
    Rect text_box_place(const TextBox& box) const;

    std::function<void()> on_close_request;

    // Called by surfaces of this window when something visible changed.
    void surface_changed();
    // Called by a child surface that moved: what lies under the pointer may have changed.
    void child_moved();

private:
    Ui& ui_;
    WindowKind kind_;
    std::string caption_;
    TextBox* focus_ = nullptr;
};

// What the toolkit needs of a platform.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void show(Window& window) = 0;     // create it on screen (once) and show it
    virtual void unload(Window& window) = 0;   // take it off the screen for good
    virtual void present(Window& window) = 0;  // bring window.compose() to the screen
    virtual void center(Window& window) = 0;   // centre the outer window on the screen
    virtual void pump() = 0;                   // let pending window events run
    virtual Answer message_box(Window* owner, std::string_view text, std::string_view caption,
                               MessageStyle style) = 0;
    virtual std::uint64_t now_ms() = 0;
    // Turns the platform's text input (and input method) on for a text box, with its
    // candidate list placed under the box, or off (box nullptr), dropping any composition.
    virtual void text_input(Window& window, TextBox* box) = 0;
    // Where the pointer is now, in the window's client pixels, or nothing when it is not
    // over the window; asked after a message box, during which the window saw no moves.
    virtual std::optional<std::pair<int, int>> pointer_position(Window& window) = 0;
};

class Ui {
public:
    explicit Ui(Backend& backend) : backend_(backend) {}
    Backend& backend() { return backend_; }

    void add_timer(Timer& timer);
    void remove_timer(Timer& timer) { std::erase(timers_, &timer); }
    void add_window(Window& window) { windows_.push_back(&window); }
    void remove_window(Window& window);

    Answer message_box(Window* owner, std::string_view text, std::string_view caption, MessageStyle style);
    [[noreturn]] void end_program(int status) { throw ProgramEnd{status}; }

    // Input from the backend, in the window's client pixels.
    void pointer_down(Window& window, int button, int x, int y);
    void pointer_move(Window& window, int buttons, int x, int y);
    void pointer_up(Window& window, int button, int x, int y);
    // Text typed or committed by the input method. `window` nullptr: the platform named no
    // window, as an input method's commit at a focus change can come; it goes to the window
    // whose text box has the focus.
    void text_typed(Window* window, std::string_view utf8);
    // The input method's composition, with its cursor and the length of the segment being
    // converted in code points (cursor -1: none given); `window` as for text_typed.
    void text_editing(Window* window, std::string_view utf8, int cursor = -1, int selection_length = 0);
    // Every key pressed, those that do not edit (Key::Other) included.
    void key_pressed(Window& window, Key key);
    // The window lost or regained the keyboard of the desktop. Text input is off while it is
    // away, and a composition being typed stays in the box as it was shown.
    void focus_lost(Window& window);
    void focus_gained(Window& window);
    void close_requested(Window& window);
    // The pointer went off the window's client area.
    void pointer_left(Window& window);

    // Timers: when the next one is due, and running those that are due at `now`.
    std::optional<std::uint64_t> next_timer_due() const;
    void run_due_timers(std::uint64_t now);

    // Backends call it after each event they dispatch (input or timer ticks). A panel shown
    // or hidden, a message box closed, or a drag let go over another surface than the one
    // that took its press, under a pointer that stays still, gets a move at the pointer's
    // place to whatever now lies under it, as if the pointer had moved there; then every
    // changed window is presented, so one handler's refreshes reach the screen together.
    void event_done();
    // Presents every window whose look changed since it was last presented.
    void present_changed();
    void mark_changed(Window& window);
    void child_moved(Window& window);

private:
    struct Capture {
        Window* window = nullptr;
        Surface* surface = nullptr;  // nullptr: the window itself
        int buttons = 0;
    };
    Surface& target_surface(Window& window, Surface* child) { return child ? *child : window; }
    static std::pair<double, double> local(Window& window, Surface* child, int x, int y);

    // The pointer's last known place over a window's client area.
    struct Pointer {
        Window* window = nullptr;
        int x = 0, y = 0;
    };
    void note_pointer(Window& window, int x, int y) { pointer_ = {&window, x, y}; }
    // The window whose focused text box takes text input named for `window` (nullptr: for
    // no window), or nullptr when none takes it now.
    Window* typing_window(Window* window) const;
    void move_to_pointer();
    void deliver_move(Window& window, Surface* child, int buttons, int x, int y);
    // A press or release that the window itself takes at a place where its own moves did
    // not last see the pointer (they went to a panel that held the pointer, or none came)
    // first gets a move there, so that it acts on what lies under the pointer.
    void catch_up(Window& window, int buttons, int x, int y);

    Backend& backend_;
    std::vector<Timer*> timers_;
    std::vector<Window*> windows_;
    std::vector<Window*> changed_;
    Capture capture_;
    Pointer pointer_;
    // Where the last move that went to a window itself (not to a child) was.
    Pointer own_move_;
    // What lies under the pointer may have changed since its last move.
    bool recheck_pointer_ = false;
    bool modal_ = false;
};

}  // namespace toolkit
