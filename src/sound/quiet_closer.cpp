/*
 * Keeps an audio output open only around its sounds, with one mutex guarding the flags and the
 * start of the silence. start_sound() opens the output and wakes the watcher thread, which then
 * calls look() at intervals until the output is closed again.
 */
#include "sound/quiet_closer.h"

namespace sound {

QuietCloser::QuietCloser(AudioOutput& output, Clock::duration quiet) : output_(output), quiet_(quiet) {}

QuietCloser::~QuietCloser() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void QuietCloser::start_sound(const std::function<void()>& begin) {
    bool opened = false;
    {
        std::lock_guard lock(mutex_);
        if (!open_) opened = open_ = output_.open();
        silent_since_.reset();
        // Runs under the mutex, so look() cannot close the output first; `begin` must not call
        // back into this object, which would deadlock.
        begin();
    }
    if (opened) changed_.notify_all();
}

void QuietCloser::close_now() {
    std::lock_guard lock(mutex_);
    if (open_) output_.close();
    open_ = false;
    silent_since_.reset();
}

bool QuietCloser::is_open() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void QuietCloser::look(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    if (output_.sounding()) {
        silent_since_.reset();
        return;
    }
    if (!silent_since_) {
        silent_since_ = now;
        return;
    }
    // With a quiet time of 2000 ms and looks at 0, 500, 1000, 1500 and 2000 ms, the last one
    // closes.
    if (now - *silent_since_ >= quiet_) {
        output_.close();
        open_ = false;
        silent_since_.reset();
    }
}

void QuietCloser::watch() {
    if (!thread_.joinable()) thread_ = std::thread([this] { watcher(); });
}

void QuietCloser::watcher() {
    const auto period = quiet_ / 4;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!open_) {
            changed_.wait(lock, [this] { return open_ || stopping_; });
            continue;
        }
        if (changed_.wait_for(lock, period, [this] { return stopping_; })) break;
        // look() takes the same non-recursive mutex itself.
        lock.unlock();
        look(Clock::now());
        lock.lock();
    }
}

}  // namespace sound
