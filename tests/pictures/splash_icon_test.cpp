// The splash picture and the window icon.
#include <cmath>
#include <set>

#include "pixel_checks.h"

namespace picturetest {
namespace {

using pictures::Picture;

const Color kLightBlue = rgb(0x99, 0xCC, 0xFF), kBlue = rgb(0x00, 0x66, 0xCC), kDarkRed = rgb(0x99, 0x00, 0x00);

// The limits leave room for shaded petals yet shut out the dark red of the lettering: 0x99 is 153,
// below the 180 that red must exceed.
bool red_petal(Color c) { return red_of(c) > 180 && green_of(c) < 80 && blue_of(c) < 80; }
// The cap on blue keeps white out, which would pass the red and green limits.
bool yellow(Color c) { return red_of(c) > 200 && green_of(c) > 180 && blue_of(c) < 90; }

class SplashTest : public ::testing::Test {
protected:
    // Points into the static cache behind loaded(), so the pointer stays valid for the whole run
    // and the tests share one image.
    static inline const Image* img = &loaded(Picture::Splash);
};

TEST_F(SplashTest, ThreeLinesOnBlackInTheirPlaces) {
    struct Case {
        const char* name;
        Area band;  // the rows searched
        Area drawn;
    };
    const Case cases[] = {
        {"title", {0, 0, 607, 235}, {88, 48, 511, 205}},
        {"notice", {0, 236, 607, 310}, {114, 260, 503, 291}},
        {"Now Loading", {0, 311, 607, 372}, {448, 326, 555, 341}},
    };
    // The bands meet without gap or overlap (rows 0..235, 236..310, 311..372), so a stray
    // non-black pixel in any of them stretches a box and breaks the equality.
    for (const Case& c : cases) EXPECT_EQ(bounds(*img, c.band, not_black), c.drawn) << c.name;
}

TEST_F(SplashTest, TitleIsLightBlueWithBlueStrokesAndADarkRedShadow) {
    const Area title{88, 48, 511, 205};
    // Only exact matches count. Blended edge pixels fall out, which is why these are minimums
    // rather than totals.
    EXPECT_GT(count(*img, title, exactly(kLightBlue)), 2000);
    EXPECT_GT(count(*img, title, exactly(kBlue)), 1000);
    EXPECT_GT(count(*img, title, exactly(kDarkRed)), 500);
}

TEST_F(SplashTest, NoticeIsLightBlueOnDarkRedBetweenTwoFlowers) {
    const Area left{114, 260, 150, 291}, right{467, 260, 503, 291}, text{151, 260, 466, 291};
    for (const Area& flower : {left, right}) {
        EXPECT_GT(count(*img, flower, red_petal), 150) << flower;
        EXPECT_GT(count(*img, flower, yellow), 10) << flower;
    }
    EXPECT_GT(count(*img, text, exactly(kLightBlue)), 100);
    EXPECT_GT(count(*img, text, exactly(kDarkRed)), 50);
}

TEST_F(SplashTest, NowLoadingIsWhite) {
    const Area words{448, 326, 555, 341};
    EXPECT_GT(count(*img, words, exactly(toolkit::kWhite)), 40);
    // Greys from smoothed edges have equal channels and pass, as does the black ground; a single
    // tinted pixel fails.
    EXPECT_EQ(count(*img, words, [](Color c) { return !(red_of(c) == green_of(c) && green_of(c) == blue_of(c)); }), 0);
}

TEST(Icon, OpaqueDiscOnTransparency) {
    const Image icon = pictures::load(Picture::Icon);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Measured from the pixel's middle to the centre of the 32 x 32 icon: pixel (0,0)
            // gives hypot(15.5, 15.5), about 21.9, well outside.
            const double d = std::hypot(x + 0.5 - 16.0, y + 0.5 - 16.0);
            const Color c = icon.at(x, y);
            if (d > 16.0) {
                EXPECT_EQ(c >> 24, 0u) << "outside the disc at " << x << "," << y;
            }
            // Distances above 15.5 and up to 16 are left unchecked, so edge pixels may have any
            // alpha.
            if (d <= 15.5) {
                EXPECT_EQ(c >> 24, 0xFFu) << "inside the disc at " << x << "," << y;
            }
            if (d > 14.8 && d <= 15.5) {
                EXPECT_TRUE(is_black(c)) << "black rim at " << x << "," << y;
            }
        }
}

TEST(Icon, RedFlowerWithDarkRedLinesAndAYellowCentreInFewColours) {
    const Image icon = pictures::load(Picture::Icon);
    std::set<Color> colours;
    int red = 0, dark_red = 0;
    for (Color c : icon.pixels()) {
        if ((c >> 24) == 0) continue;
        // Alpha is masked off so that one colour at two opacities counts once.
        colours.insert(c & 0xFFFFFF);
        red += red_petal(c) ? 1 : 0;
        // Red stops at 0xA0 (160) here and starts above 180 in red_petal, so no pixel adds to both
        // counts.
        dark_red += (red_of(c) >= 0x60 && red_of(c) <= 0xA0 && green_of(c) < 0x30 && blue_of(c) < 0x30) ? 1 : 0;
    }
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GT(red, 200);
    EXPECT_GT(dark_red, 30);
    // An even width has no middle pixel; this one and (15,15) touch the centre point from opposite
    // sides.
    EXPECT_TRUE(yellow(icon.at(16, 16)));
    EXPECT_TRUE(yellow(icon.at(15, 15)));
}

}  // namespace
}  // namespace picturetest
