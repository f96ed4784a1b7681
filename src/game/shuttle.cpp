// The stone in the lane: the shuttle to and fro, the drop into the nearest column, the
// fall cell by cell and the landing.
#include "game/tform2.h"

#include <QPainter>

namespace kadro {

bool TForm2::stoppedMeanwhile(int game) const {
    return newGameSince(game) || (!lauf && value != 0 && punkte < MaxPoints);
}

void TForm2::Timer1Timer() {
    const int w = sh.blck.width();
    bool bounce = false;
    if (richtung) {
        if (stein->x() + w * breite < rechts)
            moveStein(stein->x() + ShuttleStep, stein->y());
        else {
            richtung = false;
            bounce = true;
        }
    } else {
        if (stein->x() > links + 2)
            moveStein(stein->x() - ShuttleStep, stein->y());
        else {
            richtung = true;
            bounce = true;
        }
    }
    if (bounce) {
        wave(QStringLiteral("stoss"), 1, !laserda && !nona);
        if (Timer3->interval() == 0 && value > 0) Timer3->setInterval(1000);
    }
    if (drop) {
        spalte = snapColumn(stein->x(), links);
        moveStein(w * spalte + links + 1, stein->y() + 3);
        Timer1->setInterval(0);
        Timer2->setInterval(10);
    }
}

void TForm2::Timer2Timer() {
    const int w = sh.blck.width();
    moveStein(stein->x(), stein->y() + FallStep);
    const int d = stein->y() - (Feld->y() + oben->height() + rnd) + 4;
    if (d % C != 0) return; // between cells
    const int Y = d / C;
    // A consistent game never lets the stone fall below the floor; never read or write there.
    Q_ASSERT_X(Y >= 0 && Y + 1 < Rows, "Timer2Timer", "the stone fell outside the board");
    if (Y < 0 || Y + 1 >= Rows) {
        Timer2->setInterval(0);
        return;
    }

    const auto notfrei = [&] {
        return gitter[spalte][Y + 1] > 0 || (breite == 2 && gitter[spalte + 1][Y + 1] > 0);
    };
    if (!notfrei()) return;

    // Landing.
    const Landing landing(*this);
    const int game = game_;
    Timer2->setInterval(0);
    gitter[spalte][Y] = stein->tag() & 7;
    punkte += breite * PointsPerLandedCell;
    ++tally_.landed;
    // The stone has come to rest and counts: from now on a result is pending, so an end asked
    // for during the waits below announces itself on the panel rather than ending at once.
    geradeeben = false;
    erlaubt = false;
    if (!laserda) {
        pause(120);
        if (newGameSince(game)) return;
        wave(QStringLiteral("klick"), 1, true);
    }
    pause(160);
    // Stopped by the player during the waits: the board has been cleared, and the stone must
    // not reappear on it, nor on the board of a game started since.
    if (stoppedMeanwhile(game)) {
        if (newGameSince(game)) return;
        // The stop entered the points with this stone's: the display shows what the game
        // ended with, as the panel and the list do.
        anzeigen(false);
        // Ended by the program's end: that stop leaves the board as it is, under the
        // "Programmende" panel, so the stone is drawn where it has come to rest.
        if (endAnnounced_) {
            if (breite == 2) gitter[spalte + 1][Y] = stein->tag() >> 4;
            drawToBoard(stein->picture(), w * spalte + rnd + 1, w * (Y + 1) + 2 * rnd);
        }
        return;
    }
    if (breite == 2) gitter[spalte + 1][Y] = stein->tag() >> 4;
    drawToBoard(stein->picture(), w * spalte + rnd + 1, w * (Y + 1) + 2 * rnd, stein->twin());
    sh.loop.processMessages();
    if (newGameSince(game)) return;
    anzeigen(true);
    if (newGameSince(game)) return;
    erlaubt = lauf;

    if (punkte >= MaxPoints || value == 0) return; // the game has ended meanwhile
    if (Y < 1) {
        laser->hide();
        strich->hide();
        davor = 0;
        end_ = GameEnd::TopOut;
        komplett(tr("Oben angestoßen !"), QStringLiteral("ende"));
        return;
    }
    testen(spalte, Y, breite);
    if (stoppedMeanwhile(game)) return; // the next stone belongs to this game only
    if (punkte < MaxPoints && value != 0 && lauf) {
        erstellen();
        if (!nona) {
            Timer1->setInterval(10);
            davor = 10;
        }
    }
}

} // namespace kadro
