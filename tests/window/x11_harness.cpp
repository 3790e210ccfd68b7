/*
 * Runs programs under test on an X server of its own and observes them from outside, through Xlib
 * and through the files they write. Process forks a child, prepares it and stores its decoded exit
 * status once. PrivateAccount and Process rely on each other: the account keeps a session Process
 * alive, and a Process given an account enters it between fork and exec. Waits that take a limit
 * poll against a steady-clock deadline and report a timeout in their return value. The X queries
 * use the caller's Display, while WindowWatch and destroy_next_created open connections of their
 * own to select events.
 */
#include "x11_harness.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "toolkit/text.h"

namespace xharness {

namespace {

// X errors (a window gone between two requests) are expected here and not fatal.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// Meant for a child just forked: execvp either replaces it or it ends with 127, as a shell does
// for a missing command. _exit keeps it from running the parent's atexit handlers and flushing
// stdio buffers copied from the parent.
[[noreturn]] void exec_child(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
    _exit(127);
}

// An empty path discards the output, and an existing file is truncated. If the file cannot be
// opened, `fd` keeps what it pointed to.
void redirect(int fd, const std::filesystem::path& path) {
    const int file = path.empty() ? open("/dev/null", O_WRONLY) : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
        dup2(file, fd);
        close(file);
    }
}

// Folds a wait status into one number as shells do: exit code 3 gives 3, death by SIGKILL (9)
// gives 128 + 9 = 137.
int decode_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::string read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The ids in the third field of the lines of a passwd or group file.
std::set<unsigned long> ids_in(const std::string& file) {
    std::set<unsigned long> ids;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name, password, id;
        // Lines with fewer than three fields add nothing; "a:x:1000:..." adds 1000.
        if (std::getline(fields, name, ':') && std::getline(fields, password, ':') && std::getline(fields, id, ':'))
            ids.insert(std::strtoul(id.c_str(), nullptr, 10));
    }
    return ids;
}

// Counts up from the start value to the first gap: with 4242 and 4243 taken, the result is 4244.
unsigned long unused_id(const std::set<unsigned long>& used) {
    unsigned long id = 4242;
    while (used.count(id)) ++id;
    return id;
}

// Writes `text` to a file of /proc in one write, as the kernel wants its id maps.
bool write_proc(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY);
    if (fd < 0) return false;
    // A short write counts as failure, because a second write could not complete the map.
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

}  // namespace

Xvfb::Xvfb(const std::string& screen) {
    // Xlib has one error handler per process, and its default one ends the process. This replaces
    // it for connections opened elsewhere too.
    XSetErrorHandler(ignore_x_error);
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        close(fds[0]);
        redirect(1, {});
        redirect(2, {});
        // Xvfb picks a free display number itself and writes it to this descriptor.
        exec_child({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"});
    }
    // With the parent's copy of the write end closed, the read below sees end of file if Xvfb
    // dies, rather than waiting out the 30 s.
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + 30s;
    // Only the newline shows that the number is complete: "1" followed by "2\n" must give 12, not
    // 1.
    while (Clock::now() < deadline && (number.empty() || number.back() != '\n')) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    // The destructor does not run when a constructor throws, so the child is killed and reaped
    // here.
    if (number.empty()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start (is the package xvfb installed?)");
    }
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) throw std::runtime_error("cannot connect to Xvfb on " + name_);
}

Xvfb::~Xvfb() {
    // Closed while the server still runs, since Xlib treats a lost connection as fatal and ends
    // the process.
    if (display_) XCloseDisplay(display_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

PrivateAccount::PrivateAccount(const std::filesystem::path& folder) : home_(folder / "home") {
    std::filesystem::create_directories(home_);
    const std::string passwd = read_file_bytes("/etc/passwd"), group = read_file_bytes("/etc/group");
    uid_ = static_cast<uid_t>(unused_id(ids_in(passwd)));
    gid_ = static_cast<gid_t>(unused_id(ids_in(group)));
    passwd_ = folder / "passwd";
    group_ = folder / "group";
    // Copies of the machine's files plus one entry, so existing accounts still resolve. Each
    // temporary stream is closed at the end of its statement, so both files are complete before
    // the session mounts them.
    std::ofstream(passwd_, std::ios::binary)
        << passwd << "player:x:" << uid_ << ":" << gid_ << ":Player:" << home_.string() << ":/bin/sh\n";
    std::ofstream(group_, std::ios::binary) << group << "player:x:" << gid_ << ":\n";
    // It says so once the namespaces are made; a kernel or a policy may refuse them.
    session_ = std::make_unique<Process>(std::vector<std::string>{"sh", "-c", "id -u; exec sleep infinity"},
                                         std::map<std::string, std::string>{}, folder, folder / "session.out",
                                         folder / "session.err", this);
    // `id -u` prints the uid as seen inside, so this line appears only once the id map is in
    // force. On timeout the object still exists, with failure_ telling the caller not to use it.
    if (!wait_for_line(folder / "session.out", std::to_string(uid_), 20s))
        failure_ = "no user, mount and PID namespaces here to run the input method under an account of its own";
}

// Killing the waiter makes the kernel kill the namespace's first process, and the end of that one
// ends the rest of the PID namespace.
PrivateAccount::~PrivateAccount() { session_.reset(); }

bool PrivateAccount::enter() const {
    // While the session itself is being started, session_ is still null, as it is assigned only
    // after its Process has been constructed. Null therefore means "make the namespaces", and
    // later processes join them.
    const bool first = !session_;
    // Neither unshare nor setns moves the caller itself into a new PID namespace; only children
    // forked afterwards are born there, hence the second fork.
    if (!(first ? make_namespaces() : join_namespaces())) return false;
    // The program runs in the PID namespace, a child of this waiter, and is killed with it.
    const pid_t program = fork();
    if (program < 0) return false;
    if (program == 0) {
        // The setting survives the exec of an ordinary program but is not inherited by that
        // program's own children.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The namespace's first process gives it a /proc of its own, where its processes find
        // one another by the ids they know (mozc checks its server that way).
        return !first || mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0;
    }
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    // The waiter must end here: returning would let it go on in Process's constructor and start
    // the program a second time. A signal is passed on as 128 + its number, matching
    // decode_status.
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

bool PrivateAccount::make_namespaces() const {
    // Read before unshare, because in a new user namespace without a map these calls give the
    // overflow id instead.
    const uid_t outer_uid = geteuid();
    const gid_t outer_gid = getegid();
    // The kernel makes the user namespace first, which gives an unprivileged caller the rights to
    // make the other two and to mount below.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWPID) != 0) return false;
    // The fields are inside id, outside id and length: with uid_ 4242 and an outer uid of 1000,
    // "4242 1000 1" maps that single id.
    if (!write_proc("/proc/self/uid_map", std::to_string(uid_) + " " + std::to_string(outer_uid) + " 1\n")) return false;
    write_proc("/proc/self/setgroups", "deny");  // absent on old kernels, which need no such step
    // An unprivileged process may write its gid_map only after setgroups has been denied, so these
    // two writes cannot be swapped.
    if (!write_proc("/proc/self/gid_map", std::to_string(gid_) + " " + std::to_string(outer_gid) + " 1\n")) return false;
    // The account's own password and group files, seen by its processes only.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    // With propagation made private above, these bind mounts cover the files in this mount
    // namespace and leave the machine's own /etc alone.
    if (mount(passwd_.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0) return false;
    return mount(group_.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) == 0;
}

bool PrivateAccount::join_namespaces() const {
    // The session's waiter made them: its own user and mount namespaces, and the PID
    // namespace of its child.
    const std::string ns = "/proc/" + std::to_string(session_->pid()) + "/ns/";
    // All three are opened before the first setns: the session mounted another /proc in its mount
    // namespace, where this pid would no longer name the waiter.
    const int user = open((ns + "user").c_str(), O_RDONLY | O_CLOEXEC);
    const int mnt = open((ns + "mnt").c_str(), O_RDONLY | O_CLOEXEC);
    // Plain "pid" would name the outer PID namespace, in which the waiter itself still lives.
    const int pid = open((ns + "pid_for_children").c_str(), O_RDONLY | O_CLOEXEC);
    // The user namespace comes first, as joining it gives the rights needed to join the other two.
    const bool ok = user >= 0 && mnt >= 0 && pid >= 0 && setns(user, CLONE_NEWUSER) == 0 && setns(mnt, CLONE_NEWNS) == 0 &&
                    setns(pid, CLONE_NEWPID) == 0;
    for (const int fd : {user, mnt, pid})
        if (fd >= 0) close(fd);
    return ok;
}

Process::Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                 const std::filesystem::path& cwd, const std::filesystem::path& out,
                 const std::filesystem::path& err, const PrivateAccount* account) {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // A process group of its own keeps signals sent to the caller's group, such as Ctrl-C in a
        // terminal, from reaching the child.
        setpgid(0, 0);
        // With an account, the code after this line runs in the further child that enter() forked,
        // while pid_ in the parent names the waiter. Set-up failures have their own codes: 125 for
        // the account, 126 for the folder, 127 for the exec.
        if (account && !account->enter()) _exit(125);
        for (const auto& [key, value] : env) {
            if (value.empty()) unsetenv(key.c_str());
            else setenv(key.c_str(), value.c_str(), 1);
        }
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        // Opened after chdir, so relative output paths are taken from `cwd`.
        redirect(1, out);
        redirect(2, err);
        exec_child(argv);
    }
}

Process::~Process() { kill_now(); }

void Process::kill_now() {
    // Once status_ is set the pid has been reaped and the system may reuse it, so it must not be
    // signalled again. Repeated calls do nothing.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_) status_ = decode_status(status);
    }
}

bool Process::running() {
    if (status_) return false;
    int status = 0;
    // WNOHANG returns 0 while the child lives. The call that finds it ended also reaps it, so the
    // status has to be stored now.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = decode_status(status);
        return false;
    }
    return true;
}

std::optional<int> Process::wait_exit(Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (running()) {
        // The child is checked before the deadline, so even a zero limit notices one that has
        // ended. A timeout leaves it running.
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
    return status_;
}

int run_command(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                const PrivateAccount* account) {
    Process p(argv, env, {}, {}, {}, account);
    const auto status = p.wait_exit(30s);
    // -1 stands for a timeout; the destructor of `p` then kills the command.
    return status ? *status : -1;
}

std::unique_ptr<Process> start_openbox(Display* d, const std::string& display, const std::filesystem::path& home) {
    if (run_command({"sh", "-c", "command -v openbox"}, {}) != 0) return nullptr;
    std::filesystem::create_directories(home);
    auto manager = std::make_unique<Process>(
        std::vector<std::string>{"openbox"},
        std::map<std::string, std::string>{{"DISPLAY", display},
                                           {"HOME", home.string()},
                                           {"XDG_CONFIG_HOME", (home / ".config").string()},
                                           {"XDG_CACHE_HOME", (home / ".cache").string()},
                                           {"XDG_DATA_HOME", (home / ".local" / "share").string()}});
    // A window manager that follows the EWMH standard sets this property on the root window once
    // it is in charge.
    const auto managing = [&] { return !property(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK").empty(); };
    const auto deadline = Clock::now() + 20s;
    while (!managing() && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
    // Returning null destroys `manager`, which kills the openbox that did not come up.
    if (!managing()) return nullptr;
    return manager;
}

bool xdotool(const std::string& display, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Our text is UTF-8: xdotool reads it through the locale, and the caller's may be one
    // this machine lacks (it then falls back to ASCII and refuses Japanese characters).
    return run_command(argv, {{"DISPLAY", display}, {"LC_ALL", "C.UTF-8"}}) == 0;
}

std::string window_name(Display* d, ::Window w) {
    const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The length counts 32-bit units, so at most 4096 bytes of the caption are read. A property of
    // another type still gives Success, which is why `type` is checked below.
    if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (type == utf8) name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    // Falls back to the older WM_NAME, also when _NET_WM_NAME is set but empty.
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(d, w, &plain) && plain) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}

Geometry geometry(Display* d, ::Window w) {
    XWindowAttributes a{};
    Geometry g;
    // A window that is gone gives a geometry of all zeros.
    if (!XGetWindowAttributes(d, w, &a)) return g;
    ::Window child = 0;
    // The attributes' x and y are relative to the parent, which may be a window manager's frame,
    // so the window's origin is translated to the root instead.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
    g.width = a.width;
    g.height = a.height;
    return g;
}

namespace {
void collect(Display* d, ::Window w, const std::string& name, int depth, std::vector<::Window>& out) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        // A window is viewable only if its ancestors are mapped too, so skipping this one with its
        // subtree misses no visible window.
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        // A match is not searched further. The root's children are seen at depth 0 and the search
        // stops at depth 2, three levels in all.
        if (window_name(d, children[i]) == name) out.push_back(children[i]);
        // A reparenting window manager puts clients one or two levels down.
        else if (depth < 2) collect(d, children[i], name, depth + 1, out);
    }
    if (children) XFree(children);
}
}  // namespace

std::vector<::Window> find_windows(Display* d, const std::string& name) {
    XSync(d, False);
    std::vector<::Window> out;
    collect(d, DefaultRootWindow(d), name, 0, out);
    return out;
}

std::optional<::Window> wait_for_window(Display* d, const std::string& name, Clock::duration limit,
                                        const std::function<bool(::Window)>& accept) {
    const auto deadline = Clock::now() + limit;
    // Searches at least once, even with a zero limit.
    do {
        for (::Window w : find_windows(d, name))
            if (!accept || accept(w)) return w;
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return std::nullopt;
}

bool wait_for_no_window(Display* d, const std::string& name, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    do {
        // A window that has not been mapped yet counts as absent too, so a caller should have seen
        // it before waiting for it to go.
        if (find_windows(d, name).empty()) return true;
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return false;
}

bool destroy_next_created(const std::string& display, const std::function<void()>& trigger, Clock::duration limit) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    // The server must have the event selection before `trigger` runs, or a window created at once
    // could go unnoticed.
    XSync(d, False);
    trigger();
    bool destroyed = false;
    const auto deadline = Clock::now() + limit;
    while (!destroyed && Clock::now() < deadline) {
        // The socket is polled only when Xlib's queue is empty, as events Xlib has already read no
        // longer make the descriptor readable.
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 50);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == CreateNotify) {
            XDestroyWindow(d, e.xcreatewindow.window);
            XSync(d, False);
            destroyed = true;
        }
    }
    XCloseDisplay(d);
    return destroyed;
}

std::vector<unsigned long> property(Display* d, ::Window w, const char* name) {
    const Atom atom = XInternAtom(d, name, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    // Reads up to 1 << 20 units of 32 bits, 4 MiB. A property in 8-bit or 16-bit format gives an
    // empty result, like an unset one.
    if (XGetWindowProperty(d, w, atom, 0, 1 << 20, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        // Xlib hands 32-bit items back as longs, sign-extended.
        if (format == 32) {
            const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
            // With 64-bit longs, an item of 0xFFFFFFFF arrives as 0xFFFFFFFFFFFFFFFF; the mask
            // brings it back to 4294967295.
            for (unsigned long i = 0; i < count; ++i) out.push_back(items[i] & 0xFFFFFFFFul);
        }
        XFree(data);
    }
    return out;
}

std::vector<std::string> atom_property(Display* d, ::Window w, const char* name) {
    std::vector<std::string> out;
    for (unsigned long a : property(d, w, name)) {
        char* text = XGetAtomName(d, static_cast<Atom>(a));
        if (text) {
            out.emplace_back(text);
            XFree(text);
        }
    }
    return out;
}

void request_close(Display* d, ::Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever that client selected.
    XSendEvent(d, w, False, NoEventMask, &e);
    // Only sends the request; use wait_for_no_window to learn whether the window went.
    XFlush(d);
}

bool bind_characters(Display* d, const std::string& utf8) {
    int min_code = 0, max_code = 0;
    XDisplayKeycodes(d, &min_code, &max_code);
    int per = 0;
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(min_code), max_code - min_code + 1, &per);
    if (!map) return false;
    const auto mapped = [&](KeySym sym) {
        for (int i = 0; i < (max_code - min_code + 1) * per; ++i)
            if (map[i] == sym) return true;
        return false;
    };
    std::vector<int> spare;
    for (int code = min_code; code <= max_code; ++code) {
        bool empty = true;
        // The map holds `per` keysyms for each keycode in turn: with min_code 8 and per 7, code 10
        // has entries 14 to 20. A key is spare only if all of its entries are empty.
        for (int j = 0; j < per; ++j) empty = empty && map[(code - min_code) * per + j] == NoSymbol;
        if (empty) spare.push_back(code);
    }
    std::vector<KeySym> wanted;
    for (std::size_t pos = 0; pos < utf8.size();) {
        // Advances `pos` past the character. U+00E9 becomes keysym 0xE9, and U+3042 becomes
        // 0x01003042.
        const char32_t cp = toolkit::next_code_point(utf8, pos);
        // Keysyms for Unicode characters beyond Latin-1 are 0x01000000 + the code point.
        const KeySym sym = cp < 0x100 ? static_cast<KeySym>(cp) : 0x01000000ul + cp;
        // A character repeated in the text takes one spare key, and one found at any shift level
        // of the map takes none.
        if (!mapped(sym) && std::find(wanted.begin(), wanted.end(), sym) == wanted.end()) wanted.push_back(sym);
    }
    XFree(map);
    // Checked before the first change, so a text that does not fit leaves the keyboard as it was.
    if (wanted.size() > spare.size()) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        KeySym sym = wanted[i];
        XChangeKeyboardMapping(d, spare[i], 1, &sym, 1);
    }
    // Waits until the server has handled the changes, so that an xdotool started next finds the
    // new keys.
    XSync(d, False);
    return true;
}

::Window input_focus(Display* d) {
    ::Window focus = 0;
    int revert = 0;
    // The result can also be None or PointerRoot, which are not windows.
    XGetInputFocus(d, &focus, &revert);
    return focus;
}

toolkit::Image screenshot(Display* d, ::Window w) {
    XSync(d, False);
    const Geometry g = geometry(d, w);
    toolkit::Image out(g.width, g.height);
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(g.width), static_cast<unsigned>(g.height), AllPlanes,
                              ZPixmap);
    // XGetImage fails for a window that is not viewable or reaches beyond the screen. The caller
    // then gets an image of the window's size without its pixels.
    if (!image) return out;
    // Scales a colour channel of any width to 0..255: for mask 0xF800 the shift is 11 and the
    // maximum 31, so 16 becomes 16 * 255 / 31 = 131. A zero mask has to return early, as the shift
    // loop would find no set bit.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        if (!mask) return 0ul;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        return ((pixel & mask) >> shift) * 255 / (mask >> shift);
    };
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            out.set(x, y,
                    toolkit::rgb(static_cast<unsigned>(channel(p, image->red_mask)),
                                 static_cast<unsigned>(channel(p, image->green_mask)),
                                 static_cast<unsigned>(channel(p, image->blue_mask))));
        }
    }
    XDestroyImage(image);
    return out;
}

WindowWatch::WindowWatch(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_) throw std::runtime_error("cannot connect to " + display);
    // Reports direct children of the root only; a client inside a window manager's frame is mapped
    // there without an event here.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

WindowWatch::~WindowWatch() {
    if (display_) XCloseDisplay(display_);
}

void WindowWatch::read_pending() {
    while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        // The time at which the event is read here, not when the server made it, so it is only as
        // fine as the caller's polling.
        const auto now = Clock::now();
        const auto add = [&](What what, ::Window w) {
            // A window created before the watch began has no known size and is recorded as 0 x 0.
            const auto size = sizes_.count(w) ? sizes_[w] : std::pair<int, int>{0, 0};
            events_.push_back({what, w, size.first, size.second, now});
        };
        switch (e.type) {
            case CreateNotify:
                // Stored before add(), which looks the size up. Entries outlive the window, and a
                // reused id gets its new size here.
                sizes_[e.xcreatewindow.window] = {e.xcreatewindow.width, e.xcreatewindow.height};
                add(What::Create, e.xcreatewindow.window);
                break;
            case MapNotify: add(What::Map, e.xmap.window); break;
            case UnmapNotify: add(What::Unmap, e.xunmap.window); break;
            case DestroyNotify: add(What::Destroy, e.xdestroywindow.window); break;
            default: break;
        }
    }
}

bool WindowWatch::wait(Clock::duration limit, const std::function<bool(const std::vector<Event>&)>& until) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        read_pending();
        // `until` sees the events since construction, not just those since this call, so an
        // earlier event can satisfy it at once.
        if (until(events_)) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(display_), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
    }
}

std::optional<WindowWatch::Event> WindowWatch::first_map(int width, int height) const {
    for (const Event& e : events_)
        if (e.what == What::Map && e.width == width && e.height == height) return e;
    return std::nullopt;
}

std::vector<std::string> read_lines(const std::filesystem::path& file) {
    // A file that does not exist yet gives no lines, so wait_for_line may start before the file is
    // written.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool wait_for_line(const std::filesystem::path& file, const std::string& line, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    do {
        for (const std::string& l : read_lines(file))
            if (l == line) return true;
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return false;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sekuyado-window-XXXXXX").string();
    // mkdtemp creates the folder and writes the chosen name over the X's in place, so `pattern`
    // must be writable and is read back afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace xharness
