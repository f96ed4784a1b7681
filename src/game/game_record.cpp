// The game's result for the history: what it was, how it ended and in which look, handed to
// whoever keeps it (Shared::resultEntered) whenever the best list has it entered.
#include "calm/calm.h"
#include "game/tform2.h"

#include <QDateTime>

namespace kadro {

void TForm2::noteResult() {
    // A game in which nothing came to rest has no result to remember.
    if (!sh.resultEntered || tally_.landed == 0) return;
    history::GameRecord r;
    r.endedAt = QDateTime::currentDateTimeUtc();
    r.player = usr;
    r.points = std::clamp(punkte, 0, MaxPoints);
    r.seconds = std::clamp(GameSeconds - value, 0, GameSeconds);
    switch (end_) {
    case GameEnd::Time: r.ending = history::Ending::Time; break;
    case GameEnd::TopOut: r.ending = history::Ending::TopOut; break;
    case GameEnd::Maximum: r.ending = history::Ending::Maximum; break;
    default:
        // A stop enters its result before the screen notes the stop; the program's end with a
        // result pending has announced itself; a game still running ends with the program.
        r.ending = endAnnounced_ ? history::Ending::ProgramEnd
                   : lauf || sh.ending ? history::Ending::Quit
                                       : history::Ending::Stopped;
        break;
    }
    r.landed = tally_.landed;
    r.removed = tally_.removed;
    r.struck = tally_.struck;
    r.shapes = sh.shapes;
    r.calm = calm::wanted();
    r.aiming = sh.aimingGuide;
    sh.resultEntered(game_, r);
}

} // namespace kadro
