#include "app/tform3.h"

#include "controls/pict_btn.h"
#include "game/pictures.h"
#include "window/borderless.h"

#include <QCloseEvent>
#include <algorithm>

namespace kadro {

TForm3::TForm3(Shared& shared, QWidget* parent) : Form(parent, Qt::Dialog), sh(shared) {
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("KALEIDROP"));
    onKeyPress = [this](QChar c) { FormKeyPress(c); };
    resize(545, 350);
    setColor(0x12B60A);

    hig = new Image(this);
    klein = new Image(this);
    klein->setAutoSize(true);
    klein->setTransparent(true);
    klein->setPicture(pictures::bitmap(QStringLiteral("klein3")));
    klein->move(0, 37);
    const QString lines[] = {tr("Die Bildschirmeinstellung"), tr("wurde geändert."),
                             tr("Das Programm muss leider"), tr("beendet werden!")};
    Label** labels[] = {&Label5, &Label1, &Label2, &Label3};
    const int tops[] = {131, 174, 217, 260};
    int block = 0;
    for (int i = 0; i < 4; ++i) {
        auto* l = new Label(this);
        l->setLabelFont(pictures::rounded(32));
        l->setTextColor(0x000000);
        l->setCaption(lines[i]);
        block = std::max(block, l->width());
        *labels[i] = l;
    }
    // The lines were laid out at left 73 for a face the program does not carry; its own runs
    // narrower, so the block of lines is centred in the frame instead, with the same breaks.
    for (int i = 0; i < 4; ++i) (*labels[i])->move((width() - block) / 2, tops[i]);
    aus = new TPictBtn(this);
    aus->setPictUp(pictures::bitmap(QStringLiteral("auso")));
    aus->setPictDown(pictures::bitmap(QStringLiteral("ausu")));
    aus->setTransparency(true);
    aus->setGeometry(481, 21, 40, 40);
    aus->mouse.up = [this](Qt::MouseButton, QPoint) { weg(); };

    for (QWidget* w : std::initializer_list<QWidget*>{hig, klein, Label5, Label1, Label2, Label3}) {
        MouseHandlers* m = w == hig || w == klein ? &static_cast<Image*>(w)->mouse : &static_cast<Label*>(w)->mouse;
        m->down = [this](Qt::MouseButton, QPoint) { higMouseDown(); };
        m->move = [this](QPoint) { higMouseMove(); };
        m->up = [this](Qt::MouseButton, QPoint) { higMouseUp(); };
    }
}

TForm3::~TForm3() = default;

void TForm3::FormCreate() {
    aus->setCursor(sh.cursors.get(97));
    klein->move((width() - klein->width()) / 2, klein->y());
    H23(size(), color(), *hig);
    hig->lower();
}

void TForm3::FormShow(QWidget* over) {
    const QRect area = sh.desktop.workArea();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    belongTo(over);
    show();
    raise();
    activateWindow();
    wave(sh, QStringLiteral("error"), 1, true);
}

void TForm3::FormKeyPress(QChar key) {
    if (key == QChar(13) || key == QChar(27)) weg();
}

void TForm3::weg() {
    if (leaving_) return;
    leaving_ = true;
    wave(sh, QStringLiteral("blub"), 0, true);
    sh.loop.block(20);
    if (closeGameScreen) closeGameScreen();
}

void TForm3::closeEvent(QCloseEvent* e) {
    // However the notice is closed (the desktop's close request, Alt+F4), the program ends as
    // with Enter; hidden alone, it would leave the program running with no window.
    e->ignore();
    weg();
}

void TForm3::higMouseDown() { festlegen(sh.drag, sh.desktop, *this); }

void TForm3::higMouseMove() { verschieben(sh.drag, sh.desktop, *this, sh.desktop.workArea()); }

void TForm3::higMouseUp() { sh.drag.isdown = false; }

} // namespace kadro
