#include "shapes/shapes.h"

#include "platform/sharp.h"

#include <QHash>
#include <QPainter>

namespace kadro::shapes {

QImage marked(const QImage& stone, Mark m) {
    if (m == Mark::None || stone.isNull()) return stone;
    const auto withMark = [m](QImage img, qreal scale) {
        img = img.convertToFormat(QImage::Format_RGB32);
        img.setDevicePixelRatio(1.0);
        QPainter p(&img);
        p.scale(scale, scale);
        cut(p, m);
        return img;
    };
    // Without twins every stone is a fresh picture anyway; with them the tinted stones are few
    // and lasting (rules.h, faerben), and so are their marked forms.
    if (!sharp::twinsWanted()) return withMark(stone, 1.0);
    static QHash<QPair<qint64, int>, QImage> made;
    const auto key = qMakePair(stone.cacheKey(), int(m));
    if (const auto it = made.constFind(key); it != made.constEnd()) return *it;
    const QImage out = withMark(stone, 1.0);
    if (const QImage twin = sharp::twinOf(stone); !twin.isNull()) sharp::setTwin(out, withMark(twin, 2.0));
    made.insert(key, out);
    return out;
}

} // namespace kadro::shapes
