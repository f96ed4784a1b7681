#pragma once
// The cursor of the whole application, over every window (what a busy cursor needs). An
// animated cursor steps through its frames on the loop's timers while it is shown.
#include "platform/controls.h"
#include "platform/loop.h"

#include <memory>

namespace kadro {

// A cursor drawn at drawnAt device pixels a pixel (1, or 2 for a twin) shown on a screen of ratio
// device pixels a pixel: the window system shows a cursor's picture pixel for pixel, so between
// whole ratios above 1 (a chosen size of 125 %) the picture is resampled once to the screen's
// scale, its hot spot with it. Elsewhere it stays as it is.
QCursor atScreenScale(const QCursor& c, qreal drawnAt, qreal ratio);

class ScreenCursor {
public:
    explicit ScreenCursor(Loop& loop);
    ~ScreenCursor();
    ScreenCursor(const ScreenCursor&) = delete;
    ScreenCursor& operator=(const ScreenCursor&) = delete;

    // Shows cursor `number` of the table over the whole application; 0 goes back to the
    // windows' own cursors.
    void set(const CursorTable& table, int number);
    void reset() { set({}, 0); }
    int number() const { return number_; }
    // The step of the animation now shown (0 for a still cursor).
    int step() const { return step_; }
    // Lets tests run without touching the application's override cursor.
    void setApplyToApplication(bool on) { apply_ = on; }

private:
    void show(const QCursor& c);
    void next();

    Loop& loop_;
    std::unique_ptr<Timer> timer_;
    CursorAnimation animation_;
    int number_ = 0;
    int step_ = 0;
    bool overridden_ = false;
    bool apply_ = true;
};

} // namespace kadro
