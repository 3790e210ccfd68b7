/*
 * Turns UTF-8 text into coverage masks through FreeType and fits the ink of such masks into boxes
 * of an exact size. Impl::line renders for both public render calls; the fit functions crop its
 * result to the ink and resample that to the box, so the rendering size affects quality, not the
 * final size. The fonts load on the first Lettering::get and stay open until the program ends. The
 * faces are shared and each line call sets their pixel size again, so calls from several threads
 * must not overlap.
 */
#include "lettering.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/text.h"

namespace art {

namespace {

// One rendered glyph, copied out because the next FT_Load_Glyph overwrites the face's slot. left
// and top lead from the pen on the baseline to the bitmap's top left corner, top counting upwards;
// a holds w * h coverages from 0 to 1, row by row.
struct Bitmap {
    int left = 0, top = 0, w = 0, h = 0, advance = 0;
    std::vector<float> a;
};

}  // namespace

struct Lettering::Impl {
    FT_Library library = nullptr;
    FT_Face faces[3] = {nullptr, nullptr, nullptr};

    FT_Face face(Family f) { return faces[static_cast<int>(f)]; }

    Mask line(std::string_view utf8, const Style& style, int px, bool crisp) {
        FT_Face f = face(style.family);
        FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
        // FreeType metrics are in 1/64 pixel; adding 63 before the shift rounds up, so 641 becomes
        // 11 and 640 stays 10. The descender is negative below the baseline, hence the sign
        // change.
        const int ascent = static_cast<int>((f->size->metrics.ascender + 63) >> 6);
        const int descent = static_cast<int>((-f->size->metrics.descender + 63) >> 6);
        std::vector<Bitmap> glyphs;
        for (std::size_t pos = 0; pos < utf8.size();) {
            // The loop header has no increment: next_code_point must move pos on, also for glyphs
            // skipped by the continues below.
            const char32_t cp = toolkit::next_code_point(utf8, pos);
            Bitmap g;
            // Embedded bitmaps are refused in both modes because the emboldening and the shear
            // below work on outlines.
            const FT_Int32 flags = crisp ? (FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) : (FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
            if (FT_Load_Glyph(f, FT_Get_Char_Index(f, cp), flags) != 0) continue;
            FT_GlyphSlot slot = f->glyph;
            if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
                if (style.bold > 0) FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(style.bold * 64));
                if (style.slant != 0) {
                    // A 16.16 matrix giving x + slant * y with y unchanged. With slant 0.25 a
                    // point 40 pixels above the baseline moves 10 to the right, and one on the
                    // baseline stays.
                    FT_Matrix shear{0x10000, static_cast<FT_Fixed>(style.slant * 0x10000), 0, 0x10000};
                    FT_Outline_Transform(&slot->outline, &shear);
                }
            }
            if (FT_Render_Glyph(slot, crisp ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) continue;
            const FT_Bitmap& bm = slot->bitmap;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.w = static_cast<int>(bm.width);
            g.h = static_cast<int>(bm.rows);
            g.a.resize(static_cast<std::size_t>(g.w * g.h));
            for (int r = 0; r < g.h; ++r) {
                // Rows are stepped by pitch, since they can be padded beyond the width. Two-level
                // rows pack eight pixels to a byte, highest bit first: column 10 is bit 5 of byte
                // 1.
                const unsigned char* row = bm.buffer + r * bm.pitch;
                for (int c = 0; c < g.w; ++c)
                    g.a[static_cast<std::size_t>(r * g.w + c)] =
                        crisp ? static_cast<float>((row[c >> 3] >> (7 - (c & 7))) & 1) : row[c] / 255.0f;
            }
            // Emboldening the outline leaves the slot's advance as it was, so the extra weight is
            // added here to keep the gaps between letters.
            g.advance = static_cast<int>((slot->advance.x + 32) >> 6) + static_cast<int>(std::lround(style.bold)) + style.spacing;
            glyphs.push_back(std::move(g));
        }
        // Lay the glyphs out on one baseline, leaving room for ink that overhangs.
        int width = 0, low = 0, high = 0;
        {
            int pen = 0;
            for (const Bitmap& g : glyphs) {
                // A glyph with left -2, width 12 and advance 9 gives low -2 and high 10, so width
                // is 12. The pen then starts at 3 and the ink at column 1, inside the one-pixel
                // margin.
                low = std::min(low, pen + g.left);
                high = std::max(high, pen + g.left + g.w);
                pen += g.advance;
            }
            width = std::max(high, pen) - low;
        }
        // Starting from the font's own ascent and descent gives lines of one font and size the
        // same height unless a glyph reaches further.
        int top = ascent, bottom = descent;
        for (const Bitmap& g : glyphs) {
            top = std::max(top, g.top);
            bottom = std::max(bottom, g.h - g.top);
        }
        Mask m(width + 2, top + bottom + 2);
        int pen = -low + 1;
        for (const Bitmap& g : glyphs) {
            for (int r = 0; r < g.h; ++r)
                for (int c = 0; c < g.w; ++c) {
                    const int x = pen + g.left + c, y = 1 + top - g.top + r;
                    // Where neighbouring glyphs overlap the stronger coverage wins, so a faint
                    // edge can't erase ink and sums can't pass 1.
                    if (x >= 0 && y >= 0 && x < m.w && y < m.h)
                        m.ref(x, y) = std::max(m.ref(x, y), g.a[static_cast<std::size_t>(r * g.w + c)]);
                }
            pen += g.advance;
        }
        return m;
    }
};

Lettering& Lettering::get() {
    static Lettering instance;
    return instance;
}

Lettering::Lettering() : impl_(std::make_unique<Impl>()) {
    if (!FcInit()) throw LetteringError("fontconfig could not be initialised");
    if (FT_Init_FreeType(&impl_->library) != 0) throw LetteringError("FreeType could not be initialised");
    struct Wanted {
        const char* family;
        const char* package;
    };
    // The order must match Family, whose value indexes faces.
    const Wanted wanted[3] = {{"IPAGothic", "fonts-ipafont-gothic"},
                              {"IPAPGothic", "fonts-ipafont-gothic"},
                              {"IPAMincho", "fonts-ipafont-mincho"}};
    for (int i = 0; i < 3; ++i) {
        const std::string path = toolkit::find_font_file(wanted[i].family);
        if (!path.empty() && FT_New_Face(impl_->library, path.c_str(), 0, &impl_->faces[i]) == 0) continue;
        if (i == 2) {
            // The brush-like faces fall back to the Gothic; the pictures stay complete.
            std::fprintf(stderr, "make_pictures: IPAMincho not found (package %s); using IPAGothic\n",
                         wanted[i].package);
            // The Gothic loaded in round 0, or the loop would have thrown. It is opened again
            // instead of sharing faces[0] because the destructor releases each entry separately.
            FT_New_Face(impl_->library, toolkit::find_font_file("IPAGothic").c_str(), 0, &impl_->faces[i]);
            continue;
        }
        throw LetteringError(std::string("the font ") + wanted[i].family +
                             " is missing: install the Debian package " + wanted[i].package);
    }
}

Lettering::~Lettering() {
    // Faces go before the library that owns them.
    for (FT_Face f : impl_->faces)
        if (f) FT_Done_Face(f);
    if (impl_->library) FT_Done_FreeType(impl_->library);
    FcFini();  // the generator is fontconfig's only user; this frees its caches at exit
}

Mask Lettering::render(std::string_view utf8, const Style& style, int px) { return impl_->line(utf8, style, px, false); }

Mask Lettering::render_crisp(std::string_view utf8, const Style& style, int px) {
    return impl_->line(utf8, style, px, true);
}

// Cropping first makes the ink, not its blank margins, meet the box edges; width and height scale
// independently. A mask without ink gives a blank w x h result.
Mask fit_mask(const Mask& ink, int w, int h) {
    const Mask tight = crop(ink, ink_box(ink));
    return resample(tight, w, h, 0, 0, w, h);
}

namespace {
// The style of lettering rendered at `px` for a box `h` high: weight and spacing scale along.
Style scaled_for(const Style& style, int px, int h) {
    // Bold and spacing shrink again in the fitting, so they are enlarged beforehand: h 20 at px
    // 100 turns bold 0.5 into 2.5. Slant is a ratio and stays.
    Style big = style;
    const double scale = px / static_cast<double>(h);
    big.bold = style.bold * scale;
    big.spacing = static_cast<int>(std::lround(style.spacing * scale));
    return big;
}
}  // namespace

Mask fit_text(std::string_view utf8, const Style& style, int w, int h) {
    // Render well above the target size so that the area filter does the antialiasing.
    const int px = std::clamp(h * 5, 48, 480);
    return fit_mask(Lettering::get().render(utf8, scaled_for(style, px, h), px), w, h);
}

Mask fit_mask_crisp(const Mask& ink, int w, int h) {
    const Mask tight = crop(ink, ink_box(ink));
    // Thresholding can lose a thin first or last row or column of ink; widen the mapping
    // on that side until the two-level ink reaches every edge of the box.
    double l = 0, t = 0, r = 0, b = 0;
    Mask out;
    // Twelve rounds of a quarter pixel move a side out by 3 pixels at most. Moving it pushes the
    // thin outer ink off the box and brings thicker ink into the edge pixels.
    for (int round = 0; round < 12; ++round) {
        out = threshold(resample(tight, w, h, -l, -t, w + r, h + b));
        const Box box = ink_box(out);
        if (box.empty()) { l += 0.25; r += 0.25; t += 0.25; b += 0.25; continue; }
        if (box.x0 == 0 && box.y0 == 0 && box.x1 == w - 1 && box.y1 == h - 1) return out;
        if (box.x0 > 0) l += 0.25;
        if (box.y0 > 0) t += 0.25;
        if (box.x1 < w - 1) r += 0.25;
        if (box.y1 < h - 1) b += 0.25;
    }
    // Last resort: keep whatever the threshold gave and mark the missing edges' middle
    // pixel from the strongest coverage there.
    const Mask soft = resample(tight, w, h, -l, -t, w + r, h + b);
    // Finds the position of the highest coverage along column k or row k; ties keep the first
    // position.
    const auto strongest = [&](bool column, int k) {
        int best = 0;
        const int n = column ? h : w;
        for (int i = 1; i < n; ++i) {
            const float v = column ? soft.at(k, i) : soft.at(i, k);
            const float bv = column ? soft.at(k, best) : soft.at(best, k);
            if (v > bv) best = i;
        }
        return best;
    };
    const Box box = ink_box(out);
    if (box.empty() || box.x0 > 0) out.ref(0, strongest(true, 0)) = 1;
    if (box.empty() || box.x1 < w - 1) out.ref(w - 1, strongest(true, w - 1)) = 1;
    if (box.empty() || box.y0 > 0) out.ref(strongest(false, 0), 0) = 1;
    if (box.empty() || box.y1 < h - 1) out.ref(strongest(false, h - 1), h - 1) = 1;
    return out;
}

Mask fit_text_crisp(std::string_view utf8, const Style& style, int w, int h) {
    const int px = std::clamp(h * 6, 48, 480);
    return fit_mask_crisp(Lettering::get().render(utf8, scaled_for(style, px, h), px), w, h);
}

// The result is one column wider to hold the shifted copy of the last column: ink at x 3 fills 3
// and 4. It reads m at columns -1 and m.w, which must count as blank.
Mask double_strike(const Mask& m) {
    Mask out(m.w + 1, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < out.w; ++x) out.ref(x, y) = (m.at(x, y) >= 0.5f || m.at(x - 1, y) >= 0.5f) ? 1.0f : 0.0f;
    return out;
}

}  // namespace art
