#include "pipe_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_support {

PipeInPlace::PipeInPlace(std::filesystem::path path, std::chrono::milliseconds patience) : path_(std::move(path)) {
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (made_) guard_ = std::thread([this, patience] { guard(patience); });
}

PipeInPlace::~PipeInPlace() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    if (guard_.joinable()) guard_.join();
    if (made_) ::unlink(path_.c_str());
}

void PipeInPlace::guard(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    if (stop_.wait_for(lock, patience, [this] { return stopping_; })) return;
    unblocked_ = true;
    while (!stopping_) {
        // Opened for reading and writing, which never waits: a reader waiting in open() finds
        // a writer and goes on; one waiting in read() gets the end of the file at the close.
        const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        stop_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping_; });
        if (fd >= 0) ::close(fd);
        stop_.wait_for(lock, std::chrono::milliseconds(5), [this] { return stopping_; });
    }
}

}  // namespace test_support
