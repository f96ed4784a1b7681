// The program's icon: four of the game's glossy stones, two by two, in yellow, magenta, cyan
// and green, drawn from the stone template's own shading at every size of the icon theme,
// and once more as SVG for the scalable size.
#include "art.h"
#include "generator.h"

#include <cmath>

namespace kadro::gen {

namespace {

// The icon in 1x pixels: four 48-pixel stones, 2 pixels apart.
constexpr int kStone = 48, kGap = 2, kIcon = 2 * kStone + kGap;

struct StoneAt {
    double x, y;
    Rgb colour;
};
const StoneAt kStones[4] = {{0, 0, rgb255(255, 255, 0)},
                            {kStone + kGap, 0, rgb255(234, 0, 234)},
                            {0, kStone + kGap, rgb255(0, 255, 255)},
                            {kStone + kGap, kStone + kGap, rgb255(80, 216, 80)}};

Sample iconShade(double x, double y) {
    for (const StoneAt& s : kStones) {
        const double u = x - s.x, v = y - s.y;
        if (u < 0 || v < 0 || u >= kStone || v >= kStone) continue;
        // Tinted as the game tints its stones: each channel times the stone's colour.
        const Sample grey = stoneShade(u, v, 0.0);
        return Sample{grey.c * s.colour, grey.a};
    }
    return Sample{grey(0), 0.0};
}

QString hex(const Rgb& c) {
    return QColor::fromRgb(toQRgb(c)).name();
}

} // namespace

Pictures makeIcons() {
    Pictures out;
    const double before = renderScale();
    for (int size : kIconSizes) {
        setRenderScale(double(size) / kIcon);
        out.insert(QStringLiteral("ICON%1").arg(size), shadeSupersampled(kIcon, kIcon, 6, iconShade));
    }
    setRenderScale(before);
    return out;
}

QByteArray makeIconSvg() {
    // The same four stones in vector form: a bevel lit from the upper left, a domed face, the
    // gloss over its upper part and the glint in its corner.
    QString svg = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
        "  <defs>\n"
        "    <linearGradient id=\"gloss\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
        "      <stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"0.55\"/>\n"
        "      <stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0.08\"/>\n"
        "    </linearGradient>\n"
        "    <radialGradient id=\"glint\">\n"
        "      <stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"0.95\"/>\n"
        "      <stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/>\n"
        "    </radialGradient>\n")
                      .arg(kIcon);
    for (int i = 0; i < 4; ++i) {
        const Rgb c = kStones[i].colour;
        svg += QStringLiteral(
                   "    <linearGradient id=\"bevel%1\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">\n"
                   "      <stop offset=\"0\" stop-color=\"%2\"/>\n"
                   "      <stop offset=\"0.5\" stop-color=\"%3\"/>\n"
                   "      <stop offset=\"1\" stop-color=\"%4\"/>\n"
                   "    </linearGradient>\n"
                   "    <radialGradient id=\"face%1\" cx=\"0.4\" cy=\"0.35\" r=\"0.75\">\n"
                   "      <stop offset=\"0\" stop-color=\"%5\"/>\n"
                   "      <stop offset=\"1\" stop-color=\"%6\"/>\n"
                   "    </radialGradient>\n")
                   .arg(i)
                   .arg(hex(mix(c, grey(1.0), 0.55)), hex(c * 0.80), hex(c * 0.32), hex(mix(c, grey(1.0), 0.12)), hex(c * 0.74));
    }
    svg += QStringLiteral("  </defs>\n");
    for (int i = 0; i < 4; ++i) {
        const StoneAt& s = kStones[i];
        svg += QStringLiteral(
                   "  <g transform=\"translate(%1 %2)\">\n"
                   "    <rect x=\"0\" y=\"0\" width=\"48\" height=\"48\" rx=\"5\" fill=\"url(#bevel%3)\"/>\n"
                   "    <rect x=\"5\" y=\"5\" width=\"38\" height=\"38\" rx=\"2.5\" fill=\"url(#face%3)\"/>\n"
                   "    <path d=\"M6 8 Q6 6 8 6 L40 6 Q42 6 42 8 L42 22 Q24 28 6 22 Z\" fill=\"url(#gloss)\"/>\n"
                   "    <circle cx=\"11\" cy=\"10.5\" r=\"3.2\" fill=\"url(#glint)\"/>\n"
                   "  </g>\n")
                   .arg(s.x)
                   .arg(s.y)
                   .arg(i);
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

} // namespace kadro::gen
