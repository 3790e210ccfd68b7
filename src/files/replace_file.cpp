#include "files/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/plain_file.h"

namespace files {
namespace {

namespace fs = std::filesystem;

// Fresh names tried when one is taken or contested. With 64 random bits a clash means someone
// is in the way on purpose.
constexpr unsigned kNameAttempts = 8;
constexpr std::size_t kRandomDigits = 16;

// ".<name>.<16 random hex digits>.tmp", or nothing (errno set) when no randomness is to be had.
std::optional<std::string> random_temporary_name(const std::string& target) {
    std::uint64_t random = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&random);
    std::size_t got = 0;
    while (got < sizeof random) {
        const ssize_t n = ::getrandom(bytes + got, sizeof random - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    char digits[kRandomDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random));
    return "." + target + "." + digits + ".tmp";
}

// A lock on the whole file that belongs to the open file, not to a process id (an OFD lock):
// it holds against processes in other PID namespaces, and an NFS client passes it on to the
// server, which holds it against other machines.
int lock_whole_file(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

bool is_contested(int error) { return error == EAGAIN || error == EACCES; }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` in the folder is still the file open as `fd`, and a plain file.
bool still_named(int folder_fd, const char* name, int fd) {
    struct stat by_name {};
    struct stat opened {};
    return ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
           ::fstatat(folder_fd, name, &by_name, AT_SYMLINK_NOFOLLOW) == 0 && same_file(by_name, opened);
}

// The folder a file is replaced in, open for the *at calls and for syncing it. A folder that
// may be written but not listed is still used, unsynced.
struct Folder {
    int fd = -1;
    bool syncable = true;

    explicit Folder(const fs::path& folder) {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) {
            fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            syncable = false;
        }
    }
    ~Folder() {
        if (fd >= 0) ::close(fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

// The temporary file being written, locked from its creation until it is closed. Unless
// released, it is removed (before the close, so that no clean-up can take the name meanwhile).
class TempFile {
public:
    TempFile(int folder_fd, int fd, std::string name) : folder_fd_(folder_fd), fd_(fd), name_(std::move(name)) {}
    ~TempFile() {
        if (!name_.empty()) ::unlinkat(folder_fd_, name_.c_str(), 0);
        if (fd_ >= 0) ::close(fd_);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const char* name() const { return name_.c_str(); }
    void release() { name_.clear(); }

private:
    int folder_fd_;
    int fd_;
    std::string name_;
};

// Creates and locks a temporary file for `target` in the folder. Returns the open file, or -1
// with errno set.
int create_locked_temporary(int folder_fd, const std::string& target, std::string& name) {
    int error = EEXIST;
    for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::optional<std::string> fresh = random_temporary_name(target);
        if (!fresh) return -1;
        // O_EXCL opens nothing that is already there, links included.
        const int fd = ::openat(folder_fd, fresh->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST) return -1;
            continue;
        }
        // A clean-up of another game removes only a file it can lock. One that came between the
        // creation and the lock holds it now, or has removed the name: try another.
        if (lock_whole_file(fd, F_WRLCK) != 0) {
            error = errno;
            if (is_contested(error)) {
                ::unlinkat(folder_fd, fresh->c_str(), 0);
                ::close(fd);
                continue;
            }
            // A file system without locks: written unguarded, as nothing better can be done.
        }
        if (!still_named(folder_fd, fresh->c_str(), fd)) {
            ::close(fd);
            error = EAGAIN;
            continue;
        }
        name = *fresh;
        return fd;
    }
    errno = error;
    return -1;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A decimal number as std::to_string writes it (no sign, no leading zero), up to INT_MAX.
bool plain_number(std::string_view digits, bool zero_allowed) {
    if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return false;
    long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= INT_MAX && (zero_allowed || value != 0);
}

// Whether `name` is a temporary name of replace_file for `target`: ".<target>.<16 random hex
// digits>.tmp", or ".<target>.<pid>.<n>.tmp" as earlier versions named them.
bool is_temporary_name(std::string_view name, const std::string& target) {
    const std::string prefix = "." + target + ".";
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
        return false;
    }
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (middle.size() == kRandomDigits &&
        middle.find_first_not_of("0123456789abcdef") == std::string_view::npos) {
        return true;
    }
    const std::size_t dot = middle.find('.');
    return dot != std::string_view::npos && plain_number(middle.substr(0, dot), false) &&
           plain_number(middle.substr(dot + 1), true);
}

// Removes the plain file `name` unless a writer holds it. Nothing but a plain file is opened
// (a pipe or a device never), without waiting: a file leased to another program stays.
void remove_unless_held(int folder_fd, const char* name) {
    struct stat st {};
    if (::fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
    const int fd = ::openat(folder_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    // The name must still be the file locked here, or a file created meanwhile would go.
    // unlinkat never follows a link.
    if (lock_whole_file(fd, F_RDLCK) == 0 && still_named(folder_fd, name, fd)) ::unlinkat(folder_fd, name, 0);
    ::close(fd);
}

}  // namespace

std::optional<std::string> replace_file(const fs::path& path, std::string_view bytes) {
    const std::string name = path.string();
    const auto failure = [&](int error) -> std::string {
        if (error == ENOENT && folder_missing(path))
            return name + ": cannot be written, the folder " + folder_of(path).string() + " is missing";
        return name + ": cannot be written (" + std::strerror(error) + ")";
    };
    if (!path.has_filename()) return name + ": cannot be written (no file name)";
    const std::string target = path.filename().string();

    // Beside the real file, so that the rename never crosses file systems.
    const Folder folder(folder_of(path));
    if (folder.fd < 0) return failure(errno);
    std::string temp_name;
    const int fd = create_locked_temporary(folder.fd, target, temp_name);
    if (fd < 0) return failure(errno);
    TempFile out(folder.fd, fd, temp_name);

    struct stat old {};
    if (::fstatat(folder.fd, target.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(out.fd(), old.st_mode & 07777);
    }

    if (!write_all(out.fd(), bytes) || ::fsync(out.fd()) != 0) return failure(errno);
    // Still locked: the file is renamed while no clean-up can remove it.
    if (::renameat(folder.fd, out.name(), folder.fd, target.c_str()) != 0) return failure(errno);
    out.release();
    // The rename is kept only once the folder is on the disk: else a power loss can bring the
    // old file back. Should that sync fail, the new file is in place but may not last.
    if (folder.syncable && ::fsync(folder.fd) != 0 && errno != EINVAL) return failure(errno);
    return std::nullopt;
}

void remove_stale_temporaries(const fs::path& path, std::initializer_list<std::string_view> former_names) {
    if (!path.has_filename()) return;
    const std::string target = path.filename().string();
    DIR* folder = ::opendir(folder_of(path).c_str());
    if (folder == nullptr) return;
    const int folder_fd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        bool ours = is_temporary_name(name, target);
        for (const std::string_view former : former_names) ours = ours || name == former;
        if (ours) remove_unless_held(folder_fd, entry->d_name);
    }
    ::closedir(folder);
}

}  // namespace files
