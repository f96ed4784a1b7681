#include "farb_button.h"

#include "platform/device_scale.h"

#include <QAccessible>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace kadro {

namespace {

QColor q(TColor c) {
    return toQColor(c);
}

// One row of a vertical linear gradient between two colours, i of n rows (both ends exact).
TColor gradientRow(TColor top, TColor bottom, int i, int n) {
    if (n <= 1) return top;
    const double t = static_cast<double>(i) / (n - 1);
    auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return rgbColor(mix(redOf(top), redOf(bottom)), mix(greenOf(top), greenOf(bottom)),
                    mix(blueOf(top), blueOf(bottom)));
}

// Fills x1..x2-1, y1..y2-1 with a vertical gradient: the top colour on the upper edge, the
// bottom colour on the lowest row.
void verlauf(QPainter& p, int x1, int y1, int x2, int y2, TColor top, TColor bottom) {
    const int n = y2 - y1;
    for (int i = 0; i < n; ++i)
        p.fillRect(x1, y1 + i, x2 - x1, 1, q(gradientRow(top, bottom, i, n)));
}

// A rounded rectangle over the whole w x h image with a 5 x 5 corner ellipse: a one-pixel
// black outline, the inside filled with the brush. Drawn pixel-exact, without smoothing, so
// that everything outside the outline stays the see-through white.
void roundRect(QPainter& p, int w, int h, TColor brush) {
    const QColor black(0, 0, 0);
    p.fillRect(2, 1, w - 4, h - 2, q(brush));
    p.fillRect(1, 2, w - 2, h - 4, q(brush));
    p.fillRect(2, 0, w - 4, 1, black);     // top
    p.fillRect(2, h - 1, w - 4, 1, black); // bottom
    p.fillRect(0, 2, 1, h - 4, black);     // left
    p.fillRect(w - 1, 2, 1, h - 4, black); // right
    for (const QPoint c : {QPoint(1, 1), QPoint(w - 2, 1), QPoint(1, h - 2), QPoint(w - 2, h - 2)})
        p.fillRect(c.x(), c.y(), 1, 1, black);
}

// The face with every pixel of the key colour made fully transparent.
QImage keyedOut(const QImage& face, QRgb key) {
    QImage out = face.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    key &= 0xFFFFFFu;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == key) line[x] = 0;
    }
    return out;
}

} // namespace

TFarbButton::TFarbButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true); // pointer moves are reported with or without a button held
    setMinimumSize(20, 15);
    resize(75, 25);
    fontC_ = clampWhite(fontColor_);
}

void TFarbButton::setColour(TColor c) {
    if (!face_.enabled()) return;
    c = colorToRgb(c);
    if (c == face_.farbe()) return;
    face_.makefarbe(c);
    repaint();
    if (onColourChange) onColourChange();
}

void TFarbButton::setTextShadow(TColor c) {
    if (!face_.enabled()) return;
    c = clampWhite(colorToRgb(c));
    if (c == schatten_) return;
    schatten_ = fontS_ = c;
    update();
}

void TFarbButton::setFontColor(TColor c) {
    fontColor_ = c;
    // Remembered at once, not only at the next paint, so a button disabled before it was
    // ever painted still gets its own text colour back when it is enabled.
    if (face_.enabled()) fontC_ = clampWhite(colorToRgb(c));
    update();
}

void TFarbButton::setTextSpacingLeft(int v) {
    if (text_.setSpacingLeft(v)) update();
}

void TFarbButton::setTextSpacingTop(int v) {
    if (text_.setSpacingTop(v)) update();
}

void TFarbButton::setWords(const QStringList& lines) {
    setWords(lines.join(QLatin1Char('\n')));
}

void TFarbButton::setWords(const QString& text) {
    const QStringList before = words_;
    words_ = wordsFrom(text);
    update();
    if (words_ != before && QAccessible::isActive()) {
        QAccessibleEvent name(this, QAccessible::NameChanged); // "Start" becomes "Stop"
        QAccessible::updateAccessibility(&name);
    }
}

void TFarbButton::setShowAccelChar(bool on) {
    if (text_.setShowAccelChar(on)) update();
}

void TFarbButton::setGradient(bool on) {
    if (on == face_.gradient()) return;
    face_.setGradient(on);
    repaint();
}

void TFarbButton::setText3D(bool on) {
    if (on == doppel_) return;
    doppel_ = on;
    update();
}

void TFarbButton::setTextMove(bool on) {
    if (on == move_) return;
    move_ = on;
    if (face_.held()) update();
}

void TFarbButton::setLock(bool on) {
    if (face_.setLock(on)) repaint();
}

bool TFarbButton::dialogChar(QChar ch) {
    if (!face_.enabled() || words_.isEmpty()) return false;
    if (!farbAccelMatches(words_, text_.showAccelChar(), ch)) return false;
    // The key counts as handled whatever the click handler does.
    try {
        click();
    } catch (...) {
    }
    return true;
}

QImage TFarbButton::renderFace() {
    const int w = width(), h = height();
    const int hoff = text_.hOffset();
    const int voff = text_.vOffset();
    const TColor textColour = face_.enabled() ? clampWhite(colorToRgb(fontColor_)) : rgbColor(0, 0, 0);

    // On a screen with more device pixels than logical ones the face is drawn with all of
    // them: its text stays sharp. The shapes are whole logical pixels either way.
    const qreal ratio = devicePixelRatioF() > 1.0 ? devicePixelRatioF() : 1.0;
    QImage img(QSize(w, h) * ratio, QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font());

    QRect textRect(0, 0, w, h);
    if (move_) textRect.translate(face_.offset(), face_.offset());

    roundRect(p, w, h, face_.brush());
    verlauf(p, 2, 2, w - 2, h - 1, face_.top(), face_.bottom());

    text_.mehrzeilig(static_cast<int>(words_.size()));
    const QString text = wordsText(words_);
    if (doppel_) {
        textRect.translate(hoff + 1, voff + 1);
        p.setPen(q(fontS_));
        drawTextFlags(p, textRect, text, text_.align());
        textRect.translate(-1, -1);
    } else {
        textRect.translate(hoff, voff);
    }
    p.setPen(q(textColour));
    drawTextFlags(p, textRect, text, text_.align());

    if (captureFrame_ && drin_ && face_.enabled()) {
        const QColor fc = q(frameColour_);
        p.fillRect(1, 1, 2, h - 2, fc);     // left
        p.fillRect(w - 3, 1, 2, h - 2, fc); // right
        p.fillRect(1, 1, w - 2, 2, fc);     // top
        p.fillRect(1, h - 3, w - 2, 2, fc); // bottom
    }
    return img;
}

void TFarbButton::paintEvent(QPaintEvent*) {
    const QImage face = renderFace();
    // The bottom-left pixel lies outside the rounded outline: its white is the see-through key.
    const QImage shown = keyedOut(face, face.pixel(0, face.height() - 1));
    QPainter p(this);
    fitToDevice(p);
    p.drawImage(0, 0, shown);
}

void TFarbButton::pressed(QMouseEvent* e, bool armClick) {
    if (e->button() == Qt::LeftButton) clickArmed_ = armClick;
    face_.press();
    repaint();
    if (mouse.down) mouse.down(e->button(), e->position().toPoint());
}

void TFarbButton::mousePressEvent(QMouseEvent* e) {
    pressed(e, true);
}

// The second press of a double click acts as a press, but its release brings no click.
void TFarbButton::mouseDoubleClickEvent(QMouseEvent* e) {
    pressed(e, false);
}

void TFarbButton::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::LeftButton && clickArmed_) {
        clickArmed_ = false;
        if (rect().contains(pos)) click();
    }
    if (face_.release()) repaint();
    if (mouse.up) mouse.up(e->button(), pos);
}

void TFarbButton::mouseMoveEvent(QMouseEvent* e) {
    if (mouse.move) mouse.move(e->position().toPoint());
}

void TFarbButton::click() {
    if (face_.maushoch()) repaint();
    if (mouse.click) mouse.click();
}

void TFarbButton::enterEvent(QEnterEvent*) {
    drin_ = true;
    repaint();
    if (mouse.enter) mouse.enter();
}

void TFarbButton::leaveEvent(QEvent*) {
    drin_ = false;
    repaint();
    if (mouse.leave) mouse.leave();
}

void TFarbButton::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) enabledChanged(isEnabled());
    QWidget::changeEvent(e);
}

void TFarbButton::enabledChanged(bool on) {
    if (on == face_.enabled()) return;
    if (on) {
        fontColor_ = fontC_;
        fontS_ = schatten_;
    } else {
        // A disabled button receives no release, so a hold in progress ends here.
        face_.dropHold();
        clickArmed_ = false;
        fontColor_ = rgbColor(0, 0, 0);
        fontS_ = disabledShadow;
    }
    face_.setEnabled(on);
    update();
}

} // namespace kadro
