#pragma once
// Lettering for the pictures, straight from the IPA outline fonts through FreeType:
// antialiased text for titles and tile faces, crisp (two-level) text for captions, and
// fitting of a text's ink into an exact box.

#include <memory>
#include <stdexcept>
#include <string_view>

#include "paint.h"

namespace art {

enum class Family { Gothic, PGothic, Mincho };

class LetteringError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Style {
    Family family = Family::Gothic;
    double bold = 0.0;     // extra stroke width in pixels at the rendered size
    int spacing = 0;       // extra pixels between characters
    double slant = 0.0;    // horizontal shear (x += slant * height above the baseline)
};

class Lettering {
public:
    // Loads the fonts once; throws LetteringError naming the missing package.
    static Lettering& get();
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    // The text's coverage at `px` pixels per em, antialiased, on a canvas holding the
    // whole line (origin at the top of the line box).
    Mask render(std::string_view utf8, const Style& style, int px);
    // The same with FreeType's hinted two-level rasteriser: crisp glyphs for small captions.
    Mask render_crisp(std::string_view utf8, const Style& style, int px);

private:
    Lettering();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The text's ink fitted exactly into a w x h box (every edge of the box touches ink):
// antialiased, from a large rendering scaled down by area.
Mask fit_text(std::string_view utf8, const Style& style, int w, int h);
// Fits an existing ink mask into a w x h box, antialiased.
Mask fit_mask(const Mask& ink, int w, int h);
// As fit_mask, but two-level: full ink or none, still touching every edge of the box.
Mask fit_mask_crisp(const Mask& ink, int w, int h);
Mask fit_text_crisp(std::string_view utf8, const Style& style, int w, int h);

// A crisp copy of `m` with every ink pixel also drawn one pixel to its right (the
// classic double-struck bold of small screen type).
Mask double_strike(const Mask& m);

}  // namespace art
