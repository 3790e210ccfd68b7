// The level, game-over, score-table and congratulations panels.
#include <vector>

#include "pixel_checks.h"

namespace picturetest {
namespace {

using pictures::Picture;

// Checks four panels against measured boxes: edges by the colour of their lines, lettering by the
// bounding box of its ink, and the remaining surface by requiring cork or black. expect_embossed()
// handles letters with a white highlight, and black_outside() shows that nothing is drawn beyond
// the listed areas. Where cork is checked around embossed letters, their box is first widened 2 up
// and 1 right to let the highlight through. Boxes include both ends.
const Color kWhite = toolkit::kWhite, kBlack = toolkit::kBlack, kNavy = rgb(0, 0, 0x80);
const Color kEdgeLight = rgb(0xEF, 0xE1, 0xD1), kEdgeBrown = rgb(0xAD, 0x78, 0x3D);

struct Line {
    const char* name;
    Area area;
    Color colour;
};

// Lettering with a white highlight 1 pixel right and 2 up behind it: the ink in `colour`
// fills `box` exactly, and the visible highlight reaches 2 above and 1 right of it.
void expect_embossed(const Image& img, Area box, Color colour, const char* name) {
    // The margin makes stray ink up to 6 pixels outside the box count against it; anything further
    // away is not seen here.
    const Area search{box.x0 - 6, box.y0 - 6, box.x1 + 6, box.y1 + 6};
    EXPECT_EQ(bounds(img, search, exactly(colour)), box) << name;
    const Area light = bounds(img, search, exactly(kWhite));
    // Top and right are exact because the highlight sticks out past the ink there and cannot be
    // covered. For a box {35, 65, 150, 86} it must start at row 63 and end at column 151.
    EXPECT_EQ(light.y0, box.y0 - 2) << name << " highlight " << light;
    EXPECT_EQ(light.x1, box.x1 + 1) << name << " highlight " << light;
    // Left and bottom are only limits: the ink lies over the highlight and may hide its outermost
    // pixels on those sides.
    EXPECT_GE(light.x0, box.x0 + 1) << name << " highlight " << light;
    EXPECT_LE(light.y1, box.y1 - 2) << name << " highlight " << light;
}

// Every non-black pixel of the picture lies in one of the areas.
::testing::AssertionResult black_outside(const Image& img, const std::vector<Area>& areas) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (is_black(img.at(x, y))) continue;
            bool inside = false;
            for (const Area& a : areas) inside = inside || a.contains(x, y);
            // Stops at the first offending pixel in row order and names it. With an empty list the
            // whole picture has to be black.
            if (!inside) return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << hex(img.at(x, y));
        }
    return ::testing::AssertionSuccess();
}

// ---- level panel ----

struct Caption {
    const char* name;
    Area box;
};
const Caption kLevelCaptions[3] = {
    {"初級モード", {35, 65, 150, 86}}, {"中級モード", {35, 124, 150, 145}}, {"上級モード", {35, 181, 150, 202}}};
const Area kLevelOk{57, 253, 120, 270};

TEST(LevelPanel, HasARaisedEdgeTwoPixelsWide) {
    const Image img = pictures::load(Picture::LevelPanel);
    // The lines stop two pixels short of the corners, covering x 2 to 171 of 0 to 173, so the
    // corner pixels are left unchecked.
    const Line lines[] = {
        {"top outer", {2, 0, 171, 0}, kWhite},        {"left outer", {0, 2, 0, 305}, kWhite},
        {"top inner", {2, 1, 171, 1}, kEdgeLight},    {"left inner", {1, 2, 1, 305}, kEdgeLight},
        {"bottom outer", {2, 307, 171, 307}, kBlack}, {"right outer", {173, 2, 173, 305}, kBlack},
        {"bottom inner", {2, 306, 171, 306}, kEdgeBrown}, {"right inner", {172, 2, 172, 305}, kEdgeBrown},
    };
    for (const Line& l : lines) EXPECT_TRUE(all_of_colour(img, l.area, l.colour)) << l.name;
}

TEST(LevelPanel, CaptionsAndOkSitInTheirPlaces) {
    const Image img = pictures::load(Picture::LevelPanel);
    // The search margin stays clear of the panel's edge, whose black and white lines would
    // otherwise be counted: captions are searched from x 29 to 156.
    for (const Caption& c : kLevelCaptions) expect_embossed(img, c.box, kBlack, c.name);
    expect_embossed(img, kLevelOk, kNavy, "O K");
}

TEST(LevelPanel, EverythingElseIsCork) {
    const Image img = pictures::load(Picture::LevelPanel);
    // Starts and ends inside the two-pixel edge, which has its own test.
    for (int y = 2; y <= 305; ++y)
        for (int x = 2; x <= 171; ++x) {
            // The first caption, for example, excuses x 35 to 151 and y 63 to 86.
            bool lettering = false;
            for (const Caption& c : kLevelCaptions)
                lettering = lettering || Area{c.box.x0, c.box.y0 - 2, c.box.x1 + 1, c.box.y1}.contains(x, y);
            lettering = lettering || Area{kLevelOk.x0, kLevelOk.y0 - 2, kLevelOk.x1 + 1, kLevelOk.y1}.contains(x, y);
            if (!lettering) {
                ASSERT_TRUE(is_cork(img.at(x, y))) << x << "," << y << " " << hex(img.at(x, y));
            }
        }
}

// ---- game-over panel ----

TEST(GameOverPanel, IsBlackWithCorkLetteringInItsPlace) {
    const Image img = pictures::load(Picture::GameOver);
    const Area word{82, 157, 592, 226};
    // Searches the full 689 x 430 panel, so this also proves that nothing is drawn outside the
    // word.
    EXPECT_EQ(bounds(img, {0, 0, 688, 429}, not_black), word);
    // Letter pixels need not be cork as long as they are warm; the next check then asks for more
    // than 6000 cork pixels in the 511 x 70 box.
    EXPECT_EQ(count(img, word, [](Color c) { return not_black(c) && !is_warm(c); }), 0);
    EXPECT_GT(count(img, word, is_cork), 6000) << "large bold letters";
}

// ---- score-table panel ----

const Caption kTitle[7] = {{"R", {188, 32, 214, 63}}, {"A", {233, 32, 265, 63}}, {"N", {284, 32, 312, 63}},
                           {"K", {331, 32, 362, 63}}, {"I", {388, 32, 395, 63}}, {"N", {428, 32, 456, 63}},
                           {"G", {474, 32, 505, 63}}};
// The third heading sits one row lower than the other two.
const Caption kHeadings[3] = {
    {"初級モード", {54, 124, 155, 143}}, {"中級モード", {285, 124, 386, 143}}, {"上級モード", {514, 125, 615, 144}}};
// Not evenly spaced: tops are 36 rows apart except from 292 to 325, which is 33. With dashes 25
// rows high, that gap is 8 rows instead of 11.
const int kDashTops[8] = {112, 148, 184, 220, 256, 292, 325, 361};
const Area kScoreButton{297, 391, 391, 422};

class ScoreTablePanel : public ::testing::Test {
protected:
    static inline const Image* img = &loaded(Picture::ScoreTable);
};

TEST_F(ScoreTablePanel, TitleLettersFillTheirColumns) {
    for (const Caption& c : kTitle) {
        // A margin of 8 catches stray pixels without reaching the next letter; the closest pair is
        // N and G, with N ending at 456 and G starting at 474.
        const Area search{c.box.x0 - 8, c.box.y0 - 8, c.box.x1 + 8, c.box.y1 + 8};
        EXPECT_EQ(bounds(*img, search, not_black), c.box) << c.name << " at x " << c.box.x0;
        EXPECT_EQ(count(*img, c.box, [](Color p) { return not_black(p) && !is_warm(p); }), 0) << c.name;
    }
}

TEST_F(ScoreTablePanel, HeadingsFillTheirPlaces) {
    for (const Caption& c : kHeadings) {
        // The margin must not reach the dashed lines: the middle heading is searched from x 277 to
        // 394, between dashes at 214 to 219 and 452 to 457.
        const Area search{c.box.x0 - 8, c.box.y0 - 8, c.box.x1 + 8, c.box.y1 + 8};
        EXPECT_EQ(bounds(*img, search, not_black), c.box) << c.name;
        EXPECT_EQ(count(*img, c.box, [](Color p) { return not_black(p) && !is_warm(p); }), 0) << c.name;
    }
}

TEST_F(ScoreTablePanel, DashedLinesRunBetweenTheColumns) {
    // The second number is a row offset: the right-hand line sits one row lower.
    for (auto [x0, shift] : {std::pair{214, 0}, std::pair{452, 1}}) {
        // First row of the gap still to be checked, so gaps and dashes together leave no row out
        // from 100 down.
        int y = 100;
        for (int top : kDashTops) {
            const int t = top + shift;
            EXPECT_TRUE(all_of_colour(*img, {x0, y, x0 + 5, t - 1}, kBlack)) << "gap above the dash at " << t;
            // All 150 pixels must be cork, so a dash with a hole fails.
            EXPECT_EQ(count(*img, {x0, t, x0 + 5, t + 24}, is_cork), 6 * 25) << "dash at x " << x0 << " y " << t;
            EXPECT_TRUE(all_of_colour(*img, {x0 - 1, t, x0 - 1, t + 24}, kBlack)) << "left of the dash at " << t;
            EXPECT_TRUE(all_of_colour(*img, {x0 + 6, t, x0 + 6, t + 24}, kBlack)) << "right of the dash at " << t;
            // A dash from 112 to 136 makes the next gap start at 137.
            y = t + 25;
        }
        EXPECT_TRUE(all_of_colour(*img, {x0, y, x0 + 5, 429}, kBlack)) << "below the last dash";
    }
}

TEST_F(ScoreTablePanel, OkButtonIsARaisedCorkFace) {
    const Line lines[] = {
        {"top outer", {299, 391, 389, 391}, kWhite},       {"left outer", {297, 393, 297, 420}, kWhite},
        {"top inner", {299, 392, 389, 392}, kEdgeLight},   {"left inner", {298, 393, 298, 420}, kEdgeLight},
        {"bottom inner", {299, 421, 389, 421}, kEdgeBrown}, {"right inner", {390, 393, 390, 420}, kEdgeBrown},
        {"bottom outer", {297, 422, 391, 422}, kBlack},    {"right outer", {391, 391, 391, 422}, kBlack},
    };
    for (const Line& l : lines) EXPECT_TRUE(all_of_colour(*img, l.area, l.colour)) << l.name;
    const Area text{312, 399, 375, 416};
    expect_embossed(*img, text, kNavy, "O K");
    // Covers the face inside both edge lines, skipping the text and its highlight.
    for (int y = 393; y <= 420; ++y)
        for (int x = 299; x <= 389; ++x)
            if (!Area{text.x0, text.y0 - 2, text.x1 + 1, text.y1}.contains(x, y)) {
                ASSERT_TRUE(is_cork(img->at(x, y))) << x << "," << y;
            }
}

TEST_F(ScoreTablePanel, NothingElseIsDrawnOnTheBlack) {
    // Collects the boxes the tests above check one by one, so together they account for every lit
    // pixel of the panel.
    std::vector<Area> drawn{kScoreButton};
    for (const Caption& c : kTitle) drawn.push_back(c.box);
    for (const Caption& c : kHeadings) drawn.push_back(c.box);
    for (int top : kDashTops) {
        drawn.push_back({214, top, 219, top + 24});
        // One row lower than the left-hand dash, matching the shift used in the dashed-line test.
        drawn.push_back({452, top + 1, 457, top + 25});
    }
    EXPECT_TRUE(black_outside(*img, drawn));
}

// ---- congratulations panel ----

TEST(CongratulationsPanel, TitleAndOkButtonOnBlack) {
    const Image img = pictures::load(Picture::Congratulations);
    const Area title{13, 79, 666, 124}, button{298, 372, 392, 403};
    EXPECT_TRUE(black_outside(img, {title, button}));
    // Ends at row 300, above the button, so only the title can set the box.
    EXPECT_EQ(bounds(img, {0, 0, 688, 300}, not_black), title);
    EXPECT_EQ(count(img, title, [](Color p) { return not_black(p) && !is_warm(p); }), 0);
    EXPECT_GT(count(img, title, is_cork), 4000) << "large textured capitals";
}

TEST(CongratulationsPanel, OkButtonLiesInsideTheBlockTheHelpCopies) {
    const Image img = pictures::load(Picture::Congratulations);
    const Area block{295, 369, 393, 403};  // 99 x 35 at (295,369)
    // Searches well beyond the block, so a button that sticks out of it is found and not cut off.
    const Area drawn = bounds(img, {250, 330, 450, 429}, not_black);
    EXPECT_GE(drawn.x0, block.x0);
    EXPECT_GE(drawn.y0, block.y0);
    EXPECT_LE(drawn.x1, block.x1);
    EXPECT_LE(drawn.y1, block.y1);
    // Unlike the score-table button, this one has a single line per side, and the black row at 404
    // lies just below the block.
    const Line lines[] = {
        {"top edge", {299, 372, 391, 372}, kWhite},       {"left edge", {298, 373, 298, 402}, kWhite},
        {"right edge", {392, 373, 392, 402}, kEdgeBrown}, {"bottom edge", {299, 403, 391, 403}, kEdgeBrown},
        {"black line under it", {295, 404, 393, 404}, kBlack},
    };
    for (const Line& l : lines) EXPECT_TRUE(all_of_colour(img, l.area, l.colour)) << l.name;
    // The text is located instead of being compared with a fixed box, so the checks below are
    // about its amount and position.
    const Area text = bounds(img, {299, 373, 391, 402}, exactly(kNavy));
    // A box with x0 above x1 means no navy was found, and the position checks after it would be
    // meaningless.
    ASSERT_LE(text.x0, text.x1) << "no navy O K";
    EXPECT_GT(count(img, text, exactly(kNavy)), 60);
    // Roughly centred on the button.
    EXPECT_LE(std::abs((text.x0 + text.x1) - (298 + 392)), 4) << text;
    // Sums of both ends are twice the centre, which avoids halves: 372 + 403 is 775, so a
    // difference of 6 allows the text to be 3 rows off.
    EXPECT_LE(std::abs((text.y0 + text.y1) - (372 + 403)), 6) << text;
    for (int y = 373; y <= 402; ++y)
        for (int x = 299; x <= 391; ++x) {
            const Color c = img.at(x, y);
            if (!Area{text.x0, text.y0 - 2, text.x1 + 1, text.y1}.contains(x, y)) {
                ASSERT_TRUE(is_cork(c)) << x << "," << y << " " << hex(c);
            }
        }
}

}  // namespace
}  // namespace picturetest
