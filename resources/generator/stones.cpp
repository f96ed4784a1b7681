// The stone template, the struck stone, the lane band and the two backdrop tiles.
#include "art.h"
#include "generator.h"

#include <algorithm>
#include <cmath>

namespace kadro::gen {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
    double x, y, z;
};
Vec3 normalize(Vec3 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}
double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Signed distance to a rounded square of half-size `half` centred at (c, c); negative inside.
// Also gives the outward gradient.
double roundedSquare(double x, double y, double c, double half, double radius, double* gx, double* gy) {
    const double px = x - c, py = y - c;
    const double qx = std::abs(px) - (half - radius), qy = std::abs(py) - (half - radius);
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    const double outside = std::sqrt(ox * ox + oy * oy);
    double d;
    if (outside > 0) {
        d = outside - radius;
        *gx = (px < 0 ? -1 : 1) * ox / outside;
        *gy = (py < 0 ? -1 : 1) * oy / outside;
    } else {
        d = std::max(qx, qy) - radius;
        if (qx > qy) {
            *gx = px < 0 ? -1 : 1;
            *gy = 0;
        } else {
            *gx = 0;
            *gy = py < 0 ? -1 : 1;
        }
    }
    return d;
}

// Light from the upper left, viewer straight above.
const Vec3 kLight = normalize({-0.55, -0.75, 1.0});
const Vec3 kHalf = normalize({kLight.x, kLight.y, kLight.z + 1.0});

struct Relief {
    Vec3 normal;
    double depth; // distance inside the stone's edge, pixels; negative in the corner gaps
};

// The common shape of both stones: a rounded square with a bevel and a gently domed face.
Relief stoneRelief(double x, double y, double bevel) {
    double gx = 0, gy = 0;
    const double sd = roundedSquare(x, y, 24.0, 24.0, 5.0, &gx, &gy);
    const double t = -sd;
    double slope = 0;
    if (t < bevel) {
        // Quarter-sine profile: steep at the rim, level where it meets the face.
        slope = 1.35 * std::cos(kPi / 2 * std::clamp(t, 0.0, bevel) / bevel);
    }
    Vec3 n{gx * slope, gy * slope, 1.0};
    if (t >= bevel) {
        // The face bulges a little toward its centre.
        const double dx = (x - 24.0) / 24.0, dy = (y - 24.0) / 24.0;
        n = {dx * 0.34, dy * 0.34, 1.0};
    }
    return {normalize(n), t};
}

} // namespace

Sample stoneShade(double x, double y, double seamAlpha) {
    const double bevel = 5.0;
    const Relief rl = stoneRelief(x, y, bevel);
    if (rl.depth < 0) return Sample{grey(0.16), seamAlpha}; // seam between stones
    const double diffuse = std::max(0.0, dot(rl.normal, kLight));
    const double specular = std::pow(std::max(0.0, dot(rl.normal, kHalf)), 60.0);
    double v = 0.86 * (0.28 + 0.80 * diffuse) + 0.40 * specular;
    if (rl.depth >= bevel) {
        // Glassy face: a gloss over its upper part, fading down to a curved lower edge, kept
        // clear of the bevel at the sides.
        const double cx = (x - 24.0) / 19.0;
        const double lower = 25.0 - 6.0 * cx * cx;
        const double top = bevel + 1.0;
        if (y < lower && std::abs(x - 24.0) < 19.5) {
            const double t = clamp01((y - top) / (lower - top));
            const double side = 1.0 - smoothstep(16.5, 19.5, std::abs(x - 24.0));
            const double edge = 1.0 - smoothstep(lower - 1.6, lower, y);
            v += 0.26 * std::pow(1.0 - t, 1.3) * side * edge + 0.07 * side * edge;
        }
        // Light gathered at the bottom of the glass.
        const double fromBottom = 48.0 - bevel - y;
        v += 0.10 * (1.0 - smoothstep(0.0, 7.0, fromBottom)) * (1.0 - smoothstep(8.0, 18.0, std::abs(x - 24)));
        // A sharp glint in the upper left corner.
        v += 0.55 * std::exp(-(std::pow(x - 11.0, 2) + std::pow(y - 10.5, 2)) / 2.2);
    }
    // Dark rim where the bevel meets the seam.
    v *= 0.55 + 0.45 * smoothstep(0.0, 1.3, rl.depth);
    return Sample{grey(v), 1.0};
}

namespace {

QImage stoneTemplate() {
    return flattenOver(shadeSupersampled(48, 48, 6, [](double x, double y) { return stoneShade(x, y); }),
                       0xFF000000u);
}

// A struck stone: the same shape in charred dark grey, cracked and scorched.
QImage deadStone() {
    const double bevel = 6.0;
    const TileNoise soot(48, 48, 4, 4, 4, 0xD3AD);
    // Cracks: a few jagged polylines from an impact point, drawn as a separate mask.
    const QImage cracks = paintSupersampled(48, 48, 4, [](QPainter& p) {
        Rng rng(0x7077);
        const QPointF hit(27.5, 21.0);
        QPen dark(QColor(0, 0, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(dark);
        p.setBrush(Qt::NoBrush);
        const double angles[] = {-2.6, -1.5, -0.3, 0.7, 1.7, 2.6};
        for (double a : angles) {
            QPainterPath path(hit);
            QPointF pt = hit;
            double dir = a;
            const int steps = 4 + rng.below(3);
            for (int i = 0; i < steps; ++i) {
                dir += rng.range(-0.45, 0.45);
                const double len = rng.range(3.5, 6.5);
                pt += QPointF(std::cos(dir) * len, std::sin(dir) * len);
                path.lineTo(pt);
                if (i == 1 && rng.below(2)) {
                    // A short side branch.
                    const double b = dir + (rng.below(2) ? 0.9 : -0.9);
                    QPainterPath br(pt);
                    br.lineTo(pt + QPointF(std::cos(b) * 5, std::sin(b) * 5));
                    p.setPen(QPen(QColor(0, 0, 0), 1.0, Qt::SolidLine, Qt::RoundCap));
                    p.drawPath(br);
                    p.setPen(dark);
                }
            }
            p.drawPath(path);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0));
        p.drawEllipse(hit, 2.6, 2.2);
    });
    const QImage shaded = shadeSupersampled(48, 48, 6, [&](double x, double y) {
        const Relief rl = stoneRelief(x, y, bevel);
        if (rl.depth < 0) return Sample{grey(0.08), 1.0};
        const double diffuse = std::max(0.0, dot(rl.normal, kLight));
        const double specular = std::pow(std::max(0.0, dot(rl.normal, kHalf)), 30.0);
        double v = 0.34 * (0.35 + 0.75 * diffuse) + 0.10 * specular;
        // Scorch: darker toward the impact, mottled soot everywhere.
        const double dist = std::hypot(x - 27.5, y - 21.0) / 24.0;
        v *= 0.62 + 0.38 * smoothstep(0.0, 0.9, dist);
        v *= 0.78 + 0.44 * soot.at(x, y);
        v *= 0.55 + 0.45 * smoothstep(0.0, 1.3, rl.depth);
        // A trace of ember glow, the only colour on the stone.
        const double ember = (1.0 - smoothstep(0.0, 0.30, dist)) * 0.22;
        return Sample{Rgb{v + ember, v + ember * 0.35, v * 0.9}, 1.0};
    });
    QImage out = flattenOver(shaded, 0xFF000000u);
    // Cracks: dark core with a lighter lip below-right, as if cut into the surface.
    const int d = std::max(1, scaled(1)); // the lip's offset, one 1x pixel
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const double a = qAlpha(cracks.pixel(x, y)) / 255.0;
            const double lip = (x >= d && y >= d) ? qAlpha(cracks.pixel(x - d, y - d)) / 255.0 : 0.0;
            if (a <= 0 && lip <= 0) continue;
            const QColor c = QColor::fromRgb(out.pixel(x, y));
            Rgb v = fromQColor(c);
            v = mix(v, v * 1.45 + grey(0.05), lip * (1.0 - a) * 0.8);
            v = mix(v, grey(0.02), a * 0.9);
            out.setPixel(x, y, toQRgb(v));
        }
    return out;
}

// The lane band, 529 x 53. It scrolls left one pixel per tick and jumps back by 59 pixels, so
// everything in it repeats every 59 pixels across: dark channel edges and soft light chevrons.
QImage laneBand() {
    const int w = 529, h = 53, period = 59;
    const TileNoise grain(period, h, 6, 4, 3, 0x1A4E);
    return flattenOver(
        shadeSupersampled(w, h, 3,
                          [&](double x, double y) {
                              // Whole pixels are wrapped first, so columns 59 apart get exactly the same
                              // samples.
                              const double px =
                                  std::fmod(std::floor(x), double(period)) + (x - std::floor(x));
                              const double vy = (y - h / 2.0) / (h / 2.0); // -1 top .. 1 bottom
                              // Channel: darker toward the top and bottom edges, brightest a little above the
                              // middle.
                              double g = 0.40 + 0.10 * (1.0 - vy * vy) - 0.05 * vy;
                              // Chevrons pointing left, the way the band runs.
                              const double chevronX = std::fmod(px + std::abs(vy) * 14.0, double(period));
                              const double stripe =
                                  smoothstep(0.0, 3.0, chevronX) * (1.0 - smoothstep(9.0, 14.0, chevronX));
                              g += 0.07 * stripe * (1.0 - 0.5 * std::abs(vy));
                              g += 0.05 * (grain.at(px, y) - 0.5);
                              // Thin bright edge at the top, a shadow line at the bottom.
                              g += 0.12 * (1.0 - smoothstep(0.0, 1.5, y));
                              g -= 0.14 * smoothstep(h - 2.5, double(h), y);
                              const Rgb c{0.0, g, 0.02 + g * 0.08};
                              return Sample{c, 1.0};
                          }),
        0xFF000000u);
}

// The start screen's backdrop tile: light grey with a soft, cloudy satin grain.
QImage startTile() {
    const int n = 40;
    const TileNoise clouds(n, n, 2, 2, 4, 0x4161);
    const TileNoise fine(n, n, 10, 10, 2, 0x4162);
    return flattenOver(shadeSupersampled(n, n, 3,
                                         [&](double x, double y) {
                                             double v = 0.865 + 0.05 * (clouds.at(x, y) - 0.5) +
                                                        0.03 * (fine.at(x, y) - 0.5);
                                             // A very faint diagonal weave, period 40 in both directions.
                                             v += 0.008 * std::sin(2 * kPi * (x + y) / n * 2);
                                             return Sample{Rgb{v, v, v * 1.01}, 1.0};
                                         }),
                       0xFF000000u);
}

// The game screen's backdrop tile, 42 x 43: the window's green as a soft felt.
QImage gameTile() {
    const int w = 42, h = 43;
    const TileNoise clouds(w, h, 2, 2, 4, 0x6A2E);
    const TileNoise fine(w, h, 9, 9, 2, 0x6A2F);
    return flattenOver(shadeSupersampled(w, h, 3,
                                         [&](double x, double y) {
                                             const double g = 128.0 / 255.0 +
                                                              0.055 * (clouds.at(x, y) - 0.5) +
                                                              0.05 * (fine.at(x, y) - 0.5);
                                             return Sample{Rgb{g * 0.04, g, g * 0.05}, 1.0};
                                         }),
                       0xFF000000u);
}

} // namespace

Pictures makeStones() {
    Pictures p;
    p.insert("BLCK", stoneTemplate());
    p.insert("TOT", deadStone());
    p.insert("LFB", laneBand());
    p.insert("HIG", startTile());
    p.insert("HIG2", gameTile());
    return p;
}

} // namespace kadro::gen
