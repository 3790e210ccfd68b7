/*
 * Supplies the raster tools for the pictures: seeded noise, coverage masks, geometric shapes and
 * drawing on an Image. A Shape is a yes-or-no test for a point; cover samples it into a Mask of
 * coverages from 0 to 1, which paint blends in as a colour and stamp sets with hard edges. Ink
 * masks pass through ink_box and crop before resample brings them to size. The cork texture is
 * built once from noise with fixed seeds, so repeated runs give the same picture. Drawing skips
 * pixels outside the target image, so masks and lines may overhang it.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

// A SplitMix64 step: the state moves on by an odd constant, which visits all 2^64 states before
// repeating, and the multiply and shift rounds scramble a copy of it for the result.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, so the result lies in [0, 1) and can't
// round up to 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

// A hash, not a sequence: the same seed and point give the same value whatever was asked before.
// The unsigned casts give negative coordinates a defined bit pattern.
double lattice(std::uint64_t seed, int x, int y) {
    Rng r(seed ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) ^
          static_cast<std::uint32_t>(y) * 0x2545F4914F6CDD1Dull);
    return r.uniform();
}

// Blends the random values at the four corners of the cell around the point. With scale 2.3, x 5
// lies at 2.17, so it is 0.17 of the way from column 2 to 3, which smooth turns into a weight of
// 0.08.
double value_noise(std::uint64_t seed, double x, double y, double scale) {
    const double fx = x / scale, fy = y / scale;
    // floor, not truncation, keeps tx and ty in [0, 1) for negative coordinates as well: -0.5
    // belongs to cell -1.
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    // The curve is flat at 0 and 1, so neighbouring cells join without visible creases.
    const auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double sx = smooth(tx), sy = smooth(ty);
    const double a = lattice(seed, ix, iy), b = lattice(seed, ix + 1, iy);
    const double c = lattice(seed, ix, iy + 1), d = lattice(seed, ix + 1, iy + 1);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

Box ink_box(const Mask& m) {
    // Starts inside out so that the first ink pixel sets all four bounds, which are inclusive.
    // Without ink x1 and y1 stay -1. Any coverage above 0 counts, however faint.
    Box b{m.w, m.h, -1, -1};
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.at(x, y) > 0.0f) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

Mask crop(const Mask& m, const Box& b) {
    if (b.empty()) return Mask(0, 0);
    Mask out(b.width(), b.height());
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.ref(x, y) = m.at(b.x0 + x, b.y0 + y);
    return out;
}

namespace {

// One axis of an area resample: weights of source cells [0, n) for each destination cell.
struct Span {
    // weights[k] belongs to source cell first + k. No weights means the pixel lies outside the
    // source and gets 0.
    int first = 0;
    std::vector<double> weights;
};

// d0 and d1 say where the source's two ends land on the destination axis; d1 must be greater than
// d0. Shrinking 10 cells to 4 pixels gives scale 2.5, so pixel 1 covers 2.5 to 5: cells 2, 3 and 4
// with weights 0.2, 0.4 and 0.4. The weights add up to 1 for a pixel fully inside the source and
// to less at a partly covered edge.
std::vector<Span> spans(int n, int out, double d0, double d1) {
    std::vector<Span> result(static_cast<std::size_t>(out));
    const double scale = n / (d1 - d0);  // source cells per destination pixel
    for (int i = 0; i < out; ++i) {
        const double s0 = std::max(0.0, (i - d0) * scale), s1 = std::min<double>(n, (i + 1 - d0) * scale);
        Span& sp = result[static_cast<std::size_t>(i)];
        if (s1 <= s0) continue;
        sp.first = static_cast<int>(std::floor(s0));
        for (int k = sp.first; k < s1; ++k) {
            const double lo = std::max<double>(k, s0), hi = std::min<double>(k + 1, s1);
            sp.weights.push_back((hi - lo) / scale);
        }
    }
    return result;
}

}  // namespace

// The target rectangle may reach beyond the w x h result; what falls outside is cut off. Area
// weights are a product of a horizontal and a vertical share, so two passes give the same result
// as one over whole rectangles with far fewer reads.
Mask resample(const Mask& src, int w, int h, double dx0, double dy0, double dx1, double dy1) {
    Mask out(w, h);
    if (src.w == 0 || src.h == 0) return out;
    const auto xs = spans(src.w, w, dx0, dx1);
    const auto ys = spans(src.h, h, dy0, dy1);
    // Horizontal pass into a w x src.h buffer, then the vertical pass.
    std::vector<double> mid(static_cast<std::size_t>(w * src.h), 0.0);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < w; ++x) {
            const Span& sp = xs[static_cast<std::size_t>(x)];
            double sum = 0;
            for (std::size_t k = 0; k < sp.weights.size(); ++k) sum += sp.weights[k] * src.at(sp.first + static_cast<int>(k), y);
            mid[static_cast<std::size_t>(y * w + x)] = sum;
        }
    for (int y = 0; y < h; ++y) {
        const Span& sp = ys[static_cast<std::size_t>(y)];
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (std::size_t k = 0; k < sp.weights.size(); ++k)
                sum += sp.weights[k] * mid[static_cast<std::size_t>((sp.first + static_cast<int>(k)) * w + x)];
            // Rounding in the sums can end slightly above 1, and a Mask holds coverages from 0 to
            // 1.
            out.ref(x, y) = static_cast<float>(std::clamp(sum, 0.0, 1.0));
        }
    }
    return out;
}

// The result grows by radius on each side, so it must be painted at x - radius, y - radius to stay
// centred on m. The extra radius / 2 rounds the disc out: radius 2 allows squared distances up to
// 5, which is the 5 x 5 square without its corners.
Mask dilate(const Mask& m, int radius) {
    Mask out(m.w + 2 * radius, m.h + 2 * radius);
    std::vector<std::pair<int, int>> disc;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius + radius / 2) disc.emplace_back(dx, dy);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            float best = 0;
            for (auto [dx, dy] : disc) best = std::max(best, m.at(x - radius + dx, y - radius + dy));
            out.ref(x, y) = best;
        }
    return out;
}

Mask threshold(const Mask& m, float t) {
    Mask out = m;
    for (float& v : out.a) v = v >= t ? 1.0f : 0.0f;
    return out;
}

Shape circle(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// Turns the point back into the ellipse's own axes, then applies the usual equation. As y runs
// downwards, positive degrees turn it clockwise on screen. Both radii must be above 0.
Shape ellipse(double cx, double cy, double rx, double ry, double degrees) {
    const double t = degrees * std::numbers::pi / 180.0, c = std::cos(t), s = std::sin(t);
    return [=](double x, double y) {
        const double u = (x - cx) * c + (y - cy) * s, v = -(x - cx) * s + (y - cy) * c;
        return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1.0;
    };
}

Shape capsule(double x0, double y0, double x1, double y1, double r) {
    return [=](double x, double y) {
        const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
        // t is the nearest place on the segment; the clamp to its ends gives the round caps. A
        // segment of no length becomes a circle.
        double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double px = x0 + t * dx - x, py = y0 + t * dy - y;
        return px * px + py * py <= r * r;
    };
}

Shape polygon(std::vector<std::pair<double, double>> pts) {
    return [pts = std::move(pts)](double x, double y) {
        bool inside = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            // Counts the edges crossed to the right of the point; an odd number means inside.
            // Comparing with > at both ends counts a shared corner once and passes over horizontal
            // edges, so the division never meets yj equal to yi.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}

Shape unite(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) || b(x, y); };
}

Shape subtract(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && !b(x, y); };
}

// The shape is in image coordinates and mask pixel (0,0) stands for image pixel (x,y), so the mask
// has to be painted at the same x and y. Samples sit at subpixel centres: ss 4 takes 16 of them,
// and 4 hits give 0.25.
Mask cover(const Shape& s, int x, int y, int w, int h, int ss) {
    Mask m(w, h);
    const double step = 1.0 / ss;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int hits = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx)
                    if (s(x + i + (sx + 0.5) * step, y + j + (sy + 0.5) * step)) ++hits;
            m.ref(i, j) = static_cast<float>(hits) / static_cast<float>(ss * ss);
        }
    return m;
}

Color mix(Color a, Color b, double t) {
    const auto ch = [t](unsigned p, unsigned q) {
        // The cast makes a falling channel give a negative difference, where unsigned arithmetic
        // would wrap: 200 to 100 at t 0.25 gives 175.
        return static_cast<unsigned>(std::lround(p + (static_cast<double>(q) - p) * t));
    };
    return rgb(ch(red_of(a), red_of(b)), ch(green_of(a), green_of(b)), ch(blue_of(a), blue_of(b)));
}

void blend(Image& img, int x, int y, Color c, double alpha) {
    // Blank mask pixels must leave here, or the minimum alpha below would tint the whole rectangle
    // of the mask.
    if (alpha <= 0.0 || !img.contains(x, y)) return;
    const Color under = img.at(x, y);
    // A trace of ink still moves the pixel, so drawn edges never vanish in rounding.
    const double a = std::min(1.0, std::max(alpha, 8.0 / 255.0));
    Color out = mix(under, c, a);
    // At 8/255 a channel 12 steps away moves by 0.38 and rounds back to where it was; at 0.05 it
    // moves by 0.6 and changes by one.
    if (out == under && under != c) out = mix(under, c, 0.05);
    img.set(x, y, out);
}

void paint(Image& img, int x, int y, const Mask& m, Color c) {
    for (int j = 0; j < m.h; ++j)
        for (int i = 0; i < m.w; ++i) blend(img, x + i, y + j, c, m.at(i, j));
}

// colour receives image coordinates, not mask ones, so a pattern stays in place on the image
// wherever the mask lies. It isn't called where there is no ink.
void paint(Image& img, int x, int y, const Mask& m, const std::function<Color(int, int)>& colour) {
    for (int j = 0; j < m.h; ++j)
        for (int i = 0; i < m.w; ++i)
            if (m.at(i, j) > 0) blend(img, x + i, y + j, colour(x + i, y + j), m.at(i, j));
}

void stamp(Image& img, int x, int y, const Mask& m, Color c) {
    for (int j = 0; j < m.h; ++j)
        for (int i = 0; i < m.w; ++i)
            if (m.at(i, j) >= 0.5f && img.contains(x + i, y + j)) img.set(x + i, y + j, c);
}

void paint(Image& img, const Shape& s, int x, int y, int w, int h, Color c, int ss) {
    paint(img, x, y, cover(s, x, y, w, h, ss), c);
}

namespace {

constexpr int kCorkW = 1024, kCorkH = 768;

// Works in layers: a base tone for each pixel, pores in the darkest parts of the noise, then
// specks on top.
Image make_cork() {
    Image field(kCorkW, kCorkH);
    constexpr Color kDeep = rgb(0xBF, 0x88, 0x40), kMid1 = rgb(0xC0, 0x90, 0x4F), kMid2 = rgb(0xC0, 0x90, 0x50);
    constexpr Color kPore = rgb(0xA8, 0x74, 0x38), kDarkPore = rgb(0x96, 0x66, 0x30);
    constexpr std::uint64_t kGrain = 0xC0A4, kBlot = 0x5EED, kPick = 0x71C4;
    for (int y = 0; y < kCorkH; ++y)
        for (int x = 0; x < kCorkW; ++x) {
            // Granules of a few pixels over broader blotches: the two main tones of cork.
            const double n = 0.55 * value_noise(kGrain, x, y, 2.3) + 0.45 * value_noise(kBlot, x, y, 9.0);
            // The two noise weights add up to 1, so n stays in [0, 1) and the limits here and
            // below share one scale.
            Color c = n < 0.47 ? kDeep : (lattice(kPick, x, y) < 0.5 ? kMid1 : kMid2);
            const double p = lattice(kPick + 1, x, y);
            if (n < 0.36 && p < 0.18) c = kPore;
            // These limits lie inside those of the line above, so this test must come second to
            // replace the lighter pore.
            if (n < 0.30 && p < 0.05) c = kDarkPore;
            field.set(x, y, c);
        }
    // Lighter specks: small bright crumbs with soft edges, brightest in the middle.
    Rng rng(0xC0C0A);
    const int specks = kCorkW * kCorkH / 38;
    for (int i = 0; i < specks; ++i) {
        // The specks draw from one sequence, so an extra or reordered draw here changes all the
        // specks after it.
        const double cx = rng.range(0, kCorkW), cy = rng.range(0, kCorkH);
        const double r = rng.uniform() < 0.8 ? rng.range(0.45, 0.9) : rng.range(0.9, 1.6);
        const double bright = rng.uniform();
        // The cube keeps most specks near the duller tone: 0.5 becomes 0.125.
        const Color top = mix(rgb(0xD4, 0xA8, 0x6C), rgb(0xF0, 0xE8, 0xE0), bright * bright * bright);
        for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
            for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d > r + 0.35) continue;
                // A speck crossing an edge goes on at the opposite side, so column -1 becomes
                // 1023. Adding the size once is enough because specks reach just a few pixels out.
                const int wx = (x + kCorkW) % kCorkW, wy = (y + kCorkH) % kCorkH;
                const double t = std::clamp(1.0 - d / (r + 0.35), 0.0, 1.0);
                field.set(wx, wy, mix(field.at(wx, wy), top, std::min(1.0, 0.35 + t)));
            }
    }
    return field;
}

}  // namespace

// The field is built on the first call and then just read. The double modulo handles negative
// coordinates: -1 gives -1, then 1023.
Color cork(int x, int y) {
    static const Image field = make_cork();
    return field.at(((x % kCorkW) + kCorkW) % kCorkW, ((y % kCorkH) + kCorkH) % kCorkH);
}

// ox and oy shift image to cork coordinates, so separate pictures can share one grain: column 0
// with ox 710 matches column 710 with ox 0.
void fill_cork(Image& img, int x, int y, int w, int h, int ox, int oy) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (img.contains(i, j)) img.set(i, j, cork(i + ox, j + oy));
}

void hline(Image& img, int x0, int x1, int y, Color c) {
    for (int x = x0; x <= x1; ++x)
        if (img.contains(x, y)) img.set(x, y, c);
}

void vline(Image& img, int x, int y0, int y1, Color c) {
    for (int y = y0; y <= y1; ++y)
        if (img.contains(x, y)) img.set(x, y, c);
}

void fill_rect(Image& img, int x, int y, int w, int h, Color c) {
    for (int j = y; j < y + h; ++j) hline(img, x, x + w - 1, j, c);
}

// The top and left lines stop one pixel short, which gives the top right and bottom left corners
// to br.
void ring(Image& img, int x, int y, int w, int h, Color tl, Color br) {
    hline(img, x, x + w - 2, y, tl);
    vline(img, x, y, y + h - 2, tl);
    hline(img, x, x + w - 1, y + h - 1, br);
    vline(img, x + w - 1, y, y + h - 1, br);
}

Shape intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && b(x, y); };
}

// Sizes are at least 1, so tiny ink doesn't disappear and a blank mask gives a blank 1 x 1 one.
Mask scale_mask(const Mask& m, double s) {
    const Mask tight = crop(m, ink_box(m));
    const int w = std::max(1, static_cast<int>(std::lround(tight.w * s)));
    const int h = std::max(1, static_cast<int>(std::lround(tight.h * s)));
    return resample(tight, w, h, 0, 0, w, h);
}

// The centre and the box are in image coordinates, and the box limits what is drawn. Petals reach
// 0.62 r + 0.40 r, so it needs a little more than r on each side of the centre for a whole flower.
void paint_flower(Image& img, double cx, double cy, double r, int petals, int x, int y, int w, int h, int ss,
                  double weight) {
    constexpr Color kPetal = rgb(0xE0, 0x10, 0x10), kLine = rgb(0x80, 0x00, 0x00), kHeart = rgb(0xFF, 0xE0, 0x00);
    const double ring_r = r * 0.62, petal_r = r * 0.40;
    Shape outline = circle(cx, cy, ring_r);
    Shape body = circle(cx, cy, ring_r - r * 0.02);
    for (int i = 0; i < petals; ++i) {
        // Subtracting a quarter turn puts the first petal at the top.
        const double t = 2 * std::numbers::pi * i / petals - std::numbers::pi / 2;
        const double px = cx + ring_r * std::cos(t), py = cy + ring_r * std::sin(t);
        outline = unite(outline, circle(px, py, petal_r));
        // The gap to the outline circle becomes the dark rim: 1.4 pixels at r 20 and weight 1. The
        // floor of 0.55 keeps it visible on flowers with r below about 8.
        body = unite(body, circle(px, py, petal_r - weight * std::max(0.55, r * 0.07)));
    }
    // Dark red outline, red petals, a dark vein down each petal and lines between them.
    paint(img, outline, x, y, w, h, kLine, ss);
    paint(img, body, x, y, w, h, kPetal, ss);
    const double vein = weight * std::max(0.35, r * 0.035);
    for (int i = 0; i < petals; ++i) {
        const double t = 2 * std::numbers::pi * i / petals - std::numbers::pi / 2;
        // Half a step on from the petal's angle, so the separating line falls between two petals;
        // intersecting it with body keeps it off the rim.
        const double u = t + std::numbers::pi / petals;
        paint(img,
              intersect(body, capsule(cx + r * 0.30 * std::cos(u), cy + r * 0.30 * std::sin(u),
                                      cx + r * 0.75 * std::cos(u), cy + r * 0.75 * std::sin(u), vein)),
              x, y, w, h, kLine, ss);
        paint(img,
              capsule(cx + r * 0.42 * std::cos(t), cy + r * 0.42 * std::sin(t), cx + r * 0.78 * std::cos(t),
                      cy + r * 0.78 * std::sin(t), vein * 0.8),
              x, y, w, h, mix(kLine, kPetal, 0.45), ss);
    }
    // Painted last to cover the inner ends of the separating lines, which start at the same 0.30
    // r.
    paint(img, circle(cx, cy, r * 0.30), x, y, w, h, kLine, ss);
    paint(img, circle(cx, cy, r * 0.30 - weight * std::max(0.5, r * 0.05)), x, y, w, h, kHeart, ss);
}

}  // namespace art
