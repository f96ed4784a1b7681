/*
 * Draws framed plates and shadowed text; a paint event lays down fill and frame first, then hands
 * the same painter to paintContent for what a subclass adds on top.
 */
#include "overlay/plate.h"

#include "platform/device_scale.h"

#include <QCoreApplication>
#include <QPainter>

namespace kadro::overlay {

QString PlacedText::words() const {
    // A null source returns shown too, even when empty, so translate() never gets null.
    if (!shown.isEmpty() || !source) return shown;
    const QString text = QCoreApplication::translate(context, source);
    return arg.isEmpty() ? text : text.arg(arg);
}

void paintPlate(QPainter& p, const QRect& r, TColor fill) {
    p.fillRect(r, toQColor(fill));
    // kFrame + 1 one-pixel lines: light on the left and top, dark on the right and bottom.
    for (int i = 0; i <= kFrame; ++i) {
        const QRect in = r.adjusted(i, i, -i, -i);
        // Each ring's top-right and bottom-left pixels stay in the fill colour, as neither light
        // nor dark lines reach them.
        p.fillRect(QRect(in.left(), in.top(), in.width() - 1, 1), toQColor(kLight));
        p.fillRect(QRect(in.left(), in.top(), 1, in.height() - 1), toQColor(kLight));
        p.fillRect(QRect(in.right(), in.top() + 1, 1, in.height() - 1), toQColor(kDark));
        p.fillRect(QRect(in.left() + 1, in.bottom(), in.width() - 1, 1), toQColor(kDark));
    }
}

void paintText(QPainter& p, const QRect& r, const QString& text, const QFont& font, TColor colour, int flags) {
    p.save();
    p.setFont(font);
    p.setPen(toQColor(kShadow));
    // Drawn first, so the text covers its shadow where they overlap.
    p.drawText(r.translated(2, 2), flags, text);
    p.setPen(toQColor(colour));
    p.drawText(r, flags, text);
    p.restore();
}

Plate::Plate(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    // Qt then erases nothing beneath, so paintEvent must cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Plate::paintEvent(QPaintEvent*) {
    QPainter p(this);
    fitToDevice(p);
    paintPlate(p, rect());
    paintContent(p);
}

} // namespace kadro::overlay
