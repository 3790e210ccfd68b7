// Printing: glyphs only, no antialiasing, sizes at 96 dpi.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/text.h"

namespace toolkit {
namespace {

int count(const Image& img, Color c) {
    int n = 0;
    for (Color p : img.pixels()) n += p == c;
    return n;
}

TEST(Text, PrintingTwiceChangesNothingAndLeavesTheBackground) {
    Surface s(300, 60, 0, 0);
    s.set_background(rgb(10, 20, 30));
    s.fore_color = kYellow;
    s.font = {Face::Gothic, 24};
    s.print("初級モードルール");
    const Image once = s.image();
    EXPECT_GT(count(once, kYellow), 50);
    // Only two colours: the untouched background and the glyphs.
    EXPECT_EQ(count(once, kYellow) + count(once, rgb(10, 20, 30)), 300 * 60);
    s.current_x = 0;
    s.current_y = 0;
    s.print("初級モードルール");
    EXPECT_EQ(s.image(), once);
}

TEST(Text, BlanksDrawNothing) {
    Surface s(200, 40, 0, 0);
    s.set_background(rgb(5, 5, 5));
    s.fore_color = kWhite;
    s.font = {Face::Gothic, 12};
    s.print("        ");
    EXPECT_EQ(count(s.image(), kWhite), 0);
}

TEST(Text, FixedPitchWidthsAtNinetySixDpi) {
    TextRenderer& t = TextRenderer::instance();
    EXPECT_EQ(TextRenderer::pixel_size(24), 32);
    EXPECT_EQ(TextRenderer::pixel_size(12), 16);
    const Font f{Face::Gothic, 24};
    EXPECT_EQ(t.measure("0", f), 16);
    EXPECT_EQ(t.measure("9999", f), 64);
    // A half-width blank is half as wide as a full-width character, so the fifth help title
    // is as wide as the others.
    EXPECT_EQ(t.measure("そ     の     他", f), t.measure("初級モードルール", f));
    EXPECT_GE(t.line_height(f), 32);
}

TEST(Text, PrintMovesToTheNextLineAndClipsToTheImage) {
    Surface s(50, 20, 0, 0);
    s.font = {Face::PGothic, 24};
    s.fore_color = kWhite;
    s.current_x = 40;
    s.current_y = 10;
    s.print("ABCDEFG");  // runs off the image: clipped, no crash
    EXPECT_EQ(s.current_x, 0);
    EXPECT_EQ(s.current_y, 10 + TextRenderer::instance().line_height(s.font));
}

// The one decoder is strict: what it refuses decodes a byte at a time as U+FFFD.
TEST(Text, DecodesOnlyWellFormedUtf8) {
    const struct {
        const char* what;
        std::string bytes;
        std::u32string decoded;
    } cases[] = {
        {"ASCII and kana", "a\xE3\x81\x82", U"a\u3042"},
        {"edges of each length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         U"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
        {"overlong slash in two bytes", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong in three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"overlong in four bytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogates", "\xED\xA0\x80\xED\xBF\xBF", std::u32string(6, U'\uFFFD')},
        {"past U+10FFFF", "\xF4\x90\x80\x80", std::u32string(4, U'\uFFFD')},
        {"cut off at the end", "\xE3\x81", U"\uFFFD\uFFFD"},
        {"stray continuation byte", "\x80z", U"\uFFFDz"},
        {"lead byte never used", "\xF8\xFF", U"\uFFFD\uFFFD"},
    };
    const Font font{Face::Gothic, 12};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::u32string decoded;
        for (std::size_t pos = 0; pos < c.bytes.size();) {
            decoded += next_code_point(c.bytes, pos);
            ASSERT_LE(pos, c.bytes.size());
        }
        EXPECT_EQ(decoded, c.decoded);
        // The printer draws exactly what the decoder gives: a refused byte as U+FFFD.
        std::string redone;
        for (const char32_t cp : decoded) utf8::append(redone, cp);
        Image drawn(200, 40), expected(200, 40);
        TextRenderer::instance().draw(drawn, 0, 0, c.bytes, font, kWhite);
        TextRenderer::instance().draw(expected, 0, 0, redone, font, kWhite);
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(TextRenderer::instance().measure(c.bytes, font), TextRenderer::instance().measure(redone, font));
    }
}

// Under a Japanese locale fontconfig names the IPA families in Japanese first. fontconfig
// reads the locale variables once, so each lookup runs in a child with a fresh fontconfig.
TEST(FontLookup, FindsBothFacesUnderAJapaneseLocale) {
    // Exits 0 when `family` is found with `variable` set to the Japanese locale.
    const auto lookup = [](const char* variable, const char* family) {
        for (const char* v : {"LANG", "LC_CTYPE", "LC_ALL", "LANGUAGE", "FC_LANG"}) ::unsetenv(v);
        ::setenv(variable, "ja_JP.UTF-8", 1);
        FcFini();
        const std::string path = find_font_file(family);
        FcFini();
        std::fprintf(stderr, "[%s]\n", path.c_str());
        std::exit(path.empty() ? 1 : 0);
    };
    for (const char* variable : {"LANG", "LC_CTYPE", "LC_ALL"}) {
        for (const char* family : {"IPAGothic", "IPAPGothic"}) {
            SCOPED_TRACE(std::string(variable) + " " + family);
            EXPECT_EXIT(lookup(variable, family), ::testing::ExitedWithCode(0), "\\[/.*\\.ttf\\]");
        }
    }
    // A family that is not there is still refused, whatever fontconfig offers instead.
    EXPECT_EXIT(lookup("LANG", "NoSuchFamilyAtAll"), ::testing::ExitedWithCode(1), "\\[\\]");
}

TEST(Text, WalkingBackGivesTheForwardCodePointsInReverse) {
    std::vector<std::string> texts = {
        "", "a", "ゆきこ", "\xF0\x9F\x98\x80x", "\xE3\x81", "\xE3\x81" "a", "\x80\x80\x80\x80\x80\x80",
        "\xE3\x80\x80\x80\x80\x80", "a\xF0\x9F\x98", "\xFF\xFEz", "\xC3", "\xF0\x80\x80\x80\x80",
    };
    // And random bytes, mostly lead and continuation bytes.
    std::mt19937 random(7);
    const std::string pool = "a\x80\xBF\xC3\xE3\xF0\xF8\xFF";
    for (int n = 0; n < 2000; ++n) {
        std::string t;
        for (int i = static_cast<int>(random() % 12); i > 0; --i) t += pool[random() % pool.size()];
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        std::vector<std::pair<std::size_t, char32_t>> forward, backward;
        for (std::size_t pos = 0; pos < t.size();) {
            const std::size_t start = pos;
            forward.emplace_back(start, next_code_point(t, pos));
        }
        for (std::size_t pos = t.size(); pos > 0;) {
            const char32_t cp = previous_code_point(t, pos);
            backward.emplace_back(pos, cp);
        }
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, forward) << testing::PrintToString(t);
    }
}

// The fonts of the game's labels.
const Font kLabelFonts[] = {{Face::Gothic, 12}, {Face::PGothic, 12}, {Face::PGothic, 15.75, true}, {Face::Gothic, 20.25}};

// Bounded drawing relies on this: no glyph of the faces reaches past its font's ink reach, and
// no character moves the pen back.
TEST(Text, EveryCharacterStaysWithinTheInkReachOfItsFont) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    TextRenderer& text = TextRenderer::instance();
    for (const Font& font : kLabelFonts) {
        const std::string file = find_font_file(font.face == Face::Gothic ? "IPAGothic" : "IPAPGothic");
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
        std::vector<char32_t> characters = {U'\uFFFD', U'\U0010FFFD'};  // the last one is not in the face
        FT_UInt index = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
            characters.push_back(static_cast<char32_t>(c));
        FT_Done_Face(face);
        ASSERT_GT(characters.size(), 10000u);

        const InkReach reach = text.ink_reach(font);
        const int px = TextRenderer::pixel_size(font.points);
        const int pen = 3 * px;
        Image img(8 * px, 4 * px);
        int lowest = 0, highest = 0;
        for (const char32_t c : characters) {
            std::string utf8;
            std::size_t at = 0;
            // UTF-8 of one code point, checked by decoding it back.
            if (c < 0x80) utf8 = std::string(1, static_cast<char>(c));
            else if (c < 0x800) utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            else if (c < 0x10000)
                utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                        static_cast<char>(0x80 | (c & 0x3F))};
            else
                utf8 = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                        static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
            ASSERT_EQ(next_code_point(utf8, at), c);
            img.fill(kBlack);
            const int after = text.draw(img, pen, px, utf8, font, kWhite);
            ASSERT_GE(after, pen) << "U+" << std::hex << static_cast<unsigned>(c);
            const std::vector<Color>& pixels = img.pixels();
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                if (pixels[i] != kWhite) continue;
                const int x = static_cast<int>(i % static_cast<std::size_t>(img.width()));
                const int y = static_cast<int>(i / static_cast<std::size_t>(img.width()));
                ASSERT_TRUE(x > 0 && y > 0 && x + 1 < img.width() && y + 1 < img.height())
                    << "U+" << std::hex << static_cast<unsigned>(c) << " ran off the test image";
                lowest = std::min(lowest, x - pen);
                highest = std::max(highest, x - pen);
            }
        }
        EXPECT_GE(lowest, reach.left) << font.points;
        EXPECT_LT(highest, reach.right) << font.points;
    }
    FT_Done_FreeType(library);
}

// What a label showed before drawing was bounded: the whole caption measured, placed and
// drawn, clipped to the box.
Image full_draw(Image img, const Rect& box, const std::string& caption, const Font& font, Align align) {
    TextRenderer& text = TextRenderer::instance();
    int x = box.x;
    if (align != Align::Left) {
        const int width = text.measure(caption, font);
        x = align == Align::Right ? box.x + box.w - width : box.x + (box.w - width) / 2;
    }
    text.draw(img, x, box.y, caption, font, kWhite, &box);
    return img;
}

TEST(Label, DrawsTheSamePixelsAsTheWholeCaptionClipped) {
    std::string long_ascii, long_japanese, overhangs;
    for (int i = 0; i < 40; ++i) long_ascii += "Wi lj_Q|";
    for (int i = 0; i < 40; ++i) long_japanese += "ゆき子、ｶﾅ";
    // Ink left of the pen (‿ ゛ ĵ) and right of the advance (f) in the proportional face.
    for (int i = 0; i < 20; ++i) overhangs += "f‿゛fĵ";
    const std::vector<std::string> captions = {
        "12", "-32768", "Kenta", "ゆき", "llllllllllllllllllllllllllllllllll",  // fits just past the name label
        long_ascii, long_japanese, long_ascii + "\xE3\x81", "\x80\x80\x80" + long_japanese + "\x80\x80\xE3",
        "\xF0\x9F\x98\x80" "ab\xFF", "A\u0301\u0301\u0301", overhangs,
    };
    TextRenderer& text = TextRenderer::instance();
    const Font name_font{Face::PGothic, 12};
    std::vector<Rect> boxes = {
        {136, 168, 57, 17},                              // a value label
        {40, 10, text.measure("Kenta", name_font), 25},  // "Kenta" exactly fits
        {-30, 5, 113, 25},                               // partly off the image on each side
        {150, 5, 113, 25},
        {60, -8, 113, 25},
        {60, 100, 113, 25},
        {300, 5, 113, 25},                               // wholly off the image
    };
    // Name labels of a range of widths, so that each character lands at every place on an edge.
    for (int w = 100; w <= 117; ++w) boxes.push_back({40, 168, w, 25});
    Image background(200, 200, rgb(0, 0, 40));
    for (int y = 0; y < 200; y += 3) background.set(y, y, kYellow);
    for (const Font& font : kLabelFonts)
        for (const Align align : {Align::Left, Align::Right, Align::Center})
            for (const std::string& caption : captions)
                for (const Rect& box : boxes) {
                    SCOPED_TRACE(testing::Message() << "align " << static_cast<int>(align) << ", " << font.points
                                                    << " pt, box at " << box.x << "," << box.y << " width " << box.w
                                                    << ", caption " << testing::PrintToString(caption.substr(0, 20)));
                    Image bounded = background;
                    Label label{caption, box, font, kWhite, align};
                    label.draw(bounded, 0, 0);
                    EXPECT_EQ(bounded, full_draw(background, box, caption, font, align));
                }
}

TEST(Label, LooksUpOnlyTheCharactersThatCanShowWhateverTheCaptionsLength) {
    TextRenderer& text = TextRenderer::instance();
    std::string piece;
    for (int i = 0; i < 40; ++i) piece += "Wi lj_ゆき、ｶ";  // 400 characters, far wider than the box
    std::string huge;
    while (huge.size() < 8'000'000) huge += piece;
    const Rect box{40, 168, 113, 25};
    for (const Align align : {Align::Left, Align::Right}) {
        SCOPED_TRACE(static_cast<int>(align));
        const auto lookups = [&](const std::string& caption) {
            Image img(689, 430);
            const auto before = text.glyph_lookups();
            Label{caption, box, {Face::PGothic, 12}, kWhite, align}.draw(img, 0, 0);
            return text.glyph_lookups() - before;
        };
        const auto few = lookups(piece), many = lookups(huge);
        EXPECT_EQ(many, few);
        // About the characters that fit in 113 pixels, some of them twice for a right-aligned line.
        EXPECT_LT(few, 100u);
        EXPECT_GT(few, 10u);
    }
}

}  // namespace
}  // namespace toolkit
