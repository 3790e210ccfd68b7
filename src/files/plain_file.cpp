#include "files/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace files {
namespace {

// The file is leased to another program (a file server's oplock or delegation, a local lease)
// and O_NONBLOCK refused to wait while it lets go. A plain open would wait, and so does this,
// but only for a plain file: the file is pinned first (an O_PATH open neither waits nor breaks
// a lease) and, once seen to be plain, that very file is opened again through /proc, where no
// pipe can be swapped in. Without /proc the open fails as before, rather than risk a wait.
int open_leased(const std::filesystem::path& path, OpenedFile& result) {
    const int pinned = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (pinned < 0) return -1;
    struct stat st {};
    int fd = -1;
    int error = EWOULDBLOCK;
    if (::fstat(pinned, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        result.type = st.st_mode & S_IFMT;
    } else {
        fd = ::open(("/proc/self/fd/" + std::to_string(pinned)).c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT) error = errno;
    }
    ::close(pinned);
    if (fd < 0) errno = error;
    return fd;
}

}  // namespace

OpenedFile open_plain_file(const std::filesystem::path& path) {
    OpenedFile result;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.type = st.st_mode & S_IFMT;
        return result;
    }
    // O_NONBLOCK: should a pipe have taken the file's place since the look, open() returns at
    // once instead of waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EWOULDBLOCK) fd = open_leased(path, result);
    if (result.type != 0) return result;
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    if (::fstat(fd, &st) != 0) {
        result.error = errno;
        ::close(fd);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.type = st.st_mode & S_IFMT;
        ::close(fd);
        return result;
    }
    // Reads of a plain file never wait anyway; the flag goes so that nothing sees it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    result.fd = fd;
    return result;
}

bool can_read_plain_file(const std::filesystem::path& path) {
    const OpenedFile opened = open_plain_file(path);
    if (!opened.ok()) return false;
    ::close(opened.fd);
    return true;
}

const char* refusal(mode_t type) { return type == S_IFDIR ? "is a folder, not a file" : "is not a plain file"; }

std::optional<std::vector<std::uint8_t>> read_plain_file(const std::filesystem::path& path, std::size_t largest) {
    const OpenedFile file = open_plain_file(path);
    if (!file.ok()) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    struct stat st {};
    if (::fstat(file.fd, &st) == 0 && st.st_size > 0) {
        // Already too large: refused without reading it. A file that grows meanwhile is still
        // stopped by the bound below.
        if (static_cast<std::uintmax_t>(st.st_size) > largest) {
            ::close(file.fd);
            return std::nullopt;
        }
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    std::uint8_t buffer[65536];
    bool failed = false;
    while (true) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > largest) {
            failed = true;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(file.fd);
    if (failed) return std::nullopt;
    return bytes;
}

}  // namespace files

namespace files {

std::filesystem::path folder_of(const std::filesystem::path& path) {
    // "date/kari.jan" gives "date", "kari.jan" gives ".".
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

bool folder_missing(const std::filesystem::path& path) {
    std::error_code ec;
    // With ec passed, a failed look does not throw but counts as missing.
    return !std::filesystem::is_directory(folder_of(path), ec);
}

}  // namespace files
