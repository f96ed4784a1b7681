#include "platform/pictured.h"

#include "platform/device_scale.h"
#include "platform/sharp.h"

#include <QPainter>
#include <cmath>
#include <list>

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

namespace {

// Copies of pictures at a device's scale, the most recently drawn first. A screen draws a few
// dozen pictures again and again (the backdrop, the board, the stone, the laser, the stars); a
// picture that changes gets a new cache key and a new copy, and the oldest go.
struct DeviceCopy {
    qint64 key;
    QSize size;
    QImage copy;
};
constexpr std::size_t kDeviceCopies = 64;

const QImage& deviceCopy(const QImage& img, QSize size) {
    static std::list<DeviceCopy> copies;
    const qint64 key = img.cacheKey();
    for (auto it = copies.begin(); it != copies.end(); ++it)
        if (it->key == key && it->size == size) {
            if (it != copies.begin()) copies.splice(copies.begin(), copies, it);
            return copies.front().copy;
        }
    // Smooth, as the painter resampled it at every paint before; keyed pixels stay clear.
    QImage copy = img.format() == QImage::Format_ARGB32_Premultiplied || !img.hasAlphaChannel()
                      ? img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      : img.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Drawn in device pixels: the copy is one of them a pixel, whatever the picture was (a twin).
    copy.setDevicePixelRatio(1.0);
    copies.push_front(DeviceCopy{key, size, std::move(copy)});
    if (copies.size() > kDeviceCopies) copies.pop_back();
    return copies.front().copy;
}

// At a scale between whole device pixels (a low screen, a size the player chose such as 125 %):
// the picture's copy at the device's scale, drawn unscaled at whole device pixels; above one
// device pixel a pixel the copy is made from the twin, so it stays sharp. Each edge goes to the
// device pixel nearest to where the scaled picture's edge lies, so pictures side by side still
// meet without a gap. False where the painter maps otherwise (rotated, sheared, mirrored).
bool drawAtDeviceScale(QPainter& p, const QImage& img, QPoint at, const QRect& part) {
    const QTransform device = p.deviceTransform();
    if (device.type() != QTransform::TxScale) return false;
    const qreal sx = device.m11(), sy = device.m22();
    if (sx <= 0.0 || sy <= 0.0) return false;
    const auto edge = [&](QPoint logical) {
        const QPointF d = device.map(QPointF(logical));
        return QPoint(int(std::lround(d.x())), int(std::lround(d.y())));
    };
    const QSize logical = logicalSize(img);
    const QPoint topLeft = edge(at);
    const QPoint bottomRight = edge(at + QPoint(logical.width(), logical.height()));
    const QSize size(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y());
    if (size.isEmpty()) return true;
    // The part asked for, in device pixels, widened to whole ones.
    const QRectF wanted = device.mapRect(QRectF(part));
    const QRect target = QRect(QPoint(int(std::floor(wanted.left())), int(std::floor(wanted.top()))),
                               QPoint(int(std::ceil(wanted.right())) - 1, int(std::ceil(wanted.bottom())) - 1)) &
                         QRect(topLeft, size);
    if (target.isEmpty()) return true;
    const QImage& copy = deviceCopy(img, size);
    // Draw in device pixels: the world transform that leaves only the painter's own placement.
    const QTransform world = p.worldTransform();
    const QTransform placement = world.inverted() * device;
    p.save();
    p.setWorldTransform(placement.inverted());
    p.drawImage(target.topLeft(), copy, target.translated(-topLeft));
    p.restore();
    return true;
}

} // namespace

void drawPart(QPainter& p, const QImage& img, QPoint at, const QRect& area) {
    if (img.isNull()) return;
    const QRect part = area & QRect(at, logicalSize(img));
    if (part.isEmpty()) return;
    if (betweenWholePixels(p) && drawAtDeviceScale(p, img, at, part)) return;
    // The source in the picture's own pixels, the target in logical ones.
    const qreal d = img.devicePixelRatio();
    // A picture at one pixel per logical pixel goes through the plain copy it always took.
    if (d == 1.0)
        p.drawImage(part.topLeft(), img, part.translated(-at));
    else
        p.drawImage(QRectF(part), img, QRectF(QPointF(part.topLeft() - at) * d, QSizeF(part.size()) * d));
}

} // namespace kadro
