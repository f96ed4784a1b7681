#include "platform/device_scale.h"

#include <QDialog>
#include <QEvent>
#include <QPaintDevice>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QTimer>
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
    if (betweenWholePixels(p)) p.setRenderHint(QPainter::SmoothPixmapTransform);
}

bool betweenWholePixels(const QPainter& p) {
    const qreal scale = p.deviceTransform().m11();
    return std::abs(scale - std::round(scale)) > 1e-6;
}

namespace {

// Every drawing entry of a style, fitted first. The steps a style takes inside one another
// find the painter fitted already and leave it.
//
// Qt clears a window's background before its widgets paint with a painter of its own, which
// stays at one device pixel per logical pixel: for a part of the window away from its top left
// corner it clears the wrong place, and text drawn again there piles up. A dialog (the only
// windows of Qt's own the program shows) is therefore painted whole whenever a part of it was:
// cleared from the corner, the whole window is cleared right.
class FittedStyle final : public QProxyStyle {
public:
    explicit FittedStyle(QStyle* base) : QProxyStyle(base) {}
    void polish(QWidget* w) override {
        QProxyStyle::polish(w);
        if (qobject_cast<QDialog*>(w)) w->installEventFilter(this);
    }
    void unpolish(QWidget* w) override {
        if (qobject_cast<QDialog*>(w)) w->removeEventFilter(this);
        QProxyStyle::unpolish(w);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            auto* w = static_cast<QWidget*>(o);
            // Asked for after this paint: an update asked for within it is merged into it.
            if (!(QRegion(w->rect()) - static_cast<QPaintEvent*>(e)->region()).isEmpty())
                QTimer::singleShot(0, w, [w] { w->update(); });
        }
        return QProxyStyle::eventFilter(o, e);
    }
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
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
