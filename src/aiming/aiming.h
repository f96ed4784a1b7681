#pragma once
// The aiming guide: while the stone shuttles in the lane, the column (or the two columns) it
// would drop into if the drop key were pressed now, found with the game's own snap rule
// (snapColumn), and the cell where it would come to rest, are marked on the board. Off by
// default; the key G switches it, and the choice is kept. It only draws: it reads the game's
// state when the stone moves and changes none of it.
#include "platform/sprites.h"

#include <QObject>
#include <functional>
#include <optional>

namespace kadro {

class TForm2;

namespace aiming {

// Where the stone in the lane would go: its left column, its width in columns and the row it
// would come to rest in.
struct Aim {
    int column = 0;
    int width = 1;
    int row = 0;
    bool operator==(const Aim&) const = default;
};

// The aim for the screen as it is now; none while no stone waits in the lane of a running game.
std::optional<Aim> aimOf(const TForm2& form);

class GuideMarks;

// Belongs to the screen (a child object of it), and goes with it.
class AimingGuide : public QObject {
public:
    explicit AimingGuide(TForm2& form);

    bool on() const { return on_; }
    void setOn(bool on);
    // The key G: on or off, kept through keep.
    void toggle();
    std::function<void(bool on)> keep;

    // What is marked now (none while off or while nothing is aimed).
    std::optional<Aim> shown() const { return shown_; }
    // Looks at the game again (the stone moved, a game ended, the pause changed).
    void follow();

private:
    TForm2& form_;
    GuideMarks* marks_ = nullptr; // a sprite of the screen's canvas, which owns it
    std::function<void(int)> beforeUp_;
    std::function<void()> beforeMoved_, beforeResult_;
    std::optional<Aim> shown_;
    bool on_ = false;
};

} // namespace aiming
} // namespace kadro
