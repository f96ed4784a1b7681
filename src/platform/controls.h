#pragma once
// Small widget classes in the shape the game's screens are written in: pictures, labels,
// a panel and a borderless form whose key handlers see every key first.
#include "colour.h"

#include <QCursor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QWidget>
#include <functional>

class QPainter;

namespace kadro {

// The steps of an animated cursor: frames[i] shows for ms[i] milliseconds, then the next, looping.
struct CursorAnimation {
    QList<QCursor> frames;
    QList<int> ms;
    int steps() const { return int(frames.size()); }
};

// Cursor shapes registered by number (95..101), shared by every window. A number may carry an
// animation; get() then gives its first step.
class CursorTable {
public:
    void set(int number, const QCursor& c) { cursors_.insert(number, c); }
    void setAnimated(int number, const CursorAnimation& a) {
        if (a.steps() == 0) return;
        animations_.insert(number, a);
        cursors_.insert(number, a.frames.first());
    }
    QCursor get(int number) const { return cursors_.value(number, QCursor(Qt::ArrowCursor)); }
    bool has(int number) const { return cursors_.contains(number); }
    const CursorAnimation* animation(int number) const {
        const auto it = animations_.constFind(number);
        return it == animations_.constEnd() ? nullptr : &*it;
    }

private:
    QHash<int, QCursor> cursors_;
    QHash<int, CursorAnimation> animations_;
};

// Mouse handlers in the form the screens use: button, and position in the control.
struct MouseHandlers {
    std::function<void(Qt::MouseButton, QPoint)> down, up;
    std::function<void(QPoint)> move;
    std::function<void()> click, enter, leave;
};

// A picture control. The picture is a QImage the owner draws into (picture()), then
// calls update() for the part it changed. With autoSize the control takes the picture's
// size. With transparent the colour of the picture's bottom-left pixel does not show.
class Image : public QWidget {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);

    QImage& picture() { return picture_; }
    const QImage& picture() const { return picture_; }
    // The picture's twin (platform/sharp.h) comes with it, when it has one.
    void setPicture(const QImage& img);
    // Call after drawing into picture(): repaints, and refreshes the transparency mask.
    void pictureChanged();
    void pictureChanged(const QRect& r);

    // The twin drawn on screens with more device pixels than logical ones: twice the picture's
    // size, in step with it. Drawing into picture() directly leaves the twin behind, and the
    // control then enlarges the picture itself; the three calls below change both alike.
    // Null when there is none.
    QImage twin() const { return hasTwin() ? twin_ : QImage(); }
    bool hasTwin() const {
        lookUpTwin();
        return !twin_.isNull() && twinOf_ == picture_.cacheKey();
    }
    // Starts a twin from the picture as it is, each pixel doubled (exact for flat colours and
    // lines). Only while twins are wanted.
    void makeTwin();
    // Runs draw on a painter over the picture and, with a twin, once more over the twin (twin
    // true; the painter works in the picture's pixels there too). Call pictureChanged
    // afterwards, as after any drawing into picture().
    void paintBoth(const std::function<void(QPainter& p, bool twin)>& draw);
    // Draws img into the picture at `at`, and its twin (given, or its own, or img doubled) into
    // the twin.
    void drawPicture(QPoint at, const QImage& img, const QImage& imgTwin = QImage());
    void fillPicture(const QRect& r, const QColor& c);
    // A piece of the picture; its twin is the same piece of the twin (kept among the recent ones).
    QImage copyPicture(const QRect& r) const;

    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);
    // The transparent colour: the picture's bottom-left pixel unless set explicitly.
    void setTransparentColor(TColor c);
    QRgb transparentKey() const;
    // Stretch the picture to the control's size instead of drawing it at 1:1.
    void setStretch(bool on) {
        stretch_ = on;
        refreshOpaque();
        update();
    }
    // Draws the picture with its top-left corner at this point of the control (a scrolling band).
    void setOffset(QPoint p) {
        if (p == offset_) return;
        offset_ = p;
        refreshOpaque();
        update();
    }

    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    MouseHandlers mouse;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void refreshKeyed();
    void refreshOpaque();
    void keepTwin() {
        twinOf_ = picture_.cacheKey();
        twinLookedUp_ = true;
        twinKeyed_ = QImage();
    }
    // The twin of a picture that came with one is fetched when first needed (it may be decoded
    // only then).
    void lookUpTwin() const;
    QImage picture_;
    QImage keyed_; // the picture with the transparent colour turned into alpha 0
    mutable QImage twin_, twinKeyed_;
    qint64 twinOf_ = 0; // the picture data the twin is in step with
    mutable bool twinLookedUp_ = true;
    bool autoSize_ = false;
    bool transparent_ = false;
    bool explicitKey_ = false;
    bool stretch_ = false;
    QPoint offset_;
    TColor key_ = 0;
    int tag_ = 0;
    bool pressed_ = false;
};

// A text label: transparent or on its own colour, sized to its text when autoSize is on.
class Label : public QWidget {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    QString caption() const { return caption_; }
    void setCaption(const QString& s);
    void setTextColor(TColor c);
    TColor textColor() const { return color_; }
    void setLabelFont(const QFont& f);
    void setTransparent(bool on);
    void setBackground(TColor c);
    void setAutoSize(bool on);
    // Breaks the text at word ends within the label's width (for a label that is not auto-sized).
    void setWordWrap(bool on);
    MouseHandlers mouse;
    int tag = 0;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void fit();
    QString caption_;
    QHash<QString, int> widths_; // measured text widths in the current font
    int lineHeight_ = -1;
    TColor color_ = 0;
    TColor background_ = 0;
    bool transparent_ = true;
    bool autoSize_ = true;
    bool wordWrap_ = false;
};

// A plain panel with a background colour; its children are the panel's controls.
class Panel : public QWidget {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr);
    void setColor(TColor c);
    TColor color() const { return color_; }
    MouseHandlers mouse;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    TColor color_ = 0;
};

// Virtual-key codes the screens test for.
namespace vk {
constexpr int Enter = 13, Escape = 27, Space = 32, Left = 37, Up = 38, Right = 39, Down = 40;
}
// Maps a Qt key to the virtual-key code the screens use (letters as upper-case ASCII); 0 if none.
int virtualKey(int qtKey);

// A borderless top-level window placed by the program. Key preview: every key pressed while
// the form or any of its controls has the focus reaches keyDown/keyPress/keyUp first.
// A key held down repeats keyDown (and keyPress); the auto-repeat's synthetic releases are
// swallowed, so keyUp comes once, when the key is really let go.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;
    void setColor(TColor c);
    TColor color() const { return color_; }

    std::function<void(int vkey)> onKeyDown, onKeyUp;
    std::function<void(QChar ch)> onKeyPress;

    // Feeds a key as the window system would (tests and the scenario runner use these).
    void simulateKeyDown(int vkey, QChar ch = {});
    void simulateKeyUp(int vkey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;

private:
    bool handleKey(QKeyEvent* e);
    TColor color_ = 0;

};

} // namespace kadro
