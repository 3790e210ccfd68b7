#include "toolkit/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "toolkit/sdl/child_box_watch.h"
#include "toolkit/sdl/message_box_look.h"
#include "toolkit/sdl/x11_hints.h"

namespace toolkit {

namespace {

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The frame the window manager put around the client area; zero when there is none or the
// manager has not told yet.
Borders borders(SDL_Window* window) {
    Borders b;
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
    return b;
}

SDL_Rect screen_of(SDL_Window* window) {
    int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (index < 0) index = 0;
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(index, &r) != 0) r = {0, 0, 0, 0};
    return r;
}

// The client position that centres the outer window (client plus frame) in `area`.
SDL_Point centred(const SDL_Rect& area, int width, int height, const Borders& b) {
    const int outer_w = width + b.left + b.right, outer_h = height + b.top + b.bottom;
    return {area.x + (area.w - outer_w) / 2 + b.left, area.y + (area.h - outer_h) / 2 + b.top};
}

// Moves a window that is not mapped yet so that its outer window, with the frame the window
// manager says it will add (when `framed`), is centred in `area`; gives the outer corner.
// A manager puts the frame's corner where the unmapped window was, so that is where the
// window goes.
SDL_Point place_framed(SDL_Window* window, const SDL_Rect& area, bool framed) {
    Borders b;
    if (framed) {
        // A manager answers within milliseconds on an idle desktop; the limit leaves room
        // for a loaded one.
        const x11::Frame f = x11::expected_frame(window, 600);
        b = {f.top, f.left, f.bottom, f.right};
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const SDL_Point client = centred(area, w, h, b);
    const SDL_Point corner{client.x - b.left, client.y - b.top};
    SDL_SetWindowPosition(window, corner.x, corner.y);
    return corner;
}

// Copies `image` into the window's surface and puts it on the screen.
void put_on_screen(SDL_Window* window, const Image& image) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || image.width() == 0 || image.height() == 0) return;
    const int w = std::min(surface->w, image.width()), h = std::min(surface->h, image.height());
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, image.row(0), image.width() * 4, surface->format->format,
                      surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
}

int button_code(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}

int buttons_held(Uint32 state) {
    return ((state & SDL_BUTTON_LMASK) ? 1 : 0) | ((state & SDL_BUTTON_RMASK) ? 2 : 0) |
           ((state & SDL_BUTTON_MMASK) ? 4 : 0);
}

Key key_code(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        default: return Key::Other;
    }
}

bool is_modifier(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
        case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR:
            return true;
        default:
            return false;
    }
}

// SDL wakes its own event wait by sending the newest window an event through a second
// connection to the server; a window destroyed before the server handled that event draws
// a BadWindow error there. A round trip first makes that rare, the error handler set up
// at start ignores what is left, and the destructor does not shut SDL down (see there).
// A window already destroyed from outside is let go of without waiting for it to unmap.
void destroy(SDL_Window* window) {
    x11::sync(window);
    if (!x11::exists(window)) x11::release_unmap_wait(window);
    SDL_DestroyWindow(window);
}

// Maps a window; false, and nothing done, for one destroyed from outside, whose map SDL
// would wait for ever to see.
bool map(SDL_Window* window) {
    if (!x11::exists(window)) return false;
    SDL_ShowWindow(window);
    return true;
}

// Drops the keyboard and mouse events waiting in the queue, the ones the server has sent
// but SDL has not read yet included.
void flush_input() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_TEXTEDITING_EXT, SDL_TEXTEDITING_EXT) > 0) SDL_free(e.editExt.text);
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
}

// SDL's own box, for when our fonts cannot be loaded: it draws with the X core fonts.
Answer fallback_box(SDL_Window* parent, std::string_view text, std::string_view caption, MessageStyle style,
                    const char* why) {
    std::fprintf(stderr, "message box drawn without our fonts: %s\n", why);
    const std::string message(text), title(caption);
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
    const SDL_MessageBoxButtonData yes_no[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "はい"},
                                               {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "いいえ"}};
    const bool question = style == MessageStyle::YesNoQuestion;
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = parent;
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = question ? 2 : 1;
    data.buttons = question ? yes_no : ok;
    int pressed = -1;
    int shown = 0;
    bool destroyed = false;
    {
        // SDL shows it from a child process, which a box destroyed from outside would leave
        // waiting for ever: such a box is a closed one.
        x11::ChildBoxWatch watch;
        shown = SDL_ShowMessageBox(&data, &pressed);
        destroyed = watch.box_destroyed();
    }
    if (destroyed) {
        flush_input();
        return question ? Answer::No : Answer::Ok;
    }
    if (shown != 0) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
        return question ? Answer::Yes : Answer::Ok;
    }
    flush_input();
    if (!question) return Answer::Ok;
    return pressed == 1 ? Answer::Yes : Answer::No;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create() {
    // Without this SDL draws the window surface through OpenGL: slower to show and far
    // heavier in memory, for a window that only ever receives whole-image copies.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A puzzle on the desktop: let the screen saver run and leave compositing alone.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Closing a window is the game's decision (its close handler), not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Long input-method preedit text in one piece.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    const auto no_display = [](const std::string& why) {
        return std::runtime_error("no display could be opened (" + why +
                                  "); the game needs a graphical desktop: check that DISPLAY is set");
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw no_display(SDL_GetError());
    // With no desktop SDL falls back to drawing off the screen; a player would see nothing.
    // Such a driver is used only when asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw no_display("only the " + driver + " video driver is available");
    }
    x11::tolerate_errors();
    // SDL tells nothing of a window destroyed from outside the program; Xlib's own events
    // do, so they are passed on.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // SDL starts with text input on; it is on only while a text box has the focus.
    SDL_StopTextInput();
    return std::unique_ptr<SdlBackend>(new SdlBackend());
}

SdlBackend::~SdlBackend() {
    for (auto& [window, native_window] : windows_) destroy(native_window);
    windows_.clear();
    // SDL's video subsystem is left for the end of the process to take down: shutting it
    // down puts Xlib's default error handler back before SDL reads the replies still due on
    // its second connection, and a late BadWindow among them would end the program with
    // status 1 instead of the one the game chose.
}

SDL_Window* SdlBackend::native(const Window& window) const {
    const auto it = windows_.find(&window);
    return it == windows_.end() ? nullptr : it->second;
}

Window* SdlBackend::window_for(std::uint32_t window_id) const {
    for (const auto& [window, native_window] : windows_)
        if (SDL_GetWindowID(native_window) == window_id) return const_cast<Window*>(window);
    return nullptr;
}

void SdlBackend::show(Window& window) {
    ui_ = &window.ui();
    if (SDL_Window* existing = native(window)) {
        if (!map(existing)) {
            window.ui().close_requested(window);
            return;
        }
        SDL_RaiseWindow(existing);
        window.shown_on_screen = true;
        return;
    }
    const int w = window.image().width(), h = window.image().height();
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (window.kind() == WindowKind::Splash) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    const SDL_Point at = centred(screen_of(nullptr), w, h, {});
    SDL_Window* created = SDL_CreateWindow(window.caption().c_str(), at.x, at.y, w, h, flags);
    if (!created) throw std::runtime_error("the window \"" + window.caption() + "\" could not be created: " + SDL_GetError());

    // Hints the manager reads when the window is mapped, so they go on before it is shown.
    if (window.kind() == WindowKind::Main) {
        SDL_SetWindowMinimumSize(created, w, h);
        SDL_SetWindowMaximumSize(created, w, h);
        x11::set_motif_hints(created, x11::kFuncMove | x11::kFuncClose,
                             x11::kDecorBorder | x11::kDecorTitle | x11::kDecorMenu);
    } else {
        x11::set_window_type(created, "_NET_WM_WINDOW_TYPE_SPLASH");
        x11::set_motif_hints(created, 0, 0);
    }
    if (window.icon.width() > 0 && window.icon.height() > 0) {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<Color*>(window.icon.row(0)), window.icon.width(), window.icon.height(), 32,
            window.icon.width() * 4, SDL_PIXELFORMAT_ARGB8888);
        if (icon) {
            SDL_SetWindowIcon(created, icon);
            SDL_FreeSurface(icon);
        }
    }
    // Centre the outer window, frame included.
    const SDL_Point outer = place_framed(created, screen_of(nullptr), window.kind() == WindowKind::Main);
    window.screen_x = outer.x;
    window.screen_y = outer.y;
    // Destroyed from outside already, maybe before SDL could read what it needs to draw
    // on it: let go of it at once, and take it as closed.
    if (!map(created)) {
        destroy(created);
        window.ui().close_requested(window);
        return;
    }
    windows_[&window] = created;
    window.shown_on_screen = true;
}

void SdlBackend::unload(Window& window) {
    if (SDL_Window* native_window = native(window)) {
        destroy(native_window);
        windows_.erase(&window);
    }
    window.shown_on_screen = false;
}

void SdlBackend::present(Window& window) {
    if (SDL_Window* native_window = native(window)) put_on_screen(native_window, window.compose());
}

void SdlBackend::center(Window& window) {
    SDL_Window* native_window = native(window);
    if (!native_window) {
        // Not on the screen yet: it will be created centred. Record where that will be.
        const SDL_Point at = centred(screen_of(nullptr), window.outer_width(), window.outer_height(), {});
        window.screen_x = at.x;
        window.screen_y = at.y;
        return;
    }
    const Borders b = borders(native_window);
    int w = 0, h = 0;
    SDL_GetWindowSize(native_window, &w, &h);
    const SDL_Point at = centred(screen_of(native_window), w, h, b);
    SDL_SetWindowPosition(native_window, at.x, at.y);
    window.screen_x = at.x - b.left;
    window.screen_y = at.y - b.top;
}

void SdlBackend::pump() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        dispatch(e);
        if (ui_) ui_->event_done();
    }
}

std::uint64_t SdlBackend::now_ms() { return SDL_GetTicks64(); }

void SdlBackend::text_input(Window& window, TextBox* box) {
    if (!box) {
        SDL_StopTextInput();
        return;
    }
    // Where the box lies on the window: the input method puts its candidate list under it.
    const Rect where = window.text_box_place(*box);
    SDL_Rect rect{where.x, where.y, where.w, where.h};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

std::optional<std::pair<int, int>> SdlBackend::pointer_position(Window& window) {
    SDL_Window* native_window = native(window);
    if (!native_window) return std::nullopt;
    int gx = 0, gy = 0, wx = 0, wy = 0, w = 0, h = 0;
    SDL_GetGlobalMouseState(&gx, &gy);  // asks the server: no motion event may have come yet
    SDL_GetWindowPosition(native_window, &wx, &wy);
    SDL_GetWindowSize(native_window, &w, &h);
    const int x = gx - wx, y = gy - wy;
    if (x < 0 || y < 0 || x >= w || y >= h) return std::nullopt;
    return std::pair{x, y};
}

void SdlBackend::close_all_main_windows() {
    std::vector<Window*> mains;
    for (const auto& [window, native_window] : windows_)
        if (window->kind() == WindowKind::Main) mains.push_back(const_cast<Window*>(window));
    for (Window* w : mains) w->ui().close_requested(*w);
}

void SdlBackend::dispatch(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (Window* w = window_for(e.window.windowID)) {
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) present(*w);
                else if (e.window.event == SDL_WINDOWEVENT_CLOSE) w->ui().close_requested(*w);
                else if (e.window.event == SDL_WINDOWEVENT_LEAVE) w->ui().pointer_left(*w);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) w->ui().focus_lost(*w);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) w->ui().focus_gained(*w);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (Window* w = window_for(e.button.windowID)) {
                const int button = button_code(e.button.button);
                if (button == 0) break;
                if (e.type == SDL_MOUSEBUTTONDOWN) w->ui().pointer_down(*w, button, e.button.x, e.button.y);
                else w->ui().pointer_up(*w, button, e.button.x, e.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (Window* w = window_for(e.motion.windowID))
                w->ui().pointer_move(*w, buttons_held(e.motion.state), e.motion.x, e.motion.y);
            break;
        // Text events name no window (id 0) when they come while no window has the keyboard:
        // an input method's commit at a focus change does. The toolkit gives them to the box
        // that has the focus. Those of windows not ours (a closed message box) are dropped.
        case SDL_TEXTINPUT:
            if (ui_ && (e.text.windowID == 0 || window_for(e.text.windowID)))
                ui_->text_typed(window_for(e.text.windowID), e.text.text);
            break;
        case SDL_TEXTEDITING:
            if (ui_ && (e.edit.windowID == 0 || window_for(e.edit.windowID)))
                ui_->text_editing(window_for(e.edit.windowID), e.edit.text, e.edit.start, e.edit.length);
            break;
        case SDL_TEXTEDITING_EXT: {
            const std::string text = e.editExt.text ? e.editExt.text : "";
            SDL_free(e.editExt.text);
            if (ui_ && (e.editExt.windowID == 0 || window_for(e.editExt.windowID)))
                ui_->text_editing(window_for(e.editExt.windowID), text, e.editExt.start, e.editExt.length);
            break;
        }
        case SDL_KEYDOWN:
            // Modifiers alone type nothing; SDL also makes up presses of those still held
            // when the focus comes back.
            if (Window* w = window_for(e.key.windowID); w && !is_modifier(e.key.keysym.sym))
                w->ui().key_pressed(*w, key_code(e.key.keysym.sym));
            break;
        case SDL_SYSWMEVENT:
            // A main window destroyed from outside asks, like its close box, to end the game.
            for (const auto& [window, native_window] : windows_) {
                if (window->kind() == WindowKind::Main && x11::is_destroyed(e.syswm.msg, native_window)) {
                    Window* w = const_cast<Window*>(window);
                    w->ui().close_requested(*w);
                    break;
                }
            }
            break;
        case SDL_QUIT:
            close_all_main_windows();
            break;
        default:
            break;
    }
}

int SdlBackend::run(Ui& ui) {
    ui_ = &ui;
    try {
        ui.present_changed();
        for (;;) {
            SDL_Event e;
            int got = 0;
            if (const auto due = ui.next_timer_due()) {
                const std::uint64_t now = now_ms();
                const std::uint64_t wait = *due > now ? std::min<std::uint64_t>(*due - now, INT_MAX) : 0;
                got = SDL_WaitEventTimeout(&e, static_cast<int>(wait));
            } else {
                got = SDL_WaitEvent(&e);
                if (!got) {
                    std::fprintf(stderr, "the window system stopped answering: %s\n", SDL_GetError());
                    return 1;
                }
            }
            if (got) {
                dispatch(e);
                ui.event_done();
            }
            ui.run_due_timers(now_ms());
            ui.event_done();
        }
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

Answer SdlBackend::message_box(Window* owner, std::string_view text, std::string_view caption, MessageStyle style) {
    SDL_Window* owner_window = owner ? native(*owner) : nullptr;
    MessageBoxLook look;
    try {
        look = layout_message_box(text, caption, style);
    } catch (const FontError& e) {
        return fallback_box(owner_window, text, caption, style, e.what());
    }

    // Centred over its owner's outer window, or over the screen before there is one.
    SDL_Rect area = screen_of(owner_window);
    if (owner_window) {
        const Borders b = borders(owner_window);
        SDL_GetWindowPosition(owner_window, &area.x, &area.y);
        SDL_GetWindowSize(owner_window, &area.w, &area.h);
        area = {area.x - b.left, area.y - b.top, area.w + b.left + b.right, area.h + b.top + b.bottom};
    }
    const SDL_Point at = centred(area, look.width, look.height, {});
    const std::string title(caption);
    SDL_Window* box = SDL_CreateWindow(title.c_str(), at.x, at.y, look.width, look.height, SDL_WINDOW_HIDDEN);
    if (!box) return fallback_box(owner_window, text, caption, style, SDL_GetError());
    SDL_SetWindowMinimumSize(box, look.width, look.height);
    SDL_SetWindowMaximumSize(box, look.width, look.height);
    x11::set_window_type(box, "_NET_WM_WINDOW_TYPE_DIALOG");
    x11::set_motif_hints(box, x11::kFuncMove | x11::kFuncClose, x11::kDecorBorder | x11::kDecorTitle | x11::kDecorMenu);
    if (owner_window) {
        SDL_SetWindowModalFor(box, owner_window);
        x11::add_initial_state(box, "_NET_WM_STATE_MODAL");
    } else if (!windows_.empty()) {
        // No owner (a start-up error under the splash): still kept above our other window,
        // which a window manager may keep on top of ordinary ones.
        SDL_SetWindowModalFor(box, windows_.begin()->second);
    }
    place_framed(box, area, true);
    const bool text_input_was_on = SDL_IsTextInputActive();
    if (text_input_was_on) SDL_StopTextInput();

    const Uint32 box_id = SDL_GetWindowID(box);
    const int count = static_cast<int>(look.buttons.size());
    int focused = look.default_button, pressed = -1, held = -1;
    const auto paint = [&] { put_on_screen(box, paint_message_box(look, focused, pressed)); };
    bool quit = false;
    std::optional<Answer> answer;
    // A box destroyed from outside, before it is shown or while it is up, is a closed box.
    if (map(box)) {
        SDL_RaiseWindow(box);
        SDL_SetWindowInputFocus(box);
        paint();
    } else {
        answer = look.escape_answer;
    }
    while (!answer) {
        SDL_Event e;
        if (!SDL_WaitEvent(&e)) {
            answer = look.buttons[static_cast<std::size_t>(look.default_button)].answer;
            break;
        }
        switch (e.type) {
            case SDL_WINDOWEVENT:
                if (e.window.windowID == box_id) {
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED) paint();
                    else if (e.window.event == SDL_WINDOWEVENT_CLOSE) answer = look.escape_answer;
                } else if (Window* w = window_for(e.window.windowID)) {
                    // The other windows keep their look but take nothing; one brought to the
                    // front hands the front back to the box.
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED) present(*w);
                    else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        SDL_RaiseWindow(box);
                        SDL_SetWindowInputFocus(box);
                    }
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.windowID == box_id && e.button.button == SDL_BUTTON_LEFT) {
                    held = look.button_at(e.button.x, e.button.y);
                    if (held >= 0) {
                        focused = pressed = held;
                        paint();
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                // A held button looks pushed only while the pointer is over it.
                if (held >= 0 && e.motion.windowID == box_id) {
                    const int now = look.buttons[static_cast<std::size_t>(held)].box.contains(e.motion.x, e.motion.y) ? held : -1;
                    if (now != pressed) {
                        pressed = now;
                        paint();
                    }
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && held >= 0) {
                    const MessageBoxButton& b = look.buttons[static_cast<std::size_t>(held)];
                    if (e.button.windowID == box_id && b.box.contains(e.button.x, e.button.y)) answer = b.answer;
                    held = pressed = -1;
                    paint();
                }
                break;
            case SDL_KEYDOWN:
                // Every key goes to the box while it is open, whichever window has the focus.
                switch (e.key.keysym.sym) {
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                    case SDLK_SPACE: answer = look.buttons[static_cast<std::size_t>(focused)].answer; break;
                    case SDLK_ESCAPE: answer = look.escape_answer; break;
                    case SDLK_TAB:
                        focused = (e.key.keysym.mod & KMOD_SHIFT) ? (focused + count - 1) % count : (focused + 1) % count;
                        paint();
                        break;
                    case SDLK_RIGHT:
                    case SDLK_DOWN:
                        focused = (focused + 1) % count;
                        paint();
                        break;
                    case SDLK_LEFT:
                    case SDLK_UP:
                        focused = (focused + count - 1) % count;
                        paint();
                        break;
                    default: break;
                }
                break;
            case SDL_TEXTEDITING_EXT:
                SDL_free(e.editExt.text);
                break;
            case SDL_SYSWMEVENT:
                // The box destroyed from outside is answered as closed; its owner destroyed
                // also ends the game once the box is gone.
                if (x11::is_destroyed(e.syswm.msg, box)) {
                    answer = look.escape_answer;
                } else if (owner_window && x11::is_destroyed(e.syswm.msg, owner_window)) {
                    quit = true;
                    answer = look.escape_answer;
                }
                break;
            case SDL_QUIT:
                quit = true;
                answer = look.escape_answer;
                break;
            default:
                break;
        }
    }

    destroy(box);
    if (text_input_was_on) SDL_StartTextInput();
    if (owner_window) {
        SDL_RaiseWindow(owner_window);
        SDL_SetWindowInputFocus(owner_window);
    }
    // Clicks and keys that reached the other windows while the box was open are not acted on.
    x11::sync(owner_window);
    flush_input();
    if (quit) {
        SDL_Event again{};
        again.type = SDL_QUIT;
        SDL_PushEvent(&again);
    }
    return *answer;
}

}  // namespace toolkit
