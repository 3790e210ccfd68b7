/*
 * Reaches past SDL to the X server, using the display connection and window id that SDL holds for
 * its window. Functions given a window get both through native(); a null display there means "not
 * on X11", and they then return early with nothing done or a neutral answer. Hints are written as
 * window properties and flushed at once. Protocol errors arrive apart from the call that caused
 * them, in report_error(), once tolerate_errors() has installed it.
 */
#include "toolkit/sdl/x11_hints.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <vector>

namespace toolkit::x11 {

namespace {

struct Native {
    Display* display = nullptr;
    ::Window window = 0;
};

Native native(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version to learn which struct layout the caller was built
    // with, so it must be filled in first.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

// Xlib ignores the result; returning at all is what lets the program go on.
int report_error(Display* display, XErrorEvent* e) {
    // A window that went away a moment before, as the target of a request or of drawing.
    if (e->error_code == BadWindow || e->error_code == BadDrawable) return 0;
    char text[128] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error ignored: %s (request %d)\n", text, e->request_code);
    return 0;
}

}  // namespace

Frame expected_frame(SDL_Window* window, int wait_ms) {
    const Native n = native(window);
    if (!n.display) return {};
    const ::Window root = DefaultRootWindow(n.display);
    // Only a manager that announces itself can be asked.
    const Atom check = XInternAtom(n.display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Success alone does not mean the property exists: for an absent one Xlib succeeds and leaves
    // data null.
    if (XGetWindowProperty(n.display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) !=
            Success ||
        !data) {
        return {};
    }
    // Even an empty property comes with an allocated buffer, so it is freed before the count is
    // looked at.
    XFree(data);
    if (count == 0) return {};

    const Atom extents = XInternAtom(n.display, "_NET_FRAME_EXTENTS", False);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = n.window;
    e.xclient.message_type = XInternAtom(n.display, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    // The manager listens on the root window with these masks, so the request goes there and names
    // our window inside the event.
    XSendEvent(n.display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(n.display);

    // Polled rather than waited for as an event, so that SDL still sees every event.
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(wait_ms);
    // The property is read before the clock, so even a wait of 0 gets one look. A malformed value
    // counts as no answer yet.
    for (;;) {
        data = nullptr;
        if (XGetWindowProperty(n.display, n.window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            Frame f;
            if (format == 32 && count == 4) {
                // Xlib hands over format 32 items as longs, even where a long has 64 bits. Values
                // 4, 4, 24, 4 give left 4, right 4, top 24, bottom 4.
                const long* v = reinterpret_cast<const long*>(data);
                f = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
            }
            XFree(data);
            if (format == 32 && count == 4) return f;
        }
        if (SDL_GetTicks64() >= deadline) return {};
        SDL_Delay(1);
    }
}

// The handler is process-wide, not per display, so it covers SDL's own requests too.
void tolerate_errors() { XSetErrorHandler(report_error); }

bool is_destroyed(const SDL_SysWMmsg* message, SDL_Window* window) {
    // The subsystem says which member of the msg union is valid, so it is tested before x11 is
    // read.
    if (!message || message->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& e = message->msg.x11.event;
    const Native n = native(window);
    return n.display && e.type == DestroyNotify && e.xdestroywindow.window == n.window;
}

void set_window_type(SDL_Window* window, const char* type) {
    const Native n = native(window);
    if (!n.display) return;
    const Atom property = XInternAtom(n.display, "_NET_WM_WINDOW_TYPE", False);
    const Atom value = XInternAtom(n.display, type, False);
    XChangeProperty(n.display, n.window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XFlush(n.display);
}

// Both flags are always set, so a 0 argument means "none" rather than "no preference". Move and
// close (4 | 32) with border and title (2 | 8) are sent as 3, 36, 10, 0, 0.
void set_motif_hints(SDL_Window* window, unsigned long functions, unsigned long decorations) {
    const Native n = native(window);
    if (!n.display) return;
    constexpr unsigned long kHasFunctions = 1ul << 0, kHasDecorations = 1ul << 1;
    // flags, functions, decorations, input mode, status: longs, as format 32 wants on Xlib.
    const long hints[5] = {static_cast<long>(kHasFunctions | kHasDecorations), static_cast<long>(functions),
                           static_cast<long>(decorations), 0, 0};
    const Atom property = XInternAtom(n.display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(n.display, n.window, property, property, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    XFlush(n.display);
}

// Reads the list, appends and writes it back, so states already set survive; one already present
// leaves the property untouched.
void add_initial_state(SDL_Window* window, const char* state) {
    const Native n = native(window);
    if (!n.display) return;
    const Atom property = XInternAtom(n.display, "_NET_WM_STATE", False);
    const Atom value = XInternAtom(n.display, state, False);
    std::vector<Atom> states;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(n.display, n.window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == XA_ATOM && format == 32) {
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            states.assign(atoms, atoms + count);
        }
        XFree(data);
    }
    for (Atom a : states)
        if (a == value) return;
    states.push_back(value);
    XChangeProperty(n.display, n.window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    XFlush(n.display);
}

void sync(SDL_Window* window) {
    const Native n = native(window);
    // False keeps the queued events; True would discard input SDL has not read.
    if (n.display) XSync(n.display, False);
}

// Without X11 the window counts as present. For a vanished window the query returns 0 but also
// raises BadWindow, so tolerate_errors() must have run before, or Xlib's default handler exits.
bool exists(SDL_Window* window) {
    const Native n = native(window);
    if (!n.display) return true;
    XWindowAttributes attributes;
    return XGetWindowAttributes(n.display, n.window, &attributes) != 0;
}

void release_unmap_wait(SDL_Window* window) {
    const Native n = native(window);
    if (!n.display) return;
    XEvent e{};
    e.xunmap.type = UnmapNotify;
    e.xunmap.send_event = True;
    e.xunmap.display = n.display;
    e.xunmap.event = n.window;
    e.xunmap.window = n.window;
    // Goes to the head of the local queue without involving the server. Reading events between
    // this and the takedown would use it up.
    XPutBackEvent(n.display, &e);
}

}  // namespace toolkit::x11
