#include "sprites.h"

#include "device_scale.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

namespace kadro {

// ---------------------------------------------------------------- Sprite

Sprite::Sprite(SpriteCanvas& canvas) : canvas_(canvas) { canvas_.add(this); }

Sprite::~Sprite() {
    changed(geometry_);
    canvas_.remove(this);
}

void Sprite::changed(const QRect& r) const {
    if (!hidden_ && canvas_.showing()) canvas_.invalidate(r);
}

void Sprite::setGeometry(const QRect& r) {
    if (r == geometry_) return;
    const QRect old = geometry_;
    geometry_ = r;
    if (hidden_ || !canvas_.showing()) return;
    // Old and new place together when they overlap (a step of a moving picture): one rectangle.
    if (old.intersects(r)) {
        changed(old | r);
    } else {
        changed(old);
        changed(r);
    }
}

void Sprite::setVisible(bool on) {
    if (on == !hidden_) return;
    if (hidden_) {
        hidden_ = false;
        changed(geometry_);
    } else {
        changed(geometry_);
        hidden_ = true;
    }
}

void Sprite::raise() {
    canvas_.restack(this, nullptr);
    changed(geometry_);
}

void Sprite::lower() {
    const auto& all = canvas_.sprites();
    if (all.front() != this) canvas_.restack(this, all.front());
    changed(geometry_);
}

void Sprite::stackUnder(const Sprite& other) {
    if (&other == this) return;
    canvas_.restack(this, &other);
    changed(geometry_);
}

void Sprite::pictureChanged() {
    // The picture may have been replaced through picture(): auto-size follows it.
    if (autoSize_ && !picture().isNull()) resize(logicalSize(picture()));
    refreshKeyed();
    changed(geometry_);
}

void Sprite::pictureChanged(const QRect& r) {
    if (autoSize_ && !picture().isNull()) resize(logicalSize(picture()));
    if (transparent()) {
        pictureChanged();
        return;
    }
    const qreal d = picture().devicePixelRatio();
    const QRect logical = QRectF(QPointF(r.topLeft()) / d, QSizeF(r.size()) / d).toAlignedRect();
    changed(logical.translated(pos() + offset_) & geometry_);
}

void Sprite::setAutoSize(bool on) {
    autoSize_ = on;
    if (autoSize_ && !picture().isNull()) resize(logicalSize(picture()));
}

void Sprite::setOffset(QPoint p) {
    if (p == offset_) return;
    const bool coveredBefore = covers(geometry_);
    const QPoint step = p - offset_;
    offset_ = p;
    if (hidden_ || !canvas_.showing()) return;
    if (coveredBefore && covers(geometry_))
        canvas_.scroll(*this, step); // every pixel of the sprite moves along with its picture
    else
        changed(geometry_);
}

void Sprite::paint(QPainter& p, const QRect& area) const {
    drawPart(p, shown(p.device()->devicePixelRatio() > 1.0), pos() + offset_, area);
}

bool Sprite::covers(const QRect& area) const {
    return !transparent() && !picture().isNull() && geometry_.contains(area) &&
           QRect(pos() + offset_, logicalSize(picture())).contains(area);
}

// ---------------------------------------------------------------- FramePacer

bool FramePacer::admit(qint64 now) {
    if (any_ && now - opened_ >= 0 && now - opened_ < kJoinNs) return true;
    if (any_ && now - opened_ < period_ - kSlackNs) return false;
    opened(now);
    return true;
}

// ---------------------------------------------------------------- SpriteCanvas

void addDisjoint(std::vector<QRect>& rects, const QRect& r) {
    // One pass takes in every rectangle the new one meets and keeps the others in their order;
    // only a rectangle that grew meanwhile may meet one it passed, so another pass follows only
    // then.
    QRect merged = r;
    for (bool grown = true; grown;) {
        grown = false;
        auto kept = rects.begin();
        for (auto it = rects.begin(); it != rects.end(); ++it) {
            if (it->intersects(merged)) {
                const QRect before = merged;
                merged |= *it;
                grown = grown || merged != before;
            } else {
                *kept++ = *it;
            }
        }
        rects.erase(kept, rects.end());
    }
    rects.push_back(merged);
}

SpriteCanvas::SpriteCanvas(Loop& loop, QWidget* parent)
    : QWidget(parent), late_(loop, 0, [this] {
          pacer_.opened(clock_.nsecsElapsed());
          paintPending();
      }) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // the pointer takes the shape of the sprite beneath it
    clock_.start();
}

SpriteCanvas::~SpriteCanvas() {
    // The canvas owns its sprites, as a widget owns its children.
    dying_ = true;
    while (!sprites_.empty()) delete sprites_.back();
}

void SpriteCanvas::readRefreshRate() {
    const QScreen* s = screen();
    const qreal hz = s ? s->refreshRate() : 0;
    pacer_.setPeriod(qint64(1e9 / (hz >= 1 ? hz : 60)));
}

bool SpriteCanvas::event(QEvent* e) {
    // On another screen: its refresh rate.
    if (e->type() == QEvent::ScreenChangeInternal) readRefreshRate();
    return QWidget::event(e);
}

void SpriteCanvas::invalidate(const QRect& r) {
    if (!showing()) return;
    // On a screen scaled between whole device pixels a picture's edge takes the device pixel it
    // lies in, and Qt rounds the logical rectangle it is given to device pixels: a rectangle two
    // pixels wider all round takes in every device pixel the change paints.
    const QRect area = (wholeDevicePixels() ? r : r.adjusted(-2, -2, 2, 2)) & rect();
    if (area.isEmpty()) return;
    if (pacer_.admit(clock_.nsecsElapsed())) {
        paintPending();
        hand(area);
        return;
    }
    // Waits; rectangles that overlap become one, so each pixel is painted once.
    addDisjoint(pending_, area);
    // Painted at the latest one period from now, when no later change opens a frame first.
    if (late_.interval() == 0) late_.setInterval(int((pacer_.period() + 999'999) / 1'000'000));
}

void SpriteCanvas::scroll(const Sprite& s, QPoint step) {
    if (!showing() || step.isNull()) return;
    const QRect area = s.geometry() & rect();
    if (area.isEmpty()) return;
    // The window's pixels are device pixels: where a step or the area's edges fall between
    // them, the pixels cannot be moved exactly.
    const bool another = scroll_.sprite && (scroll_.sprite != &s || scroll_.area != area);
    if (!wholeDevicePixels() || another) {
        invalidate(area);
        return;
    }
    if (!scroll_.sprite) scroll_ = {&s, area, QPoint()};
    scroll_.step += step;
    if (pacer_.admit(clock_.nsecsElapsed())) {
        paintPending();
        return;
    }
    if (late_.interval() == 0) late_.setInterval(int((pacer_.period() + 999'999) / 1'000'000));
}

void SpriteCanvas::scrollNow() {
    const WaitingScroll w = std::exchange(scroll_, WaitingScroll{});
    const QRect& area = w.area;
    const QPoint step = w.step;
    if (step.isNull()) return;
    // Steps that added up to the whole width, or a sprite that changed meanwhile: painted again.
    if (std::abs(step.x()) >= area.width() || std::abs(step.y()) >= area.height() || w.sprite->isHidden() ||
        (w.sprite->geometry() & rect()) != area) {
        addDisjoint(pending_, area);
        return;
    }
    // What Qt is still to paint in the area moves along with the pixels (Qt's own bookkeeping);
    // it must be painted where it is as well.
    std::vector<QRect> again;
    for (const QRect& r : given_)
        if (const QRect part = r & area; !part.isEmpty()) again.push_back(part);
    // The pixels of the waiting changes are old ones: where they are carried to is to be
    // painted too. The sprites over this one stay where they are: painted there and where
    // their pixels are carried to.
    std::vector<QRect> carried;
    for (const QRect& r : pending_)
        if (const QRect to = (r & area).translated(step) & area; !to.isEmpty()) carried.push_back(to);
    const auto self = std::find(sprites_.cbegin(), sprites_.cend(), w.sprite);
    for (auto it = self == sprites_.cend() ? self : self + 1; it != sprites_.cend(); ++it) {
        if ((*it)->isHidden()) continue;
        const QRect over = (*it)->drawnArea() & area;
        if (over.isEmpty()) continue;
        carried.push_back(over);
        if (const QRect to = over.translated(step) & area; !to.isEmpty()) carried.push_back(to);
    }
    QWidget::scroll(step.x(), step.y(), area);
    for (const QRect& r : again) hand(r);
    for (const QRect& r : carried) addDisjoint(pending_, r);
}

bool SpriteCanvas::wholeDevicePixels() const {
    const qreal ratio = devicePixelRatioF();
    return ratio >= 1.0 && std::abs(ratio - std::round(ratio)) < 1e-6;
}

void SpriteCanvas::hand(const QRect& r) {
    update(r);
    addDisjoint(given_, r);
}

void SpriteCanvas::paintPending() {
    late_.setInterval(0);
    if (scroll_.sprite) scrollNow();
    for (const QRect& r : pending_) hand(r);
    pending_.clear();
}

bool SpriteCanvas::eventFilter(QObject* watched, QEvent* e) {
    // The window is about to repaint what else changed: the waiting changes join that frame.
    if (watched == watched_ && e->type() == QEvent::UpdateRequest && !pending_.empty()) paintPending();
    return false;
}

void SpriteCanvas::showEvent(QShowEvent* e) {
    // A showing paints everything.
    pending_.clear();
    given_.clear();
    scroll_ = WaitingScroll{};
    late_.setInterval(0);
    readRefreshRate();
    if (window() != watched_) {
        if (watched_) watched_->removeEventFilter(this);
        watched_ = window();
        watched_->installEventFilter(this);
    }
    QWidget::showEvent(e);
}

void SpriteCanvas::paintEvent(QPaintEvent* e) {
    // What this paint covers is no longer Qt's to paint.
    const QRegion painting = e->region();
    given_.erase(std::remove_if(given_.begin(), given_.end(),
                                [&](const QRect& r) { return (QRegion(r) - painting).isEmpty(); }),
                 given_.end());
    QPainter p(this);
    fitToDevice(p);
    // On a screen scaled between whole device pixels, the device pixels at a rectangle's edges
    // lie partly outside it: each rectangle is painted a pixel wider all round, and Qt's own clip
    // keeps the paint to the device pixels that changed.
    const int margin = betweenWholePixels(p) ? 1 : 0;
    for (QRect r : e->region()) {
        r = r.adjusted(-margin, -margin, margin, margin) & rect();
        p.setClipRect(r);
        // From the topmost sprite that covers the rectangle: nothing beneath it shows there.
        auto first = sprites_.cbegin();
        for (auto it = sprites_.cend(); it != sprites_.cbegin();) {
            --it;
            if (!(*it)->isHidden() && (*it)->covers(r)) {
                first = it;
                break;
            }
        }
        for (auto it = first; it != sprites_.cend(); ++it) {
            const Sprite* s = *it;
            if (s->isHidden()) continue;
            const QRect area = r & s->geometry();
            if (!area.isEmpty()) s->paint(p, area);
        }
    }
}

void SpriteCanvas::remove(Sprite* s) {
    sprites_.erase(std::remove(sprites_.begin(), sprites_.end(), s), sprites_.end());
    if (pointerOver_ == s) pointerOver_ = nullptr;
    if (scroll_.sprite == s) scroll_ = WaitingScroll{}; // its place is painted again (~Sprite)
}

void SpriteCanvas::restack(Sprite* s, const Sprite* under) {
    sprites_.erase(std::remove(sprites_.begin(), sprites_.end(), s), sprites_.end());
    sprites_.insert(std::find(sprites_.begin(), sprites_.end(), under), s);
}

void SpriteCanvas::pointerAt(QPoint p) {
    const Sprite* over = nullptr;
    for (auto it = sprites_.rbegin(); it != sprites_.rend(); ++it) {
        if (!(*it)->isHidden() && (*it)->hasCursor() && (*it)->geometry().contains(p)) {
            over = *it;
            break;
        }
    }
    if (over == pointerOver_) return;
    pointerOver_ = over;
    if (over)
        setCursor(over->cursor());
    else
        unsetCursor();
}

void SpriteCanvas::mouseMoveEvent(QMouseEvent* e) { pointerAt(e->position().toPoint()); }

void SpriteCanvas::enterEvent(QEnterEvent* e) { pointerAt(e->position().toPoint()); }

// The pictures take the mouse's presses, as picture widgets did: nothing beneath sees them.
void SpriteCanvas::mousePressEvent(QMouseEvent* e) { e->accept(); }
void SpriteCanvas::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

} // namespace kadro
