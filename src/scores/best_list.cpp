/*
 * Ranks results in parallel arrays, where one index is the same place in names, scores, pu and se.
 * pu and se decide the rank, and eintragen rebuilds the score texts from them. The damaged state
 * has no field in the list: it is read back from the name text of place 1.
 */
#include "best_list.h"

#include "score_text.h"

#include <QCoreApplication>

namespace kadro {

BestList BestList::empty() {
    BestList list;
    for (int i = 0; i < kPlaces; ++i) {
        list.names[i] = QString::number(i + 1) + u' ' + auf20(QStringLiteral("."));
        list.scores[i] = scoreText(0, 0);
    }
    return list;
}

bool BestList::showsFehler() const {
    // Skips the place digit and the blank, then compares the seven characters of the marker.
    return names[0].mid(2, 7) == fehlerName();
}

void fehler(BestList& list, ScoreFlags& flags) {
    flags.einmal = true;
    for (int i = 0; i < kPlaces; ++i) {
        list.names[i] = QString::number(i + 1) + u' ' + auf20(fehlerName());
        list.scores[i] = scoreText(0, 0);
        list.pu[i] = 0;
        list.se[i] = 0;
    }
    flags.falsch = true;
}

int eintragen(BestList& list, int punkte, int value, const QString& usr) {
    if (punkte <= 0) return 0;
    const int t = kGameSeconds - value;

    int place = 0;
    for (int i = 0; i < kPlaces && place == 0; ++i)
        if (list.pu[i] == punkte && list.se[i] == t) place = i + 1;

    if (place != 0) {
        list.names[place - 1] = nameText(place, usr);
    } else {
        // More points rank higher, and on equal points less time does: 300 points in 200 s go
        // above 300 in 250 s. An empty place holds 0 points, so a result that gets this far beats
        // it.
        for (int i = 0; i < kPlaces && place == 0; ++i)
            if (list.pu[i] < punkte || (list.pu[i] == punkte && list.se[i] > t)) place = i + 1;
        if (place != 0) {
            // Runs from the bottom up so that no entry is overwritten before it is copied: for
            // place 2, indexes 3, 2 and 1 move to 4, 3 and 2, and the old fifth drops out.
            for (int j = kPlaces - 1; j >= place; --j) {
                list.pu[j] = list.pu[j - 1];
                list.se[j] = list.se[j - 1];
                list.names[j] = QString::number(j + 1) + list.names[j - 1].mid(1);
            }
            list.pu[place - 1] = punkte;
            list.se[place - 1] = t;
            list.names[place - 1] = nameText(place, usr);
        }
    }

    for (int i = 0; i < kPlaces; ++i)
        list.scores[i] = scoreText(list.pu[i], list.se[i]);
    return place;
}

ScoreColours pufa(const BestList& list, bool listView, bool einmal, int punkte, int value) {
    ScoreColours out;
    const bool damaged = einmal && list.showsFehler();
    for (int i = 0; i < kPlaces; ++i) {
        if (listView) {
            out.scores[i] = damaged ? kDamagedTextColour : kListTextColour;
        } else if (list.pu[i] < 1) {
            out.scores[i] = kEmptyScoreColour;
        } else if (list.pu[i] == punkte && list.se[i] == kGameSeconds - value && punkte > 0) {
            out.scores[i] = kNewResultColour;
            out.gewinnPlace = i + 1;
        } else {
            out.scores[i] = kListTextColour;
        }
    }
    return out;
}

QString damagedFileMessage() {
    return QCoreApplication::translate("Scores", "Die Datei KD_MRK ist beschädigt");
}

QString listBeforeGameMessage() {
    return QCoreApplication::translate("Scores", "Punkteliste vor diesem Spiel");
}

QString mbestMessage(const BestList& list, int punkte, bool einmal) {
    return (list.showsFehler() && punkte == 0 && einmal) ? damagedFileMessage() : listBeforeGameMessage();
}

PanelClosed beiPT(bool view, int punkte) {
    // With view set, 120 points give {120, false} and 0 points give {0, true}; without it the
    // result is {0, true} for any punkte.
    const int left = view ? punkte : 0;
    return PanelClosed{left, !(view && left != 0)};
}

} // namespace kadro
