#pragma once
// Writing a file whole, so that a failure or a kill part of the way leaves the old file whole.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// Replaces the file at `path` with `bytes`. They go into a temporary file beside it, named
// ".<name>.<pid>.<n>.tmp" and created exclusively (whatever already has that name, a link
// included, is never opened: the next n is tried), which is synced and renamed over the file.
// A failed write removes the temporary file and leaves the old file as it was. The new file
// keeps the old one's permissions. Returns nothing on success, or a message that names the
// file: "<path>: cannot be written (<reason>)".
std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes);

// For start-up, before anything is written: removes from the folder of `path` what a killed
// run left of its writes of it, that is replace_file's temporary files of processes no longer
// running (or of this one), and the files named in `former_names`. Only plain files of exactly
// those names go; a link is removed never, and never followed.
void remove_stale_temporaries(const std::filesystem::path& path,
                              std::initializer_list<std::string_view> former_names = {});

}  // namespace files
