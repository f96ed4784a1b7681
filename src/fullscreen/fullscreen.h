#pragma once
// Full screen: the game screen alone on its screen, drawn as large as the screen's height allows
// and centred on a plain backdrop of the game's green (the stage, one full-screen window of its
// own that holds the game screen while it lasts); the mouse pointer hidden after a few seconds
// without movement. F11 switches it, Esc leaves it (and only leaves it); every rule, timing and
// file stays as it is, since the game screen itself does not change: it is drawn larger.
//
// The larger drawing is Qt's scale factor of the screen, changed while the program runs: every
// window on that screen, its texts and its pictures (from their twins) follow. The program's own
// change of size is no change of the display (see nativeSize).
#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>

class QScreen;
class QWidget;

namespace kadro {
class Form;
}

namespace kadro::fullscreen {

// The scale at which a screen this many device pixels high holds a game screen of `height`
// pixels exactly; 0 for an empty screen or game screen.
double fillScale(int deviceHeight, int height);

// A screen's size in device pixels: what the display has, whatever scale the program draws at.
QSize nativeSize(const QScreen& s);

// How long the pointer stays without movement before it is hidden.
inline constexpr int kPointerRestMs = 3000;

class Stage;

class FullScreen final : public QObject {
public:
    // screen: the game screen. Keys: F11 on it switches, Esc there leaves full screen; the keys
    // are taken before every other handler of the screen's. Goes before the screen does; the
    // screen is then back in a window of its own, hidden.
    explicit FullScreen(Form& screen);
    ~FullScreen() override;

    bool on() const { return stage_ != nullptr; }
    // Switches; ignored while the game screen is not shown (the start screen in front, the
    // unfolding, an end).
    void setOn(bool on);
    void toggle() { setOn(!on()); }
    // Whether the game screen can go to full screen now.
    std::function<bool()> allowed;
    // After each switch.
    std::function<void(bool on)> changed;

    // The window that holds the game screen while on (tests).
    QWidget* stage() const;
    // Whether the pointer is hidden now.
    bool pointerHidden() const;

private:
    void enter();
    void leave(bool show = true);
    void installKeys();

    Form& screen_;
    std::unique_ptr<Stage> stage_;
    QRect windowed_;          // the game screen's place before
    int windowFlags_ = 0;     // and its window's kind
    QScreen* scaled_ = nullptr; // the screen whose factor was changed
    bool switching_ = false;
};

} // namespace kadro::fullscreen
