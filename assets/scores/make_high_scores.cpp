// Writes the default score table to the file named on the command line, unless
// that file already holds a readable table: a rebuild must not wipe the scores
// of someone who plays from the build folder.
#include <cstdio>
#include <filesystem>

#include "default_table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <path of high.jan>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path path = argv[1];
    const scores::Table table = scores::default_table();

    // The shipped table has to obey the game's own rules: best first, and every
    // name stored exactly as written here.
    for (int level = 0; level < 3; ++level) {
        for (int place = 1; place < scores::kEntriesPerLevel; ++place) {
            const auto& better = table[static_cast<std::size_t>(level * 5 + place - 1)];
            const auto& worse = table[static_cast<std::size_t>(level * 5 + place)];
            if (scores::beats(level, worse.value, better.value)) {
                std::fprintf(stderr, "default table: level %d is not ordered best first\n", level);
                return 1;
            }
        }
    }
    for (const auto& entry : table) {
        if (scores::storable_name(entry.name) != entry.name) {
            std::fprintf(stderr, "default table: the name \"%s\" cannot be stored as it is\n", entry.name.c_str());
            return 1;
        }
    }

    std::error_code ec;
    if (std::filesystem::exists(path, ec) && scores::read_table(path).ok()) {
        // Mark it up to date for the build without touching its content.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);
        return 0;
    }
    if (const auto error = scores::write_table(path, table)) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 1;
    }
    return 0;
}
