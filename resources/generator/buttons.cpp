// The 40 x 40 faces of the round picture buttons: program end, minimise, score list, sound,
// information and the panel's close button, each with an up face and a pressed face (and the
// score list a grey one). The background is the key colour; the picture button takes its
// corner pixel as the transparent colour, and every corner holds the key.
#include "art.h"
#include "generator.h"

#include <cmath>
#include <functional>

namespace kadro::gen {

namespace {

constexpr double kPi = 3.14159265358979323846;

using Symbol = std::function<void(QPainter&, const QColor& ink)>;

QColor shade(const QColor& c, double k) {
    return toQColor(k >= 0 ? mix(fromQColor(c), grey(1.0), k) : fromQColor(c) * (1.0 + k));
}

// A round glossy button: dark rim, coloured dome, a symbol, and a gloss on the upper half.
// Pressed, the dome is darker, lit from below, and the symbol sits one pixel lower right.
QImage roundButton(const QColor& base, const Symbol& symbol, bool pressed) {
    const QImage art = paintSupersampled(40, 40, 4, [&](QPainter& p) {
        const QPointF c(20, 20);
        // Rim.
        QLinearGradient rim(0, 1, 0, 39);
        rim.setColorAt(0, shade(base, -0.55));
        rim.setColorAt(1, shade(base, -0.85));
        p.setPen(Qt::NoPen);
        p.setBrush(rim);
        p.drawEllipse(c, 18.8, 18.8);
        // Dome.
        QRadialGradient dome(pressed ? QPointF(20, 26) : QPointF(16, 13), 24);
        dome.setColorAt(0.0, shade(base, pressed ? -0.05 : 0.35));
        dome.setColorAt(0.55, shade(base, pressed ? -0.25 : 0.0));
        dome.setColorAt(1.0, shade(base, pressed ? -0.55 : -0.40));
        p.setBrush(dome);
        p.drawEllipse(c, 16.6, 16.6);
        // Symbol.
        p.save();
        if (pressed) p.translate(1, 1);
        symbol(p, QColor(255, 255, 250));
        p.restore();
        // Gloss.
        QPainterPath gloss;
        gloss.addEllipse(QRectF(8.5, pressed ? 6.5 : 4.8, 23, 14));
        QLinearGradient g(0, 4.8, 0, 19);
        g.setColorAt(0, QColor(255, 255, 255, pressed ? 80 : 170));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.drawPath(gloss);
        if (pressed) {
            // Inner shadow along the top edge.
            QPainterPath dome2;
            dome2.addEllipse(c, 16.6, 16.6);
            QPainterPath lowered;
            lowered.addEllipse(c + QPointF(0, 2.2), 16.6, 16.6);
            p.setBrush(QColor(0, 0, 0, 70));
            p.drawPath(dome2.subtracted(lowered));
        }
    });
    return flattenOnKey(art, kKey, kWindowGreen, 0.3);
}

// Symbols are drawn twice: a dark outline, then the light ink on top.
void stroke(QPainter& p, const QPainterPath& path, const QColor& ink, double width) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 150), width + 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}
void fill(QPainter& p, const QPainterPath& path, const QColor& ink) {
    p.setPen(QPen(QColor(0, 0, 0, 150), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(path);
}

void crossSymbol(QPainter& p, const QColor& ink, double size) {
    QPainterPath x;
    x.moveTo(20 - size, 20 - size);
    x.lineTo(20 + size, 20 + size);
    x.moveTo(20 + size, 20 - size);
    x.lineTo(20 - size, 20 + size);
    stroke(p, x, ink, 3.6);
}

void minimiseSymbol(QPainter& p, const QColor& ink) {
    QPainterPath bar;
    bar.moveTo(13, 25.5);
    bar.lineTo(27, 25.5);
    stroke(p, bar, ink, 4.0);
}

void listSymbol(QPainter& p, const QColor& ink) {
    // A small podium with the winner's star above it.
    QPainterPath podium;
    podium.addRect(QRectF(16.5, 22, 7, 8));
    podium.addRect(QRectF(10, 25, 6.5, 5));
    podium.addRect(QRectF(23.5, 26.5, 6.5, 3.5));
    fill(p, podium.simplified(), ink);
    QPainterPath star;
    const QPointF c(20, 15);
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double r = i % 2 == 0 ? 5.6 : 2.4;
        const QPointF pt = c + QPointF(std::cos(a) * r, std::sin(a) * r);
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    fill(p, star, QColor(255, 236, 120));
}

void speakerSymbol(QPainter& p, const QColor& ink, bool waves) {
    QPainterPath spk;
    spk.moveTo(11, 16.5);
    spk.lineTo(15.5, 16.5);
    spk.lineTo(21, 11.5);
    spk.lineTo(21, 28.5);
    spk.lineTo(15.5, 23.5);
    spk.lineTo(11, 23.5);
    spk.closeSubpath();
    fill(p, spk, ink);
    if (waves) {
        for (int i = 0; i < 2; ++i) {
            const double r = 4.5 + i * 4.5;
            QPainterPath arc;
            arc.arcMoveTo(QRectF(21 - r, 20 - r, 2 * r, 2 * r), -45);
            arc.arcTo(QRectF(21 - r, 20 - r, 2 * r, 2 * r), -45, 90);
            stroke(p, arc, ink, 2.2);
        }
    } else {
        QPainterPath x;
        x.moveTo(24.5, 16.5);
        x.lineTo(31, 23.5);
        x.moveTo(31, 16.5);
        x.lineTo(24.5, 23.5);
        stroke(p, x, ink, 2.4);
    }
}

void infoSymbol(QPainter& p, const QColor& ink) {
    QPainterPath i;
    i.addEllipse(QPointF(20, 12.5), 2.6, 2.6);
    i.addRoundedRect(QRectF(17.6, 17, 4.8, 12.5), 1.6, 1.6);
    fill(p, i, ink);
}

} // namespace

Pictures makeButtons(const Fonts&) {
    Pictures out;
    auto pair = [&](const QString& name, const QColor& base, const Symbol& s) {
        out.insert(name + "O", roundButton(base, s, false));
        out.insert(name + "U", roundButton(base, s, true));
    };
    const QColor red(230, 50, 40), blue(40, 120, 230), gold(240, 170, 20), green(40, 185, 60),
        greyish(150, 150, 150), violet(150, 80, 220), orange(245, 120, 30);
    pair("AUS", red, [](QPainter& p, const QColor& ink) { crossSymbol(p, ink, 6.5); });
    pair("MIN", blue, [](QPainter& p, const QColor& ink) { minimiseSymbol(p, ink); });
    pair("VIEW", gold, [](QPainter& p, const QColor& ink) { listSymbol(p, ink); });
    out.insert("VIEWG",
               roundButton(
                   greyish, [](QPainter& p, const QColor&) { listSymbol(p, QColor(215, 215, 215)); }, false));
    out.insert("LSGNO",
               roundButton(
                   green, [](QPainter& p, const QColor& ink) { speakerSymbol(p, ink, true); }, false));
    out.insert("LSGNU",
               roundButton(
                   green, [](QPainter& p, const QColor& ink) { speakerSymbol(p, ink, true); }, true));
    out.insert("LSGO", roundButton(
                           greyish,
                           [](QPainter& p, const QColor&) { speakerSymbol(p, QColor(225, 225, 225), false); },
                           false));
    out.insert("LSGU",
               roundButton(
                   greyish,
                   [](QPainter& p, const QColor&) { speakerSymbol(p, QColor(225, 225, 225), false); }, true));
    pair("IFO", violet, [](QPainter& p, const QColor& ink) { infoSymbol(p, ink); });
    pair("PT", orange, [](QPainter& p, const QColor& ink) { crossSymbol(p, ink, 5.5); });
    return out;
}

} // namespace kadro::gen
