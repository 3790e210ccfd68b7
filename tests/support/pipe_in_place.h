#pragma once
// A named pipe put where the game reads a file, for tests that the game refuses it at once.
//
// A reader that waits on the pipe instead would hang the test for ever. So, after `patience`,
// the pipe is opened and closed from here again and again until the end: a reader waiting in
// open() or read() then sees an empty file and goes on, and the test fails on
// had_to_unblock() rather than hanging.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace test_support {

class PipeInPlace {
public:
    explicit PipeInPlace(std::filesystem::path path,
                         std::chrono::milliseconds patience = std::chrono::milliseconds(5000));
    ~PipeInPlace();
    PipeInPlace(const PipeInPlace&) = delete;
    PipeInPlace& operator=(const PipeInPlace&) = delete;

    bool made() const { return made_; }  // the pipe is there
    bool had_to_unblock() const { return unblocked_; }

private:
    void guard(std::chrono::milliseconds patience);

    std::filesystem::path path_;
    bool made_ = false;
    std::atomic<bool> unblocked_{false};
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread guard_;
};

}  // namespace test_support
