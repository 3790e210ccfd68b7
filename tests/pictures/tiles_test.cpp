// The two tile sheets: frames, faces, the highlight colour and what each face shows.
#include <vector>

#include "pixel_checks.h"

namespace picturetest {
namespace {

using pictures::Picture;

const Color kWhite = toolkit::kWhite, kBlack = toolkit::kBlack;
const Color kLightYellow = rgb(0xFF, 0xFF, 0x46);

// Sheet place of image m (kinds 0..33, 34 the empty cell, 35 the blank tile).
int sx(int m) { return 39 * (m % 9); }
// Nine images to a row, 39 x 51 pixels apart. Image 31 is in column 31 % 9 = 4 and row 31 / 9 = 3,
// so its corner is at (156,153).
int sy(int m) { return 51 * (m / 9); }
// The 34 x 46 pixels left inside the outline, the white edge at the top and left, and the
// two-pixel shadow at the right and bottom.
Area face_of(int m) { return {sx(m) + 2, sy(m) + 2, sx(m) + 35, sy(m) + 47}; }

class TilesTest : public ::testing::Test {
protected:
    static inline const Image* normal = &loaded(Picture::TilesNormal);
    static inline const Image* high = &loaded(Picture::TilesHighlight);
};

TEST_F(TilesTest, EveryTileHasItsFrame) {
    struct Line {
        const char* name;
        Area at;  // relative to the image
        Color colour;
    };
    // The inner lines stop short of the corners, so pixels such as (1,1) and (36,48) of an image
    // are not checked.
    const Line lines[] = {
        {"outline top", {0, 0, 38, 0}, kBlack},           {"outline bottom", {0, 50, 38, 50}, kBlack},
        {"outline left", {0, 0, 0, 50}, kBlack},          {"outline right", {38, 0, 38, 50}, kBlack},
        {"white edge top", {2, 1, 35, 1}, kWhite},        {"white edge left", {1, 2, 1, 47}, kWhite},
        {"shadow right", {36, 2, 36, 47}, rgb(0xD4, 0xD0, 0xC8)},
        {"shadow right, outer", {37, 2, 37, 47}, rgb(0x80, 0x80, 0x80)},
        {"shadow bottom", {2, 48, 35, 48}, rgb(0xD4, 0xD0, 0xC8)},
        {"shadow bottom, outer", {2, 49, 35, 49}, rgb(0x80, 0x80, 0x80)},
    };
    for (const Image* sheet : {normal, high})
        for (int m = 0; m < 36; ++m) {
            // The empty cell has no frame; its flat colour has a test of its own.
            if (m == 34) continue;
            for (const Line& l : lines) {
                const Area a{sx(m) + l.at.x0, sy(m) + l.at.y0, sx(m) + l.at.x1, sy(m) + l.at.y1};
                EXPECT_TRUE(all_of_colour(*sheet, a, l.colour)) << "image " << m << " " << l.name;
            }
        }
}

TEST_F(TilesTest, SheetsDifferOnlyInTheWhiteOfTheFaces) {
    // Only the top 351 x 204 is ever read; the rest of the shorter sheet must match too.
    for (int y = 0; y < 212; ++y)
        for (int x = 0; x < 351; ++x) {
            // Pixel (160,160) gives 3 * 9 + 4 = 31. Rows 204..211 lie below the four rows of
            // images and get -1, so they must be equal in both sheets.
            const int m = (y < 204) ? (y / 51) * 9 + x / 39 : -1;
            // Stopping at 33 leaves out the empty cell and the blank tile, which must not change
            // between the sheets.
            const bool in_face = m >= 0 && m <= 33 && face_of(m).contains(x, y);
            const Color n = normal->at(x, y), h = high->at(x, y);
            if (in_face && n == kWhite) {
                // ASSERT ends the test at the first bad pixel; EXPECT could report tens of
                // thousands of them.
                ASSERT_EQ(h, kLightYellow) << "face pixel " << x << "," << y;
            } else {
                ASSERT_EQ(h, n) << "pixel " << x << "," << y;
            }
        }
}

TEST_F(TilesTest, EmptyCellIsFlatDarkGreenWithoutFrame) {
    for (const Image* sheet : {normal, high})
        EXPECT_TRUE(all_of_colour(*sheet, {273, 153, 311, 203}, rgb(0x00, 0x64, 0x00)));
}

TEST_F(TilesTest, BlankTileHasAnOrangeFaceInBothSheets) {
    for (const Image* sheet : {normal, high}) EXPECT_TRUE(all_of_colour(*sheet, face_of(35), rgb(0xFF, 0x80, 0x40)));
}

TEST_F(TilesTest, WhiteDragonIsABlankFace) {
    EXPECT_TRUE(all_of_colour(*normal, face_of(31), kWhite));
    EXPECT_TRUE(all_of_colour(*high, face_of(31), kLightYellow));
}

TEST_F(TilesTest, EveryOtherFaceIsDrawnAndNoTwoAreAlike) {
    std::vector<std::vector<Color>> faces;
    for (int k = 0; k < 34; ++k) {
        const Area f = face_of(k);
        std::vector<Color> px;
        for (int y = f.y0; y <= f.y1; ++y)
            for (int x = f.x0; x <= f.x1; ++x) px.push_back(normal->at(x, y));
        // Kind 31 is plain white, so it is excused from the ink count but still compared with the
        // other faces.
        if (k != 31) {
            EXPECT_GT(count(*normal, f, [](Color c) { return c != kWhite; }), 60) << "kind " << k;
        }
        for (std::size_t j = 0; j < faces.size(); ++j) EXPECT_NE(faces[j], px) << "kinds " << j << " and " << k;
        // Stored only after the comparisons, since the move empties px and a face must not be
        // compared with itself.
        faces.push_back(std::move(px));
    }
}

// Ink that clearly stands out from the white face (not just an antialiased trace).
bool strong(Color c) {
    // Takes the channel farthest from white, so one channel at 155 or less is enough. Light yellow
    // with blue at 70 is strong, while a grey of 200 is not.
    return std::max({255 - static_cast<int>(red_of(c)), 255 - static_cast<int>(green_of(c)), 255 - static_cast<int>(blue_of(c))}) >= 100;
}
bool neutral(Color c) {
    // Measures only the spread between channels, not lightness, so white is neutral too. Callers
    // looking for black ink must combine this with strong().
    return std::max({red_of(c), green_of(c), blue_of(c)}) - std::min({red_of(c), green_of(c), blue_of(c)}) < 60;
}
// Red has to lead both other channels, so a yellow such as (255,220,50) is not reddish. The same
// kind of lead in greenish and bluish means that no pixel can satisfy two of these three.
bool reddish(Color c) { return red_of(c) > green_of(c) + 60 && red_of(c) > blue_of(c) + 60; }
bool greenish(Color c) { return green_of(c) > red_of(c) + 40 && green_of(c) > blue_of(c) + 20; }
bool bluish(Color c) { return blue_of(c) > red_of(c) + 60 && blue_of(c) > green_of(c) + 30; }
bool yellowish(Color c) { return red_of(c) > 200 && green_of(c) > 180 && blue_of(c) < 90; }

// The separate figures on a face: 8-connected blobs of strong ink, a blob lying inside
// another's bounding box (the heart of a dot inside its ring) counted with it.
int figures(const Image& img, Area face) {
    const int w = face.x1 - face.x0 + 1, h = face.y1 - face.y0 + 1;
    // One entry per face pixel, row by row: -1 until visited, then the number of its blob, which
    // is also its index in boxes.
    std::vector<int> label(static_cast<std::size_t>(w * h), -1);
    std::vector<Area> boxes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (label[static_cast<std::size_t>(y * w + x)] >= 0 || !strong(img.at(face.x0 + x, face.y0 + y))) continue;
            const int id = static_cast<int>(boxes.size());
            Area box{x, y, x, y};
            // Flood fill with an explicit stack. A pixel is labelled when pushed, not when popped,
            // so it can enter the stack only once however many neighbours reach it.
            std::vector<std::pair<int, int>> todo{{x, y}};
            label[static_cast<std::size_t>(y * w + x)] = id;
            while (!todo.empty()) {
                auto [cx, cy] = todo.back();
                todo.pop_back();
                box = {std::min(box.x0, cx), std::min(box.y0, cy), std::max(box.x1, cx), std::max(box.y1, cy)};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        // Keeps the index in range and stops a blob from spreading into the frame
                        // or a neighbouring tile.
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        auto& l = label[static_cast<std::size_t>(ny * w + nx)];
                        if (l < 0 && strong(img.at(face.x0 + nx, face.y0 + ny))) {
                            l = id;
                            todo.emplace_back(nx, ny);
                        }
                    }
            }
            boxes.push_back(box);
        }
    // Only blobs whose box lies in no other box are counted. A ring spanning 2..12 both ways with
    // a heart at 6..8 makes two blobs but one figure.
    int outer = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        bool inside = false;
        for (std::size_t j = 0; j < boxes.size(); ++j)
            if (i != j && boxes[j].x0 <= boxes[i].x0 && boxes[j].y0 <= boxes[i].y0 && boxes[j].x1 >= boxes[i].x1 &&
                boxes[j].y1 >= boxes[i].y1)
                inside = true;
        outer += inside ? 0 : 1;
    }
    return outer;
}

TEST_F(TilesTest, CirclesAndBamboosShowAsManyFiguresAsTheirNumber) {
    // The eight of bamboos is left out: its middle sticks meet in V shapes.
    const int kinds[] = {10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24, 26};
    for (int k : kinds) {
        // Kinds 10 and 19 both give 2, kinds 17 and 26 both give 9. The ones, 9 and 18, are
        // pictures and are tested separately.
        const int number = k % 9 + 1;
        EXPECT_EQ(figures(*normal, face_of(k)), number) << "kind " << k;
    }
}

TEST_F(TilesTest, CharactersHaveADarkNumeralOverARedWan) {
    for (int k = 0; k < 9; ++k) {
        const Area f = face_of(k);
        // The numeral is sought in face rows 0..18 and the red character from row 24 down; rows
        // 19..23 between them are not checked.
        const Area upper{f.x0, f.y0, f.x1, f.y0 + 18}, lower{f.x0, f.y0 + 24, f.x1, f.y1};
        // Without strong() the white background would count as neutral, and the zero expected in
        // the lower part could never be met.
        const auto strong_and = [](bool (*p)(Color)) { return [p](Color c) { return strong(c) && p(c); }; };
        EXPECT_GT(count(*normal, upper, strong_and(neutral)), 15) << "numeral of kind " << k;
        EXPECT_EQ(count(*normal, upper, strong_and(reddish)), 0) << "kind " << k;
        EXPECT_GT(count(*normal, lower, strong_and(reddish)), 100) << "萬 of kind " << k;
        EXPECT_EQ(count(*normal, lower, strong_and(neutral)), 0) << "kind " << k;
    }
}

TEST_F(TilesTest, HonorsHaveTheirColours) {
    struct Case {
        int kind;
        bool (*colour)(Color);
        const char* name;
    };
    const Case cases[] = {{27, neutral, "東 black"}, {28, neutral, "南 black"}, {29, neutral, "西 black"},
                          {30, neutral, "北 black"}, {32, greenish, "発 green"}, {33, reddish, "中 red"}};
    for (const Case& c : cases) {
        const Area f = face_of(c.kind);
        const int ink = count(*normal, f, strong);
        EXPECT_GT(ink, 120) << c.name;
        // Equality with the total means that all the strong ink has the expected colour; the
        // minimum above keeps a blank face from passing with 0 equal to 0.
        EXPECT_EQ(count(*normal, f, [&](Color p) { return strong(p) && c.colour(p); }), ink) << c.name;
    }
}

TEST_F(TilesTest, OnesAreAFlowerAndABird) {
    const Area one_circle = face_of(9), one_bamboo = face_of(18);
    EXPECT_GT(count(*normal, one_circle, reddish), 300) << "red flower";
    EXPECT_GT(count(*normal, one_circle, yellowish), 20) << "yellow centre";
    // Offset (19,25) is the middle pixel of a 39 x 51 image.
    EXPECT_TRUE(yellowish(normal->at(sx(9) + 19, sy(9) + 25))) << "the centre itself";
    struct Hue {
        bool (*pick)(Color);
        const char* name;
    };
    for (const Hue& h : {Hue{greenish, "green"}, Hue{reddish, "red"}, Hue{bluish, "blue"}, Hue{yellowish, "yellow"}})
        EXPECT_GT(count(*normal, one_bamboo, h.pick), 10) << "the bird has " << h.name;
}

TEST_F(TilesTest, RedBambooSticksStandWhereTheyBelong) {
    struct Case {
        int kind;
        Area red;  // relative to the face; empty when the tile has no red stick
        int min_height;
    };
    // Rows with a height of 0 expect no red at all. The height decides this, because {} is the
    // one-pixel area at (0,0), not an empty one.
    const Case cases[] = {
        {19, {}, 0}, {20, {}, 0}, {21, {}, 0},
        {22, {11, 12, 22, 34}, 14},  // the five: the centre stick
        {23, {}, 0},
        {24, {11, 0, 22, 15}, 10},   // the seven: the top stick
        {25, {}, 0},
        {26, {11, 0, 22, 45}, 38},   // the nine: the middle column
    };
    for (const Case& c : cases) {
        const Area f = face_of(c.kind);
        const auto red = [](Color p) { return strong(p) && reddish(p); };
        const Area found = bounds(*normal, f, red);
        if (c.min_height == 0) {
            EXPECT_EQ(count(*normal, f, red), 0) << "kind " << c.kind;
            continue;
        }
        // bounds() gives x0 > x1 when nothing matched, and such a box must not reach the
        // comparisons below.
        ASSERT_LE(found.x0, found.x1) << "kind " << c.kind << " has no red stick";
        // Moves the box from sheet to face coordinates. Kind 22 has its face at (158,104), so red
        // found at x 169..180 becomes 11..22.
        const Area rel{found.x0 - f.x0, found.y0 - f.y0, found.x1 - f.x0, found.y1 - f.y0};
        EXPECT_GE(rel.x0, c.red.x0) << "kind " << c.kind << " red at " << rel;
        EXPECT_LE(rel.x1, c.red.x1) << "kind " << c.kind << " red at " << rel;
        EXPECT_GE(rel.y0, c.red.y0) << "kind " << c.kind << " red at " << rel;
        EXPECT_LE(rel.y1, c.red.y1) << "kind " << c.kind << " red at " << rel;
        // Staying within the area would also be true of a mere red speck, so the stick must have a
        // minimum height; the + 1 is there because both ends are inclusive.
        EXPECT_GE(rel.y1 - rel.y0 + 1, c.min_height) << "kind " << c.kind;
        EXPECT_GT(count(*normal, f, [](Color p) { return strong(p) && greenish(p); }), 100) << "kind " << c.kind;
    }
}

}  // namespace
}  // namespace picturetest
