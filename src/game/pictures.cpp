#include "game/pictures.h"

#include "platform/sharp.h"
#include "resources/assets.h"

#include <QHash>
#include <QSet>

namespace kadro::pictures {

namespace {
// The pictures given so far, by upper-case name. A picture's twin is made the first time it is
// asked for while twins are wanted.
QHash<QString, QImage>& given() {
    static QHash<QString, QImage> pictures;
    return pictures;
}
QSet<QString>& twinned() {
    static QSet<QString> names;
    return names;
}
} // namespace

QImage bitmap(const QString& name) {
    const QString key = name.toUpper();
    auto it = given().find(key);
    if (it == given().end()) it = given().insert(key, assets::bitmap(key));
    if (sharp::twinsWanted() && !it->isNull() && !twinned().contains(key)) {
        twinned().insert(key);
        sharp::setTwin(*it, [key] { return assets::bitmapTwin(key); });
    }
    return *it;
}

QList<QImage> logoFrames() {
    QList<QImage> frames;
    for (int i = 0;; ++i) {
        const QImage f = bitmap(QStringLiteral("LOGO%1").arg(i));
        if (f.isNull()) break;
        frames.append(f);
    }
    return frames;
}

QFont rounded(int pixelHeight) {
    assets::registerFonts();
    QFont f(assets::roundedFamily());
    f.setPixelSize(pixelHeight);
    f.setBold(true);
    return f;
}

QFont mono(int pixelHeight) {
    assets::registerFonts();
    QFont f(assets::monoFamily());
    f.setPixelSize(pixelHeight);
    f.setBold(true);
    return f;
}

} // namespace kadro::pictures
