#include "rules.h"

#include "platform/sharp.h"

#include <QHash>

namespace kadro {

namespace {
QImage tint(const QImage& templ, TColor farbe) {
    QImage bt = templ.convertToFormat(QImage::Format_RGB32);
    if (farbe == 0) return bt;
    const unsigned r = unsigned(redOf(farbe)), g = unsigned(greenOf(farbe)), b = unsigned(blueOf(farbe));
    for (int y = 0; y < bt.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bt.scanLine(y));
        for (int x = 0; x < bt.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgb(int(unsigned(qRed(p)) * r / 255u), int(unsigned(qGreen(p)) * g / 255u),
                           int(unsigned(qBlue(p)) * b / 255u));
        }
    }
    return bt;
}
} // namespace

QImage faerben(const QImage& templ, TColor farbe) {
    if (!sharp::twinsWanted()) return tint(templ, farbe);
    // With twins, each template and colour gives one picture, tinted once with its twin, so the
    // board and the sprites find the twin of every stone they draw.
    static QHash<QPair<qint64, TColor>, QImage> tinted;
    const auto key = qMakePair(templ.cacheKey(), farbe);
    if (const auto it = tinted.constFind(key); it != tinted.constEnd()) return *it;
    const QImage bt = tint(templ, farbe);
    if (const QImage t = sharp::twinOf(templ); !t.isNull()) sharp::setTwin(bt, tint(t, farbe));
    tinted.insert(key, bt);
    return bt;
}

int snapColumn(int left, int links) {
    const int d = left - links;
    int q = d / C;
    const int twice = 2 * (d - q * C);
    if (twice > C || (twice == C && (q & 1))) ++q;
    return q;
}

QString threeDigits(int v) { return QString::asprintf("%.3d", v); }

QString clockText(int value, bool minutes) {
    if (minutes) return QString::asprintf("%d:%.2d", value / 60, value % 60);
    return threeDigits(value);
}

} // namespace kadro
