// The rectangle copy and the filled box.
#include <gtest/gtest.h>

#include "toolkit/image.h"

namespace toolkit {
namespace {

// An image whose every pixel tells where it is.
Image numbered(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set(x, y, static_cast<Color>(y * 1000 + x + 1));
    return img;
}

TEST(Blit, OverlappingCopyWithinOneImageActsAsIfTheSourceWereCopiedFirst) {
    struct Case {
        int sx, sy, w, h, dx, dy;
    };
    for (const Case c : {Case{0, 0, 6, 5, 0, 2}, Case{0, 2, 6, 5, 0, 0}, Case{0, 0, 5, 3, 2, 0}, Case{2, 0, 5, 3, 0, 0},
                         Case{1, 1, 4, 4, 2, 3}, Case{2, 3, 4, 4, 1, 1}}) {
        Image img = numbered(8, 8);
        const Image source = img;  // a separate copy is the reference
        Image expected = img;
        blit(expected, c.dx, c.dy, source, c.sx, c.sy, c.w, c.h);
        blit(img, c.dx, c.dy, img, c.sx, c.sy, c.w, c.h);
        EXPECT_EQ(img, expected) << c.sx << "," << c.sy << " -> " << c.dx << "," << c.dy;
    }
}

TEST(Blit, ClipsToBothImages) {
    const Image src = numbered(4, 4);
    struct Case {
        int dx, dy, sx, sy, w, h;
        int probe_x, probe_y;
        Color expected;
    };
    const Color bg = 0xABCDEF;
    for (const Case c : {
             Case{-1, -1, 0, 0, 4, 4, 0, 0, src.at(1, 1)},   // destination off the top-left
             Case{4, 4, 0, 0, 4, 4, 5, 5, src.at(1, 1)},     // runs off the bottom-right
             Case{0, 0, -2, -2, 4, 4, 2, 2, src.at(0, 0)},   // source off its top-left
             Case{0, 0, -2, -2, 4, 4, 1, 1, bg},             // nothing copied from outside the source
             Case{0, 0, 2, 2, 9, 9, 2, 2, bg},               // source runs off: only 2 x 2 copied
             Case{10, 10, 0, 0, 4, 4, 5, 5, bg},             // entirely outside
         }) {
        Image dst(6, 6, bg);
        blit(dst, c.dx, c.dy, src, c.sx, c.sy, c.w, c.h);
        EXPECT_EQ(dst.at(c.probe_x, c.probe_y), c.expected) << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy;
    }
}

TEST(FillBox, OutlineAndFillIncludeBothCorners) {
    Image img(6, 6, kWhite);
    fill_box(img, 1, 1, 4, 3, kBlack, rgb(1, 2, 3));
    EXPECT_EQ(img.at(1, 1), kBlack);
    EXPECT_EQ(img.at(4, 3), kBlack);
    EXPECT_EQ(img.at(2, 2), rgb(1, 2, 3));
    EXPECT_EQ(img.at(5, 3), kWhite);
    EXPECT_EQ(img.at(4, 4), kWhite);
    fill_box(img, -5, -5, 2, 2, kBlack, kBlack);  // clipped, no crash
    EXPECT_EQ(img.at(0, 0), kBlack);
}

}  // namespace
}  // namespace toolkit
