// Writes the game's three wave effects into the folder given on the command line.
#include <cstdio>
#include <string>

#include "file_output.h"
#include "effects.h"
#include "wave_writer.h"

// Pairs each file name with the function that synthesizes its samples, then encodes and saves them
// in turn, stopping with exit code 1 at the first file that cannot be written. Files saved before
// that stay. The folder must already exist, since nothing here creates it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_effects <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const struct {
        const char* name;
        std::vector<float> (*make)();
    } files[] = {{"ketei.wav", effects::wooden_click}, {"kesi.wav", effects::bright_chime}, {"can.wav", effects::soft_blip}};
    for (const auto& f : files) {
        const std::string path = dir + "/" + f.name;
        if (!assets::save_file(path, wave::encode(f.make(), effects::kSampleRate))) {
            std::fprintf(stderr, "make_effects: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
