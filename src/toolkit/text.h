#pragma once
// Printing text into images: glyphs only (no background), without antialiasing, so that
// printing the same text twice at one place changes nothing the second time.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "toolkit/image.h"

namespace toolkit {

// The game's two faces: the fixed-pitch Gothic and the proportional Gothic, served by the
// IPA fonts (IPAGothic and IPAPGothic).
enum class Face { Gothic, PGothic };

struct Font {
    Face face = Face::Gothic;
    double points = 9.0;  // at 96 dpi: 24 pt = 32 px
    bool bold = false;
};

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextRenderer {
public:
    // The one renderer of the process, loading both faces on first use.
    // Throws FontError (naming the missing package) when a face cannot be found.
    static TextRenderer& instance();

    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Draws `utf8` with the top of its character cell at y, starting at x; returns the x
    // after the last character. Only pixels inside `clip` (when given) are touched.
    int draw(Image& dst, int x, int y, std::string_view utf8, const Font& font, Color color,
             const Rect* clip = nullptr);
    int measure(std::string_view utf8, const Font& font);
    // Height of a printed line: the font's ascent plus descent.
    int line_height(const Font& font);

    static int pixel_size(double points);

private:
    TextRenderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The file of a font family, or "" when fontconfig does not know that very family (it would
// otherwise answer with any font it has).
std::string find_font_file(const char* family);

// Decodes one UTF-8 code point at `pos`, advancing it; malformed bytes give U+FFFD.
char32_t next_code_point(std::string_view utf8, std::size_t& pos);

}  // namespace toolkit
