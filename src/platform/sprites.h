#pragma once
// Pictures painted by one widget. A screen whose pictures move a hundred times a second costs
// far less as one widget that repaints the rectangles that changed than as a stack of child
// widgets, which makes Qt do region bookkeeping, see-through repaints beneath each child and
// many small flushes for every move.
#include "loop.h"
#include "pictured.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <vector>

namespace kadro {

class SpriteCanvas;

// A picture on a SpriteCanvas, with the geometry and visibility calls of a widget; coordinates
// are the canvas's, which owns it (made with new, like a child widget). It shows its picture at
// the picture's logical size, with the picture's top-left corner at pos() + offset, clipped to
// the sprite; on a screen with more device pixels than logical ones from the picture's twin when
// it has one. A new sprite is shown, on top.
class Sprite : public Pictured {
public:
    explicit Sprite(SpriteCanvas& canvas);
    virtual ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    int x() const { return geometry_.x(); }
    int y() const { return geometry_.y(); }
    QPoint pos() const { return geometry_.topLeft(); }
    int width() const { return geometry_.width(); }
    int height() const { return geometry_.height(); }
    QSize size() const { return geometry_.size(); }
    QRect geometry() const { return geometry_; }
    void move(int left, int top);
    void move(QPoint p) { move(p.x(), p.y()); }
    void resize(int w, int h) { setGeometry(QRect(pos(), QSize(w, h))); }
    void resize(QSize s) { resize(s.width(), s.height()); }
    void setGeometry(const QRect& r);

    bool isHidden() const { return hidden_; }
    void setVisible(bool on);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    // Stacking among the canvas's sprites (the canvas lies beneath its widget siblings).
    void raise();
    void lower();
    void stackUnder(const Sprite& other);

    // The picture (platform/pictured.h), which the owner may draw into; then pictureChanged()
    // for what changed.
    void pictureChanged() override;
    void pictureChanged(const QRect& r) override; // in picture coordinates
    QSize pictureArea() const override { return size(); }
    void setAutoSize(bool on);
    // Where the picture lies in the sprite. A sprite that its picture covers before and after
    // has its pixels moved on the canvas (SpriteCanvas::scroll) instead of painted again.
    void setOffset(QPoint p);
    QPoint offset() const { return offset_; }

    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // The mouse pointer over the sprite; a sprite without one lets the pointer of what lies
    // beneath show.
    void setCursor(const QCursor& c) {
        cursor_ = c;
        hasCursor_ = true;
    }
    bool hasCursor() const { return hasCursor_; }
    const QCursor& cursor() const { return cursor_; }

    // Paints the sprite's part within area (canvas coordinates, inside geometry()).
    virtual void paint(QPainter& p, const QRect& area) const;
    // True when the sprite paints every pixel of area without see-through ones: what lies
    // beneath it there need not be painted.
    virtual bool covers(const QRect& area) const;
    // The part of the sprite it may paint in (canvas coordinates); what lies beneath the rest
    // of it always shows.
    virtual QRect drawnArea() const { return geometry_; }

protected:
    // Repaints this part of the canvas (canvas coordinates) if the sprite is shown.
    void changed(const QRect& r) const;
    SpriteCanvas& canvas() const { return canvas_; }

private:
    SpriteCanvas& canvas_;
    QRect geometry_;
    QPoint offset_;
    QCursor cursor_;
    int tag_ = 0;
    bool hidden_ = false;
    bool autoSize_ = false;
    bool hasCursor_ = false;
};

// When the changes of a canvas reach the screen: in frames at most at the screen's refresh rate.
// The first change after a refresh period has passed opens a frame; the changes that follow
// within kJoinNs (the other timer handlers of the same beat) join it; later ones wait for the
// next frame, or for anything else of the window to repaint, which they join, so that a frame
// never shows half of what happened together. On the game's 10 ms beat and a 60 Hz screen a
// frame is every second beat, so frames cost no wake-ups of their own.
class FramePacer {
public:
    static constexpr qint64 kJoinNs = 2'000'000;
    static constexpr qint64 kSlackNs = 500'000; // beats come a little early or late
    static constexpr qint64 kShortestNs = 4'000'000; // at most 250 frames a second

    explicit FramePacer(qint64 periodNs = 1'000'000'000 / 60) { setPeriod(periodNs); }
    void setPeriod(qint64 ns) { period_ = std::max(ns, kShortestNs); }
    qint64 period() const { return period_; }
    // True when a change at `now` (ns, monotonic) is to be painted at once; false when it
    // waits for the next frame.
    bool admit(qint64 now);
    // A frame opened at `now` by other means (a waiting change whose frame came due).
    void opened(qint64 now) {
        opened_ = now;
        any_ = true;
    }

private:
    qint64 period_ = 0;
    qint64 opened_ = 0;
    bool any_ = false;
};

// Adds r to rects, which do not overlap: r and every rectangle it comes to overlap, directly or
// through others, become their bounding rectangle, at the end; the others keep their order.
// Linear in the rectangles but for chains that grow the merged one pass by pass.
void addDisjoint(std::vector<QRect>& rects, const QRect& r);

// The widget that paints its sprites, bottom first, and owns them. It marks itself opaque: its sprites are to
// cover it (a backdrop at the bottom). Each changed rectangle is painted on its own, with a plain
// rectangle clip, so Qt's raster engine copies pictures in one piece.
class SpriteCanvas : public QWidget {
    Q_OBJECT
public:
    // Changes that wait for their frame are painted on a timer of loop: on the game's common
    // beat it fires with the other timers, never in a wake-up of its own.
    explicit SpriteCanvas(Loop& loop, QWidget* parent = nullptr);
    ~SpriteCanvas() override;

    // Repaints r at the next frame (nothing while the canvas is not visible: its showing
    // paints it whole).
    void invalidate(const QRect& r);
    // Whether changes are painted at all: a canvas that is not shown, or goes, keeps none (its
    // showing paints it whole), so its sprites need not work out what they changed.
    bool showing() const { return isVisible() && !dying_; }
    // Hands the waiting changes to Qt now (tests; the frame timer).
    void paintPending();
    bool hasPending() const { return !pending_.empty(); }
    const std::vector<Sprite*>& sprites() const { return sprites_; }
    // Moves the pixels of s (a sprite that covers its place) by step, at the next frame, as its
    // picture moved within it: what the window system keeps of the window is copied in place
    // (for a socket to an X server, inside the server), and only the strip that comes into view
    // and the sprites over s are painted. Where the copy cannot be exact (a screen scaled
    // between whole device pixels, a step as wide as s) s is painted again instead.
    void scroll(const Sprite& s, QPoint step);
    bool hasPendingScroll() const { return scroll_.sprite != nullptr; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;

private:
    friend class Sprite;
    void add(Sprite* s) { sprites_.push_back(s); }
    void remove(Sprite* s);
    // Moves s to just beneath `under` (nullptr: to the top).
    void restack(Sprite* s, const Sprite* under);
    void pointerAt(QPoint p);
    void readRefreshRate();
    // One device pixel or a whole number of them to a pixel.
    bool wholeDevicePixels() const;
    // Hands r to Qt to paint, and keeps it in given_ until it is painted.
    void hand(const QRect& r);
    // The waiting scroll: the window's pixels moved, then what the move cannot bring painted.
    void scrollNow();

    // A scroll waiting for its frame: of scroll_.sprite, over scroll_.area, by scroll_.step in all.
    struct WaitingScroll {
        const Sprite* sprite = nullptr;
        QRect area;
        QPoint step;
    };

    std::vector<Sprite*> sprites_; // bottom first
    std::vector<QRect> pending_;   // waiting for the next frame; disjoint
    std::vector<QRect> given_;     // handed to Qt and not painted yet; disjoint
    WaitingScroll scroll_;
    FramePacer pacer_;
    QElapsedTimer clock_;
    Timer late_; // paints waiting changes when no later change opens a frame
    const Sprite* pointerOver_ = nullptr;
    QObject* watched_ = nullptr; // the window whose repaints the waiting changes join
    bool dying_ = false;
};

inline void Sprite::move(int left, int top) {
    // Nothing to repaint (the sprite or its canvas not shown): the place alone changes.
    if (hidden_ || !canvas_.showing())
        geometry_.moveTo(left, top);
    else
        setGeometry(QRect(QPoint(left, top), size()));
}

} // namespace kadro
