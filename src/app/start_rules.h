#pragma once
// The start screen's arithmetic, free of widgets: the glide into the middle of the work area,
// the row of buttons and the unfolding of the game screen.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kadro {

// The glide of the start screen from the work area's bottom-left corner to its middle. The
// target is measured from the screen's origin, not from the work area's corner, and the steps
// are whole pixels: a 33rd of the way, truncated.
class Glide {
public:
    Glide(const QRect& workArea, QSize window);

    QPoint start() const { return start_; }
    QPoint target() const { return target_; }
    int lstep() const { return lstep_; }
    int ostep() const { return ostep_; }
    // Where the window is now.
    QPoint position() const { return pos_; }
    bool done() const { return pos_ == target_; }

    // One tick: moves right and up, and jumps to the target on the step that would pass it.
    // A glide whose steps are both 0 could never arrive; it lands on the target at once.
    // Returns the new position.
    QPoint step();

private:
    QPoint start_, target_, pos_;
    int la_ = 0, oa_ = 0;
    int lstep_ = 0, ostep_ = 0;
};

// Left edges of the three buttons "Weiter", "Info" and "Abbruch" in a window of the given
// client width, 6 pixels apart; without the document the row is "Weiter", "Abbruch".
struct ButtonRow {
    int weiter = 0, info = 0, abbruch = 0;
};
ButtonRow buttonRow(int clientWidth, int buttonWidth, bool withInfo);

// One tick of the game screen unfolding from 1 x 1: 28 pixels down and 18 to the right per
// tick until it is fullWidth x fullHeight. `finished` is set on the tick that ends it.
struct Unfold {
    QSize size;
    bool finished = false;
};
inline constexpr int kGameScreenHeight = 1000;
Unfold unfoldStep(QSize now, int fullWidth, int fullHeight = kGameScreenHeight);

} // namespace kadro
