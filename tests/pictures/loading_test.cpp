// Every picture comes out of the executable at its size and in its pixel format.
#include "pixel_checks.h"

namespace picturetest {
namespace {

using pictures::Picture;

// Loads the pictures listed in kSizes and checks their width, height and use of alpha, then checks
// that loading is repeatable. One table drives the size and alpha tests, so a picture is covered
// by them only once it has a row there.
struct Size {
    Picture picture;
    const char* name;
    int width, height;
};

const Size kSizes[] = {
    {Picture::Splash, "splash", 608, 373},
    {Picture::Background, "background", 822, 549},
    {Picture::TilesNormal, "normal tile sheet", 351, 214},
    {Picture::TilesHighlight, "highlighted tile sheet", 351, 212},
    {Picture::PressedButtons, "pressed buttons", 79, 332},
    {Picture::LevelPanel, "level panel", 174, 308},
    {Picture::GameOver, "game-over panel", 689, 430},
    {Picture::ScoreTable, "score-table panel", 689, 430},
    {Picture::Congratulations, "congratulations panel", 689, 430},
    {Picture::Icon, "icon", 32, 32},
};

TEST(PictureLoading, EachPictureHasItsSize) {
    for (const Size& s : kSizes) {
        const Image img = pictures::load(s.picture);
        EXPECT_EQ(img.width(), s.width) << s.name;
        EXPECT_EQ(img.height(), s.height) << s.name;
    }
}

TEST(PictureLoading, OnlyTheIconCarriesAlpha) {
    for (const Size& s : kSizes) {
        const Image img = pictures::load(s.picture);
        bool any_alpha = false;
        // Alpha is the top byte of a colour; one non-zero value is enough.
        for (Color c : img.pixels()) any_alpha = any_alpha || (c >> 24) != 0;
        // Works both ways: the icon must have some alpha and the others none.
        EXPECT_EQ(any_alpha, s.picture == Picture::Icon) << s.name;
    }
}

TEST(PictureLoading, LoadingTwiceGivesTheSamePixels) {
    EXPECT_EQ(pictures::load(Picture::Background), pictures::load(Picture::Background));
    // These two panels are the same size, so the size test alone would not notice them swapped.
    EXPECT_NE(pictures::load(Picture::GameOver), pictures::load(Picture::ScoreTable));
}

}  // namespace
}  // namespace picturetest
