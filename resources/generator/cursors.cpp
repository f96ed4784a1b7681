// The colour cursors (Windows .cur, 32 x 32, 32-bit with alpha and AND mask, hot spot at the
// arrow's tip) and the animated busy cursor EI (RIFF "ACON": an egg that turns, 8 frames).
#include "art.h"
#include "generator.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace kadro::gen {

namespace {

constexpr double kPi = 3.14159265358979323846;

void put16(QByteArray& b, quint16 v) {
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}
void put32(QByteArray& b, quint32 v) {
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}

// One-entry cursor file: directory, entry with hot spot, BITMAPINFOHEADER, BGRA rows bottom-up,
// then the AND mask (1 = transparent) for programs that ignore the alpha channel.
QByteArray curFile(const QImage& argb, QPoint hot) {
    const QImage img = argb.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    const int andStride = ((w + 31) / 32) * 4;
    QByteArray dib;
    put32(dib, 40);
    put32(dib, quint32(w));
    put32(dib, quint32(h * 2));
    put16(dib, 1);
    put16(dib, 32);
    put32(dib, 0);
    put32(dib, quint32(w * h * 4 + andStride * h));
    for (int i = 0; i < 4; ++i)
        put32(dib, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            const char px[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), char(qAlpha(c))};
            dib.append(px, 4);
        }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(andStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(img.pixel(x, y)) < 128) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        dib.append(row);
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 2); // cursor
    put16(out, 1);
    out.append(char(w));
    out.append(char(h));
    out.append('\0');
    out.append('\0');
    put16(out, quint16(hot.x()));
    put16(out, quint16(hot.y()));
    put32(out, quint32(dib.size()));
    put32(out, 22);
    return out + dib;
}

// Straight alpha from the premultiplied result of supersampled painting.
QImage straight(const QImage& premul) {
    return premul.convertToFormat(QImage::Format_ARGB32);
}

// An arrow pointer with its tip at (1, 1): coloured body with a soft gradient, a dark outline,
// and a faint drop shadow so it stands out on the greens of the game.
QImage arrow(const QColor& colour, bool dark) {
    return straight(paintSupersampled(32, 32, 4, [&](QPainter& p) {
        QPainterPath a;
        a.moveTo(1.5, 1.5);
        a.lineTo(1.5, 23.0);
        a.lineTo(6.8, 18.2);
        a.lineTo(10.6, 27.0);
        a.lineTo(14.6, 25.2);
        a.lineTo(10.9, 16.6);
        a.lineTo(18.0, 16.6);
        a.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawPath(a.translated(1.6, 1.8));
        QLinearGradient g(0, 0, 14, 26);
        g.setColorAt(0.0, toQColor(mix(fromQColor(colour), grey(1.0), dark ? 0.25 : 0.55)));
        g.setColorAt(0.5, colour);
        g.setColorAt(1.0, toQColor(fromQColor(colour) * 0.7));
        p.setBrush(g);
        p.setPen(QPen(dark ? QColor(235, 235, 235) : QColor(10, 10, 10), 1.25, Qt::SolidLine, Qt::SquareCap,
                      Qt::MiterJoin));
        p.drawPath(a);
    }));
}

// One frame of the turning egg: a speckled Easter egg in the stone colours whose bands move
// round as it spins, tipping a little from side to side.
QImage eggFrame(int frame, int frames) {
    const double turn = 2 * kPi * frame / frames;
    return straight(paintSupersampled(32, 32, 4, [&](QPainter& p) {
        p.translate(16, 16.5);
        p.rotate(10 * std::sin(turn));
        QPainterPath egg;
        egg.moveTo(0, -13.5);
        egg.cubicTo(8.5, -13.5, 11.5, 1.5, 11, 5);
        egg.cubicTo(10.5, 11.5, 5.5, 14, 0, 14);
        egg.cubicTo(-5.5, 14, -10.5, 11.5, -11, 5);
        egg.cubicTo(-11.5, 1.5, -8.5, -13.5, 0, -13.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawPath(egg.translated(1.4, 1.6));
        QRadialGradient shell(QPointF(-4, -6), 20);
        shell.setColorAt(0, QColor(255, 252, 235));
        shell.setColorAt(1, QColor(215, 200, 160));
        p.setBrush(shell);
        p.drawPath(egg);
        p.save();
        p.setClipPath(egg);
        // Bands: zigzags whose phase follows the turn, so they run across the egg.
        const QColor bands[3] = {QColor(234, 0, 234), QColor(0, 200, 230), QColor(255, 200, 0)};
        for (int b = 0; b < 3; ++b) {
            const double yb = -6 + b * 6.5;
            QPainterPath zig;
            // One zigzag period (3.5 px) per turn, so the bands drift round and the loop is seamless.
            const double shift = 3.5 * frame / frames * (b % 2 ? -1 : 1);
            for (int i = 0; i <= 18; ++i) {
                const double x = -17.5 + i * 1.75 + shift;
                const double y = yb + (i % 2 ? 1.6 : -1.6);
                i == 0 ? zig.moveTo(x, y) : zig.lineTo(x, y);
            }
            p.setPen(QPen(bands[b], 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(zig);
        }
        // Dots that travel round with the spin (on the front half only).
        for (int k = 0; k < 4; ++k) {
            const double a = turn + k * kPi / 2;
            const double x = 9.5 * std::sin(a);
            if (std::cos(a) < 0) continue;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(80, 200, 80));
            p.drawEllipse(QPointF(x, -9.5), 1.3 * std::cos(a) + 0.3, 1.3);
            p.drawEllipse(QPointF(x, 9.5), 1.4 * std::cos(a) + 0.3, 1.4);
        }
        // Shade on the unlit side and a highlight.
        QLinearGradient side(-11, 0, 11, 0);
        side.setColorAt(0, QColor(255, 255, 255, 30));
        side.setColorAt(0.6, QColor(0, 0, 0, 0));
        side.setColorAt(1, QColor(60, 40, 0, 90));
        p.setPen(Qt::NoPen);
        p.setBrush(side);
        p.drawPath(egg);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(QPointF(-4.5, -7.5), 2.2, 3.2);
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(70, 50, 20), 1.1));
        p.drawPath(egg);
    }));
}

QByteArray chunk(const char* id, const QByteArray& body) {
    QByteArray c(id, 4);
    put32(c, quint32(body.size()));
    c += body;
    if (body.size() % 2) c.append('\0');
    return c;
}

QByteArray listChunk(const char* type, const QByteArray& body) {
    return chunk("LIST", QByteArray(type, 4) + body);
}

QByteArray aniFile() {
    constexpr int frames = 8;
    const QPoint hot(scaled(16), scaled(16));
    QByteArray anih;
    put32(anih, 36);                  // size of this header
    put32(anih, frames);              // frames
    put32(anih, frames);              // steps
    put32(anih, quint32(scaled(32))); // width
    put32(anih, quint32(scaled(32))); // height
    put32(anih, 32);     // bits per pixel
    put32(anih, 1);      // planes
    put32(anih, 6);      // default rate, jiffies
    put32(anih, 3);      // frames are icon data, and a sequence is given
    QByteArray rate, seq;
    for (int i = 0; i < frames; ++i) {
        put32(rate, i == 0 ? 12 : 6); // the egg rests a moment when it faces the front
        put32(seq, quint32(i));
    }
    QByteArray icons;
    for (int i = 0; i < frames; ++i)
        icons += chunk("icon", curFile(eggFrame(i, frames), hot));
    const QByteArray info = listChunk("INFO", chunk("INAM", QByteArray("KALEIDROP Ei\0", 13)) +
                                                  chunk("IART", QByteArray("ZEL-Software\0", 13)));
    const QByteArray body = QByteArray("ACON") + info + chunk("anih", anih) + chunk("rate", rate) +
                            chunk("seq ", seq) + listChunk("fram", icons);
    return chunk("RIFF", body);
}

} // namespace

Blobs makeCursors() {
    Blobs b;
    // Each cursor also drawn at twice the size (NAME@2x), for screens with two device pixels to
    // a pixel; its hot spot lies on the same point of the art.
    for (const auto& [scale, suffix] : {std::pair{1.0, ""}, std::pair{2.0, "@2x"}}) {
        setRenderScale(scale);
        const QPoint tip(scaled(1), scaled(1));
        const std::pair<const char*, QColor> arrows[] = {
            {"BLACK", QColor(45, 45, 50)},  {"BLUE", QColor(40, 110, 255)}, {"GREEN", QColor(60, 220, 60)},
            {"LILA", QColor(190, 80, 255)}, {"RED", QColor(245, 45, 40)},   {"YELLOW", QColor(255, 225, 0)},
            {"AQUA", QColor(0, 230, 230)}};
        for (const auto& [name, colour] : arrows)
            b.insert(QStringLiteral("%1%2.cur").arg(QLatin1String(name), QLatin1String(suffix)),
                     curFile(arrow(colour, colour == QColor(45, 45, 50)), tip));
        b.insert(QStringLiteral("EI%1.ani").arg(QLatin1String(suffix)), aniFile());
    }
    setRenderScale(1.0);
    return b;
}

} // namespace kadro::gen
