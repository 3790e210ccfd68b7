#include "files/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "files/plain_file.h"

namespace files {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kNameAttempts = 100;

std::string temporary_name(const std::string& target, long pid, unsigned n) {
    return "." + target + "." + std::to_string(pid) + "." + std::to_string(n) + ".tmp";
}

// Closes a descriptor and removes the temporary file unless released.
class TempFile {
public:
    TempFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const fs::path& path() const { return path_; }
    bool close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }
    void release() { path_.clear(); }

private:
    int fd_;
    fs::path path_;
};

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
std::optional<long> plain_number(std::string_view digits) {
    if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > INT_MAX) return std::nullopt;
    return value;
}

// The process that made `name`, if it is one of replace_file's temporary names for `target`.
std::optional<long> temporary_owner(std::string_view name, const std::string& target) {
    const std::string prefix = "." + target + ".";
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
        return std::nullopt;
    }
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::optional<long> pid = plain_number(middle.substr(0, dot));
    if (!pid || *pid == 0 || !plain_number(middle.substr(dot + 1))) return std::nullopt;
    return pid;
}

// A write of another running game may be under way: its files stay. Our own are stale, since
// this runs before the game writes anything.
bool gone(long pid) {
    if (pid == ::getpid()) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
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

    // Beside the real file, so that the rename never crosses file systems. A name already
    // taken, by anything, is passed over: O_EXCL opens nothing that is there, links included.
    int fd = -1;
    fs::path temp;
    for (unsigned n = 0; n < kNameAttempts && fd < 0; ++n) {
        temp = folder_of(path) / temporary_name(path.filename().string(), ::getpid(), n);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return failure(errno);
    }
    if (fd < 0) return failure(EEXIST);
    TempFile out(fd, temp);

    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(out.fd(), old.st_mode & 07777);

    if (!write_all(out.fd(), bytes) || ::fsync(out.fd()) != 0) return failure(errno);
    if (!out.close()) return failure(errno);
    if (::rename(out.path().c_str(), path.c_str()) != 0) return failure(errno);
    out.release();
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
        bool stale = false;
        for (const std::string_view former : former_names) stale = stale || name == former;
        if (!stale) {
            const std::optional<long> owner = temporary_owner(name, target);
            stale = owner && gone(*owner);
        }
        if (!stale) continue;
        // Looked at without following a link; unlinkat never follows one either, so a link
        // put here in the meantime is at worst removed itself, its target never.
        struct stat st {};
        if (::fstatat(folder_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
            ::unlinkat(folder_fd, entry->d_name, 0);
        }
    }
    ::closedir(folder);
}

}  // namespace files
