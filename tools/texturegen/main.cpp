// texturegen: draws the textures of the sample table from code alone and writes them as 256x256
// 24-bit BMP files into the folder named on the command line. Every picture is made from fixed
// seeds, so a run always gives the same files; every picture tiles seamlessly.
//
//   texturegen <folder>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

// The noise lattices, the Voronoi grid and the canvas all wrap at this width. Pattern units such
// as 32, 64 and 128 pixels divide it, so the last unit ends exactly at the border.
constexpr int Size = 256;

// ---- numbers ---------------------------------------------------------------------------------

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    // Bricks, planks and tiles seed a fresh generator with their own number for each pixel, so
    // that all pixels of one unit draw the same values. Neighbouring seeds such as 500 and 501
    // still give unrelated results, because Next scrambles the state.
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // The upper 53 bits fit a double exactly and the divisor is 2^53, so the result stays below 1.
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; } // [0, 1)
    double Range(double low, double high) { return low + (high - low) * Unit(); }
    // Gives 0 to n - 1 for a positive n: with n = 4, a Unit of 0.9 gives 3.
    int Below(int n) { return static_cast<int>(Unit() * n); }

private:
    std::uint64_t state;
};

// A fixed value in [0, 1) for each lattice point.
double Hash(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic, so that negative coordinates and overflow wrap in a defined way.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<double>(h) / 4294967296.0;
}

// The remainder in C++ keeps the sign of v, hence the second step: for v = -1 and period 256 it
// goes from -1 to 255. The period must be positive.
int Wrap(int v, int period) {
    return ((v % period) + period) % period;
}

// The slope is zero at 0 and at 1, so neighbouring noise cells meet without a visible crease.
double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

// Value noise in [0, 1) on a lattice of `cell` pixels that repeats every `Size` pixels.
double ValueNoise(double x, double y, double cell, std::uint32_t seed) {
    // The number of lattice points across the picture: 32 for a cell of 8. The noise meets itself
    // at the border when `cell` divides Size; a caller that scales a coordinate must also cover a
    // whole number of periods.
    const int period = std::max(1, static_cast<int>(std::lround(Size / cell)));
    const double u = x / cell, v = y / cell;
    // Rounding down, not towards zero, keeps fx and fy in [0, 1) for negative coordinates too.
    const int ix = static_cast<int>(std::floor(u)), iy = static_cast<int>(std::floor(v));
    const double fx = Smooth(u - ix), fy = Smooth(v - iy);
    auto at = [&](int dx, int dy) {
        return Hash(Wrap(ix + dx, period), Wrap(iy + dy, period), seed);
    };
    const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
    const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

// Octaves of value noise, from cells of `cell` pixels down, normalised to [0, 1).
double Fractal(double x, double y, double cell, int octaves, std::uint32_t seed) {
    double sum = 0, weight = 0, amplitude = 1;
    // A cell of 8 with three octaves uses cells of 8, 4 and 2 pixels with weights 1, 0.5 and 0.25,
    // and the sum is divided by 1.75. At least one octave must run, so `octaves` and the first
    // `cell` have to be 1 or more; otherwise the division is 0 by 0. The seed changes per octave
    // so that the layers do not line up.
    for (int o = 0; o < octaves && cell >= 1; ++o, cell /= 2, amplitude /= 2) {
        sum += amplitude * ValueNoise(x, y, cell, seed + static_cast<std::uint32_t>(o) * 101u);
        weight += amplitude;
    }
    return sum / weight;
}

// Nearest and second-nearest of n x n jittered points that repeat every `Size` pixels.
struct Cells {
    // Wrapped row times n plus wrapped column, so a cell cut by the border has one id on both
    // sides.
    int id = 0;
    double nearest = 1e9, second = 1e9;
    double dx = 0, dy = 0; // from the nearest point to the pixel
};

Cells Voronoi(double x, double y, int n, double jitter, std::uint32_t seed) {
    const double cell = static_cast<double>(Size) / n;
    const int cx = static_cast<int>(std::floor(x / cell)),
              cy = static_cast<int>(std::floor(y / cell));
    Cells result;
    // With a jitter of 0.8 a point lies up to 0.4 cells from the centre of its cell, on each axis.
    // One of the two nearest points can then lie beyond the adjacent cells, so two cells are
    // searched each way.
    for (int j = cy - 2; j <= cy + 2; ++j)
        for (int i = cx - 2; i <= cx + 2; ++i) {
            // The wrapped indices choose the jitter and the unwrapped ones the position. With n =
            // 10, column -1 has the jitter of column 9 but lies left of the picture, which makes
            // the pattern repeat.
            const int wi = Wrap(i, n), wj = Wrap(j, n);
            const double px = (i + 0.5 + jitter * (Hash(wi, wj, seed) - 0.5)) * cell;
            const double py = (j + 0.5 + jitter * (Hash(wi, wj, seed + 7) - 0.5)) * cell;
            const double d = std::hypot(x - px, y - py);
            if (d < result.nearest) {
                // The old nearest must move to second before the whole result is overwritten; the
                // next line reads it from there.
                result.second = result.nearest;
                result = {wj * n + wi, d, result.second, x - px, y - py};
            } else if (d < result.second) {
                result.second = d;
            }
        }
    return result;
}

// ---- colours -----------------------------------------------------------------------------------

struct Rgb {
    // Channels run on the 0 to 255 scale but may leave it while colours are scaled and mixed;
    // Channel clamps them when a pixel is written.
    double r = 0, g = 0, b = 0;
};

Rgb operator*(Rgb c, double f) {
    return {c.r * f, c.g * f, c.b * f};
}
Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb Mix(Rgb a, Rgb b, double t) {
    return a * (1 - t) + b * t;
}
// One factor for all three channels, so the unit gets lighter or darker but keeps its hue. An
// amount of 0.08 gives factors from 0.92 to 1.08.
Rgb Jitter(Rgb c, Random& random, double amount) {
    const double f = 1 + random.Range(-amount, amount);
    return {c.r * f, c.g * f, c.b * f};
}

int Channel(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

class Canvas {
public:
    Canvas() : image(Size, Size, QImage::Format_RGB32) { image.fill(Qt::black); }
    void Set(int x, int y, Rgb c) {
        // Coordinates past a border come back in on the opposite side. The shapes rely on this:
        // they draw across the border without checking.
        image.setPixel(Wrap(x, Size), Wrap(y, Size),
                       qRgb(Channel(c.r), Channel(c.g), Channel(c.b)));
    }
    Rgb Get(int x, int y) const {
        const QRgb p = image.pixel(Wrap(x, Size), Wrap(y, Size));
        return {static_cast<double>(qRed(p)), static_cast<double>(qGreen(p)),
                static_cast<double>(qBlue(p))};
    }
    // Alpha 0 keeps the pixel and 1 replaces it. The result is rounded to whole channel values
    // each time.
    void Blend(int x, int y, Rgb c, double alpha) { Set(x, y, Mix(Get(x, y), c, alpha)); }
    void Fill(const std::function<Rgb(int x, int y)>& colour) {
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                Set(x, y, colour(x, y));
    }
    const QImage& Image() const { return image; }

private:
    QImage image;
};

// ---- shapes ------------------------------------------------------------------------------------

// A rounded stone lit from the upper left, as an ellipse with a shaded dome.
void Pebble(Canvas& canvas, double cx, double cy, double rx, double ry, double angle, Rgb colour) {
    const double c = std::cos(angle), s = std::sin(angle);
    // The larger radius covers the ellipse at any angle: radii of 10 and 4 give a reach of 11.
    const int reach = static_cast<int>(std::ceil(std::max(rx, ry))) + 1;
    for (int y = -reach; y <= reach; ++y)
        for (int x = -reach; x <= reach; ++x) {
            // Turns the offset into the axes of the ellipse and scales it by the radii, so that d
            // is 0 at the centre and 1 on the rim.
            const double u = (x * c + y * s) / rx, v = (-x * s + y * c) / ry;
            const double d = u * u + v * v;
            if (d > 1)
                continue;
            const double height = std::sqrt(1 - d);
            // The centre gets 0.55 + 0.45 = 1. Since y grows downwards, a negative x + y is the
            // upper left, where the last term adds light; at the lower right it takes light away.
            const double light = 0.55 + 0.45 * height - 0.25 * (x + y) / (2.0 * reach);
            // The stone is opaque up to d = 5/6 and fades out from there: at d = 0.9 it covers 60
            // percent.
            const double edge = std::clamp((1 - d) * 6, 0.0, 1.0); // soft rim
            canvas.Blend(static_cast<int>(cx) + x, static_cast<int>(cy) + y, colour * light, edge);
        }
}

// A blade of grass from its root, darker at the root.
void Blade(Canvas& canvas, double x, double y, double length, double angle, Rgb tip) {
    // Two steps per pixel of length leave no holes in the blade. A length below 0.5 would give
    // zero steps and divide 0 by 0 in the loop; the callers pass 3 or more.
    const int steps = static_cast<int>(length * 2);
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        // The lean grows with the square of t, up to 0.4 radians at the tip, so the blade leaves
        // its root almost straight.
        const double bend = t * t * 0.4;
        const double px = x + std::sin(angle + bend) * length * t;
        const double py = y - std::cos(angle + bend) * length * t;
        // A plain cast would put -0.5 into column 0; rounding down gives -1, which the canvas
        // wraps to 255.
        canvas.Set(static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)),
                   tip * (0.55 + 0.45 * t));
    }
}

// Darkens a joint between units, lighter where the unit's edge catches the light.
Rgb Bevel(Rgb unit, double distanceToEdge, double width) {
    // For a width of 3, a distance of 0 gives 75 percent brightness, 1 gives about 83 percent, and
    // 3 or more leaves the colour as it is. The callers test for the joint first, so the distance
    // is not negative.
    if (distanceToEdge >= width)
        return unit;
    return unit * (0.75 + 0.25 * distanceToEdge / width);
}

// ---- textures ----------------------------------------------------------------------------------

// レンガ敷き: bricks in running bond, 64x32 pixels with mortar.
QImage Brick() {
    const Rgb mortar{178, 170, 156};
    const Rgb bricks[] = {{150, 62, 40}, {168, 78, 50}, {132, 52, 36}, {176, 92, 60}};
    Canvas canvas;
    canvas.Fill([&](int x, int y) {
        const int row = y / 32;
        // Odd rows move by half a brick. Wrapping after the shift joins the halves at the border:
        // x = 250 becomes 282, then 26, in brick 0 of that row. The eight rows are an even number,
        // so the bond also continues from bottom to top.
        const int shifted = Wrap(x + (row % 2) * 32, Size);
        const int lx = shifted % 64, ly = y % 32;
        const double grain = Fractal(x, y, 8, 3, 11);
        if (lx < 4 || ly < 4)
            return mortar * (0.85 + 0.3 * grain);
        // Four bricks fit in a row, so row * 16 plus the column is a different seed for each
        // brick.
        Random random(static_cast<std::uint64_t>(row * 16 + shifted / 64));
        const Rgb brick = Jitter(bricks[random.Below(4)], random, 0.08);
        const double edge = std::min({lx - 4, 63 - lx, ly - 4, 31 - ly});
        const double speck = Hash(x, y, 5) < 0.04 ? 0.7 : 1.0;
        return Bevel(brick * (0.8 + 0.4 * grain) * speck, edge, 3);
    });
    return canvas.Image();
}

// インターロッキングブロック: 90-degree herringbone of 16x32 blocks in three tones.
QImage Interlocking() {
    constexpr int W = 16;
    const Rgb tones[] = {{152, 146, 138}, {176, 160, 132}, {128, 108, 92}};
    Canvas canvas;
    canvas.Fill([&](int x, int y) {
        const int p = x / W, q = y / W;
        // Cells (4, 4) and (5, 4) have d = 0 and 1 and form a horizontal block starting at (4, 4).
        // Cells (5, 2) and (5, 3) have d = 3 and 2 and form a vertical one starting at (5, 2). The
        // 16 cells across are a multiple of 4, so the pattern closes at the border.
        const int d = Wrap(p - q, 4);
        // Two cells make a block: horizontal for d = 0, 1; vertical for d = 3 (top), 2 (bottom).
        const bool horizontal = d < 2;
        // The first cell of the block can be -1 at the left or top border. The local position then
        // counts from outside the picture, and the wrapped seed below matches the half at the
        // opposite border.
        const int ap = horizontal ? p - (d == 1 ? 1 : 0) : p;
        const int aq = horizontal ? q : q - (d == 2 ? 1 : 0);
        const int lx = x - ap * W, ly = y - aq * W;
        const int length = 2 * W;
        const int dx = std::min(lx, (horizontal ? length : W) - 1 - lx);
        const int dy = std::min(ly, (horizontal ? W : length) - 1 - ly);
        Random random(static_cast<std::uint64_t>(Wrap(ap, Size / W) * 97 + Wrap(aq, Size / W)));
        const Rgb block = Jitter(tones[random.Below(3)], random, 0.05);
        const double grain = Fractal(x, y, 4, 2, 23);
        if (std::min(dx, dy) < 1)
            return Rgb{70, 66, 60};
        return Bevel(block * (0.88 + 0.24 * grain), std::min(dx, dy) - 1, 2);
    });
    return canvas.Image();
}

// Granite crystals: black mica, white quartz and pink feldspar on grey.
Rgb GraniteSpeckle(int x, int y, Rgb base, std::uint32_t seed) {
    const double mica = ValueNoise(x, y, 2, seed);
    const double quartz = ValueNoise(x, y, 2, seed + 1);
    const double feldspar = ValueNoise(x, y, 4, seed + 2);
    const double rough = 0.9 + 0.2 * Hash(x, y, seed + 3);
    // The order decides where grains overlap: mica covers quartz, and quartz covers feldspar.
    if (mica > 0.86)
        return Rgb{40, 40, 44} * rough;
    if (quartz > 0.84)
        return Rgb{232, 230, 226} * rough;
    if (feldspar > 0.8)
        return Mix(base, Rgb{206, 170, 160}, 0.6) * rough;
    return base * rough;
}

// 御影石 (バーナー仕上げ): flamed granite slabs, 2x2 with thin joints.
QImage GraniteBurner() {
    Canvas canvas;
    canvas.Fill([](int x, int y) {
        const int lx = x % 128, ly = y % 128;
        if (lx < 2 || ly < 2)
            return Rgb{110, 108, 104};
        return GraniteSpeckle(x, y, {184, 182, 178}, 31);
    });
    return canvas.Image();
}

// 芝生 (高麗芝): dense short blades over dark ground.
QImage Lawn() {
    Canvas canvas;
    canvas.Fill([](int x, int y) {
        const double n = Fractal(x, y, 32, 4, 41);
        return Mix(Rgb{40, 62, 22}, Rgb{70, 96, 34}, n);
    });
    // One generator serves all the blades, so an added or removed draw changes every blade after
    // it. Later blades cover earlier ones.
    Random random(42);
    const Rgb greens[] = {{96, 142, 50}, {118, 160, 62}, {80, 124, 44}, {140, 170, 78}};
    for (int i = 0; i < 9000; ++i)
        Blade(canvas, random.Range(0, Size), random.Range(0, Size), random.Range(4, 10),
              random.Range(-0.45, 0.45), Jitter(greens[random.Below(4)], random, 0.1));
    return canvas.Image();
}

// Wood grain along x: long streaks and growth rings.
Rgb WoodGrain(int x, int y, Rgb base, std::uint32_t seed) {
    // Multiplying y by 8 squeezes the noise cells to 8 rows while they stay 64 pixels long, which
    // makes streaks along x.
    const double streak = ValueNoise(x, y * 8.0, 64, seed);
    // A ring repeats about every 4.8 rows (2 pi / 1.3); the noise shifts it by up to 12 rows, so
    // the lines waver.
    const double ring = 0.5 + 0.5 * std::sin((y + 12 * ValueNoise(x, y, 64, seed + 1)) * 1.3);
    return base * (0.82 + 0.14 * streak + 0.1 * ring);
}

// ウッドデッキ: hardwood planks 28 pixels wide with gaps, butt joints and screws.
QImage WoodDeck() {
    Canvas canvas;
    canvas.Fill([](int x, int y) {
        const int plank = y / 32, ly = y % 32;
        // Each pixel repeats the same draws in the same order, colour first and then the joint, so
        // the whole plank agrees on both.
        Random random(static_cast<std::uint64_t>(plank) + 500);
        const Rgb base = Jitter({120, 70, 44}, random, 0.1);
        const int joint = random.Below(Size);
        const int lx = Wrap(x - joint, Size);
        if (ly >= 28)
            return Rgb{30, 22, 16};
        if (lx < 2)
            return Rgb{50, 32, 22};
        // Two pairs of screws, half a plank length (128 pixels) apart and each 6 rows from the
        // nearest long edge. lx counts from the joint, so they move along with it.
        const bool screw = (lx == 6 || lx == 7 || lx == 134 || lx == 135) && (ly == 6 || ly == 21);
        if (screw)
            return Rgb{70, 70, 72};
        return Bevel(WoodGrain(x, y + plank * 7, base, 60 + static_cast<std::uint32_t>(plank)),
                     std::min(ly, 27 - ly), 2);
    });
    return canvas.Image();
}

// 砂利敷き (玉砂利): rounded pebbles of mixed colours, one over another.
QImage Gravel() {
    Canvas canvas;
    canvas.Fill([](int x, int y) {
        return Rgb{60, 56, 50} * (0.8 + 0.4 * Fractal(x, y, 16, 3, 71));
    });
    Random random(72);
    const Rgb stones[] = {{170, 166, 158}, {206, 200, 188}, {120, 114, 106}, {176, 150, 120}};
    // On average the stones add up to roughly twice the area of the picture, so they overlap and
    // the ground shows only in gaps.
    for (int i = 0; i < 900; ++i)
        Pebble(canvas, random.Range(0, Size), random.Range(0, Size), random.Range(5, 10),
               random.Range(4, 8), random.Range(0, std::numbers::pi),
               Jitter(stones[random.Below(4)], random, 0.1));
    return canvas.Image();
}

// Square tiles of `tile` pixels with grout, each tile a little different.
QImage Tiles(int tile, int grout, Rgb groutColour, Rgb tileColour, double mottle,
             std::uint32_t seed) {
    Canvas canvas;
    canvas.Fill([=](int x, int y) {
        const int lx = x % tile, ly = y % tile;
        if (lx < grout || ly < grout)
            return groutColour * (0.9 + 0.2 * Hash(x, y, seed));
        // `tile` must divide Size, or the last tile would be cut at the border.
        Random random(static_cast<std::uint64_t>((y / tile) * 64 + x / tile) + seed);
        const Rgb colour = Jitter(tileColour, random, 0.05);
        // A random shift per tile breaks the clouds at the grout, so that they do not run on from
        // one tile to the next.
        const double cloud = Fractal(x + random.Range(0, Size), y, 32, 4, seed + 1);
        const double edge = std::min({lx - grout, tile - 1 - lx, ly - grout, tile - 1 - ly});
        // A mottle of 0.06 varies the brightness between 0.94 and 1.06.
        return Bevel(colour * (1 - mottle + 2 * mottle * cloud), edge, 2);
    });
    return canvas.Image();
}

// 磁器質タイル: porcelain tiles, 4x4 with light grout.
QImage PorcelainTile() {
    return Tiles(64, 3, {200, 198, 192}, {206, 196, 178}, 0.06, 81);
}

// テラコッタタイル: terracotta tiles, mottled, with grey grout.
QImage Terracotta() {
    return Tiles(64, 4, {150, 146, 138}, {190, 106, 66}, 0.16, 91);
}

// 洗い出し仕上げ: small stones washed out of a cement matrix.
QImage WashedAggregate() {
    Canvas canvas;
    canvas.Fill([](int x, int y) {
        return Rgb{176, 170, 156} * (0.85 + 0.3 * Fractal(x, y, 8, 3, 101));
    });
    Random random(102);
    const Rgb stones[] = {{36, 36, 40}, {60, 58, 60}, {150, 146, 140}, {212, 208, 200}};
    for (int i = 0; i < 2600; ++i) {
        const double r = random.Range(2, 4.5);
        Pebble(canvas, random.Range(0, Size), random.Range(0, Size), r, r * random.Range(0.7, 1),
               random.Range(0, std::numbers::pi), Jitter(stones[random.Below(4)], random, 0.1));
    }
    return canvas.Image();
}

// ピンコロ石: granite setts of about 30 pixels in rows, with mortar joints.
QImage Pinkoro() {
    Canvas canvas;
    canvas.Fill([](int x, int y) {
        const int row = y / 32, ly = y % 32;
        // A whole shift of 0 to 31 pixels, the same for the entire row, so the upright joints of
        // neighbouring rows seldom line up.
        const int shift = static_cast<int>(Hash(row, 0, 111) * 32);
        const int sx = Wrap(x + shift, Size), col = sx / 32, lx = sx % 32;
        const double wobble = 2 * ValueNoise(x, y, 8, 112);
        // Negative means mortar. The noise takes up to 2 pixels off each side, which makes the
        // outlines of the stones uneven.
        const double edge = std::min({lx - 1.5, 30.5 - lx, ly - 1.5, 30.5 - ly}) - wobble;
        if (edge < 0)
            return Rgb{92, 88, 80} * (0.85 + 0.3 * Hash(x, y, 113));
        Random random(static_cast<std::uint64_t>(row * 8 + col) + 114);
        const Rgb base = Jitter({170, 168, 164}, random, 0.08);
        return Bevel(GraniteSpeckle(x, y, base, 115), edge, 4);
    });
    return canvas.Image();
}

// 透水性アスファルト: open-graded asphalt, dark with chips and pores.
QImage PermeableAsphalt() {
    Canvas canvas;
    canvas.Fill([](int x, int y) {
        const double chip = ValueNoise(x, y, 4, 121);
        const double pore = ValueNoise(x, y, 2, 122);
        // Pores are tested first, so they cut through chips as well.
        if (pore > 0.8)
            return Rgb{14, 14, 16};
        const Rgb base = Rgb{52, 52, 56} * (0.85 + 0.3 * Fractal(x, y, 16, 3, 123));
        // The chip colour starts at nothing at 0.7 and nears 90 percent at 1, so chips have no
        // hard rim.
        if (chip > 0.7)
            return Mix(base, Rgb{120, 118, 114}, (chip - 0.7) * 3);
        return base * (0.9 + 0.2 * Hash(x, y, 124));
    });
    return canvas.Image();
}

// Stones filling cells: `gap` of joint between them, each stone shaded towards its centre.
QImage Stones(int n, double gap, Rgb joint, std::initializer_list<Rgb> colours, double dome,
              std::uint32_t seed) {
    const std::vector<Rgb> palette(colours);
    Canvas canvas;
    // The palette is captured by reference, which holds because Fill makes its calls before it
    // returns.
    canvas.Fill([=, &palette](int x, int y) {
        const Cells c = Voronoi(x, y, n, 0.8, seed);
        // Zero on the line midway between two points and growing inwards, close to the distance
        // from that line. Distances of 8 and 14 give 3, which with a gap of 2.5 is just inside the
        // stone.
        const double border = (c.second - c.nearest) / 2;
        if (border < gap)
            return joint * (0.8 + 0.4 * Hash(x, y, seed + 1));
        Random random(static_cast<std::uint64_t>(c.id) + seed);
        const Rgb stone = Jitter(
            palette[static_cast<std::size_t>(random.Below(static_cast<int>(palette.size())))],
            random, 0.08);
        // With a dome of 1, a pixel 10 right of and 10 below the centre gets 0.8, and the opposite
        // one 1.2.
        const double light = 1 - dome * 0.02 * (c.dx + c.dy) / 2;
        const double texture = 0.9 + 0.2 * Fractal(x, y, 8, 3, seed + 2);
        return Bevel(stone * light * texture, border - gap, 3 + 3 * dome);
    });
    return canvas.Image();
}

// チップ石 (寒水石): angular white marble chips.
QImage ChipStone() {
    return Stones(16, 0.8, {70, 68, 64}, {{226, 224, 218}, {208, 206, 200}, {190, 188, 184}}, 0.5,
                  131);
}

// 玉石敷き: rounded river cobbles set in mortar.
QImage Cobbles() {
    return Stones(10, 2.5, {182, 176, 164},
                  {{130, 128, 124}, {150, 132, 112}, {104, 108, 114}, {168, 164, 156}}, 1.0, 141);
}

// 乱形石張り (鉄平石): irregular flagstones with wide joints.
QImage Flagstone() {
    return Stones(6, 3, {160, 156, 146},
                  {{96, 104, 92}, {118, 106, 90}, {86, 88, 94}, {132, 120, 100}}, 0.3, 151);
}

// 樹脂デッキ: composite decking boards with fine grooves along them.
QImage Decking() {
    Canvas canvas;
    canvas.Fill([](int x, int y) {
        const int board = y / 32, ly = y % 32;
        if (ly >= 30)
            return Rgb{34, 28, 24};
        Random random(static_cast<std::uint64_t>(board) + 160);
        const Rgb base = Jitter({142, 112, 84}, random, 0.04);
        // Repeats every four rows with factors of 1, 0.88, 0.76 and 0.88.
        const double groove = 0.88 + 0.12 * std::cos(ly * std::numbers::pi / 2);
        return Bevel(base * groove * (0.94 + 0.12 * ValueNoise(x, y * 6.0, 32, 161)),
                     std::min(ly, 29 - ly), 2);
    });
    return canvas.Image();
}

// 芝生保護材: a concrete grid block whose round openings hold grass.
QImage GrassPaver() {
    // Returns a distance in pixels from the centre of the 32-pixel cell, not a yes or no; the
    // callers compare it with a radius.
    auto inHole = [](int x, int y) {
        const double dx = x % 32 - 15.5, dy = y % 32 - 15.5;
        return std::hypot(dx, dy);
    };
    Canvas canvas;
    canvas.Fill([&](int x, int y) {
        const double r = inHole(x, y);
        if (r < 11)
            return Mix(Rgb{44, 58, 26}, Rgb{70, 60, 40}, Fractal(x, y, 8, 2, 171));
        if (x % 128 < 2 || y % 128 < 2)
            return Rgb{96, 94, 90};
        const Rgb concrete = Rgb{170, 168, 160} * (0.88 + 0.24 * Fractal(x, y, 16, 4, 172));
        return Bevel(concrete, r - 11, 2);
    });
    Random random(173);
    for (int i = 0; i < 6000; ++i) {
        const double x = random.Range(0, Size), y = random.Range(0, Size);
        // Roots keep 1.5 pixels inside the opening of radius 11, while tips may lean over the
        // concrete. A little over a quarter of the 6000 tries pass.
        if (inHole(static_cast<int>(x), static_cast<int>(y)) < 9.5)
            Blade(canvas, x, y, random.Range(3, 8), random.Range(-0.6, 0.6),
                  Jitter({104, 148, 56}, random, 0.15));
    }
    return canvas.Image();
}

// ゴムチップ舗装: rubber granules of mixed colours bound on a terracotta base.
QImage RubberChip() {
    Canvas canvas;
    canvas.Fill([](int x, int y) {
        return Rgb{150, 62, 48} * (0.85 + 0.3 * Fractal(x, y, 8, 2, 181));
    });
    Random random(182);
    const Rgb chips[] = {{168, 70, 52}, {132, 50, 40}, {60, 110, 60}, {200, 180, 70}, {40, 40, 40}};
    for (int i = 0; i < 9000; ++i) {
        const int x = random.Below(Size), y = random.Below(Size);
        const Rgb chip = Jitter(chips[random.Below(5)], random, 0.1);
        const int w = 1 + random.Below(3), h = 1 + random.Below(2);
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx)
                canvas.Set(x + dx, y + dy, chip);
    }
    return canvas.Image();
}

// 土系舗装 (真砂土): decomposed granite soil, fine and grainy.
QImage Soil() {
    Canvas canvas;
    canvas.Fill([](int x, int y) {
        const double n = Fractal(x, y, 64, 6, 191);
        const Rgb base = Mix(Rgb{170, 140, 100}, Rgb{200, 174, 132}, n);
        // The lightest and darkest 3 percent become single grains. The rest is varied with another
        // seed, so its shade does not depend on this test.
        const double grain = Hash(x, y, 192);
        if (grain > 0.97)
            return Rgb{236, 226, 206};
        if (grain < 0.03)
            return base * 0.6;
        return base * (0.92 + 0.16 * Hash(x, y, 193));
    });
    return canvas.Image();
}

struct Texture {
    const char* fileName;
    QImage (*draw)();
};

// Files are written in this order. The names must stay plain Latin-1, as main converts them that
// way.
const Texture Textures[] = {
    {"brick.bmp", Brick},
    {"interlocking.bmp", Interlocking},
    {"granite_burner.bmp", GraniteBurner},
    {"lawn_korai.bmp", Lawn},
    {"wood_deck.bmp", WoodDeck},
    {"gravel.bmp", Gravel},
    {"porcelain_tile.bmp", PorcelainTile},
    {"terracotta.bmp", Terracotta},
    {"washed_aggregate.bmp", WashedAggregate},
    {"pinkoro.bmp", Pinkoro},
    {"permeable_asphalt.bmp", PermeableAsphalt},
    {"chip_stone.bmp", ChipStone},
    {"cobbles.bmp", Cobbles},
    {"flagstone.bmp", Flagstone},
    {"decking.bmp", Decking},
    {"grass_paver.bmp", GrassPaver},
    {"rubber_chip.bmp", RubberChip},
    {"soil.bmp", Soil},
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The list includes the program name, so two entries mean exactly one folder. Wrong usage ends
    // with 2, a failed write or folder with 1.
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: texturegen <folder>\n");
        return 2;
    }
    const QDir folder(arguments[1]);
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "texturegen: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    // The first failure ends the run; files written before it stay in the folder.
    for (const Texture& texture : Textures) {
        const QString path = folder.filePath(QLatin1String(texture.fileName));
        // An RGB32 picture is written as a 24-bit BMP.
        if (!texture.draw().save(path, "BMP")) {
            std::fprintf(stderr, "texturegen: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
