#include "platform/device_scale.h"

#include <QPaintDevice>
#include <QPainter>
#include <QProxyStyle>
#include <cmath>

namespace kadro {

void fitToDevice(QPainter& p) {
    if (!p.isActive() || !p.device()) return;
    const qreal ratio = p.device()->devicePixelRatio();
    QTransform device = p.deviceTransform();
    if (ratio < 1.0 && device.type() <= QTransform::TxTranslate) {
        // The painter maps logical pixels to device pixels one to one, from the widget's
        // unscaled place. The device transform is the world transform followed by that
        // placement; scaling the whole of it about the device's origin puts both right.
        const QTransform world = p.worldTransform();
        const QTransform placement = world.inverted() * device;
        p.setWorldTransform(world * placement * QTransform::fromScale(ratio, ratio) * placement.inverted());
        device = p.deviceTransform();
    }
    const qreal scale = device.m11();
    if (std::abs(scale - std::round(scale)) > 1e-6) p.setRenderHint(QPainter::SmoothPixmapTransform);
}

namespace {

// Every drawing entry of a style, fitted first. The steps a style takes inside one another
// find the painter fitted already and leave it.
class FittedStyle final : public QProxyStyle {
public:
    explicit FittedStyle(QStyle* base) : QProxyStyle(base) {}
    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        fitToDevice(*p);
        QProxyStyle::drawPrimitive(e, o, p, w);
    }
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        fitToDevice(*p);
        QProxyStyle::drawControl(e, o, p, w);
    }
    void drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w) const override {
        fitToDevice(*p);
        QProxyStyle::drawComplexControl(c, o, p, w);
    }
    void drawItemText(QPainter* p, const QRect& r, int flags, const QPalette& pal, bool enabled, const QString& text,
                      QPalette::ColorRole role) const override {
        fitToDevice(*p);
        QProxyStyle::drawItemText(p, r, flags, pal, enabled, text, role);
    }
    void drawItemPixmap(QPainter* p, const QRect& r, int alignment, const QPixmap& pixmap) const override {
        fitToDevice(*p);
        QProxyStyle::drawItemPixmap(p, r, alignment, pixmap);
    }
};

} // namespace

QStyle* fittedStyle(QStyle* base) { return new FittedStyle(base); }

} // namespace kadro
