#include "toolkit/sdl/child_box_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>

namespace toolkit::x11 {

namespace {

// A box taken down by its own program ends with that program within moments; one destroyed
// from outside leaves it waiting. This long is left for the first.
constexpr int kGraceMs = 2000;

// The process that created `window`, as the server knows it; -1 when it does not.
pid_t client_pid(Display* display, ::Window window) {
    XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    pid_t pid = -1;
    if (XResQueryClientIds(display, 1, &spec, &count, &ids) == Success) {
        for (long i = 0; i < count && pid < 0; ++i) pid = XResGetClientPid(&ids[i]);
        XResClientIdsDestroy(count, ids);
    }
    return pid;
}

// Whether `pid` is a child of this process; asked without reaping it.
bool is_our_child(pid_t pid) {
    siginfo_t info{};
    return pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// poll() that carries on through signals.
int poll_on(pollfd* fds, nfds_t count, int timeout_ms) {
    int r = 0;
    do r = poll(fds, count, timeout_ms);
    while (r < 0 && errno == EINTR);
    return r;
}

}  // namespace

ChildBoxWatch::ChildBoxWatch() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    int event_base = 0, error_base = 0;
    stop_fd_ = eventfd(0, EFD_CLOEXEC);
    // Without the server telling which process owns a window there is nothing to go by.
    if (stop_fd_ < 0 || !XResQueryExtension(display_, &event_base, &error_base)) return;
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
    thread_ = std::thread([this] { watch(); });
}

ChildBoxWatch::~ChildBoxWatch() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        if (write(stop_fd_, &one, sizeof one) < 0) std::perror("message box watch");
        thread_.join();
    }
    if (stop_fd_ >= 0) close(stop_fd_);
    if (display_) XCloseDisplay(display_);
}

void ChildBoxWatch::watch() {
    const ::Window root = DefaultRootWindow(display_);
    ::Window box = 0;
    int child = -1;  // a pidfd of the box's process
    for (;;) {
        bool gone = false;
        pollfd fds[2] = {{stop_fd_, POLLIN, 0}, {ConnectionNumber(display_), POLLIN, 0}};
        if (poll_on(fds, 2, -1) < 0 || fds[0].revents != 0) break;
        if (fds[1].revents & (POLLERR | POLLHUP)) break;  // the server went away
        while (!gone && XPending(display_) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == CreateNotify && box == 0 && e.xcreatewindow.parent == root) {
                const pid_t pid = client_pid(display_, e.xcreatewindow.window);
                if (!is_our_child(pid)) continue;
                child = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
                if (child < 0) continue;  // no safe way to end it
                // Once a box was destroyed, SDL tries the next kind of box it knows (zenity,
                // say): the player has closed the box already.
                if (destroyed_) {
                    syscall(SYS_pidfd_send_signal, child, SIGKILL, nullptr, 0);
                    close(child);
                    child = -1;
                    continue;
                }
                box = e.xcreatewindow.window;
                // Followed on the window itself too, as a window manager takes it off the root.
                // Already destroyed, it answers with an error and no attributes.
                XSelectInput(display_, box, StructureNotifyMask);
                XWindowAttributes attributes;
                gone = XGetWindowAttributes(display_, box, &attributes) == 0;
            } else if (e.type == DestroyNotify && box != 0 && e.xdestroywindow.window == box) {
                gone = true;
            }
        }
        if (!gone) continue;
        // Ended by itself, or SDL has returned: nothing to do.
        pollfd ends[2] = {{stop_fd_, POLLIN, 0}, {child, POLLIN, 0}};
        const int r = poll_on(ends, 2, kGraceMs);
        if (r == 0 && syscall(SYS_pidfd_send_signal, child, SIGKILL, nullptr, 0) == 0) destroyed_ = true;
        close(child);
        child = -1;
        box = 0;
        if (r != 0 && ends[0].revents != 0) break;
    }
    if (child >= 0) close(child);
}

}  // namespace toolkit::x11
