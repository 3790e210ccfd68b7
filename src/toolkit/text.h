#pragma once
// Printing text into images: glyphs only (no background), without antialiasing, so that
// printing the same text twice at one place changes nothing the second time.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "toolkit/image.h"
#include "utf8/utf8.h"

namespace toolkit {

// The game's two faces: the fixed-pitch Gothic and the proportional Gothic, served by the
// IPA fonts (IPAGothic and IPAPGothic).
enum class Face { Gothic, PGothic };

struct Font {
    Face face = Face::Gothic;
    double points = 9.0;  // at 96 dpi: 24 pt = 32 px
    bool bold = false;
};

enum class Align { Left, Right, Center };

// How far the ink of a glyph can reach from its pen position, for every character of a font:
// from pen + left (zero or less) up to, not including, pen + right.
struct InkReach {
    int left = 0;
    int right = 0;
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
    // Draws one line aligned in `box` with the top of its character cell at the box's top,
    // touching only pixels inside the box and the image: the same pixels as drawing the whole
    // line at its aligned place. Left- and right-aligned lines look up only the characters
    // whose ink can reach what shows of the box, so a line of any length costs what fits;
    // a centred line is measured whole to be placed.
    void draw_in_box(Image& dst, const Rect& box, std::string_view utf8, const Font& font, Color color,
                     Align align);
    // How far the ink of any character of `font` can reach from its pen.
    InkReach ink_reach(const Font& font);
    // Glyph lookups made so far, one for each character measured or drawn: what drawing a
    // text cost, for tests.
    std::uint64_t glyph_lookups() const;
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

// The game's one UTF-8 decoder: malformed bytes are drawn and measured as U+FFFD.
using utf8::is_continuation;
using utf8::next_code_point;
using utf8::previous_code_point;

}  // namespace toolkit
