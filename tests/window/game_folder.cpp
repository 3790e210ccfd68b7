/*
 * Builds a game folder from another's top-level files plus a newly written score table.
 */
#include "game_folder.h"

#include <stdexcept>

#include "default_table.h"

namespace test_support {

void copy_game_folder(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    // Makes `to` as well, which the copies below need.
    fs::create_directories(to / "date");
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        // Subfolders are skipped; copy_file throws if the target already exists.
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
    }
    if (const auto error = scores::write_table(to / "date" / "high.jan", scores::default_table())) {
        throw std::runtime_error(*error);
    }
}

}  // namespace test_support
