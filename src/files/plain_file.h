#pragma once
// Opening a file the game reads: only a plain file is read, and looking never blocks.
//
// A named pipe at a file's place would hold open() until something writes to it, and a device
// could feed a reader without end; both are refused as a file that cannot be read. The path is
// looked at first, so that nothing but a plain file is ever opened, and then opened without
// waiting and looked at again through the descriptor, so that a swap between the look and the
// open is caught too. A plain file leased to another program (a file server's oplock) is waited
// for as any open waits, until the lease is let go.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace files {

struct OpenedFile {
    int fd = -1;      // the open file, reading as usual; the caller closes it
    int error = 0;    // errno when nothing could be opened
    mode_t type = 0;  // the file type (S_IFMT) when something other than a plain file is there

    bool ok() const { return fd >= 0; }
};

OpenedFile open_plain_file(const std::filesystem::path& path);

// Whether `path` is a plain file that opens for reading, for a library that opens files by
// name itself (a pipe would hold it waiting). A swap after the look is not caught.
bool can_read_plain_file(const std::filesystem::path& path);

// Why a file of `type` is refused, as a message puts it: "is a folder, not a file" or
// "is not a plain file".
const char* refusal(mode_t type);

// The whole of a plain file of at most `largest` bytes, or nothing (not there, not a plain
// file, larger, or a read error).
std::optional<std::vector<std::uint8_t>> read_plain_file(const std::filesystem::path& path, std::size_t largest);

// The folder a file name lies in: "." for a bare name.
std::filesystem::path folder_of(const std::filesystem::path& path);
// Whether the folder of `path` is not there (as a folder).
bool folder_missing(const std::filesystem::path& path);

}  // namespace files
