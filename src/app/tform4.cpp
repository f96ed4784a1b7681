#include "app/tform4.h"

#include "controls/pict_btn.h"
#include "game/pictures.h"
#include "window/borderless.h"

#include <QCloseEvent>
#include <QFontMetrics>

namespace kadro {

TForm4::TForm4(Shared& shared, QWidget* parent) : Form(parent, Qt::Dialog), sh(shared) {
    setWindowTitle(QStringLiteral("KALEIDROP"));
    onKeyPress = [this](QChar c) { FormKeyPress(c); };
    resize(354, 213);
    setColor(0x12B60A);

    hig = new Image(this);
    hig->setGeometry(89, 37, 105, 40);
    Label2 = new Label(this);
    Label2->setAutoSize(false);
    Label2->setWordWrap(true);
    Label2->setGeometry(39, 67, 267, 112);
    Label2->setTextColor(0xFFFFFF);
    Label2->setCaption(
        tr("Die Info-Datei konnte nicht geöffnet werden. Der zugehörige Button wurde entfernt."));
    // The text is laid out for a 24-pixel face; where the rounded face the program carries runs
    // wider, a smaller size keeps the whole text inside its box.
    for (int px = 24; px >= 16; --px) {
        const QFont f = pictures::rounded(px);
        Label2->setLabelFont(f);
        const QRect need = QFontMetrics(f).boundingRect(QRect(QPoint(), Label2->size()), Qt::TextWordWrap,
                                                        Label2->caption());
        if (need.height() <= Label2->height() && need.width() <= Label2->width()) break;
    }
    kln = new Image(this);
    kln->setAutoSize(true);
    kln->setTransparent(true);
    kln->setPicture(pictures::bitmap(QStringLiteral("kln")));
    kln->move(72, 21);
    aus = new TPictBtn(this);
    aus->setPictUp(pictures::bitmap(QStringLiteral("auso")));
    aus->setPictDown(pictures::bitmap(QStringLiteral("ausu")));
    aus->setTransparency(true);
    aus->setGeometry(285, 21, 40, 40);
    aus->mouse.up = [this](Qt::MouseButton, QPoint) { ausMouseUp(); };

    for (MouseHandlers* m : {&hig->mouse, &Label2->mouse, &kln->mouse}) {
        m->down = [this](Qt::MouseButton, QPoint) { higMouseDown(); };
        m->move = [this](QPoint) { higMouseMove(); };
        m->up = [this](Qt::MouseButton, QPoint) { higMouseUp(); };
    }
}

TForm4::~TForm4() = default;

void TForm4::FormShow(QWidget* over) {
    jetztda_ = true;
    fm = over;
    if (fm) move(fm->x() + (fm->width() - width()) / 2, fm->y() + (fm->height() - height()) / 2);
    const CursorTable& cur = sh.cursors;
    for (QWidget* w : std::initializer_list<QWidget*>{hig, Label2, kln}) w->setCursor(cur.get(99));
    aus->setCursor(cur.get(97));
    H23(size(), color(), *hig);
    hig->lower();
    belongTo(fm);
    show();
    raise();
    activateWindow();
}

void TForm4::ausMouseUp() {
    wave(sh, QStringLiteral("blub"), 1, true);
    if (onLogo) onLogo();
    close();
}

void TForm4::closeEvent(QCloseEvent* e) {
    e->accept();
    FormClose();
}

void TForm4::FormClose() {
    if (!jetztda_) return;
    jetztda_ = false;
    hide();
    if (onClosed) onClosed();
}

void TForm4::FormKeyPress(QChar key) {
    if (key != QChar(27)) return;
    // No closing cue; after the hand-over the sound is stored as off.
    sh.ton = false;
    if (onEscape) onEscape();
}

void TForm4::higMouseDown() { festlegen(sh.drag, sh.desktop, *this); }

void TForm4::higMouseMove() {
    if (!fm) return;
    // The notice stays over its window: the bounds run from the window's left and top to its
    // right and bottom edges, in screen coordinates.
    const QRect bounds(fm->x(), fm->y(), fm->x() + fm->width(), fm->y() + fm->height());
    verschieben(sh.drag, sh.desktop, *this, bounds);
}

void TForm4::higMouseUp() { sh.drag.isdown = false; }

} // namespace kadro
