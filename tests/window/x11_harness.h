#pragma once
// What the real-window tests and the start-up benchmark need around a program under test:
// a private X server (Xvfb), child processes with their output in files, finding windows by
// caption, reading their geometry and properties, screenshots, and xdotool.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/image.h"

namespace xharness {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// An X server of our own on a free display number; stopped in the destructor.
class Xvfb {
public:
    explicit Xvfb(const std::string& screen = "1280x1024x24");
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display_name() const { return name_; }  // ":N"
    Display* display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

class Process;

// An account of its own for programs that keep per-user data. The processes started with it
// share user, mount and PID namespaces of their own, where they run as a user whose password
// entry names a home in `folder`: anthy finds its home through that entry, not through $HOME,
// and mozc refuses to run as root. One PID namespace for all, as IBus refuses a client whose
// process it cannot see; when the account is destroyed, everything that runs in it ends.
class PrivateAccount {
public:
    explicit PrivateAccount(const std::filesystem::path& folder);
    ~PrivateAccount();
    PrivateAccount(const PrivateAccount&) = delete;
    PrivateAccount& operator=(const PrivateAccount&) = delete;

    // Empty when processes can be started in it; otherwise why not.
    const std::string& failure() const { return failure_; }
    const std::filesystem::path& home() const { return home_; }

    // In a child just forked: moves it into the account's namespaces. Returns true in a
    // further child that goes on to run the program; the forked child itself stays to wait
    // for that one, and ends with its status (killing it kills the program). False when the
    // namespaces cannot be made or joined.
    bool enter() const;

private:
    bool make_namespaces() const;
    bool join_namespaces() const;

    std::filesystem::path home_, passwd_, group_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    // The namespaces' first process, which keeps them while it waits.
    std::unique_ptr<Process> session_;
    std::string failure_;
};

// A child process. `env` entries are set (an empty value unsets the variable); stdout and
// stderr go to files when paths are given; with `account`, it runs in that account. Killed
// in the destructor if still running.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::filesystem::path& cwd = {}, const std::filesystem::path& out = {},
            const std::filesystem::path& err = {}, const PrivateAccount* account = nullptr);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status (or 128 + signal) once the process ended, waiting at most `limit`.
    std::optional<int> wait_exit(Clock::duration limit);
    bool running();
    void kill_now();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a command to its end (at most 30 s) and gives its exit status.
int run_command(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                const PrivateAccount* account = nullptr);

// openbox on `display`, its log and session files in `home` (created), once it manages
// windows; null when it is not installed or does not come up.
std::unique_ptr<Process> start_openbox(Display* d, const std::string& display, const std::filesystem::path& home);

// Runs xdotool with the given arguments on `display`; true when it succeeded.
bool xdotool(const std::string& display, const std::vector<std::string>& args);

struct Geometry {
    int x = 0, y = 0;  // of the client area, on the root window
    int width = 0, height = 0;
};

std::string window_name(Display* d, ::Window w);
Geometry geometry(Display* d, ::Window w);
// Mapped top-level windows whose caption is `name`.
std::vector<::Window> find_windows(Display* d, const std::string& name);
// Polls until a mapped window with caption `name` for which `accept` holds shows up.
std::optional<::Window> wait_for_window(Display* d, const std::string& name, Clock::duration limit,
                                        const std::function<bool(::Window)>& accept = {});
// Polls until no mapped window with caption `name` is left.
bool wait_for_no_window(Display* d, const std::string& name, Clock::duration limit);

// Runs `trigger`, then destroys the first top-level window created on `display` since it
// began, as soon as the server tells of it: before its program has even mapped it. True
// when one was destroyed within `limit`.
bool destroy_next_created(const std::string& display, const std::function<void()>& trigger, Clock::duration limit);

// A window property as 32-bit items (CARDINAL, ATOM, _MOTIF_WM_HINTS ...); empty if unset.
std::vector<unsigned long> property(Display* d, ::Window w, const char* name);
std::vector<std::string> atom_property(Display* d, ::Window w, const char* name);
// Asks the window to close, as a window manager's close box does (WM_DELETE_WINDOW).
void request_close(Display* d, ::Window w);
// Puts each of `text`'s characters that the keyboard map lacks on a spare key for good, so
// that xdotool can type them without remapping keys on the fly (which programs under load
// can miss). Returns false when there are not enough spare keys.
bool bind_characters(Display* d, const std::string& utf8);
// The window the X server sends keyboard events to.
::Window input_focus(Display* d);

// The window's client area as an image (0x00RRGGBB).
toolkit::Image screenshot(Display* d, ::Window w);

// Watches the top-level windows that programs create, map, unmap and destroy on a display,
// through a connection of its own.
class WindowWatch {
public:
    enum class What { Create, Map, Unmap, Destroy };
    struct Event {
        What what;
        ::Window window;
        int width, height;  // from the window's creation
        Clock::time_point when;
    };

    explicit WindowWatch(const std::string& display);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Reads the events that arrive until `until` holds for the events so far or `limit`
    // passes; returns whether `until` held.
    bool wait(Clock::duration limit, const std::function<bool(const std::vector<Event>&)>& until);
    const std::vector<Event>& events() const { return events_; }
    // The first map of a window created with this size, if any.
    std::optional<Event> first_map(int width, int height) const;

private:
    void read_pending();
    Display* display_ = nullptr;
    std::map<::Window, std::pair<int, int>> sizes_;
    std::vector<Event> events_;
};

// Polls a text file until it holds a line equal to `line`.
bool wait_for_line(const std::filesystem::path& file, const std::string& line, Clock::duration limit);
std::vector<std::string> read_lines(const std::filesystem::path& file);

// A fresh temporary folder, removed with everything in it by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace xharness
