#include "game/pictures.h"

#include "resources/assets.h"

namespace kadro::pictures {

QImage bitmap(const QString& name) { return assets::bitmap(name); }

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
