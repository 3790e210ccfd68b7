#pragma once
// Drawing helpers for the picture generator: a seeded random source, coverage masks,
// antialiased shapes by supersampling, blending, the cork texture and bevelled edges.

#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/image.h"

namespace art {

using toolkit::Color;
using toolkit::Image;
using toolkit::rgb;

using toolkit::blue_of;
using toolkit::green_of;
using toolkit::red_of;

// A small fixed-seed generator (splitmix64), so that every build draws the same pictures.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();                      // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t state_;
};

// A hash of a lattice point, in [0, 1): the base of the value noise.
double lattice(std::uint64_t seed, int x, int y);
// Smooth value noise in [0, 1) with features about `scale` pixels across.
double value_noise(std::uint64_t seed, double x, double y, double scale);

// A grey-level coverage map: 0 no ink, 1 full ink.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
    Mask() = default;
    Mask(int width, int height) : w(width), h(height), a(static_cast<std::size_t>(width * height), 0.0f) {}
    float at(int x, int y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : a[static_cast<std::size_t>(y * w + x)];
    }
    float& ref(int x, int y) { return a[static_cast<std::size_t>(y * w + x)]; }
};

// Inclusive bounding box of a mask's ink (a > 0); x0 > x1 when it holds none.
struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x0 > x1 || y0 > y1; }
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};
Box ink_box(const Mask& m);
Mask crop(const Mask& m, const Box& b);
// Resamples by area so that the whole source maps onto the destination interval
// [dx0, dx1) x [dy0, dy1) of a w x h mask.
Mask resample(const Mask& src, int w, int h, double dx0, double dy0, double dx1, double dy1);
// Grows the ink by a disc of the given radius (each pixel takes the maximum around it).
Mask dilate(const Mask& m, int radius);
// Full ink where the mask reaches `threshold`, none elsewhere.
Mask threshold(const Mask& m, float t = 0.5f);

// A region of the plane, in pixel units (pixel (x,y) covers [x,x+1) x [y,y+1)).
using Shape = std::function<bool(double, double)>;
Shape circle(double cx, double cy, double r);
Shape ellipse(double cx, double cy, double rx, double ry, double degrees = 0.0);
Shape capsule(double x0, double y0, double x1, double y1, double r);
Shape polygon(std::vector<std::pair<double, double>> points);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);

// Coverage of a shape over the w x h area at (x,y), with ss x ss samples per pixel.
Mask cover(const Shape& s, int x, int y, int w, int h, int ss = 4);

// Blends c over the pixel by alpha (0..1). Any ink at all changes the pixel a little,
// so that a faint edge still counts as drawn.
void blend(Image& img, int x, int y, Color c, double alpha);
Color mix(Color a, Color b, double t);
// Paints a mask at (x,y) in one colour, or in a colour chosen per pixel.
void paint(Image& img, int x, int y, const Mask& m, Color c);
void paint(Image& img, int x, int y, const Mask& m, const std::function<Color(int, int)>& colour);
// Sets the pixels where a two-level mask has ink, with no blending.
void stamp(Image& img, int x, int y, const Mask& m, Color c);
// Paints a shape, clipped to the w x h area at (x,y).
void paint(Image& img, const Shape& s, int x, int y, int w, int h, Color c, int ss = 4);

// The tan, speckled cork of the window's surround and of the panels: one fixed field,
// repeated, so that every surface that shows cork shows the same grain.
Color cork(int x, int y);
void fill_cork(Image& img, int x, int y, int w, int h, int ox = 0, int oy = 0);

void hline(Image& img, int x0, int x1, int y, Color c);
void vline(Image& img, int x, int y0, int y1, Color c);
void fill_rect(Image& img, int x, int y, int w, int h, Color c);
// A 1-pixel ring around the w x h box at (x,y): `tl` on its top and left, `br` on its
// right and bottom (which also take the top-right and bottom-left corners).
void ring(Image& img, int x, int y, int w, int h, Color tl, Color br);

// The ink of `m` scaled by `s` (cropped to its ink first).
Mask scale_mask(const Mask& m, double s);
// A flower of `petals` round petals in red with dark red lines between them and a
// yellow heart, centred at (cx,cy) with outer radius r, painted over the w x h area at (x,y);
// `weight` thickens the lines for small, few-coloured drawings.
void paint_flower(Image& img, double cx, double cy, double r, int petals, int x, int y, int w, int h, int ss = 4,
                  double weight = 1.0);

}  // namespace art
