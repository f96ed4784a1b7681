#include "platform/pictured.h"

#include "platform/sharp.h"

#include <QPainter>
#include <cmath>

namespace kadro {

void Pictured::setPicture(const QImage& img) {
    picture_ = img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
    twin_ = QImage();
    keepTwin();
    twinLookedUp_ = false;
    pictureChanged();
}

void Pictured::lookUpTwin() const {
    if (twinLookedUp_) return;
    twinLookedUp_ = true;
    if (twinOf_ == picture_.cacheKey()) twin_ = sharp::twinOf(picture_);
}

void Pictured::makeTwin() {
    if (!sharp::twinsWanted() || picture_.isNull()) return;
    twin_ = picture_.scaled(picture_.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    twin_.setDevicePixelRatio(2.0);
    keepTwin();
}

void Pictured::paintBoth(const std::function<void(QPainter& p, bool twin)>& draw) {
    const bool both = hasTwin();
    {
        QPainter p(&picture_);
        draw(p, false);
    }
    if (!both) return;
    {
        // The twin's device pixel ratio of 2 lets the painter work in the picture's pixels.
        QPainter p(&twin_);
        draw(p, true);
    }
    keepTwin();
}

void Pictured::drawPicture(QPoint at, const QImage& img, const QImage& imgTwin) {
    const QImage t = !hasTwin() ? QImage() : imgTwin.isNull() ? sharp::twinOf(img) : imgTwin;
    paintBoth([&](QPainter& p, bool twin) {
        if (!twin)
            p.drawImage(at, img);
        else if (t.isNull())
            p.drawImage(QRect(at, img.size()), img); // doubled, pixel by pixel
        else
            p.drawImage(at, t);
    });
}

void Pictured::fillPicture(const QRect& r, const QColor& c) {
    paintBoth([&](QPainter& p, bool) { p.fillRect(r, c); });
}

QImage Pictured::copyPicture(const QRect& r) const {
    QImage piece = picture_.copy(r);
    if (hasTwin()) {
        QImage t = twin_.copy(QRect(r.topLeft() * 2, r.size() * 2));
        sharp::setTwin(piece, t, sharp::Keep::Recent);
    }
    return piece;
}

void Pictured::setTransparent(bool on) {
    if (on == transparent_) return;
    transparent_ = on;
    pictureChanged();
}

void Pictured::setTransparentColor(TColor c) {
    key_ = c;
    explicitKey_ = true;
    pictureChanged();
}

QRgb Pictured::transparentKey() const {
    if (explicitKey_) return toQColor(key_).rgb();
    if (picture_.isNull()) return qRgb(0, 0, 0);
    return picture_.pixel(0, picture_.height() - 1) | 0xFF000000u;
}

void Pictured::refreshKeyed() {
    // Keyed when first shown: a picture that is never shown (a screen in virtual time) or
    // changed again first is not keyed for nothing.
    keyed_ = QImage();
    keyedStale_ = transparent_ && !picture_.isNull();
    twinKeyed_ = QImage();
}

const QImage& Pictured::shown(bool sharp) const {
    if (sharp && hasTwin()) {
        if (!transparent_) return twin_;
        if (twinKeyed_.isNull()) twinKeyed_ = keyedImage(twin_, transparentKey());
        return twinKeyed_;
    }
    if (!transparent_) return picture_;
    if (keyedStale_) {
        keyed_ = keyedImage(picture_, transparentKey());
        keyedStale_ = false;
    }
    return keyed_;
}

QImage keyedImage(const QImage& picture, QRgb key) {
    key &= 0xFFFFFFu;
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Compare in 32-bit pixels: the picture may come in another format (24-bit lines).
    const bool rgb32 = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    const QImage source = rgb32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((src[x] & 0xFFFFFFu) == key) line[x] = 0;
    }
    return keyed;
}

QSize logicalSize(const QImage& img) {
    const QSizeF s = img.deviceIndependentSize();
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void drawPart(QPainter& p, const QImage& img, QPoint at, const QRect& area) {
    if (img.isNull()) return;
    const QRect part = area & QRect(at, logicalSize(img));
    if (part.isEmpty()) return;
    // The source in the picture's own pixels, the target in logical ones.
    const qreal d = img.devicePixelRatio();
    // A picture at one pixel per logical pixel goes through the plain copy it always took.
    if (d == 1.0)
        p.drawImage(part.topLeft(), img, part.translated(-at));
    else
        p.drawImage(QRectF(part), img, QRectF(QPointF(part.topLeft() - at) * d, QSizeF(part.size()) * d));
}

} // namespace kadro
