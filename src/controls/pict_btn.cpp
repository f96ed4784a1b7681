/*
 * Runs a button that shows one of four pictures, each a strip of frames side by side, or just a
 * caption. Setting a picture or resizing goes through fit, which settles the widget size and the
 * key colour tc_, then has kalkulate place the caption and setleft choose the frame offset that
 * paintEvent reads. Mouse events pass pressAccepted or releaseAccepted before state_ changes, and
 * changeDown then repaints and tells the group. With transparency on, pixels of the key colour,
 * taken from the reference picture's top-left corner, show the background and do not count as
 * solid.
 */
#include "pict_btn.h"

#include "draw_text.h"
#include "platform/device_scale.h"
#include "platform/sharp.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kadro {

namespace {
// One shared pixel format lets the key colour be compared directly. A null image stays null, so
// setting one empties the slot.
QImage asRgb32(const QImage& img) {
    return img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
}
// Drops the top byte, so comparisons rest on red, green and blue alone.
QRgb rgbOf(QRgb px) {
    return px & 0xFFFFFFu;
}
} // namespace

TPictBtn::TPictBtn(QWidget* parent) : QWidget(parent), flags_(dt::SingleLine) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);                // the hover test follows every pointer move, not only drags
    setAttribute(Qt::WA_OpaquePaintEvent); // every paint covers the whole control (see setTransparency)
    resize(70, 20);
    fit();
}

// ---------------------------------------------------------------- pictures and size

PictPresence TPictBtn::presence() const {
    return PictPresence{!bo_.isNull(), !bu_.isNull(), !bao_.isNull(), !by_.isNull()};
}

// The pointer refers to the button's own member, so it follows later changes of that slot; None
// gives null.
const QImage* TPictBtn::picture(PictSlot s) const {
    switch (s) {
    case PictSlot::Up:
        return &bo_;
    case PictSlot::Down:
        return &bu_;
    case PictSlot::UpX:
        return &bao_;
    case PictSlot::DownX:
        return &by_;
    case PictSlot::None:
        break;
    }
    return nullptr;
}

void TPictBtn::setPictUp(const QImage& img) {
    bo_ = asRgb32(img);
    fit();
}
void TPictBtn::setPictDown(const QImage& img) {
    bu_ = asRgb32(img);
    fit();
}
void TPictBtn::setPictUpX(const QImage& img) {
    bao_ = asRgb32(img);
    fit();
}
void TPictBtn::setPictDownX(const QImage& img) {
    by_ = asRgb32(img);
    fit();
}

// The button shows a new face at once, whatever else the caller changes before the next paint.
void TPictBtn::load(QImage& slot, const QImage& img) {
    // No fit here: the size, tc_ and left_ keep their old values until something else calls fit,
    // such as a resize or a hovering pointer move.
    slot = asRgb32(img);
    update();
}
void TPictBtn::loadPictUp(const QImage& img) { load(bo_, img); }
void TPictBtn::loadPictDown(const QImage& img) { load(bu_, img); }
void TPictBtn::loadPictUpX(const QImage& img) { load(bao_, img); }
void TPictBtn::loadPictDownX(const QImage& img) { load(by_, img); }

void TPictBtn::setPictType(PictType t) {
    if (t == glyph_) return;
    glyph_ = t;
    fit();
}

void TPictBtn::setAlterPictUp(bool on) {
    if (on == zz_) return;
    zz_ = on;
    fit();
}

// With a picture the button is exactly one frame large; any other size is undone at once.
void TPictBtn::fit() {
    // setFixedSize can deliver a resize event at once, and resizeEvent calls fit again; the flag
    // ends that recursion.
    if (fitting_) return;
    fitting_ = true;
    if (const QImage* ref = reference()) {
        // The strip's width is shared out among its frames: 160 pixels with four frames make a
        // button 40 wide.
        setFixedSize(ref->width() / frameCount(glyph_), ref->height());
        tc_ = static_cast<TColor>(fromQColor(QColor::fromRgb(ref->pixel(0, 0))));
    } else {
        // Lifts the fixed size that an earlier picture may have left behind.
        setMinimumSize(20, 10);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        tc_ = rgbColor(255, 255, 255);
    }
    fitting_ = false;
    // These two come last because they work from the final size: kalkulate places the caption
    // within size(), and setleft derives the offset from width().
    kalkulate();
    setleft();
}

void TPictBtn::resizeEvent(QResizeEvent*) {
    fit();
}

void TPictBtn::setleft() {
    left_ = kadro::frameOffset(glyph_, width(), isEnabled(), drin_);
    update();
}

// ---------------------------------------------------------------- hit test and hover

std::optional<QRgb> TPictBtn::testen(QPoint p) const {
    const QImage* ref = reference();
    // White equals the tc_ that fit sets when there is no reference picture, so a transparent
    // button without one is solid nowhere.
    if (!ref) return qRgb(255, 255, 255) & 0xFFFFFFu;
    if (!ref->rect().contains(p)) return std::nullopt; // matches no colour
    // The point is not shifted by left_, so the colour comes from the first frame of the strip
    // whichever frame is on screen.
    return rgbOf(ref->pixel(p));
}

bool TPictBtn::isSolid(QPoint p) const {
    if (!trans_) return true;
    // A point outside the reference picture has no colour and therefore counts as solid.
    const auto c = testen(p);
    return !(c && *c == rgbOf(toQColor(tc_).rgb()));
}

void TPictBtn::setzen(bool on) {
    if (on == drin_) return;
    drin_ = on;
    setleft();
}

void TPictBtn::xenter(QPoint p) {
    if (!isEnabled()) return;
    // While a mouse button is held, Qt keeps sending moves from outside the widget, so dragging
    // off the button ends the hover here.
    if (p.x() < 0 || p.x() > width() || p.y() < 0 || p.y() > height()) {
        setzen(false);
    } else if (!presence().any()) {
        setzen(true);
        return;
    } else {
        const auto c = testen(p);
        // A pixel of another colour than the key, or a point outside the picture, turns the hover
        // on. On the key colour only an opaque button takes it.
        if (!c || *c != rgbOf(toQColor(tc_).rgb()))
            setzen(true);
        else
            setzen(!trans_);
    }
    // Fitting again under the pointer picks up the size and key colour of a picture that was
    // loaded without a fit.
    if (drin_) fit();
}

void TPictBtn::xexit() {
    if (!drin_) return;
    drin_ = false;
    setleft();
}

// ---------------------------------------------------------------- properties

void TPictBtn::setTransparency(bool on) {
    if (on == trans_) return;
    trans_ = on;
    // A transparent button shows its parent's colour, so it is painted again whenever its
    // parent is: Qt leaves an opaque child out of its parent's repaints.
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    update();
}

void TPictBtn::setDown(bool on) {
    // The old state has to be read before state_ changes, since changeDown repaints only when the
    // two differ.
    const bool was = state_.down();
    changeDown(state_.setDownByProgram(on), was);
}

void TPictBtn::setSnap(bool on) {
    if (on == state_.snap()) return;
    const bool was = state_.down();
    state_.setSnap(on);
    // Passing false leaves the other members of the group as they are.
    changeDown(false, was);
    update();
}

void TPictBtn::setGroup(int g) {
    if (state_.setGroup(g)) prf();
}

void TPictBtn::setCaption(const QString& s) {
    caption_ = s;
    kalkulate();
}

void TPictBtn::setCaptionLeft(int v) {
    if (v == captLeft_) return;
    captLeft_ = v;
    kalkulate();
}

void TPictBtn::setCaptionTop(int v) {
    if (v == captTop_) return;
    captTop_ = v;
    kalkulate();
}

void TPictBtn::setShowAccelChar(bool on) {
    if (on == accel_) return;
    accel_ = on;
    // With accelerators off, NoPrefix makes an "&" appear as an ordinary character.
    flags_ = on ? dt::SingleLine : (dt::SingleLine | dt::NoPrefix);
    kalkulate();
}

void TPictBtn::setDisabledFont(TColor c) {
    c = colorToRgb(c);
    if (c == not_) return;
    not_ = c;
    if (!isEnabled()) update();
}

void TPictBtn::setFontColor(TColor c) {
    fontColor_ = c;
    update();
}

TColor TPictBtn::color() const {
    // A colour set explicitly wins. Otherwise the parent is asked at each call, and a parent that
    // is itself a TPictBtn may ask its own parent in turn, so a changed parent colour shows at the
    // next paint.
    if (colorSet_) return color_;
    QWidget* p = parentWidget();
    if (auto* f = qobject_cast<Form*>(p)) return f->color();
    if (auto* pn = qobject_cast<Panel*>(p)) return pn->color();
    if (auto* b = qobject_cast<TPictBtn*>(p)) return b->color();
    if (p) return fromQColor(p->palette().color(QPalette::Window));
    return clBtnFace;
}

void TPictBtn::setColor(TColor c) {
    color_ = c;
    colorSet_ = true;
    update();
}

void TPictBtn::kalkulate() {
    // caption_ is both input and output, so a later call, after a resize for example, parses the
    // text this one stored.
    const CaptionText t = captionText(caption_, accel_);
    caption_ = t.caption;
    accelPos_ = t.accelPos;
    const QFontMetrics fm(font());
    rect_ =
        kadro::captionRect(QSize(fm.horizontalAdvance(t.measured), fm.height()), size(), captLeft_, captTop_);
    update();
}

void TPictBtn::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) setleft();
    if (e->type() == QEvent::FontChange) kalkulate();
    QWidget::changeEvent(e);
}

// ---------------------------------------------------------------- down state and group

void TPictBtn::changeDown(bool releaseOthers, bool wasDown) {
    // repaint draws before it returns, so this button shows its new state before the rest of the
    // group is released.
    if (state_.down() != wasDown) repaint();
    if (releaseOthers) prf();
}

// Group membership is decided by window and number, not by the parent control.
void TPictBtn::prf() {
    // Group 0 means the button belongs to no group.
    if (state_.group() == 0) return;
    QWidget* owner = window();
    const auto buttons = owner->findChildren<TPictBtn*>();
    for (TPictBtn* b : buttons)
        if (b != this && b->window() == owner && b->group() == group()) b->releasedByGroup();
}

// Does not call prf, so a release is not passed back and forth between the members.
void TPictBtn::releasedByGroup() {
    const bool was = state_.down();
    state_.releasedByGroup();
    if (state_.down() != was) repaint();
}

// ---------------------------------------------------------------- mouse, focus, keys

void TPictBtn::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (!pressAccepted(e->button(), isSolid(p), isEnabled(), presence().any())) return;
    const bool was = state_.down();
    changeDown(state_.press(), was);
    repaint();
    if (mouse.down) mouse.down(e->button(), p);
    // The NoFocus policy bars focus by Tab or click but not by this call. Coming last, it lets
    // mouse.down run before onEnter.
    setFocus(Qt::MouseFocusReason);
}

// The button asks for no double clicks: a quick second click is another press.
void TPictBtn::mouseDoubleClickEvent(QMouseEvent* e) {
    mousePressEvent(e);
}

void TPictBtn::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // Collected before state_.release(), so the decision rests on the state the press left behind.
    ReleaseInput in;
    in.button = e->button();
    in.hovered = drin_;
    in.snap = state_.snap();
    in.down = state_.down();
    in.enabled = isEnabled();
    in.solid = isSolid(p);
    in.group = state_.group();
    in.allowUp = state_.allowUp();
    in.hasPictures = presence().any();
    if (!releaseAccepted(in)) return;
    const bool was = state_.down();
    changeDown(state_.release(), was);
    repaint();
    // yes_ is a permission for a single click. Taking it from the hover state means a release
    // without hover changes the down state but raises no click.
    yes_ = drin_;
    grafted_ = true;
    click();
    if (mouse.up) mouse.up(e->button(), p);
}

void TPictBtn::click() {
    const bool allowed = yes_;
    // Spent before the handler runs, so a nested call of click from inside the handler does
    // nothing.
    yes_ = false;
    if (allowed && mouse.click) mouse.click();
}

void TPictBtn::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // Hover is decided on each move and not on entering, because it can depend on the colour of
    // the pixel under the pointer.
    xenter(p);
    if (mouse.move) mouse.move(p);
}

void TPictBtn::enterEvent(QEnterEvent*) {
    if (mouse.enter) mouse.enter();
}

// While the button holds the focus the hover look stays after the pointer has left.
void TPictBtn::leaveEvent(QEvent*) {
    if (mouse.leave) mouse.leave();
    if (!grafted_) xexit();
}

void TPictBtn::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // Getting the window back is no focus change within it.
    if (e->reason() == Qt::ActiveWindowFocusReason) return;
    if (onEnter) onEnter();
    grafted_ = true;
    // After a fit, (0, 0) holds the key colour, so with pictures the hover follows !trans_;
    // without pictures it is turned on.
    xenter(QPoint(0, 0));
}

void TPictBtn::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    // Switching to another window or opening a popup keeps grafted_ and the hover look and does
    // not raise onExit.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    if (onExit) onExit();
    grafted_ = false;
    xexit();
}

bool TPictBtn::dialogChar(QChar ch) {
    // Position 0 stands for no accelerator. With "&Open" and accelPos_ 1 the character compared is
    // "O", and both "o" and "O" match.
    if (!isEnabled() || !accel_ || accelPos_ == 0 || accelPos_ >= caption_.size()) return false;
    if (QString(caption_.at(accelPos_)).toUpper() != QString(ch).toUpper()) return false;
    setFocus(Qt::ShortcutFocusReason);
    // Without this permission click would return without calling the handler.
    yes_ = true;
    // The key counts as handled whatever the click handler does.
    try {
        click();
    } catch (...) {
    }
    return true;
}

// ---------------------------------------------------------------- painting

void TPictBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    fitToDevice(p);
    const QColor back = toQColor(color());
    // Covers the whole control first; while the opaque attribute is set, Qt does not clear the
    // area beforehand.
    p.fillRect(rect(), back);

    const PictSlot slot = shownPicture(presence(), state_.down(), grafted_, zz_);
    if (const QImage* img = picture(slot)) {
        // The transparent colour is read anew at every paint, so a picture loaded in place
        // shows correctly at once.
        const QImage* ref = reference();
        // The key comes from the reference picture, not from the one being shown, so one colour is
        // see-through in all four slots.
        const QRgb key = ref ? rgbOf(ref->pixel(0, 0)) : rgbOf(toQColor(tc_).rgb());
        // On a screen with the pixels for it, the face's twin drawn at twice the size.
        const QImage twin = devicePixelRatioF() > 1.0 ? sharp::twinOf(*img) : QImage();
        // img now points at the local twin, which lives until the end of this block and so
        // outlasts the drawing.
        if (!twin.isNull()) img = &twin;
        if (trans_) {
            QImage shown = img->convertToFormat(QImage::Format_RGB32);
            // The copy needs its source's ratio, or a twin of twice the size would be drawn twice
            // as wide and high.
            shown.setDevicePixelRatio(img->devicePixelRatio());
            const QRgb fill = back.rgb();
            for (int y = 0; y < shown.height(); ++y) {
                // scanLine detaches the copy, so the stored picture keeps its key colour for the
                // next paint.
                auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
                for (int x = 0; x < shown.width(); ++x)
                    if (rgbOf(line[x]) == key) line[x] = fill;
            }
            // Drawing the strip shifted left brings the chosen frame into view: with left_ at 40,
            // column 40 lands on x 0 and the widget's edges cut off the other frames.
            p.drawImage(-left_, 0, shown);
        } else {
            p.drawImage(-left_, 0, *img);
        }
    } else if (!trans_) {
        p.fillRect(rect(), Qt::white);
    }

    if (!caption_.isEmpty()) {
        QRect r = rect_;
        if (isEnabled()) {
            p.setPen(toQColor(fontColor_));
            // Only an enabled button moves its caption when down; r is a copy, so rect_ keeps the
            // resting place.
            if (state_.down() && move_) r.translate(1, 1);
        } else {
            p.setPen(toQColor(not_));
        }
        p.setFont(font());
        drawTextFlags(p, r, caption_, flags_);
    }
}

} // namespace kadro
