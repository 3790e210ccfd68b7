#pragma once
// Writing a file whole, so that a failure or a kill part of the way leaves the old file whole.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// Replaces the file at `path` with `bytes`. They go into a temporary file beside it, named
// ".<name>.<16 random hex digits>.tmp" and created exclusively (whatever already has that name,
// a link included, is never opened: a fresh name is drawn), which is locked while it is written,
// synced and renamed over the file; then the folder is synced, so that the rename outlasts a
// power loss. A failed write removes the temporary file and leaves the old file as it was. The
// new file keeps the old one's permissions. Returns nothing on success, or a message that names
// the file: "<path>: cannot be written (<reason>)".
std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes);

// For start-up: removes from the folder of `path` what killed writes of it left, that is
// replace_file's temporary files (and those of earlier versions, ".<name>.<pid>.<n>.tmp") that
// no writer holds locked, and the files named in `former_names`. A write under way in another
// game, in any PID namespace or on another machine sharing the folder, holds its lock and
// keeps its file. Only plain files of exactly those names go; a link is removed never, and
// never followed; nothing is waited for.
void remove_stale_temporaries(const std::filesystem::path& path,
                              std::initializer_list<std::string_view> former_names = {});

}  // namespace files
