// A game from start to end: start and stop, the three ends, the clock, the points and the
// panel's texts; the timed wait the animations use.
#include "controls/farb_button.h"
#include "controls/pict_btn.h"
#include "game/pictures.h"
#include "game/tform2.h"

#include <QPainter>

namespace kadro {

void TForm2::go() {
    ++game_; // the animations of an earlier game end at their next wait
    nona = false;
    punkte = 0;
    lauf = true;
    end_ = GameEnd::None;
    tally_ = {};
    anzeigen(true);
    laser->move(laser->x(), Feld->y() + oben->height());
    strich->move(strich->x(), laser->y() + 23);
    start->setCursor(sh.cursors.get(97));
    Kursor();
    leer();
    ziel->hide(); // a removal of an earlier game may still be marked
    drop = false;
    start->setColour(stcol2);
    start->setWords(QStringList{tr("Stop")});
    // erstellen flips bo before reading it: true becomes false here, breite is 0 + 1, so the first
    // stone has one cell and the next one two.
    bo = true;
    erstellen();
    dreieck->show();
    dreiv = true;
    Timer1->setInterval(10);
    davor = 10;
    laser->show();
    value = GameSeconds;
    band->show();
    Timer5->setInterval(22);
    Timer4->setInterval(10);
    Label6->show();
    Label7->show();
    ell->show();
    // Draws the full time only; with count true the game would lose its first second here.
    Timer3Timer(false);
    if (onGameStarted) onGameStarted();
}

void TForm2::startClick() {
    wave(QStringLiteral("blub"), 0, true);
    if (lauf) {
        // Runs before end_ is set: no has cleared lauf by the time eintragen is called, and
        // noteResult reads an end_ of None with lauf false as a stop, unless the program itself is
        // ending.
        starten();
        end_ = GameEnd::Stopped;
        start->setWords(QStringList{tr("Start")});
        glow->show();
        l1(tr("Spiel beendet"));
        PT->show();
        Panel1->show();
        Panel1->raise();
        l10();
        leer();
        if (onResultShown) onResultShown();
    } else {
        go();
        Panel1->hide();
        glow->hide();
    }
    start->repaint();
}

// Stops play first, then enters the result and saves. geradeeben tells PEnde that no result is
// pending, so it ends at once instead of announcing the end.
void TForm2::starten() {
    nona = true;
    no();
    geradeeben = true;
    Label6->hide();
    Label7->hide();
    ell->hide();
    start->setColour(stcol1);
    dreieck->hide();
    dreiv = false;
    start->setCursor(sh.cursors.get(98));
    Kursor();
    laser->hide();
    strich->hide();
    eintragen();
    best->loadPictUp(pictures::bitmap(QStringLiteral("viewg")));
    best->setEnabled(false);
    // go does not seed, so the draws that follow depend on StopSeed and not on how far the ended
    // game had drawn.
    rng.seed(StopSeed);
    sichern();
}

// Leaves points and clock alone, so the result can still be entered afterwards. With davor at 0 a
// later wieder keeps the timers stopped. Timer6 and Timer7 are left to run out: they hide the beam
// and set erlaubt again.
void TForm2::no() {
    for (Timer* t : {Timer1.get(), Timer2.get(), Timer3.get(), Timer4.get(), Timer5.get()}) t->setInterval(0);
    davor = 0;
    band->hide();
    lauf = false;
    drop = false;
    stein->hide();
}

void TForm2::amende() {
    no();
    best->setEnabled(false);
    bestg();
    eintragen();
    stein->hide();
    Timer5->setInterval(0);
    band->hide();
}

// The caller sets end_ first, because noteResult reads it. eintragen is called here directly and
// again through starten and amende, so it must bear repeated calls for one game.
void TForm2::komplett(const QString& txt, const QString& tn) {
    no();
    l1(txt);
    Panel1->show();
    Panel1->raise();
    l10();
    bestg();
    wave(tn, 1, true);
    eintragen();
    starten();
    amende();
    best->setEnabled(false);
    // The caption is also state: newGameOffered and the keys S and N compare it with this same
    // translated word.
    start->setWords(QStringList{tr("Neu")});
    start->repaint();
    glow->show();
    dreieck->setPicture(pictures::bitmap(QStringLiteral("dreik")));
    dreioben();
    geradeeben = true;
    if (onResultShown) onResultShown();
}

void TForm2::durch() {
    Panel1->setColor(0x007800);
    Pfarbe(0x007800);
    end_ = GameEnd::Time;
    komplett(tr("Zeit ist abgelaufen"), QStringLiteral("ende"));
}

QString TForm2::clockCaption() const { return Label6->caption(); }

// With count false it only redraws, but the check for 0 still runs, so a redraw at 0 ends the game
// as well.
void TForm2::Timer3Timer(bool count) {
    if (count) --value;
    const QString text = clockText(value, anz);
    Label6->setCaption(text);
    Label7->setCaption(text);
    if (value == 0) durch();
}

// With b false a full score only stops Timer1 and is shown as it is; with b true it also ends the
// game, with punkte cut to MaxPoints before the panel and the result read it.
void TForm2::anzeigen(bool b) {
    if (punkte >= MaxPoints) {
        Timer1->setInterval(0);
        if (b) {
            const int game = game_;
            pause(100);
            if (newGameSince(game)) return; // the maximum was this game's, not the new one's
            punkte = MaxPoints;
            stein->hide();
            Panel1->setColor(0);
            Pfarbe(0);
            davor = 0;
            end_ = GameEnd::Maximum;
            komplett(tr("!! Maximum erreicht !!"), QStringLiteral("app"));
        }
    }
    const QString text = threeDigits(punkte);
    Label5->setCaption(text);
    Label4->setCaption(text);
}

void TForm2::l1(const QString& s) {
    Label1->setCaption(s);
    Label1->move((Panel1->width() - Label1->width()) / 2, Label1->y());
}

// Centres both labels as one group with a gap of 5: in a panel 300 wide, labels of 100 and 40
// start at (300 - 145) / 2 = 77 and at 182.
void TForm2::l10() {
    Label12->setCaption(QStringLiteral("(%1)").arg(punkte));
    Label10->move((Panel1->width() - Label10->width() - Label12->width() - 5) / 2, Label10->y());
    Label12->move(Label10->x() + Label10->width() + 5, Label12->y());
}

void TForm2::Pfarbe(TColor c) {
    if (sh.unseen) return; // the panel's picture only shows
    {
        QPainter p(&Image1->picture());
        // Inside the panel's 6-pixel frame.
        p.fillRect(QRect(QPoint(rnd + 1, rnd + 1),
                         QPoint(Panel1->width() + 5 - 2 * rnd - 1, Panel1->height() + 5 - 2 * rnd - 1)),
                   toQColor(c));
    }
    Image1->pictureChanged();
}

// Other handlers run during the wait, so callers check afterwards for a new game or the program's
// end. erlaubt stays false meanwhile, which bars a laser strike; in nested waits only the
// outermost gives back true.
void TForm2::pause(int ms) {
    const bool was = erlaubt;
    erlaubt = false;
    sh.loop.pause(ms);
    erlaubt = was;
}

void TForm2::dreioben() { dreieck->move(dreieck->x(), start->y() - dreieck->height() - 13); }

void TForm2::Kursor() { sh.desktop.setCursorPos(sh.desktop.cursorPos()); }

QString TForm2::panelMessage() const { return Label1->caption(); }

bool TForm2::panelVisible() const { return !Panel1->isHidden(); }

} // namespace kadro
