#pragma once
// The pause key. H (or the Pause key) stops a running game the way losing the focus does: the
// shuttle, the fall, the laser, the band, the stars and the clock stand still, the title goes
// grey, and a sign in the game's look lies over the board and hides it. The same key lets the
// game go on. Every timer of the screen is disabled meanwhile, so that nothing an animation
// does in its last steps starts one again: once what was under way has finished, the program
// waits for the player and nothing else.
#include "overlay/plate.h"

#include <QObject>
#include <functional>
#include <vector>

namespace kadro {

class TForm2;

namespace pause {

// The keys (virtual-key codes) that pause and resume.
bool isPauseKey(int vkey);
// What a screen reader is told when the pause begins (held) or ends.
QString stateText(bool held);
// The sign's texts in their rooms, for a sign of that size.
std::vector<overlay::PlacedText> signTexts(QSize sign);

class PauseSign;

// Belongs to the screen (a child object of it), and goes with it.
class GamePause : public QObject {
public:
    // Takes the screen's keys first (its handlers run for every key the pause leaves them) and
    // keeps the game paused while held.
    explicit GamePause(TForm2& form);

    bool held() const { return held_; }
    // Pauses a running game; nothing when none runs or it is paused by this already. Without
    // the sign when something else covers the board (the keys panel).
    void hold(bool sign = true);
    // Lets the game go on (as far as nothing else holds it: the score list, a notice).
    void release();
    void toggle() { held_ ? release() : hold(); }
    // The key was for the pause (or is kept from the game while it is paused).
    bool keyDown(int vkey);
    bool keyUp(int vkey);

    // Whether the game screen's window has the focus (the resume shows the active title only
    // then); unset: asks Qt.
    std::function<bool()> screenActive;
    // Told after each change (the screen reader's status line, tests).
    std::function<void(bool held)> changed;

    const QWidget* sign() const;

private:
    void letGo();
    TForm2& form_;
    PauseSign* sign_ = nullptr; // a child of the screen, which owns it
    std::function<void(int)> beforeDown_, beforeUp_; // the screen's own key handlers
    std::function<void()> beforeResult_;
    bool held_ = false;
};

} // namespace pause
} // namespace kadro
