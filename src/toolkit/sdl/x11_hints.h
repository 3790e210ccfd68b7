#pragma once
// Window manager hints that SDL does not offer, set through Xlib on an SDL window that is
// not mapped yet. On other video drivers these do nothing.

struct SDL_Window;
struct SDL_SysWMmsg;

namespace toolkit::x11 {

// The window's _NET_WM_WINDOW_TYPE, e.g. "_NET_WM_WINDOW_TYPE_SPLASH".
void set_window_type(SDL_Window* window, const char* type);

// _MOTIF_WM_HINTS: which frame decorations and window functions the manager offers.
enum : unsigned long {
    kFuncResize = 1ul << 1,
    kFuncMove = 1ul << 2,
    kFuncMinimize = 1ul << 3,
    kFuncMaximize = 1ul << 4,
    kFuncClose = 1ul << 5,
    kDecorBorder = 1ul << 1,
    kDecorResizeHandle = 1ul << 2,
    kDecorTitle = 1ul << 3,
    kDecorMenu = 1ul << 4,
    kDecorMinimize = 1ul << 5,
    kDecorMaximize = 1ul << 6,
};
void set_motif_hints(SDL_Window* window, unsigned long functions, unsigned long decorations);

// Adds a state such as "_NET_WM_STATE_MODAL" to the window's initial _NET_WM_STATE.
void add_initial_state(SDL_Window* window, const char* state);

// The frame a window manager will put around a window not mapped yet, asked for through
// _NET_REQUEST_FRAME_EXTENTS and waited for up to `wait_ms`: left, right, top, bottom.
// All zero when there is no window manager or it does not answer in time.
struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
};
Frame expected_frame(SDL_Window* window, int wait_ms);

// Keeps X protocol errors from ending the program: Xlib's default handler exits on any of
// them, and SDL can race with the server over a window just destroyed (BadWindow).
void tolerate_errors();

// Whether an X event that SDL handed on (an SDL_SYSWMEVENT's message) tells that `window`
// was destroyed, as a window can be from outside the program.
bool is_destroyed(const SDL_SysWMmsg* message, SDL_Window* window);

// Waits until the server has handled every request and sent every event so far.
void sync(SDL_Window* window);

// Whether the window is still there on the server; one destroyed from outside the program
// answers BadWindow.
bool exists(SDL_Window* window);

// Taking down a window it believes shown, SDL first unmaps it and waits for the server's
// UnmapNotify, which a window destroyed from outside never sends again (SDL even comes to
// believe such a window shown again: the server deleting its _NET_WM_STATE reads to SDL as
// a map). Queues that event for `window`, so that the wait ends at once.
void release_unmap_wait(SDL_Window* window);

}  // namespace toolkit::x11
