#pragma once
// Drawing helpers of the asset generator: colours in floating point, tileable noise,
// supersampled rendering and the flattening of soft-edged art onto a key colour.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kadro::gen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator-(Rgb a, Rgb b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
inline Rgb operator*(Rgb a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline Rgb operator*(Rgb a, Rgb b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Rgb grey(double v) {
    return {v, v, v};
}
inline Rgb rgb255(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

inline double clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
inline Rgb mix(Rgb a, Rgb b, double t) {
    return a + (b - a) * t;
}
inline double smoothstep(double e0, double e1, double x) {
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
QRgb toQRgb(Rgb c, double alpha = 1.0);
Rgb fromQColor(const QColor& c);
QColor toQColor(Rgb c, double alpha = 1.0);

// A small deterministic generator, so every build writes the same files.
class Rng {
  public:
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 1) {}
    std::uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    double uniform() { return next() / 4294967296.0; } // [0, 1)
    double range(double a, double b) { return a + (b - a) * uniform(); }
    int below(int n) { return int(uniform() * n); }

  private:
    std::uint32_t s_;
};

// Value noise on a lattice that wraps, so a picture of size (w, h) sampled with it tiles
// seamlessly: at(x, y) == at(x + w, y) == at(x, y + h).
class TileNoise {
  public:
    TileNoise(double w, double h, int cellsX, int cellsY, int octaves, std::uint32_t seed);
    double at(double x, double y) const; // about 0..1

  private:
    double lattice(int octave, double u, double v) const;
    double w_, h_;
    int cellsX_, cellsY_, octaves_;
    std::vector<std::vector<double>> values_;
};

// The size at which pictures are drawn: 1 for the pictures the game measures, 2 for their
// sharp twins, other factors for the icons. Art is always described in the pixels of the
// 1x picture; the two helpers below draw it at this scale, so the same art makes every size.
void setRenderScale(double scale);
double renderScale();
// A size in 1x pixels at the render scale.
int scaled(int pixels);

// Renders a w x h picture (in 1x pixels; at the render scale it has more) by averaging
// `shade` over n x n samples per 1x pixel. `shade` gets the sample position in 1x pixel units
// and returns a colour and its coverage (alpha).
struct Sample {
    Rgb c;
    double a = 1.0;
};
QImage shadeSupersampled(int w, int h, int n, const std::function<Sample(double x, double y)>& shade);

// Paints at `factor` times the size and reduces with an exact box filter: clean anti-aliasing.
// The painter works in 1x pixels at any render scale.
QImage paintSupersampled(int w, int h, int factor, const std::function<void(QPainter&)>& paint);

// Soft-edged art (premultiplied ARGB) onto a key colour: pixels under `cutoff` coverage become
// the key; the others are blended over `matte`, the colour the picture will be seen against,
// so no fringe of the key colour shows. No art pixel is left equal to the key.
QImage flattenOnKey(const QImage& art, QRgb key, QRgb matte, double cutoff = 0.3);
// Soft-edged art composed over an opaque background picture of the same size.
QImage flattenOver(const QImage& art, const QImage& background);
QImage flattenOver(const QImage& art, QRgb background);

// A text outline, centred on `centre` (vertically by the cap height).
QPainterPath textPath(const QFont& font, const QString& text, QPointF centre);

// Desaturates an RGB32/ARGB picture (keeps alpha), with a brightness and contrast change.
QImage greyed(const QImage& img, double brightness = 0.0, double contrast = 1.0);

inline constexpr QRgb kKey = 0xFFFF00FFu;         // magenta: the key colour of transparent pictures
inline constexpr QRgb kWindowGreen = 0xFF008000u; // the game window, RGB(0, 128, 0)
inline constexpr QRgb kBoardGreen = 0xFF004400u;  // the board, RGB(0, 68, 0)

// The game's tint: every channel times the colour's channel, divided by 255, truncated.
QImage tinted(const QImage& src, const QColor& c);
// The picture with its key colour (its bottom-left pixel unless given) made transparent.
QImage keyedOut(const QImage& src, std::optional<QRgb> key = std::nullopt);

} // namespace kadro::gen
