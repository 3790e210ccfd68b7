#pragma once
// SDL's own message box runs in a child process that SDL waits on. Destroyed from outside,
// the box's window never sends that child another event, and it waits for ever, the game
// with it. While such a box is up, this watches, on an X connection of its own, for the
// window of a child of this process to be destroyed, and then ends the child if it does not
// end by itself.

#include <sys/types.h>

#include <atomic>
#include <thread>

struct _XDisplay;

namespace toolkit::x11 {

class ChildBoxWatch {
public:
    // Starts watching; every window created from now on is seen.
    ChildBoxWatch();
    ~ChildBoxWatch();
    ChildBoxWatch(const ChildBoxWatch&) = delete;
    ChildBoxWatch& operator=(const ChildBoxWatch&) = delete;

    // Whether a child was ended because its box had been destroyed.
    bool box_destroyed() const { return destroyed_; }

private:
    void watch();
    _XDisplay* display_ = nullptr;
    int stop_fd_ = -1;
    std::atomic<bool> destroyed_{false};
    std::thread thread_;
};

}  // namespace toolkit::x11
