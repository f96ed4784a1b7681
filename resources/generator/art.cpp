/*
 * Turns art described in 1x pixels into finished pixel pictures at the current render scale.
 * Callers set the scale first, since both supersampling helpers and scaled() read it from one
 * shared variable when they run. The helpers return premultiplied ARGB with soft edges. The
 * flatten functions then blend that over a matte or a background into opaque RGB32, and
 * flattenOnKey puts the key colour where coverage is low. The noise needs no scale, as it is
 * sampled in the picture's own units.
 */
#include "art.h"

#include <QFontMetricsF>
#include <algorithm>

namespace kadro::gen {

QRgb toQRgb(Rgb c, double alpha) {
    const auto ch = [](double v) { return int(std::lround(clamp01(v) * 255.0)); };
    return qRgba(ch(c.r), ch(c.g), ch(c.b), ch(alpha));
}

Rgb fromQColor(const QColor& c) {
    return {c.redF(), c.greenF(), c.blueF()};
}

QColor toQColor(Rgb c, double alpha) {
    return QColor::fromRgba(toQRgb(c, alpha));
}

// Octave o has the cell count doubled o times in both directions, so 4 x 4 cells give 16, 64, then
// 256 values. One generator fills them in order, so adding an octave leaves the coarser ones
// unchanged.
TileNoise::TileNoise(double w, double h, int cellsX, int cellsY, int octaves, std::uint32_t seed)
    : w_(w), h_(h), cellsX_(cellsX), cellsY_(cellsY), octaves_(octaves) {
    Rng rng(seed);
    for (int o = 0; o < octaves_; ++o) {
        const int n = (cellsX_ << o) * (cellsY_ << o);
        std::vector<double> v(static_cast<std::size_t>(n));
        for (double& x : v)
            x = rng.uniform();
        values_.push_back(std::move(v));
    }
}

// Takes a position in cells of the given octave and blends the four surrounding lattice values.
double TileNoise::lattice(int octave, double u, double v) const {
    const int cx = cellsX_ << octave, cy = cellsY_ << octave;
    // The remainder in C++ keeps the sign, so n is added once more: -1 in 4 cells gives 3. This
    // makes the last cell blend into the first, which is what lets the noise tile.
    const auto wrap = [](int i, int n) { return ((i % n) + n) % n; };
    const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    const double fx = u - x0, fy = v - y0;
    // Smoothed weights have zero slope at the lattice points, so no creases show along the cell
    // borders.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const auto& vals = values_[std::size_t(octave)];
    const auto at = [&](int x, int y) { return vals[std::size_t(wrap(y, cy) * cx + wrap(x, cx))]; };
    const double a = mix(at(x0, y0), at(x0 + 1, y0), sx);
    const double b = mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return mix(a, b, sy);
}

// Each octave counts half as much as the one before. Dividing by the summed weights (1.75 for
// three octaves) keeps the result in the range of the lattice values. At least one octave is
// needed, or that sum stays zero.
double TileNoise::at(double x, double y) const {
    double sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < octaves_; ++o) {
        const double u = x / w_ * (cellsX_ << o), v = y / h_ * (cellsY_ << o);
        sum += amp * lattice(o, u, v);
        weight += amp;
        amp *= 0.5;
    }
    return sum / weight;
}

namespace {
// Shared by everything drawn in the process; it stays in force until the next setRenderScale().
double gScale = 1.0;
} // namespace

void setRenderScale(double scale) { gScale = scale > 0 ? scale : 1.0; }
double renderScale() { return gScale; }
int scaled(int pixels) { return int(std::lround(pixels * gScale)); }

QImage shadeSupersampled(int w, int h, int n, const std::function<Sample(double, double)>& shade) {
    // As many samples per 1x pixel at every scale: fewer per device pixel when enlarged, more
    // when reduced (within reason).
    const int m = gScale == 1.0 ? n : std::clamp(int(std::ceil(n / gScale)), 2, 32);
    const int W = scaled(w), H = scaled(h);
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < H; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < m; ++j)
                for (int i = 0; i < m; ++i) {
                    // Samples sit in the middle of their subcells, and the division takes device
                    // pixels back to 1x units: with m = 2 at scale 2, pixel 3 is first sampled at
                    // 3.25 / 2 = 1.625.
                    const Sample s = shade((x + (i + 0.5) / m) / gScale, (y + (j + 0.5) / m) / gScale);
                    const double sa = clamp01(s.a);
                    // Colour is weighted by its coverage, so transparent samples add none, and the
                    // sums are already premultiplied as the image format requires.
                    r += clamp01(s.c.r) * sa;
                    g += clamp01(s.c.g) * sa;
                    b += clamp01(s.c.b) * sa;
                    a += sa;
                }
            const double k = 1.0 / (m * m);
            const auto ch = [](double v) { return int(std::lround(clamp01(v) * 255.0)); };
            line[x] = qRgba(ch(r * k), ch(g * k), ch(b * k), ch(a * k));
        }
    }
    return img;
}

QImage paintSupersampled(int w, int h, int factor, const std::function<void(QPainter&)>& paint) {
    const int f = gScale == 1.0 ? factor : std::clamp(int(std::lround(factor / gScale)), 2, 16);
    const int W = scaled(w), H = scaled(h);
    QImage big(W * f, H * f, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the pixels of the big image are read.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(f * gScale, f * gScale);
        paint(p);
    }
    QImage out(W, H, QImage::Format_ARGB32_Premultiplied);
    const int n = f * f;
    for (int y = 0; y < H; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < W; ++x) {
            int r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < f; ++j) {
                const auto* src = reinterpret_cast<const QRgb*>(big.constScanLine(y * f + j)) + x * f;
                for (int i = 0; i < f; ++i) {
                    r += qRed(src[i]);
                    g += qGreen(src[i]);
                    b += qBlue(src[i]);
                    a += qAlpha(src[i]);
                }
            }
            // Adding n / 2 rounds to nearest instead of down. Averaging the channels separately is
            // right because they are premultiplied.
            line[x] = qRgba((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n, (a + n / 2) / n);
        }
    }
    return out;
}

namespace {
// The source is premultiplied, so only the background is weighted: source 100 with alpha 128 over
// 200 gives 100 + 100 = 200.
QRgb over(QRgb premul, QRgb bg) {
    const int a = qAlpha(premul);
    const auto ch = [&](int s, int d) { return std::min(255, s + (d * (255 - a) + 127) / 255); };
    return qRgb(ch(qRed(premul), qRed(bg)), ch(qGreen(premul), qGreen(bg)), ch(qBlue(premul), qBlue(bg)));
}
} // namespace

QImage flattenOnKey(const QImage& art, QRgb key, QRgb matte, double cutoff) {
    const QImage src = art.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(src.size(), QImage::Format_RGB32);
    // A cutoff of 0.5 gives a limit of 128: alpha 127 becomes key, 128 is blended.
    const int limit = int(std::lround(cutoff * 255));
    for (int y = 0; y < src.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            if (qAlpha(s[x]) < limit) {
                d[x] = key | 0xFF000000u;
                continue;
            }
            QRgb c = over(s[x], matte);
            // Flipping the lowest bit of red and blue moves the pixel off the key invisibly:
            // FF00FF becomes FE00FE.
            if ((c & 0xFFFFFFu) == (key & 0xFFFFFFu)) c = qRgb(qRed(c) ^ 1, qGreen(c), qBlue(c) ^ 1);
            d[x] = c;
        }
    }
    return out;
}

// Pixels are paired by position without scaling, so the background must be at least as large as
// the art.
QImage flattenOver(const QImage& art, const QImage& background) {
    const QImage src = art.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage bg = background.convertToFormat(QImage::Format_RGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(bg.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x)
            d[x] = over(s[x], b[x]);
    }
    return out;
}

QImage flattenOver(const QImage& art, QRgb background) {
    QImage bg(art.size(), QImage::Format_RGB32);
    bg.fill(background);
    return flattenOver(art, bg);
}

QPainterPath textPath(const QFont& font, const QString& text, QPointF centre) {
    QPainterPath path;
    const QFontMetricsF fm(font);
    const double width = fm.horizontalAdvance(text);
    // The text starts on its baseline, half a cap height below the centre, so capitals sit evenly
    // about it.
    path.addText(centre.x() - width / 2, centre.y() + fm.capHeight() / 2, font, text);
    // Centre on the ink, not the advance: rounded faces carry uneven side bearings.
    const QRectF ink = path.boundingRect();
    path.translate(centre.x() - ink.center().x(), 0);
    return path;
}

QImage greyed(const QImage& img, double brightness, double contrast) {
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            const double l = (0.30 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c)) / 255.0;
            // Contrast pivots on mid grey and brightness is added afterwards: 0.8 with contrast
            // 0.5 and brightness 0.1 gives 0.75.
            const double v = clamp01((l - 0.5) * contrast + 0.5 + brightness);
            const int g = int(std::lround(v * 255));
            line[x] = qRgba(g, g, g, qAlpha(c));
        }
    }
    return out;
}

// White takes the tint exactly and black stays black; 200 times a channel of 170 gives 133.
QImage tinted(const QImage& src, const QColor& c) {
    QImage img = src.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgb(qRed(p) * c.red() / 255, qGreen(p) * c.green() / 255, qBlue(p) * c.blue() / 255);
        }
    }
    return img;
}

QImage keyedOut(const QImage& src, std::optional<QRgb> key) {
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off here and in the comparison, so only the colour decides. Without a given
    // key the picture must not be null, as its bottom-left pixel is read.
    const QRgb k = (key ? *key : src.pixel(0, src.height() - 1)) & 0xFFFFFFu;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == k) line[x] = 0;
    }
    return img;
}

} // namespace kadro::gen
