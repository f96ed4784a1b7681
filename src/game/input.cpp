// The player's keys, the drop button and the click on the clock.
#include "controls/farb_button.h"
#include "controls/pict_btn.h"
#include "game/tform2.h"

namespace kadro {

void TForm2::FormKeyDown(int key) {
    if (key == vk::Space || key == vk::Down) {
        // Hidden while a key is held during a game; shown again when it is let go.
        dreieck->setVisible(!start->isEnabled());
        // Only sets a flag, so repeated key downs change nothing; it holds until the key is let
        // go, the focus is lost or no ends play.
        if (lauf && Panel1->isHidden()) drop = true;
    }
}

// 27 is Esc. In full screen the key is taken before it gets here and only leaves that mode.
void TForm2::FormKeyPress(QChar key) {
    if (key.unicode() == 27) {
        sh.mit = false;
        if (onEnd) onEnd();
    }
}

// Commands act when the key is let go. S and N share startClick, and the button's caption decides
// which of them counts; both do nothing while the button is disabled, as after PEnde has announced
// the end.
void TForm2::FormKeyUp(int key) {
    const bool startOn = start->isEnabled();
    const bool neu = start->words().value(0) == tr("Neu");
    switch (key) {
    case 'S':
        if (startOn && !neu) startClick();
        return;
    case 'N':
        if (startOn && neu) startClick();
        return;
    case 'E':
    case 'A':
        PEnde();
        return;
    case 'V':
        // The history's statistics, over the panel (not over the program's end panel).
        if (!Panel1->isHidden() && !endAnnounced_ && onStatistics) onStatistics();
        return;
    case 'L': laut(); return;
    case 'F': formen(); return;
    case 'M':
        minblau();
        return;
    case 'I':
        sh.desktop.setCursorPos(QPoint(x() + ifo->x() + 20, y() + ifo->y() + 20));
        if (onInfoKey) onInfoKey();
        return;
    case 'B':
    case 'P':
        if (best->isEnabled())
            mbest();
        else if (view)
            beiPT();
        return;
    case vk::Enter:
        if (Panel1->isHidden()) {
            startClick();
            // startClick has switched lauf, so this tells a start from a stop: the pointer goes to
            // the drop button or to the start button.
            if (lauf)
                sh.desktop.setCursorPos(QPoint(x() + dreieck->x() + 25, y() + dreieck->y() + 15));
            else
                sh.desktop.setCursorPos(QPoint(x() + start->x() + 100, y() + start->y() + 20));
        } else if (!PT->isHidden()) {
            beiPT();
        } else {
            // PEnde hides PT, so on its announcement Enter closes the window.
            wave(QStringLiteral("blub"), 1, true);
            pause(100);
            close();
        }
        return;
    case vk::Space:
    case vk::Down:
        if (startOn) {
            drop = false;
            // dreiv is true from go until starten, so a key let go after the game's end does not
            // bring the drop button back.
            dreieck->setVisible(dreiv);
            Kursor();
        }
        return;
    default: return;
    }
}

bool TForm2::newGameOffered() const { return start->words().value(0) == tr("Neu"); }

// Shifts the button by 2 pixels while pressed; dreieckMouseUp takes off the same 2, so both
// offsets must change together.
void TForm2::dreieckMouseDown() {
    if (lauf && !view) {
        dreieck->move(dreieck->x() + 2, dreieck->y() + 2);
        drop = true;
    }
}

void TForm2::dreieckMouseUp() {
    if (lauf && !view) {
        drop = false;
        dreieck->move(dreieck->x() - 2, dreieck->y() - 2);
    }
}

// Switches the clock's format and the place that goes with it; Label7 takes its x from Label6,
// which therefore moves first. The redraw costs no second.
void TForm2::Label6MouseDown() {
    anz = !anz;
    Label6->move(anz ? l6t : l6f, Label6->y());
    Label7->move(Label6->x(), Label7->y());
    Timer3Timer(false);
}

} // namespace kadro
