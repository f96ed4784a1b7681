/*
 * Shows tooltips in a small window of its own instead of Qt's. An event filter on a watched widget
 * tree catches each tooltip request, takes the text from the widget (passed through `decorate` if
 * set), and has the tip sized, placed and shown. The widget being explained is kept as the owner,
 * which decides whether a repeated request, a leave or a hide concerns the tip on show. A timer or
 * the user's next action takes it down.
 */
#include "window/hint_window.h"

#include "platform/device_scale.h"
#include "platform/widget_tree.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>

namespace kadro {

namespace {
// Room around the text: 2 pixels in from the top left, a little more to the right and bottom.
constexpr int kInset = 2, kRightRoom = 4, kBottomRoom = 2;
constexpr int kShownMs = 10000;
} // namespace

TMyHintWindow::TMyHintWindow(const QFont& font)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    // If showing the tip activated it, the watched window would get WindowDeactivate, and the
    // filter would hide the tip at once.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(font);
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &TMyHintWindow::hideTip);
}

TMyHintWindow::~TMyHintWindow() = default;

void TMyHintWindow::watch(QWidget* window) { filterTree(window, this); }

// Flips the tip to the other side of the cursor where it would overrun, then clamps it. On a 1920
// x 1080 screen at 0, 0, a 100 x 20 tip for (1900, 1070) starts at (1902, 1086) and flips to
// (1798, 1042).
QPoint TMyHintWindow::platformPlace(QPoint p, QSize tip, const QRect& screen) {
    p += QPoint(2, 16);
    if (p.x() + tip.width() > screen.x() + screen.width()) p.rx() -= 4 + tip.width();
    if (p.y() + tip.height() > screen.y() + screen.height()) p.ry() -= 24 + tip.height();
    if (p.y() < screen.y()) p.setY(screen.y());
    if (p.x() + tip.width() > screen.x() + screen.width()) p.setX(screen.x() + screen.width() - tip.width());
    if (p.x() < screen.x()) p.setX(screen.x());
    if (p.y() + tip.height() > screen.y() + screen.height()) p.setY(screen.y() + screen.height() - tip.height());
    return p;
}

void TMyHintWindow::showTip(const QString& text, QPoint globalPos) {
    text_ = text;
    const QFontMetrics fm(font());
    const QSize size(fm.horizontalAdvance(text) + kInset + kRightRoom, fm.height() + kInset + kBottomRoom);
    resize(size);
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1 << 15, 1 << 15);
    // Five pixels lower than the platform's place, once per showing.
    move(platformPlace(globalPos, size, area) + QPoint(0, 5));
    show();
    raise();
    update();
    hideTimer_.start(kShownMs);
}

void TMyHintWindow::hideTip() {
    hideTimer_.stop();
    owner_ = nullptr;
    hide();
}

bool TMyHintWindow::eventFilter(QObject* watched, QEvent* event) {
    followTree(event, this);
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w == this) return false;
        const QString tip = decorate ? decorate(w, w->toolTip()) : w->toolTip();
        if (tip.isEmpty()) {
            hideTip();
            return true;
        }
        // A repeated request for the tip on show leaves its place alone and does not restart its
        // ten seconds.
        if (isVisible() && owner_ == w && tip == text_) return true;
        owner_ = w;
        showTip(tip, static_cast<QHelpEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::Leave:
        if (watched == owner_) hideTip();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        // A Hide counts only from the owner; the other events dismiss the tip whichever watched
        // widget they reach.
        if (isVisible() && (event->type() != QEvent::Hide || watched == owner_)) hideTip();
        break;
    default:
        break;
    }
    // False lets the event go on to its widget, so a click that dismisses the tip still works.
    return false;
}

void TMyHintWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    fitToDevice(p);
    p.fillRect(rect(), toQColor(kColour));
    p.setPen(Qt::black);
    p.setFont(font());
    // Broken at word ends, "&" drawn as it stands.
    p.drawText(rect().adjusted(kInset, kInset, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
}

} // namespace kadro
