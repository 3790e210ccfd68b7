// Draws every picture of the game and writes them into one blob for embedding.
//   make_pictures --out FILE       the blob (written to FILE.tmp, then renamed)
//   make_pictures --png-dir DIR    also each picture as DIR/<name>.png, for looking at

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "blob_format.h"
#include "drawings.h"
#include "pictures/pictures.h"

namespace {

struct Drawn {
    const char* name;
    toolkit::Image image;
};

// Writing beside the target and renaming at the end keeps a half-written blob from ever standing
// under path; on failure the temporary file is removed.
bool write_blob(const std::string& path, const std::vector<Drawn>& drawn) {
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(pictures::blob::kTag, 1, sizeof pictures::blob::kTag, f) == sizeof pictures::blob::kTag;
    // After the first failed write ok stays false and later writes are skipped, so one test at the
    // end is enough.
    const auto word = [&](std::uint32_t v) { ok = ok && std::fwrite(&v, sizeof v, 1, f) == 1; };
    word(static_cast<std::uint32_t>(drawn.size()));
    for (const Drawn& d : drawn) {
        word(static_cast<std::uint32_t>(d.image.width()));
        word(static_cast<std::uint32_t>(d.image.height()));
        // The format counts in 32-bit words, so the pixel element has to stay four bytes wide.
        const auto& px = d.image.pixels();
        ok = ok && std::fwrite(px.data(), sizeof px[0], px.size(), f) == px.size();
    }
    // fclose stands first so that the file is closed even when ok is already false; its result
    // matters because buffered data may fail to reach the disk only here.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Returns 2 for bad arguments and 1 for a failure in drawing or writing. Without options the
// pictures are still drawn, but nothing is written.
int main(int argc, char** argv) {
    std::string out, png_dir;
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value fails the i + 1 test and ends in the usage
        // message.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
        else if (std::strcmp(argv[i], "--png-dir") == 0 && i + 1 < argc) png_dir = argv[++i];
        else {
            std::fprintf(stderr, "usage: make_pictures [--out FILE] [--png-dir DIR]\n");
            return 2;
        }
    }
    std::vector<Drawn> drawn;
    try {
        // In the order of pictures::Picture.
        drawn.push_back({"splash", art::draw_splash()});
        drawn.push_back({"background", art::draw_background()});
        drawn.push_back({"tiles_normal", art::draw_tiles()});
        // Needs the normal sheet as the last element, so it must directly follow the tiles_normal
        // line.
        drawn.push_back({"tiles_highlight", art::highlight_tiles(drawn.back().image)});
        drawn.push_back({"pressed_buttons", art::draw_pressed_buttons()});
        drawn.push_back({"level_panel", art::draw_level_panel()});
        drawn.push_back({"game_over", art::draw_game_over()});
        drawn.push_back({"score_table", art::draw_score_table()});
        drawn.push_back({"congratulations", art::draw_congratulations()});
        drawn.push_back({"icon", art::draw_icon()});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_pictures: %s\n", e.what());
        return 1;
    }
    // Stops the build when the number of pictures changes, as a reminder to extend the list above;
    // the order is not checked.
    static_assert(pictures::kPictureCount == 10);
    if (!out.empty() && !write_blob(out, drawn)) {
        std::fprintf(stderr, "make_pictures: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }
    for (const Drawn& d : drawn) {
        if (png_dir.empty()) break;
        const std::string path = png_dir + "/" + d.name + ".png";
        // The name "icon" also decides that alpha is kept, so renaming that entry changes its PNG.
        if (!art::write_png(path.c_str(), d.image, std::strcmp(d.name, "icon") == 0)) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
