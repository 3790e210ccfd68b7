// Printing: glyphs only, no antialiasing, sizes at 96 dpi.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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

TEST(Text, MalformedUtf8IsDrawnAsReplacementWithoutReadingPastTheEnd) {
    const std::string bad = "\xE3\x81";  // a cut-off three-byte sequence
    std::size_t pos = 0;
    EXPECT_EQ(next_code_point(bad, pos), U'\uFFFD');
    EXPECT_LE(pos, bad.size());
    Image img(40, 40);
    TextRenderer::instance().draw(img, 0, 0, bad, {Face::Gothic, 12}, kWhite);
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

}  // namespace
}  // namespace toolkit
