// The background picture (board field, frame, buttons, counter well, cork) and the strip
// of pressed buttons.
#include <vector>

#include "pixel_checks.h"

namespace picturetest {
namespace {

using pictures::Picture;

// Checks the background through fixed rectangles and runs of colour, then checks the
// pressed-button strip against the background itself. kBands drives both: it gives each button's
// rows and caption ink, and the strip stacks the same buttons in the same order. frame_of() finds
// a button's blue frame, from which the face and strip tests work out what lies inside. Rectangles
// are {x0, y0, x1, y1} with both ends included, so a button that moves needs new numbers here.
const Color kDF = rgb(0xDF, 0xDF, 0xDF), k7F = rgb(0x7F, 0x7F, 0x7F), kBF = rgb(0xBF, 0xBF, 0xBF);
const Color kWhite = toolkit::kWhite, kBlack = toolkit::kBlack;
const Color kBlue = rgb(0, 0, 0xFF), kNavy = rgb(0, 0, 0x80);
const Color kGreen = rgb(0, 0x80, 0), kRed = rgb(0xFF, 0, 0);

class BackgroundTest : public ::testing::Test {
protected:
    // Loaded once and shared by the fixture's tests, which only read it. The reference from
    // loaded() has to stay valid as long as they run.
    static inline const Image* bg = &loaded(Picture::Background);
};

TEST_F(BackgroundTest, BoardFieldIsFlatDarkGreen) {
    EXPECT_TRUE(all_of_colour(*bg, {16, 18, 703, 448}, rgb(0x00, 0x60, 0x00)));
}

TEST_F(BackgroundTest, BoardFieldSitsInASunkenFrame) {
    struct Line {
        const char* name;
        Area area;
        Color colour;
    };
    // Corners are left out: which side owns them is the artist's choice.
    const Line lines[] = {
        {"top outer", {16, 16, 703, 16}, rgb(0xAD, 0x78, 0x3D)},
        {"left outer", {14, 18, 14, 448}, rgb(0xAD, 0x78, 0x3D)},
        {"top inner", {16, 17, 703, 17}, kBlack},
        {"left inner", {15, 18, 15, 448}, kBlack},
        {"right inner", {704, 18, 704, 448}, kWhite},
        {"bottom inner", {16, 449, 703, 449}, kWhite},
        {"right outer", {705, 18, 705, 448}, rgb(0xEF, 0xE1, 0xD1)},
        {"bottom outer", {16, 450, 703, 450}, rgb(0xEF, 0xE1, 0xD1)},
    };
    for (const Line& l : lines) EXPECT_TRUE(all_of_colour(*bg, l.area, l.colour)) << l.name;
}

TEST_F(BackgroundTest, CounterWellIsBlackWithAWhiteEdgeRightAndBelow) {
    EXPECT_TRUE(all_of_colour(*bg, {73, 478, 169, 515}, kBlack));
    // This line and the one below share the corner (170,516), so the white edge must be unbroken
    // there.
    EXPECT_TRUE(all_of_colour(*bg, {170, 478, 170, 516}, kWhite));
    EXPECT_TRUE(all_of_colour(*bg, {73, 516, 170, 516}, kWhite));
    // Cork right around it.
    for (auto [x, y] : {std::pair{72, 490}, std::pair{171, 490}, std::pair{120, 477}, std::pair{120, 517}})
        EXPECT_TRUE(is_cork(bg->at(x, y))) << x << "," << y << " " << hex(bg->at(x, y));
}

struct Band {
    const char* caption;
    // First and last row, both included: 23 to 62 is 40 rows.
    int y0, y1;
    Color ink;
};

// The order matters: the strip test adds up heights in this order, and the exit button is picked
// by index 7.
const Band kBands[8] = {
    {"スタート", 23, 62, kGreen},  {"ギブアップ", 72, 111, kGreen}, {"やり直し", 121, 160, kGreen},
    {"新規", 170, 209, kGreen},    {"モード選択", 219, 258, kGreen}, {"ハイスコア", 268, 307, kGreen},
    {"？", 317, 356, kNavy},       {"終了", 395, 446, kRed},
};

// The colours met walking from (x,y) in steps of (dx,dy), each run counted once.
std::vector<Color> runs(const Image& img, int x, int y, int dx, int dy, int steps) {
    // A colour that comes back after another one starts a new run, which is why white appears
    // twice in the edge sequences below.
    std::vector<Color> out;
    for (int i = 0; i < steps; ++i, x += dx, y += dy)
        if (out.empty() || out.back() != img.at(x, y)) out.push_back(img.at(x, y));
    return out;
}

std::vector<Color> first(std::vector<Color> v, std::size_t n) {
    // Never lengthens the list. With fewer than n runs it stays short and the comparison fails,
    // instead of being padded with zero colours.
    v.resize(std::min(v.size(), n));
    return v;
}

TEST_F(BackgroundTest, ButtonsHaveARaisedBevelWhiteLineAndBlueFrame) {
    // Eight steps must meet at least these five runs; whatever follows the frame is cut off by
    // first().
    const std::vector<Color> from_top_left{kDF, kWhite, kBF, kWhite, kBlue};
    const std::vector<Color> from_bottom_right{kBlack, k7F, kBF, kWhite, kNavy};
    for (const Band& b : kBands) {
        const int mid_y = (b.y0 + b.y1) / 2;
        // Down the left third of the face and up from the bottom, clear of the caption.
        EXPECT_EQ(first(runs(*bg, 710, mid_y, 1, 0, 8), 5), from_top_left) << b.caption << " from the left";
        EXPECT_EQ(first(runs(*bg, 788, mid_y, -1, 0, 8), 5), from_bottom_right) << b.caption << " from the right";
        EXPECT_EQ(first(runs(*bg, 722, b.y0, 0, 1, 8), 5), from_top_left) << b.caption << " from the top";
        EXPECT_EQ(first(runs(*bg, 722, b.y1, 0, -1, 8), 5), from_bottom_right) << b.caption << " from the bottom";
        // The outermost ring covers the band exactly.
        EXPECT_TRUE(all_of_colour(*bg, {710, b.y0 + 1, 710, b.y1 - 1}, kDF)) << b.caption;
        // Stops at 787 because the corner (788, y0) belongs to the black right side, just as (710,
        // y1) belongs to the black bottom.
        EXPECT_TRUE(all_of_colour(*bg, {710, b.y0, 787, b.y0}, kDF)) << b.caption;
        EXPECT_TRUE(all_of_colour(*bg, {788, b.y0, 788, b.y1}, kBlack)) << b.caption;
        EXPECT_TRUE(all_of_colour(*bg, {710, b.y1, 788, b.y1}, kBlack)) << b.caption;
        // Cork just outside the band.
        for (int y = b.y0; y <= b.y1; y += 3) {
            EXPECT_TRUE(is_cork(bg->at(709, y))) << b.caption << " x 709 y " << y;
            EXPECT_TRUE(is_cork(bg->at(789, y))) << b.caption << " x 789 y " << y;
        }
        // Steps of 3 still reach both ends: 710 + 26 x 3 is 788. The rows work out too, as the
        // bands span 39 or 51 rows from first to last.
        for (int x = 710; x <= 788; x += 3) {
            EXPECT_TRUE(is_cork(bg->at(x, b.y0 - 1))) << b.caption << " above, x " << x;
            EXPECT_TRUE(is_cork(bg->at(x, b.y1 + 1))) << b.caption << " below, x " << x;
        }
    }
}

// The face inside the blue frame of a button: its frame's bounding box.
Area frame_of(const Image& img, Area within) {
    // Both blues are needed, since the frame is blue at the top and left and navy at the bottom
    // and right. Navy inside the face does not widen the box.
    return bounds(img, within, [](Color c) { return c == kBlue || c == kNavy; });
}

TEST_F(BackgroundTest, ButtonFacesAreChequeredPaleBlueWithTheirCaptionColour) {
    const Color checks[3] = {kWhite, rgb(0xC0, 0xC8, 0xFF), rgb(0xCF, 0xC8, 0xFF)};
    for (const Band& b : kBands) {
        const Area frame = frame_of(*bg, {712, b.y0 + 2, 786, b.y1 - 2});
        const Area face{frame.x0 + 1, frame.y0 + 1, frame.x1 - 1, frame.y1 - 1};
        int per_check[3] = {0, 0, 0};
        int ink = 0, crescent = 0, other = 0;
        for (int y = face.y0; y <= face.y1; ++y)
            for (int x = face.x0; x <= face.x1; ++x) {
                const Color c = bg->at(x, y);
                bool known = false;
                for (int i = 0; i < 3; ++i)
                    if (c == checks[i]) ++per_check[i], known = true;
                // Tested before the ink because the "？" caption is navy as well. Navy in the first
                // seven columns counts as crescent; further right it is ink for "？" and an
                // unexpected colour on the other buttons.
                if (c == kNavy && x <= face.x0 + 6) {
                    ++crescent;
                    known = true;
                } else if (c == b.ink) {
                    ++ink;
                    known = true;
                }
                other += known ? 0 : 1;
            }
        EXPECT_EQ(other, 0) << b.caption << ": colours other than checks, navy and the caption";
        for (int i = 0; i < 3; ++i) EXPECT_GT(per_check[i], 50) << b.caption << " check colour " << hex(checks[i]);
        EXPECT_GT(crescent, 4) << b.caption << ": the navy crescent at the left edge";
        EXPECT_GT(ink, 30) << b.caption << ": caption in " << hex(b.ink);
    }
}

TEST_F(BackgroundTest, ExitCaptionIsLargerThanTheOthers) {
    const auto caption_box = [&](const Band& b) {
        // The inset trims the button's edges, where navy also occurs and would be taken for "？"
        // ink.
        return bounds(*bg, {720, b.y0 + 6, 782, b.y1 - 6}, exactly(b.ink));
    };
    const Area exit = caption_box(kBands[7]);
    for (int i = 0; i < 7; ++i) {
        const Area other = caption_box(kBands[i]);
        EXPECT_GT(exit.y1 - exit.y0, other.y1 - other.y0) << kBands[i].caption;
    }
}

TEST_F(BackgroundTest, SurroundIsSpeckledCork) {
    // True for the parts that other tests cover, with their corners included, so those pixels are
    // not held to the cork rule.
    const auto named = [](int x, int y) {
        if (x >= 14 && x <= 705 && y >= 16 && y <= 450) return true;  // the board field and its frame
        if (x >= 73 && x <= 170 && y >= 478 && y <= 516) return true;  // the counter well
        for (const Band& b : kBands)
            if (x >= 710 && x <= 788 && y >= b.y0 && y <= b.y1) return true;
        return false;
    };
    const Color main[3] = {rgb(0xBF, 0x88, 0x40), rgb(0xC0, 0x90, 0x4F), rgb(0xC0, 0x90, 0x50)};
    int total = 0, mostly = 0, light = 0;
    for (int y = 0; y < bg->height(); ++y)
        for (int x = 0; x < bg->width(); ++x) {
            if (named(x, y)) continue;
            const Color c = bg->at(x, y);
            ASSERT_TRUE(is_cork(c)) << x << "," << y << " " << hex(c);
            ++total;
            if (c == main[0] || c == main[1] || c == main[2]) ++mostly;
            // Red of 0xE0 or more is the measure of a light speck.
            if (red_of(c) >= 0xE0) ++light;
        }
    // With an 822 x 549 picture, 120208 pixels remain outside the named parts: more than 60104
    // must be main tones, and light specks must number between 241 and 12019.
    EXPECT_GT(mostly, total / 2) << "the three main tones make most of the cork";
    EXPECT_GT(light, total / 500) << "lighter specks";
    EXPECT_LT(light, total / 10);
}

TEST(PressedButtons, EachStripHoldsTheNormalFaceInABlackSurround) {
    const Image bg = pictures::load(Picture::Background);
    const Image pressed = pictures::load(Picture::PressedButtons);
    // Top row of the current button in the strip: 0, 40, 80 and so on up to 280 for the exit
    // button.
    int strip_y = 0;
    for (const Band& b : kBands) {
        const int h = b.y1 - b.y0 + 1;
        const Area normal = frame_of(bg, {710, b.y0, 788, b.y1});
        const Area down = frame_of(pressed, {0, strip_y, 78, strip_y + h - 1});
        // Equal sizes come first, since the pixel comparison below pairs the two faces by offset
        // and would run past the normal one if they differed.
        ASSERT_EQ(down.x1 - down.x0, normal.x1 - normal.x0) << b.caption;
        ASSERT_EQ(down.y1 - down.y0, normal.y1 - normal.y0) << b.caption;
        // Pushed in: no further up or left than the raised face.
        EXPECT_GE(down.x0, normal.x0 - 710) << b.caption;
        // Both sides are offsets from the button's own top, as the strip and the background place
        // it at different heights.
        EXPECT_GE(down.y0 - strip_y, normal.y0 - b.y0) << b.caption;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 79; ++x) {
                const int px = x, py = strip_y + y;
                if (down.contains(px, py)) {
                    // Maps a pixel to the same offset in the raised face: px equal to down.x0
                    // reads normal.x0.
                    ASSERT_EQ(pressed.at(px, py), bg.at(normal.x0 + px - down.x0, normal.y0 + py - down.y0))
                        << b.caption << " face at " << px << "," << py;
                } else {
                    ASSERT_TRUE(is_black(pressed.at(px, py))) << b.caption << " surround at " << px << "," << py;
                }
            }
        strip_y += h;
    }
    // Seven heights of 40 and one of 52 make 332, so no rows are left over below the last button.
    EXPECT_EQ(strip_y, pressed.height());
}

}  // namespace
}  // namespace picturetest
