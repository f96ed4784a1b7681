/*
 * Works out how a picture button looks and reacts from plain values, without touching a widget.
 * The free functions keep no state. PictDownState does: a press takes the button down, and a
 * release applies the state planned in fz_. When its calls return true, the caller must release
 * the other members of the group.
 */
#include "pict_logic.h"

namespace kadro {

int frameCount(PictType t) {
    switch (t) {
    case PictType::pbOne:
        return 1;
    case PictType::pbOver:
    case PictType::pbNotEnabled:
        return 2;
    case PictType::pbAll:
        return 3;
    }
    return 1;
}

// Disabled wins over hovered: with pbAll and a width of 20, a disabled button gives 40 even under
// the pointer, an enabled hovered one 20.
int frameOffset(PictType t, int width, bool enabled, bool hovered) {
    switch (t) {
    case PictType::pbOne:
        return 0;
    case PictType::pbOver:
        return enabled && hovered ? width : 0;
    case PictType::pbNotEnabled:
        return enabled ? 0 : width;
    case PictType::pbAll:
        return !enabled ? 2 * width : (hovered ? width : 0);
    }
    return 0;
}

PictSlot referencePicture(const PictPresence& have, bool alterPictUp) {
    if (alterPictUp && have.upX) return PictSlot::UpX;
    if (have.up) return PictSlot::Up;
    if (have.down) return PictSlot::Down;
    return PictSlot::None;
}

PictSlot shownPicture(const PictPresence& have, bool down, bool focused, bool alterPictUp) {
    if (down) {
        if (have.down) return focused || !have.downX ? PictSlot::Down : PictSlot::DownX;
        if (have.downX) return PictSlot::DownX;
        if (have.up) return PictSlot::Up;
        if (alterPictUp && have.upX) return PictSlot::UpX;
        return PictSlot::None;
    }
    if (alterPictUp && have.upX) return PictSlot::UpX;
    if (have.up) return PictSlot::Up;
    if (have.down) return PictSlot::Down;
    if (have.downX) return PictSlot::DownX;
    return PictSlot::None;
}

bool pressAccepted(Qt::MouseButton button, bool solid, bool enabled, bool hasPictures) {
    return !hasPictures || (button == Qt::LeftButton && solid && enabled);
}

// With pictures, a group member without allowUp has its releases refused, so it stays down after
// the press.
bool releaseAccepted(const ReleaseInput& in) {
    if (!in.hasPictures) return true;
    return in.button == Qt::LeftButton && (in.hovered || !in.snap) && in.down && in.enabled && in.solid &&
           (in.group == 0 || in.allowUp);
}

bool PictDownState::setDown(bool b) {
    if (b == down_) return false;
    builddown(b);
    return b && group_ > 0;
}

// Under Snap a mouse press plans fz_ true, so its own release keeps the button down; a program
// call plans false, so the next release lets it up.
void PictDownState::builddown(bool b) {
    down_ = b;
    if (snap_) fz_ = b && ff_;
}

void PictDownState::makedown(bool b) {
    ff_ = false;
    if (b != down_) builddown(b);
}

bool PictDownState::press() {
    ff_ = true;
    return setDown(true);
}

bool PictDownState::release() {
    ff_ = true;
    // Must come before the flip, because it reads the plan and may rewrite it. With Snap, the
    // first release keeps the button down and turns fz_ false; the second lets it up.
    const bool releaseOthers = setDown(fz_);
    if (snap_) fz_ = !fz_;
    return releaseOthers;
}

bool PictDownState::setDownByProgram(bool b) {
    ff_ = false;
    return setDown(b);
}

bool PictDownState::setGroup(int g) {
    const auto v = static_cast<std::uint8_t>(g);
    if (v == group_) return false;
    group_ = v;
    snap_ = v > 0;
    return down_ && v > 0;
}

void PictDownState::setSnap(bool on) {
    if (on == snap_) return;
    snap_ = on;
    if (!on) {
        group_ = 0;
        // snap_ is already off, so builddown would leave an old plan in place.
        fz_ = false;
        makedown(false);
    }
}

// "Sa&ve" gives accelPos 3 and, with showAccelChar on, measures "Save".
CaptionText captionText(const QString& caption, bool showAccelChar) {
    CaptionText t;
    t.caption = caption;
    if (showAccelChar && t.caption == QLatin1String("&")) t.caption += QLatin1Char(' ');
    const qsizetype amp = t.caption.indexOf(QLatin1Char('&'));
    t.accelPos = amp < 0 ? 0 : static_cast<int>(amp) + 1;
    t.measured = t.caption;
    if (showAccelChar && amp >= 0) t.measured.remove(amp, 1);
    return t;
}

QRect captionRect(QSize extent, QSize control, int captionLeft, int captionTop) {
    const int w = extent.width(), h = extent.height();
    // A caption 40 wide in a control 100 wide at -1000 lands at 30.
    const int left = captionLeft < -w ? (control.width() - w) / 2 : captionLeft;
    const int top = captionTop < -h ? (control.height() - h) / 2 : captionTop;
    return QRect(left, top, control.width(), control.height());
}

} // namespace kadro
