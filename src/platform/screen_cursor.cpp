/*
 * Rescales cursor pictures for a screen's pixel ratio and drives one application-wide override
 * cursor. set() picks a still picture or an animation and shows its first frame; the timer then
 * calls next(), which shows the following frame and sets that frame's own delay. overridden_
 * carries the state between calls.
 */
#include "platform/screen_cursor.h"

#include <QGuiApplication>
#include <QPixmap>
#include <cmath>

namespace kadro {

QCursor atScreenScale(const QCursor& c, qreal drawnAt, qreal ratio) {
    const QPixmap picture = c.pixmap();
    if (picture.isNull() || drawnAt <= 0 || ratio <= 1.0 || std::abs(ratio - drawnAt) < 1e-6) return c;
    // A 64-pixel picture drawn at 2 for a ratio of 1.25 gives f = 0.625 and 40 pixels; a hot spot
    // at 10 lands on 6.
    const qreal f = ratio / drawnAt;
    const QSize size(std::max(1, int(std::lround(picture.width() * f))), std::max(1, int(std::lround(picture.height() * f))));
    const QPoint hot = c.hotSpot();
    return QCursor(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), int(std::lround(hot.x() * f)),
                   int(std::lround(hot.y() * f)));
}

ScreenCursor::ScreenCursor(Loop& loop) : loop_(loop), timer_(std::make_unique<Timer>(loop, 0, [this] { next(); })) {}

ScreenCursor::~ScreenCursor() {
    timer_->setInterval(0);
    if (overridden_ && apply_ && qGuiApp) QGuiApplication::restoreOverrideCursor();
}

void ScreenCursor::set(const CursorTable& table, int number) {
    timer_->setInterval(0);
    number_ = number;
    step_ = 0;
    animation_ = {};
    if (number == 0) {
        if (overridden_ && apply_ && qGuiApp) QGuiApplication::restoreOverrideCursor();
        overridden_ = false;
        return;
    }
    if (const CursorAnimation* a = table.animation(number)) animation_ = *a;
    show(animation_.steps() ? animation_.frames.first() : table.get(number));
    // A frame without a duration gets 100 ms; a duration of 0 becomes 1, since an interval of 0 is
    // how the timer is stopped here.
    if (animation_.steps() > 1) timer_->setInterval(qMax(1, animation_.ms.value(0, 100)));
}

void ScreenCursor::show(const QCursor& c) {
    if (!apply_ || !qGuiApp) {
        overridden_ = true;
        return;
    }
    // Qt stacks override cursors: replacing the top one keeps a single entry, so one restore
    // undoes it.
    if (overridden_)
        QGuiApplication::changeOverrideCursor(c);
    else
        QGuiApplication::setOverrideCursor(c);
    overridden_ = true;
}

void ScreenCursor::next() {
    if (animation_.steps() < 2) return;
    step_ = (step_ + 1) % animation_.steps();
    show(animation_.frames.at(step_));
    // A new interval restarts the period; the same one keeps running.
    timer_->setInterval(qMax(1, animation_.ms.value(step_, 100)));
}

} // namespace kadro
