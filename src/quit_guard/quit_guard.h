#pragma once
// The question before an end, a setting that is off by default: with it on, the end keys (E or
// A) during a running game pause the game and ask once more in a panel over the board; Enter or
// the end key again ends as the key would have, any other key goes back to the paused game (the
// pause key lets it go on). Esc stays the end at once; the end button is the player's own click.
#include "overlay/plate.h"

#include <QObject>
#include <functional>
#include <vector>

namespace kadro {

class TForm2;

namespace pause {
class GamePause;
}

namespace quit_guard {

// The question's texts in their rooms, for a panel of that size.
std::vector<overlay::PlacedText> questionTexts(QSize panel);
// Where the question lies on the game screen.
QRect room(QSize screen);

class Question;

// Belongs to the screen (a child object of it).
class QuitGuard : public QObject {
public:
    QuitGuard(TForm2& form, pause::GamePause& pause);
    bool on() const { return on_; }
    void setOn(bool on) { on_ = on; }
    bool asking() const;
    std::function<void(const QString& question)> asked; // for the screen reader's status line

private:
    bool keyDown(int vkey);
    bool keyUp(int vkey);
    void answer(bool end, int key);
    TForm2& form_;
    pause::GamePause& pause_;
    Question* question_ = nullptr;
    std::function<void(int)> beforeDown_, beforeUp_;
    bool on_ = false;
    int pressedWhileAsking_ = 0; // the key whose release answers
};

} // namespace quit_guard
} // namespace kadro
