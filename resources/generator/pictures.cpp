// The design pictures: glow, laser and beam, removal marker, clock backdrop, new-entry marker,
// drop button, the titles of the game window and the notices, the start screen's logo frames,
// its grey still logo and its two sound pictures.
#include "art.h"
#include "generator.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

namespace kadro::gen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The seven stone colours, the palette of the titles.
const QColor kStoneColours[7] = {{177, 255, 177}, {170, 170, 255}, {255, 176, 176}, {255, 255, 0},
                                 {80, 216, 80},   {234, 0, 234},   {0, 255, 255}};
// The order of colours along "KALEIDROP": warm and cool letters alternate.
const int kTitleOrder[9] = {3, 5, 6, 4, 2, 1, 3, 5, 6};

const QRgb kStartMatte = 0xFFDCDCDCu;    // the start screen's backdrop, on average
const QRgb kNoticeGreen = 0xFF0AB612u;   // the notices' window colour, RGB(10, 182, 18)
const QRgb kPanelMatte = 0xFF007800u;    // the score panel, RGB(0, 120, 0)
const QRgb kInactiveGreen = 0xFF60C070u; // the game window while the program is inactive

QFont rounded(const Fonts& f, double pixels) {
    QFont font(f.rounded);
    font.setPixelSize(int(std::lround(pixels)));
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QColor lighter(const QColor& c, double k) {
    return toQColor(mix(fromQColor(c), grey(1.0), k));
}
QColor darker(const QColor& c, double k) {
    return toQColor(fromQColor(c) * (1.0 - k));
}

// One glossy letter or word: dark outline, body shaded top to bottom, a gloss on its upper half.
void glossyShape(QPainter& p, const QPainterPath& shape, const QColor& colour, double outline,
                 bool shadow = true) {
    const QRectF box = shape.boundingRect();
    if (shadow) {
        p.save();
        p.translate(outline * 0.6, outline * 0.9);
        p.setPen(QPen(QColor(0, 0, 0, 90), outline * 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawPath(shape);
        p.restore();
    }
    p.setPen(QPen(darker(colour, 0.72), outline * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    QLinearGradient body(box.topLeft(), box.bottomLeft());
    body.setColorAt(0.0, lighter(colour, 0.35));
    body.setColorAt(0.45, colour);
    body.setColorAt(1.0, darker(colour, 0.35));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPath(shape);
    // Gloss: the upper part of the shape, under a gently curved line.
    QPainterPath upper;
    upper.moveTo(box.left() - 2, box.top() - 2);
    upper.lineTo(box.right() + 2, box.top() - 2);
    upper.lineTo(box.right() + 2, box.top() + box.height() * 0.40);
    upper.quadTo(box.center().x(), box.top() + box.height() * 0.56, box.left() - 2,
                 box.top() + box.height() * 0.40);
    upper.closeSubpath();
    QLinearGradient gloss(box.topLeft(), QPointF(box.left(), box.top() + box.height() * 0.5));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 190));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 40));
    p.setBrush(gloss);
    p.drawPath(shape.intersected(upper));
}

// A heavier outline of the same letter: the rounded face is light for a title.
QPainterPath fatten(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    return path.united(stroker.createStroke(path)).simplified();
}

// "KALEIDROP" laid out letter by letter, centred in `area`; returns one path per letter,
// each thickened by `weight` pixels.
QList<QPainterPath> titleLetters(const QFont& font, const QRectF& area, double spacing, double weight = 0.0) {
    const QString word = QStringLiteral("KALEIDROP");
    const QFontMetricsF fm(font);
    double width = 0;
    for (QChar ch : word)
        width += fm.horizontalAdvance(ch) + spacing;
    width -= spacing;
    double x = area.center().x() - width / 2;
    const double baseline = area.center().y() + fm.capHeight() / 2;
    QList<QPainterPath> letters;
    for (QChar ch : word) {
        QPainterPath path;
        path.addText(x, baseline, font, QString(ch));
        letters.append(weight > 0 ? fatten(path, weight) : path);
        x += fm.horizontalAdvance(ch) + spacing;
    }
    // Centre on the ink.
    QRectF ink;
    for (const auto& l : letters)
        ink = ink.united(l.boundingRect());
    const double dx = area.center().x() - ink.center().x();
    for (auto& l : letters)
        l.translate(dx, 0);
    return letters;
}

// ---------------------------------------------------------------- game screen

QImage glow() {
    // A soft halo around the start button (121 x 41 at (10, 9)); outside it pure red, the key.
    const QRectF button(10, 9, 121, 41);
    const QImage art = shadeSupersampled(140, 59, 4, [&](double x, double y) {
        const double dx = std::max({button.left() + 8 - x, 0.0, x - (button.right() - 8)});
        const double dy = std::max({button.top() + 8 - y, 0.0, y - (button.bottom() - 8)});
        const double d = std::hypot(dx, dy) - 8; // distance from the rounded button outline
        const double a = d <= 0 ? 1.0 : std::exp(-d / 4.2) * (1.0 - smoothstep(7.5, 10.0, d));
        const Rgb warm{0.80, 1.0, 0.42};
        const Rgb core{1.0, 1.0, 0.75};
        return Sample{mix(warm, core, std::exp(-std::max(d, 0.0) / 1.5)), a * 0.95};
    });
    return flattenOnKey(art, 0xFFFF0000u, kWindowGreen, 0.03);
}

QImage laser() {
    // An emitter pointing right: its nozzle at the right edge, centred on rows 23 to 25, where
    // the beam (placed at the picture's right edge, 23 pixels below its top) starts.
    const QImage art = paintSupersampled(84, 53, 4, [](QPainter& p) {
        const double cy = 24.5;
        // Mounting arm down to a clamp that rides the rail.
        QLinearGradient arm(0, 0, 0, 53);
        arm.setColorAt(0, QColor(70, 78, 88));
        arm.setColorAt(1, QColor(30, 34, 40));
        p.setPen(QPen(QColor(15, 18, 22), 1.0));
        p.setBrush(arm);
        p.drawRoundedRect(QRectF(14, 34, 12, 12), 2, 2);
        p.drawRoundedRect(QRectF(6, 44, 28, 7), 2.5, 2.5);
        // Body: a metal cylinder lit from above.
        QLinearGradient body(0, cy - 13, 0, cy + 13);
        body.setColorAt(0.0, QColor(120, 130, 145));
        body.setColorAt(0.18, QColor(238, 242, 248));
        body.setColorAt(0.45, QColor(170, 180, 195));
        body.setColorAt(0.85, QColor(70, 78, 92));
        body.setColorAt(1.0, QColor(40, 44, 52));
        p.setPen(QPen(QColor(20, 22, 28), 1.1));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(2, cy - 13, 58, 26), 6, 6);
        // Cooling rings.
        for (int i = 0; i < 4; ++i) {
            const double x = 10 + i * 6.5;
            QLinearGradient ring(0, cy - 14.5, 0, cy + 14.5);
            ring.setColorAt(0.0, QColor(60, 66, 78));
            ring.setColorAt(0.2, QColor(200, 206, 216));
            ring.setColorAt(0.6, QColor(90, 98, 112));
            ring.setColorAt(1.0, QColor(25, 28, 34));
            p.setBrush(ring);
            p.setPen(QPen(QColor(18, 20, 26), 0.9));
            p.drawRoundedRect(QRectF(x, cy - 14.5, 3.6, 29), 1.2, 1.2);
        }
        // Status lamp on the back.
        QRadialGradient lamp(QPointF(44, cy - 6), 3.2);
        lamp.setColorAt(0, QColor(255, 250, 200));
        lamp.setColorAt(0.5, QColor(255, 60, 40));
        lamp.setColorAt(1, QColor(120, 0, 0));
        p.setBrush(lamp);
        p.setPen(QPen(QColor(40, 0, 0), 0.8));
        p.drawEllipse(QPointF(44, cy - 6), 2.8, 2.8);
        // Nozzle: a cone narrowing to the tip.
        QPainterPath cone;
        cone.moveTo(58, cy - 10);
        cone.lineTo(78, cy - 4.5);
        cone.lineTo(78, cy + 4.5);
        cone.lineTo(58, cy + 10);
        cone.closeSubpath();
        QLinearGradient metal(0, cy - 10, 0, cy + 10);
        metal.setColorAt(0.0, QColor(110, 118, 130));
        metal.setColorAt(0.25, QColor(230, 235, 242));
        metal.setColorAt(0.6, QColor(120, 128, 142));
        metal.setColorAt(1.0, QColor(36, 40, 48));
        p.setBrush(metal);
        p.setPen(QPen(QColor(20, 22, 28), 1.0));
        p.drawPath(cone);
        // The lens, glowing red, flush with the right edge.
        QLinearGradient lens(0, cy - 4.5, 0, cy + 4.5);
        lens.setColorAt(0.0, QColor(255, 120, 100));
        lens.setColorAt(0.5, QColor(255, 235, 225));
        lens.setColorAt(1.0, QColor(200, 20, 10));
        p.setBrush(lens);
        p.setPen(QPen(QColor(90, 0, 0), 0.8));
        p.drawRoundedRect(QRectF(77, cy - 4.5, 7.2, 9), 1.5, 1.5);
    });
    return flattenOnKey(art, kKey, kWindowGreen, 0.35);
}

QImage beam() {
    // Three rows: red edges around a white-hot core, fading a little along the way.
    const double s = renderScale();
    QImage img(scaled(447), scaled(3), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double t = std::floor(x / s) / 446.0;
            const double fade = 1.0 - 0.25 * t;
            const int row = std::min(2, int(y / s));
            const Rgb c = row == 0   ? Rgb{1.0 * fade, 0.22 * fade, 0.16 * fade}
                          : row == 1 ? mix(Rgb{1.0, 1.0, 0.95}, Rgb{1.0, 0.75, 0.70}, t)
                                     : Rgb{0.85 * fade, 0.10 * fade, 0.08 * fade};
            img.setPixel(x, y, toQRgb(c));
        }
    return img;
}

QImage marker() {
    // A bright target ring with four inward ticks, hard-edged so it reads over any stone.
    const QImage art = paintSupersampled(44, 44, 4, [](QPainter& p) {
        const QPointF c(22, 22);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 30, 0), 6.0));
        p.drawEllipse(c, 17.5, 17.5);
        QConicalGradient ring(c, 90);
        ring.setColorAt(0.0, QColor(255, 255, 255));
        ring.setColorAt(0.25, QColor(255, 240, 120));
        ring.setColorAt(0.5, QColor(255, 255, 255));
        ring.setColorAt(0.75, QColor(255, 240, 120));
        ring.setColorAt(1.0, QColor(255, 255, 255));
        p.setPen(QPen(QBrush(ring), 3.2));
        p.drawEllipse(c, 17.5, 17.5);
        for (int i = 0; i < 4; ++i) {
            const double a = i * kPi / 2 + kPi / 4;
            const QPointF outer = c + QPointF(std::cos(a) * 20.5, std::sin(a) * 20.5);
            const QPointF inner = c + QPointF(std::cos(a) * 12.0, std::sin(a) * 12.0);
            p.setPen(QPen(QColor(0, 30, 0), 5.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(outer, inner);
            p.setPen(QPen(QColor(255, 255, 230), 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(outer, inner);
        }
    });
    return flattenOnKey(art, kKey, kBoardGreen, 0.5);
}

QImage clockBackdrop() {
    // A dark glass plate in a bright green bezel; the clock's digits stand on it.
    const QImage art = paintSupersampled(84, 53, 4, [](QPainter& p) {
        const QRectF outer(1, 1, 82, 51);
        QLinearGradient bezel(outer.topLeft(), outer.bottomLeft());
        bezel.setColorAt(0.0, QColor(190, 255, 170));
        bezel.setColorAt(0.5, QColor(60, 170, 60));
        bezel.setColorAt(1.0, QColor(10, 70, 10));
        p.setPen(QPen(QColor(0, 40, 0), 1.2));
        p.setBrush(bezel);
        p.drawRoundedRect(outer, 12, 12);
        const QRectF glass = outer.adjusted(4, 4, -4, -4);
        QLinearGradient inner(glass.topLeft(), glass.bottomLeft());
        inner.setColorAt(0.0, QColor(0, 30, 6));
        inner.setColorAt(1.0, QColor(0, 62, 12));
        p.setPen(QPen(QColor(0, 20, 0), 1.0));
        p.setBrush(inner);
        p.drawRoundedRect(glass, 9, 9);
        // A faint reflection over the top of the glass.
        QPainterPath shine;
        shine.addRoundedRect(glass.adjusted(2, 1.5, -2, -glass.height() * 0.55), 7, 7);
        QLinearGradient s(glass.topLeft(), QPointF(glass.left(), glass.top() + glass.height() * 0.45));
        s.setColorAt(0.0, QColor(255, 255, 255, 60));
        s.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(s);
        p.drawPath(shine);
    });
    return flattenOnKey(art, kKey, kWindowGreen, 0.35);
}

QImage newEntry(const Fonts& f) {
    // Drawn around a score text whose top is 31 pixels below the picture's top and whose
    // left is 37 pixels right of its left edge: a dark glass plate in a golden frame, a pointer
    // and a star badge. The text keeps its own colour, so the plate must be dark enough for it
    // to read. The frame stays between the rows above and below; the sparkles keep to the
    // corners, where no text of the panel lies.
    const QImage art = paintSupersampled(180, 85, 4, [&](QPainter& p) {
        const QRectF frame(30, 24, 118, 37);
        const QRectF glass = frame.adjusted(1.5, 1.5, -1.5, -1.5);
        QLinearGradient plate(glass.topLeft(), glass.bottomLeft());
        plate.setColorAt(0.0, QColor(0, 8, 2));
        plate.setColorAt(1.0, QColor(0, 24, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(plate);
        p.drawRoundedRect(glass, 9, 9);
        // A faint reflection along the top of the glass, above the digits.
        QLinearGradient shine(glass.topLeft(), QPointF(glass.left(), glass.top() + 5));
        shine.setColorAt(0.0, QColor(255, 255, 255, 40));
        shine.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(shine);
        p.drawRoundedRect(QRectF(glass.left() + 6, glass.top() + 1, glass.width() - 12, 5), 2.5, 2.5);

        QLinearGradient gold(frame.topLeft(), frame.bottomLeft());
        gold.setColorAt(0.0, QColor(255, 248, 180));
        gold.setColorAt(0.5, QColor(255, 200, 40));
        gold.setColorAt(1.0, QColor(190, 120, 0));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(80, 40, 0), 5.0));
        p.drawRoundedRect(frame, 10, 10);
        p.setPen(QPen(QBrush(gold), 3.0));
        p.drawRoundedRect(frame, 10, 10);
        // Pointer at the left, aimed at the row.
        QPainterPath arrow;
        arrow.moveTo(4, 33);
        arrow.lineTo(16, 33);
        arrow.lineTo(16, 27);
        arrow.lineTo(27, 42.5);
        arrow.lineTo(16, 58);
        arrow.lineTo(16, 52);
        arrow.lineTo(4, 52);
        arrow.closeSubpath();
        glossyShape(p, arrow, QColor(255, 200, 40), 1.2, false);
        // Star badge at the right with "NEU".
        QPainterPath star;
        const QPointF c(163, 42.5);
        for (int i = 0; i < 10; ++i) {
            const double a = -kPi / 2 + i * kPi / 5;
            const double r = i % 2 == 0 ? 17.0 : 8.5;
            const QPointF pt = c + QPointF(std::cos(a) * r, std::sin(a) * r);
            i == 0 ? star.moveTo(pt) : star.lineTo(pt);
        }
        star.closeSubpath();
        glossyShape(p, star, QColor(255, 90, 40), 1.1, false);
        QFont small = rounded(f, 9);
        //: The badge on the marker of a new result in the score list: three or four capitals.
        const QPainterPath neu = textPath(small, QCoreApplication::translate("Pictures", "NEU"), c + QPointF(0, 1));
        p.setPen(QPen(QColor(110, 20, 0), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(neu);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 235));
        p.drawPath(neu);
        // Sparkles in the four corners: left of the column heads and the score texts, right of them.
        struct Sparkle {
            QPointF at;
            double r;
        };
        const Sparkle sparkles[] = {{{14, 12}, 6.0}, {{22, 73}, 4.5}, {{160, 11}, 6.0}, {{171, 71}, 4.5}, {{151, 78}, 3.0}};
        for (const Sparkle& s : sparkles) {
            QPainterPath sp;
            sp.moveTo(s.at + QPointF(0, -s.r));
            sp.quadTo(s.at, s.at + QPointF(s.r, 0));
            sp.quadTo(s.at, s.at + QPointF(0, s.r));
            sp.quadTo(s.at, s.at + QPointF(-s.r, 0));
            sp.quadTo(s.at, s.at + QPointF(0, -s.r));
            p.setPen(QPen(QColor(120, 80, 0), 0.8));
            p.setBrush(QColor(255, 250, 190));
            p.drawPath(sp);
        }
    });
    return flattenOnKey(art, kKey, kPanelMatte, 0.4);
}

QImage dropButton(bool grey) {
    // A wide arrow pointing down: a rounded triangle with a raised chevron inside.
    const QImage art = paintSupersampled(121, 47, 4, [&](QPainter& p) {
        QPainterPath tri;
        tri.moveTo(8, 4);
        tri.lineTo(113, 4);
        tri.quadTo(119, 4, 115, 8.5);
        tri.lineTo(65, 42);
        tri.quadTo(60.5, 45, 56, 42);
        tri.lineTo(6, 8.5);
        tri.quadTo(2, 4, 8, 4);
        tri.closeSubpath();
        const QColor base = grey ? QColor(170, 170, 170) : QColor(255, 178, 49);
        glossyShape(p, tri, base, 1.3, true);
        // Inner chevron.
        QPainterPath chev;
        chev.moveTo(38, 13);
        chev.lineTo(60.5, 29);
        chev.lineTo(83, 13);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(grey ? QColor(90, 90, 90) : QColor(150, 70, 0), 5.5, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPath(chev);
        p.setPen(QPen(grey ? QColor(235, 235, 235) : QColor(255, 250, 220), 3.0, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPath(chev);
    });
    return flattenOnKey(art, kKey, kWindowGreen, 0.35);
}

// The game window's title: "KALEIDROP" in the stone colours, or in greys while inactive.
// Drawn straight onto the window colour it is shown on, so it needs no key.
QImage gameTitle(const Fonts& f, bool active) {
    const int w = 310, h = 40;
    const QImage art = paintSupersampled(w, h, 4, [&](QPainter& p) {
        const QList<QPainterPath> letters = titleLetters(rounded(f, 33), QRectF(0, 0, w, h), 2.6, 1.6);
        for (int i = 0; i < letters.size(); ++i) {
            const QColor c = active ? kStoneColours[kTitleOrder[i]] : QColor(200, 214, 204);
            glossyShape(p, letters[i], c, 1.5, true);
        }
    });
    return flattenOver(art, active ? kWindowGreen : kInactiveGreen);
}

// ---------------------------------------------------------------- start screen

constexpr int kLogoFrames = 12;

// One frame of the animated logo: a light sweeps across the word and the letters it passes
// hop a little; the last frames rest.
QImage logoFrame(const Fonts& f, int frame, bool greyStill) {
    const int w = greyStill ? 385 : 386, h = 61;
    const double sweep = greyStill ? -10.0 : -0.25 + 1.5 * frame / double(kLogoFrames - 3);
    const QImage art = paintSupersampled(w, h, 4, [&](QPainter& p) {
        QList<QPainterPath> letters = titleLetters(rounded(f, 48), QRectF(0, 3, w, h - 6), 4.0, 2.4);
        QRectF ink;
        for (const auto& l : letters)
            ink = ink.united(l.boundingRect());
        for (int i = 0; i < letters.size(); ++i) {
            const QRectF box = letters[i].boundingRect();
            const double pos = (box.center().x() - ink.left()) / ink.width();
            const double near = std::exp(-std::pow((pos - sweep) / 0.10, 2));
            QPainterPath l = letters[i].translated(0, -3.5 * near);
            const QColor c = greyStill ? QColor(176, 176, 176) : kStoneColours[kTitleOrder[i]];
            glossyShape(p, l, c, 2.0, true);
            if (!greyStill) {
                // The passing light: a slanted white band across the letters it touches.
                const double bx = ink.left() + sweep * ink.width();
                QLinearGradient band(QPointF(bx - 26, 0), QPointF(bx + 26, 20));
                band.setColorAt(0.0, QColor(255, 255, 255, 0));
                band.setColorAt(0.5, QColor(255, 255, 255, 200));
                band.setColorAt(1.0, QColor(255, 255, 255, 0));
                p.setPen(Qt::NoPen);
                p.setBrush(band);
                p.drawPath(l);
            }
            if (!greyStill && near > 0.35) {
                // A twinkle at the letter's upper right while the light passes.
                const QPointF s(box.right() - 3, box.top() + 4 - 3.5 * near);
                const double r = 7.0 * near;
                QPainterPath sp;
                sp.moveTo(s + QPointF(0, -r));
                sp.quadTo(s, s + QPointF(r, 0));
                sp.quadTo(s, s + QPointF(0, r));
                sp.quadTo(s, s + QPointF(-r, 0));
                sp.quadTo(s, s + QPointF(0, -r));
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, int(235 * near)));
                p.drawPath(sp);
            }
        }
    });
    return flattenOnKey(art, kKey, kStartMatte, 0.3);
}

// The sound pictures: a loudspeaker on a round badge, with waves (sound on) or crossed (off).
QImage soundPicture(bool on) {
    const QImage art = paintSupersampled(56, 39, 4, [&](QPainter& p) {
        const QRectF badge(2, 1.5, 52, 35);
        QLinearGradient bg(badge.topLeft(), badge.bottomLeft());
        if (on) {
            bg.setColorAt(0.0, QColor(170, 245, 150));
            bg.setColorAt(1.0, QColor(30, 150, 40));
        } else {
            bg.setColorAt(0.0, QColor(235, 235, 235));
            bg.setColorAt(1.0, QColor(150, 150, 150));
        }
        p.setPen(QPen(on ? QColor(10, 80, 10) : QColor(90, 90, 90), 1.4));
        p.setBrush(bg);
        p.drawRoundedRect(badge, 17, 17);
        QPainterPath gloss;
        gloss.addRoundedRect(badge.adjusted(4, 2, -4, -badge.height() * 0.52), 12, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 90));
        p.drawPath(gloss);
        // Loudspeaker.
        QPainterPath spk;
        spk.moveTo(13, 14.5);
        spk.lineTo(19, 14.5);
        spk.lineTo(27, 8);
        spk.lineTo(27, 31);
        spk.lineTo(19, 24.5);
        spk.lineTo(13, 24.5);
        spk.closeSubpath();
        p.setPen(QPen(QColor(20, 30, 20), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(on ? QColor(255, 255, 240) : QColor(110, 110, 110));
        p.drawPath(spk);
        if (on) {
            p.setBrush(Qt::NoBrush);
            for (int i = 0; i < 3; ++i) {
                const double r = 5.0 + i * 4.5;
                p.setPen(QPen(QColor(20, 60, 20), 3.6, Qt::SolidLine, Qt::RoundCap));
                p.drawArc(QRectF(27 - r, 19.5 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
                p.setPen(QPen(QColor(255, 255, 240), 1.8, Qt::SolidLine, Qt::RoundCap));
                p.drawArc(QRectF(27 - r, 19.5 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
            }
        } else {
            p.setPen(QPen(QColor(90, 0, 0), 5.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(32, 13), QPointF(44, 26));
            p.drawLine(QPointF(44, 13), QPointF(32, 26));
            p.setPen(QPen(QColor(235, 40, 30), 3.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(32, 13), QPointF(44, 26));
            p.drawLine(QPointF(44, 13), QPointF(32, 26));
        }
    });
    return flattenOnKey(art, kKey, kStartMatte, 0.35);
}

// ---------------------------------------------------------------- notices

// The display notice's title: opaque, on the notice's own green.
QImage noticeTitle(const Fonts& f) {
    const int w = 330, h = 54;
    const QImage art = paintSupersampled(w, h, 4, [&](QPainter& p) {
        const QList<QPainterPath> letters = titleLetters(rounded(f, 42), QRectF(0, 0, w, h), 3.5, 2.0);
        for (int i = 0; i < letters.size(); ++i)
            glossyShape(p, letters[i], kStoneColours[kTitleOrder[i]], 1.8, true);
    });
    return flattenOver(art, kNoticeGreen);
}

// The information notice's small title, keyed, for the same green.
QImage smallTitle(const Fonts& f) {
    const int w = 161, h = 25;
    const QImage art = paintSupersampled(w, h, 4, [&](QPainter& p) {
        const QList<QPainterPath> letters = titleLetters(rounded(f, 20), QRectF(0, 0, w, h), 1.6, 1.0);
        for (int i = 0; i < letters.size(); ++i)
            glossyShape(p, letters[i], kStoneColours[kTitleOrder[i]], 1.0, false);
    });
    return flattenOnKey(art, kKey, kNoticeGreen, 0.3);
}

} // namespace

Pictures makePictures(const Fonts& f) {
    Pictures p;
    p.insert("GLOW", glow());
    p.insert("LASER", laser());
    p.insert("STRICH", beam());
    p.insert("ZIEL", marker());
    p.insert("ELL", clockBackdrop());
    p.insert("GEWINN", newEntry(f));
    p.insert("DREIK", dropButton(false));
    p.insert("DREIKG", dropButton(true));
    p.insert("KLEIN", gameTitle(f, true));
    p.insert("KLEING", gameTitle(f, false));
    for (int i = 0; i < kLogoFrames; ++i)
        p.insert(QStringLiteral("LOGO%1").arg(i), logoFrame(f, i, false));
    p.insert("GRAUCO", logoFrame(f, 0, true));
    p.insert("NOTON", soundPicture(false));
    p.insert("NOTOK", soundPicture(true));
    p.insert("KLEIN3", noticeTitle(f));
    p.insert("KLN", smallTitle(f));
    return p;
}

Pictures makeWordPictures(const Fonts& f) {
    return {{"GEWINN", newEntry(f)}};
}

} // namespace kadro::gen
