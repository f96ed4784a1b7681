#pragma once
// Small widget classes in the shape the game's screens are written in: pictures, labels,
// a panel and a borderless form whose key handlers see every key first.
#include "colour.h"
#include "pictured.h"

#include <QCursor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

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

// A picture control. The picture (platform/pictured.h) is a QImage the owner draws into
// (picture()), then calls pictureChanged() for the part it changed. With autoSize the control
// takes the picture's size.
class Image : public QWidget, public Pictured {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);

    void pictureChanged() override;
    void pictureChanged(const QRect& r) override;
    QSize pictureArea() const override { return size(); }

    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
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
    void refreshOpaque();
    bool autoSize_ = false;
    bool stretch_ = false;
    QPoint offset_;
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
    // What one font's texts measure, shared by the labels in that font.
    struct Measures {
        int lineHeight = 0;
        QHash<QString, int> widths;
    };

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void fit();
    QString caption_;
    std::shared_ptr<Measures> measures_; // of the current font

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
constexpr int Pause = 19, F1 = 112, F11 = 122;
}
// Maps a Qt key to the virtual-key code the screens use (letters as upper-case ASCII); 0 if none.
int virtualKey(int qtKey);

// A borderless top-level window placed by the program. Key preview: every key pressed while
// the form or any of its controls has the focus reaches keyDown/keyPress/keyUp first.
// A key held down repeats keyDown; its keyPress comes once, and its keyUp once, when the key is
// really let go (on X11 the server is asked to send no releases for a held key's repeats, and
// Qt's marked repeats are swallowed everywhere).
class Form : public QWidget {
    Q_OBJECT
public:
    // type Qt::Dialog makes a notice: a window that belongs to another (belongTo) and has no
    // task-bar entry of its own.
    explicit Form(QWidget* parent = nullptr, Qt::WindowType type = Qt::Window);
    ~Form() override;
    // The window's colour; the window system fills parts that come into view with it too, so
    // a window growing shows its colour from the first frame.
    void setColor(TColor c);
    TColor color() const { return color_; }
    // A notice stands over owner, the window it belongs to (set before it is shown).
    void belongTo(QWidget* owner);

    std::function<void(int vkey)> onKeyDown, onKeyUp;
    std::function<void(QChar ch)> onKeyPress;

    // Feeds a key as the window system would (tests and the scenario runner use these).
    void simulateKeyDown(int vkey, QChar ch = {});
    void simulateKeyUp(int vkey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;

private:
    bool handleKey(QKeyEvent* e);
    TColor color_ = 0;
    // The keys pressed while this window had the focus: a key's release counts only here.
    // Enter pressed on the start screen hands over; its release, which reaches the game screen
    // when that screen has taken the focus by then, must not start a game there as well.
    QSet<int> pressed_;

};

} // namespace kadro
