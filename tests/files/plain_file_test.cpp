#include "files/plain_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "small_child.h"

namespace {

namespace fs = std::filesystem;

// Another program holds a write lease on the file, as a file server does for a client's oplock,
// and lets it go when asked: the reader waits for that, as a plain open does, then reads.
TEST(OpenPlainFile, WaitsForALeaseToBeLetGo) {
    const fs::path file = fs::temp_directory_path() / ("files_lease_" + std::to_string(::getpid()));
    std::ofstream(file) << "leased";

    int ready[2];
    int released[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe2(released, O_NONBLOCK), 0);
    // The holder takes the lease break's SIGIO with sigtimedwait, so it is blocked from the fork on.
    sigset_t sigio;
    sigemptyset(&sigio);
    sigaddset(&sigio, SIGIO);
    sigset_t saved;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &sigio, &saved), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        int error = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 0 : errno;
        if (::write(ready[1], &error, sizeof error) != sizeof error || error != 0) ::_exit(1);
        const timespec patience{30, 0};
        const bool asked = ::sigtimedwait(&sigio, nullptr, &patience) == SIGIO;
        const char let_go = asked ? 'r' : 't';
        if (::write(released[1], &let_go, 1) != 1) ::_exit(1);
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        ::_exit(0);
    }
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    ASSERT_GT(holder, 0);
    int error = -1;
    const bool told = ::read(ready[0], &error, sizeof error) == sizeof error;

    files::OpenedFile opened;
    char let_go = 0;
    if (told && error == 0) {
        opened = files::open_plain_file(file);
        if (::read(released[0], &let_go, 1) != 1) let_go = 0;
    }
    ::waitpid(holder, nullptr, 0);
    for (const int fd : {ready[0], ready[1], released[0], released[1]}) ::close(fd);
    const std::string bytes = opened.ok() ? [&] {
        char buffer[16];
        const ssize_t got = ::read(opened.fd, buffer, sizeof buffer);
        ::close(opened.fd);
        return std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    }() : std::string();
    fs::remove(file);

    ASSERT_TRUE(told);
    if (error != 0) GTEST_SKIP() << "this machine refuses a lease on a file (" << std::strerror(error) << ")";
    ASSERT_TRUE(opened.ok()) << std::strerror(opened.error);
    // The lease was asked back and let go before the open returned.
    EXPECT_EQ(let_go, 'r');
    EXPECT_EQ(opened.type, 0u);
    EXPECT_EQ(bytes, "leased");
}

// A file past the bound is refused from its size alone, before a byte of it is read; one at
// the bound is read whole.
TEST(ReadPlainFile, ReadsUpToTheBoundAndRefusesALargerFileUnread) {
    const fs::path file = fs::temp_directory_path() / ("files_bound_" + std::to_string(::getpid()));
    constexpr std::size_t kBound = 1 << 20;
    for (const std::uintmax_t size : {std::uintmax_t{kBound}, std::uintmax_t{kBound} + 1, std::uintmax_t{6} << 30}) {
        SCOPED_TRACE(size);
        test_support::make_sparse_file(file, "RIFF", size);
        const bool fits = size <= kBound;
        EXPECT_EXIT(test_support::read_in_small_child(256 << 20, fits ? kBound : 0, fits ? "whole" : "refused",
                                                      [&] {
                                                          const auto bytes = files::read_plain_file(file, kBound);
                                                          if (!bytes) return std::string("refused");
                                                          return bytes->size() == size ? std::string("whole")
                                                                                       : std::string("cut");
                                                      }),
                    ::testing::ExitedWithCode(0), "");
    }
    fs::remove(file);
}

}  // namespace
