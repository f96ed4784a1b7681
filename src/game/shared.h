#pragma once
// State the windows of the program share: the platform services and the few values the
// start screen and the game screen both use. One App object owns it; no globals.
#include "platform/controls.h"
#include "platform/loop.h"
#include "platform/screen_cursor.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "history/record.h"
#include "scores/best_list.h"
#include "window/borderless.h"

#include <QImage>
#include <QString>
#include <functional>

namespace kadro {

struct Shared {
    Shared(Loop& l, Sound& s, DesktopServices& d) : loop(l), sound(s), desktop(d) {}
    Loop& loop;
    Sound& sound;
    DesktopServices& desktop;
    CursorTable cursors;
    ScreenCursor* screenCursor = nullptr; // the cursor over the whole application (busy cursor)
    DragState drag;

    // Nothing will ever look at the screens (the scenario runner, in virtual time): what only
    // shows, and costs, may be left out. The rules and their random draws stay as they are.
    bool unseen = false;
    bool ton = true;   // sound switched on
    bool mit = true;   // play the closing cue when the program ends
    bool infoThere = true; // the information document exists
    // The program is on its way out: its end has been asked for, or the display notice is up
    // (after which only the end remains). The animations under way end at their next wait with
    // the game as it stands, and a pending request for the information document is dropped.
    // In the real loop every wait returns at once after the end has been asked for, so the
    // rest of an animation would otherwise run in no time.
    bool ending = false;
    ScoreFlags flags;  // nix, falsch, einmal, hier of the score file
    // Shows a write error of the score file to the player (an error dialog in the program).
    std::function<void(const QString& message)> reportError;
    QString ini;       // path of the score file
    bool iniReadOnly = false; // the file is only read (its folder cannot be written): no writes
    QImage blckTemplate; // the stone template as the resource holds it
    QImage blck;       // the stone template, tinted with the last colour drawn
    QImage bm;         // scratch bitmap (falling strips) and backdrop tile

    // Beyond the score file's settings: shapes on the stones (src/shapes), kept by keepShapes
    // (src/preferences) when the player switches them.
    bool shapes = false;
    std::function<void(bool on)> keepShapes;
    // Beyond the score file: each game's result as it is entered (game: the screen's count of
    // the games it started), for the history (src/history). Unset keeps none.
    std::function<void(int game, const history::GameRecord& result)> resultEntered;
    // The aiming guide is part of the look a game is recorded with.
    bool aimingGuide = false;
};

// Plays a cue while the sound is switched on and k is true; a = 0 waits until it has ended,
// a = 1 does not. Every window plays its cues through this.
inline void wave(Shared& sh, const QString& n, int a, bool k) {
    if (sh.ton && k) sh.sound.play(n, a == 0);
}

} // namespace kadro
