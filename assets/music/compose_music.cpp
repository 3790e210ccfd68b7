// Writes the game's four pieces into the folder given on the command line.
#include <cstdio>
#include <exception>
#include <string>

#include "file_output.h"
#include "pieces.h"
#include "smf_writer.h"

// Composes each piece in memory with the function paired with its file name and saves it, stopping
// at the first failure. A notation mistake, such as a miscounted bar or a bad pitch, throws while
// the piece is being built, so it ends as a message and exit code 1 before that piece's file is
// touched.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: compose_music <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        const struct {
            const char* name;
            std::vector<std::uint8_t> (*make)();
        } files[] = {{"sekuyado.mid", pieces::game_music},
                     {"unhappy.mid", pieces::game_over_music},
                     {"clear.mid", pieces::clear_music},
                     {"help.mid", pieces::help_music}};
        for (const auto& f : files) {
            const std::string path = dir + "/" + f.name;
            if (!assets::save_file(path, f.make())) {
                std::fprintf(stderr, "compose_music: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "compose_music: %s\n", e.what());
        return 1;
    }
    return 0;
}
