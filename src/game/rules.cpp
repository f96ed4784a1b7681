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
    // Each template and colour gives one picture, tinted once (every stone of every game is one
    // of seven), and with twins once with its twin, so the board and the sprites find the twin
    // of every stone they draw.
    static QHash<QPair<qint64, quint64>, QImage> tinted;
    const bool twins = sharp::twinsWanted();
    const auto key = qMakePair(templ.cacheKey(), quint64(farbe) | (quint64(twins) << 32));
    if (const auto it = tinted.constFind(key); it != tinted.constEnd()) return *it;
    const QImage bt = tint(templ, farbe);
    if (twins)
        if (const QImage t = sharp::twinOf(templ); !t.isNull()) sharp::setTwin(bt, tint(t, farbe));
    if (tinted.size() >= 256) tinted.clear(); // templates that come and go (tests) stay few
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

namespace {
// v (0 or more) in decimal with at least `digits` digits, after `head`; what "%.Nd" gives, without
// the format parser (the clock changes its text every second of every game).
QString digitsAfter(QString head, int v, int digits) {
    char buf[16];
    int n = 0;
    do {
        buf[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0 || n < digits);
    head.reserve(head.size() + n);
    while (n > 0) head += QLatin1Char(buf[--n]);
    return head;
}
} // namespace

QString threeDigits(int v) { return v >= 0 ? digitsAfter(QString(), v, 3) : QString::asprintf("%.3d", v); }

QString clockText(int value, bool minutes) {
    if (minutes) {
        if (value < 0) return QString::asprintf("%d:%.2d", value / 60, value % 60);
        return digitsAfter(digitsAfter(QString(), value / 60, 1) + QLatin1Char(':'), value % 60, 2);
    }
    return threeDigits(value);
}

} // namespace kadro
