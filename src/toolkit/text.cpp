#include "toolkit/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "files/plain_file.h"

namespace toolkit {

namespace {

// A rendered glyph: a 1-bit mask with its placement relative to the pen on the baseline.
struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<std::uint8_t> mask;  // one byte per pixel, 1 where ink
};

// Sets the ink pixels of `g`, with its pen at `pen` on `baseline`, that lie inside `bounds`.
void put_glyph(Image& dst, const Glyph& g, int pen, int baseline, const Rect& bounds, Color color) {
    for (int r = 0; r < g.rows; ++r) {
        const int py = baseline - g.top + r;
        for (int c = 0; c < g.width; ++c) {
            const int pxl = pen + g.left + c;
            if (g.mask[static_cast<std::size_t>(r * g.width + c)] && bounds.contains(pxl, py)) dst.set(pxl, py, color);
        }
    }
}

// The part of `clip` that lies on the image.
Rect on_image(const Image& dst, const Rect& clip) {
    const int x1 = std::max(0, clip.x), y1 = std::max(0, clip.y);
    const int x2 = std::min(dst.width(), clip.x + clip.w), y2 = std::min(dst.height(), clip.y + clip.h);
    return {x1, y1, x2 - x1, y2 - y1};
}

}  // namespace

std::string find_font_file(const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    if (match) {
        // fontconfig always answers with something; accept only the family asked for. A font
        // has a name in each language it serves, and the locale decides which comes first
        // (IPAゴシック before IPAGothic under a Japanese one), so any of them may be it.
        bool named = false;
        FcChar8* found_family = nullptr;
        for (int i = 0; !named && FcPatternGetString(match, FC_FAMILY, i, &found_family) == FcResultMatch; ++i)
            named = FcStrCmpIgnoreCase(found_family, reinterpret_cast<const FcChar8*>(family)) == 0;
        FcChar8* file = nullptr;
        if (named && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

struct TextRenderer::Impl {
    FT_Library library = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};
    std::map<std::tuple<int, int, bool, char32_t>, Glyph> cache;
    std::uint64_t lookups = 0;

    FT_Face face_for(const Font& font, int px) {
        FT_Face f = faces[font.face == Face::Gothic ? 0 : 1];
        FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
        return f;
    }

    // Ascent and descent of the character cell, from the font's Windows metrics.
    std::pair<int, int> cell(const Font& font, int px) {
        FT_Face f = faces[font.face == Face::Gothic ? 0 : 1];
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        const double units = f->units_per_EM;
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            return {static_cast<int>(std::lround(os2->usWinAscent * px / units)),
                    static_cast<int>(std::lround(os2->usWinDescent * px / units))};
        }
        return {static_cast<int>(std::lround(f->ascender * px / units)),
                static_cast<int>(std::lround(-f->descender * px / units))};
    }

    const Glyph& glyph(const Font& font, int px, char32_t cp) {
        ++lookups;
        const auto key = std::make_tuple(font.face == Face::Gothic ? 0 : 1, px, font.bold, cp);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
        Glyph g;
        FT_Face f = face_for(font, px);
        FT_UInt index = FT_Get_Char_Index(f, cp);
        if (FT_Load_Glyph(f, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) == 0) {
            if (font.bold && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Outline_Embolden(&f->glyph->outline, std::max(64, px * 4));
            }
            if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_MONO) == 0) {
                const FT_Bitmap& bm = f->glyph->bitmap;
                g.left = f->glyph->bitmap_left;
                g.top = f->glyph->bitmap_top;
                g.width = static_cast<int>(bm.width);
                g.rows = static_cast<int>(bm.rows);
                g.mask.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
                for (int r = 0; r < g.rows; ++r) {
                    const unsigned char* src = bm.buffer + r * bm.pitch;
                    for (int c = 0; c < g.width; ++c) {
                        g.mask[static_cast<std::size_t>(r * g.width + c)] = (src[c >> 3] >> (7 - (c & 7))) & 1;
                    }
                }
            }
            g.advance = static_cast<int>((f->glyph->advance.x + 32) >> 6);
            if (font.bold && g.advance > 0) g.advance += std::max(1, px / 16);
        }
        return cache.emplace(key, std::move(g)).first->second;
    }
};

TextRenderer& TextRenderer::instance() {
    static TextRenderer renderer;
    return renderer;
}

TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {
    if (!FcInit()) throw FontError("fontconfig could not be initialised");
    if (FT_Init_FreeType(&impl_->library) != 0) throw FontError("FreeType could not be initialised");
    const char* families[2] = {"IPAGothic", "IPAPGothic"};
    for (int i = 0; i < 2; ++i) {
        const std::string path = find_font_file(families[i]);
        // FreeType opens the font by name; only a plain file is handed to it.
        if (path.empty() || !files::can_read_plain_file(path) ||
            FT_New_Face(impl_->library, path.c_str(), 0, &impl_->faces[i]) != 0) {
            throw FontError(std::string("the font ") + families[i] +
                            " is missing: install the Debian package fonts-ipafont-gothic");
        }
    }
}

TextRenderer::~TextRenderer() {
    for (FT_Face f : impl_->faces)
        if (f) FT_Done_Face(f);
    if (impl_->library) FT_Done_FreeType(impl_->library);
    FcFini();
}

int TextRenderer::pixel_size(double points) {
    return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

int TextRenderer::line_height(const Font& font) {
    const auto [ascent, descent] = impl_->cell(font, pixel_size(font.points));
    return ascent + descent;
}

int TextRenderer::measure(std::string_view utf8, const Font& font) {
    const int px = pixel_size(font.points);
    int width = 0;
    for (std::size_t pos = 0; pos < utf8.size();) width += impl_->glyph(font, px, next_code_point(utf8, pos)).advance;
    return width;
}

int TextRenderer::draw(Image& dst, int x, int y, std::string_view utf8, const Font& font, Color color,
                       const Rect* clip) {
    const int px = pixel_size(font.points);
    const int baseline = y + impl_->cell(font, px).first;
    const Rect bounds = clip ? on_image(dst, *clip) : Rect{0, 0, dst.width(), dst.height()};
    int pen = x;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Glyph& g = impl_->glyph(font, px, next_code_point(utf8, pos));
        put_glyph(dst, g, pen, baseline, bounds, color);
        pen += g.advance;
    }
    return pen;
}

InkReach TextRenderer::ink_reach(const Font& font) {
    const int px = pixel_size(font.points);
    const FT_Face f = impl_->faces[font.face == Face::Gothic ? 0 : 1];
    const double scale = px / static_cast<double>(f->units_per_EM);
    // The face's box holds every outline; hinting moves an outline by about a pixel, and
    // emboldening grows it by at most four times its strength.
    const int grow = 2 + (font.bold ? 4 * static_cast<int>(std::ceil(std::max(64, px * 4) / 64.0)) : 0);
    return {static_cast<int>(std::floor(static_cast<double>(f->bbox.xMin) * scale)) - grow,
            static_cast<int>(std::ceil(static_cast<double>(f->bbox.xMax) * scale)) + grow + 1};
}

std::uint64_t TextRenderer::glyph_lookups() const { return impl_->lookups; }

void TextRenderer::draw_in_box(Image& dst, const Rect& box, std::string_view utf8, const Font& font, Color color,
                               Align align) {
    const Rect bounds = on_image(dst, box);
    if (bounds.empty()) return;
    const int px = pixel_size(font.points);
    const int baseline = box.y + impl_->cell(font, px).first;
    const InkReach reach = ink_reach(font);
    // Every advance is zero or more, so a character whose ink starts at or beyond the right
    // edge has only such characters after it, and one whose ink ends before the left edge
    // only such characters before it. Pens are 64-bit: a centred line may be very wide.
    std::size_t start = 0;
    std::int64_t pen = box.x;
    if (align == Align::Right) {
        // The visible part is the end of the line: walk back from the right edge.
        pen = static_cast<std::int64_t>(box.x) + box.w;
        start = utf8.size();
        while (start > 0) {
            std::size_t before = start;
            const int advance = impl_->glyph(font, px, previous_code_point(utf8, before)).advance;
            if (pen - advance + reach.right <= bounds.x) break;
            pen -= advance;
            start = before;
        }
    } else if (align == Align::Center) {
        std::int64_t width = 0;
        for (std::size_t pos = 0; pos < utf8.size();) width += impl_->glyph(font, px, next_code_point(utf8, pos)).advance;
        pen = box.x + (box.w - width) / 2;
    }
    for (std::size_t pos = start; pos < utf8.size() && pen + reach.left < bounds.x + bounds.w;) {
        const Glyph& g = impl_->glyph(font, px, next_code_point(utf8, pos));
        if (pen + reach.right > bounds.x) put_glyph(dst, g, static_cast<int>(pen), baseline, bounds, color);
        pen += g.advance;
    }
}

}  // namespace toolkit
