// The best list on the score panel, and the score file's reads and writes of the game screen.
// The rules themselves (ranking, digests, colours, messages) are in src/scores; this file
// copies their results into the panel's labels.
#include "controls/farb_button.h"
#include "controls/pict_btn.h"
#include "game/pictures.h"
#include "game/tform2.h"
#include "platform/ini.h"
#include "scores/score_file.h"

#include <QScopeGuard>

namespace kadro {

void TForm2::showList() {
    for (std::size_t i = 0; i < 5; ++i) {
        BL[i]->setCaption(list.names[i]);
        PTl[i]->setCaption(list.scores[i]);
    }
}

void TForm2::lesenBL() {
    const bool wasDamaged = sh.flags.falsch;
    list = kadro::lesenBL(sh.ini, sh.flags);
    showList();
    if (sh.flags.falsch && !wasDamaged)
        for (Label* l : BL) l->setTextColor(kDamagedTextColour);
    pufa();
}

void TForm2::fehler() {
    kadro::fehler(list, sh.flags);
    showList();
    for (Label* l : BL) l->setTextColor(kDamagedTextColour);
}

void TForm2::schreiben() {
    if (sh.iniReadOnly) return; // the player has been told that nothing is kept
    try {
        kadro::schreiben(sh.ini, sh.ton);
    } catch (const IniWriteError& e) {
        if (sh.reportError) sh.reportError(QString::fromUtf8(e.what()));
    }
}

void TForm2::schreibenBL() {
    if (sh.iniReadOnly) return; // the player has been told that nothing is kept
    try {
        kadro::schreibenBL(sh.ini, sh.ton, anz, list);
    } catch (const IniWriteError& e) {
        if (sh.reportError) sh.reportError(QString::fromUtf8(e.what()));
    }
}

// After every game: the list goes into the (plain) file at once, so a program that is killed
// or loses its power before its orderly end keeps the results of its games. Errors wait for
// the write at the end, which reports them.
void TForm2::sichern() {
    if (!sh.flags.hier || sh.iniReadOnly) return;
    try {
        writeList(sh.ini, sh.ton, anz, list);
    } catch (const IniWriteError&) {
    }
}

void TForm2::eintragen() {
    kadro::eintragen(list, punkte, value, usr);
    showList();
    pufa();
    noteResult();
}

void TForm2::pufa() {
    const ScoreColours c = kadro::pufa(list, view, sh.flags.einmal, punkte, value);
    gewinn->hide();
    for (std::size_t i = 0; i < 5; ++i) PTl[i]->setTextColor(c.scores[i]);
    if (c.gewinnPlace >= 1 && c.gewinnPlace <= 5) {
        Label* marked = PTl[std::size_t(c.gewinnPlace - 1)];
        gewinn->move(gewinn->x(), marked->y() - kGewinnAbove);
        gewinn->show();
        // The marker's plate lies behind the text it marks.
        gewinn->stackUnder(marked);
        marked->parentWidget()->update();
    }
}

void TForm2::bestg() {
    best->loadPictUp(pictures::bitmap(QStringLiteral("viewg")));
    dreieck->setPicture(pictures::bitmap(QStringLiteral("dreikg")));
    dreieck->setCursor(sh.cursors.get(99));
}

void TForm2::mbest() {
    glow->hide();
    nona = true;
    Timer1->setInterval(0);
    Timer3->setInterval(0);
    Timer5->setInterval(0);
    Label6->hide();
    Label7->hide();
    ell->hide();
    laser->hide();
    strich->hide();

    Panel1->setColor(0x009900);
    Pfarbe(0x009900);
    view = true;
    drop = false;
    l1(mbestMessage(list, punkte, sh.flags.einmal));
    pufa();
    Panel1->show();
    Panel1->raise();
    l10();
    bestg();
    best->setEnabled(false);
    start->setEnabled(false);
}

void TForm2::beiPT() {
    // A second close during the first one's wait (B B, B and Enter, a double click) does
    // nothing: it would close the panel under the first, which then took itself for the close
    // of a result and cleared the game's points.
    if (closingPanel_) return;
    closingPanel_ = true;
    const auto closing = qScopeGuard([this] { closingPanel_ = false; });
    wave(QStringLiteral("blub"), 1, true);
    pause(100);
    if (sh.ending) return;
    sh.loop.processMessages();
    const PanelClosed closed = kadro::beiPT(view, punkte);
    if (!view) {
        punkte = closed.punkte;
        anzeigen(true);
    }
    Panel1->hide();
    Panel1->setColor(0x007800);
    Pfarbe(0x007800);
    panelpos();

    best->setEnabled(true);
    start->setEnabled(true);
    start->setFontColor(0xFFFFF0);
    start->repaint();
    best->loadPictUp(pictures::bitmap(QStringLiteral("viewo")));
    dreieck->setPicture(pictures::bitmap(QStringLiteral("dreik")));
    dreieck->setCursor(sh.cursors.get(98));

    geradeeben = closed.geradeeben;
    sh.flags.einmal = false;
    for (std::size_t i = 0; i < 5; ++i) {
        BL[i]->setTextColor(kListTextColour);
        PTl[i]->setTextColor(kListTextColour);
    }
    view = false;
    drop = false;
    if (!lauf) glow->show();

    // The information notice and the pause key keep the pause; their end lets the game go on.
    if (keptPaused()) return;
    Timer1->setInterval(davor);
    if (lauf) {
        Timer5->setInterval(22);
        Timer4->setInterval(davor);
        Label6->show();
        Label7->show();
        ell->show();
        Timer3Timer(false);
        laser->show();
    }
    nona = false;
}

void TForm2::bestMouseUp() {
    wave(QStringLiteral("blub"), 1, true);
    pause(100);
    mbest();
}

void TForm2::PTMouseUp() { beiPT(); }

void TForm2::panelpos() {
    Panel1->move((width() - Panel1->width()) / 2 + 4, sh.blck.width() + Feld->y() + oben->height() + 3);
}

} // namespace kadro
