/*
 * Computes the start screen's position and the game screen's size tick by tick, and the left edges
 * of the buttons. Glide keeps its position between steps, while unfoldStep() holds no state, so
 * its caller passes in the current size each time.
 */
#include "app/start_rules.h"

namespace kadro {

Glide::Glide(const QRect& workArea, QSize window) {
    target_ = QPoint((workArea.width() - window.width()) / 2, (workArea.height() - window.height()) / 2);
    start_ = QPoint(workArea.left(), workArea.top() + workArea.height() - window.height());
    pos_ = start_;
    la_ = start_.x();
    oa_ = start_.y();
    // Division truncates: 663 pixels give steps of 20, so 33 ticks reach 660 and the 34th would
    // pass the target.
    lstep_ = (target_.x() - la_) / 33;
    ostep_ = (target_.y() - oa_) / 33;
}

QPoint Glide::step() {
    if (done()) return pos_;
    if (lstep_ == 0 && ostep_ == 0) {
        pos_ = target_;
        return pos_;
    }
    la_ += lstep_;
    if (la_ > target_.x()) {
        pos_ = target_;
    } else {
        pos_.setX(la_);
        oa_ += ostep_;
        if (oa_ >= target_.y()) {
            pos_.setY(oa_);
        } else {
            pos_ = target_;
        }
    }
    return pos_;
}

ButtonRow buttonRow(int clientWidth, int buttonWidth, bool withInfo) {
    const int d = withInfo ? 1 : 0;
    ButtonRow row;
    // A width of 594 with three 113-pixel buttons gives 124, 243 and 362.
    row.weiter = (clientWidth - buttonWidth - buttonWidth - d * buttonWidth) / 2 - 3 * d;
    if (withInfo) {
        row.info = row.weiter + buttonWidth + 6;
        row.abbruch = row.info + buttonWidth + 6;
    } else {
        row.abbruch = row.weiter + buttonWidth + 6;
    }
    return row;
}

Unfold unfoldStep(QSize now, int fullWidth, int fullHeight) {
    Unfold u{now, false};
    // Height alone decides the end: from 1 it reaches 1009 in 36 ticks, and the 37th sets the full
    // size.
    if (now.height() < fullHeight) {
        u.size.setHeight(now.height() + 28);
    } else {
        u.finished = true;
        u.size = QSize(fullWidth, fullHeight);
    }
    if (u.size.width() < fullWidth)
        u.size.setWidth(u.size.width() + 18);
    else
        u.size.setWidth(fullWidth);
    return u;
}

} // namespace kadro
