// Matching and collapse: a landed cell on cells of its own code vanishes with the run below
// it; columns that lost their support fall, and a falling part that lands on its own code
// vanishes as a pair.
#include "game/tform2.h"

namespace kadro {

namespace {
constexpr TColor BoardGreen = 0x004400;
}

void TForm2::testen(int s, int z, int /*b*/) {
    const int game = game_;
    erlaubt = false;
    bool linksweg = false, rechtsweg = false;
    int X = s;

    // After a wait: another game has begun; the marker goes with the rest of this removal.
    const auto newGameMeanwhile = [&] {
        if (!newGameSince(game)) return false;
        ziel->hide();
        return true;
    };

    // Removes one cell, the landed one (br) or one of the run below it.
    const auto doit = [&](int cx, int cy, int v, bool br) {
        const int i = C * cx + rnd + 1;
        const int j = C * (cy + 1) + rnd + 6;
        ziel->move(i + Feld->x() + 2, j + Feld->y() + 2);
        ziel->show();
        ziel->raise();
        gitter[cx][cy] = cell::Empty;
        if (br) {
            if (breite == 2) (v == 0 ? linksweg : rechtsweg) = true;
            // The sprite still shows the landed stone on top of the board: paint the cell out.
            stein->fillPicture(QRect(C * v, 0, C, C), toQColor(BoardGreen));
            stein->pictureChanged();
        }
        rc(i, j);
        sh.loop.processMessages();
        pause(80);
        if (newGameMeanwhile()) return;
        wave(QStringLiteral("plup"), 1, !laserda);
        pause(200);
        ziel->hide();
        if (stoppedMeanwhile(game)) return; // the result was entered at the stop
        punkte += PointsPerRemovedCell;
        ++tally_.removed;
        anzeigen(Panel1->isHidden());
    };

    const auto teilsenk = [&](int v) {
        const int w = gitter[X][z];
        if (gitter[X][z + 1] != w) return;
        doit(X, z, v, true);
        if (punkte >= MaxPoints || value == 0 || stoppedMeanwhile(game)) return;
        for (int Y = z + 1; Y <= 13; ++Y) {
            if (gitter[X][Y] != w || stoppedMeanwhile(game)) return;
            doit(X, Y, v, false);
        }
    };

    const auto los = [&](int col) {
        X = col;
        teilsenk(col - s);
    };

    los(s);
    if (breite != 1 && punkte < MaxPoints && value != 0 && !stoppedMeanwhile(game)) los(s + 1);
    if (punkte >= MaxPoints || value == 0 || stoppedMeanwhile(game)) {
        verz();
        return;
    }
    reihedurch();
    // The stone in play is another game's now: leave it alone.
    if (newGameSince(game)) return;
    if (breite == 1 || linksweg == rechtsweg) {
        verz();
        return;
    }

    // Exactly one cell of a two-cell stone went: the sprite becomes the other cell.
    Timer2->setInterval(0);
    breite = 1;
    if (rechtsweg) {
        stein->setTag(stein->tag() & 7);
        stein->setPicture(stein->copyPicture(QRect(0, 0, C, C)));
        if (gitter[s][z + 1] > 0)
            verz();
        else
            reihedurch();
    } else {
        stein->setTag(stein->tag() >> 4);
        s = s + 1;
        if (gitter[s][z + 1] > 0) return;
        sh.blck = faerben(sh.blckTemplate, blockf[std::size_t(stein->tag() - 1)]);
        stein->setPicture(look(sh.blck, stein->tag()));
        moveStein(C * s + links + 1, stein->y());
        reihedurch();
    }
}

void TForm2::reihedurch() {
    const int game = game_;
    erlaubt = false;

    // Lets rows 0..z of column s fall as one strip until it rests; a strip whose bottom cell
    // lands on its own code vanishes together with that cell.
    const auto runter = [this, game](int s, int z) {
        stein->hide();
        const int i = C * s + rnd + 1;
        int o = C + rnd + 6;
        QImage& bm = sh.bm;
        // The board's picture is not kept on the unseen screen: only the strip's height counts.
        bm = sh.unseen ? QImage(C, C * (z + 1), QImage::Format_Mono) : Feld->copyPicture(QRect(i, o, C, C * (z + 1)));
        const int g = oben->height() + rnd;
        int a = 0;
        do {
            do {
                o += FallStep;
                drawToBoard(bm, i, o);
                fillBoard(QRect(i, o - FallStep, C, FallStep));
                sh.loop.processMessages();
                pause(8);
                // Stopped by the player meanwhile: the board was cleared; draw no more of it.
                if (stoppedMeanwhile(game)) return;
            } while ((o - g + 4) % C != 0);
            a = gitter[s][z];
            gitter[s][z + 1] = gitter[s][z];
            for (int k = z; k >= 1; --k) gitter[s][k] = gitter[s][k - 1];
            ++z;
        } while (gitter[s][z + 1] <= 0);

        if (!laserda) {
            pause(120);
            if (newGameSince(game)) return;
            wave(QStringLiteral("klick"), 1, true);
        }
        pause(160);
        if (stoppedMeanwhile(game) || gitter[s][z + 1] != a) return;

        // Pair removal.
        int j = bm.height() + o - C;
        gitter[s][z] = cell::Empty;
        gitter[s][z + 1] = cell::Empty;
        rc(i, j);
        ziel->move(i + Feld->x() + 2, j + Feld->y() + 2);
        ziel->show();
        ziel->raise();
        // After a wait: another game has begun; the marker goes with the rest of this removal.
        const auto newGameMeanwhile = [&] {
            if (!newGameSince(game)) return false;
            ziel->hide();
            return true;
        };
        sh.loop.processMessages();
        pause(80);
        if (newGameMeanwhile()) return;
        wave(QStringLiteral("plup"), 1, !laserda);
        pause(150);
        if (newGameMeanwhile()) return;
        punkte += PointsPerRemovedCell;
        ++tally_.removed;
        anzeigen(false);

        j += C;
        rc(i, j);
        ziel->move(i + Feld->x() + 2, j + Feld->y() + 2);
        sh.loop.processMessages();
        if (newGameMeanwhile()) return;
        punkte += PointsPerRemovedCell;
        ++tally_.removed;
        anzeigen(true);
        if (newGameMeanwhile()) return;
        pause(80);
        if (newGameMeanwhile()) return;
        wave(QStringLiteral("plup"), 1, !laserda);
        pause(200);
        ziel->hide();
        if (newGameSince(game)) return;
        if (value == 0 || punkte >= MaxPoints) eintragen();
    };

    for (int X = 0; X < Columns && !stoppedMeanwhile(game); ++X) {
        bool b = false;
        for (int Y = 13; Y >= 0; --Y) {
            if (gitter[X][Y] == cell::Empty) {
                b = true;
            } else if (gitter[X][Y] > 0 && b) {
                runter(X, Y);
                break;
            }
        }
    }
    l10();
    verz();
}

} // namespace kadro
