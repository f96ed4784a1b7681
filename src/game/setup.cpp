// Creation of the game screen: geometry from the stone template, every control with its
// design values, the pictures of the board, lane, panel and frames, and the stars.
#include "controls/farb_button.h"
#include "controls/pict_btn.h"
#include "game/pictures.h"
#include "game/tform2.h"
#include "language/language.h"
#include "window/borderless.h"

#include <QPainter>

namespace kadro {

namespace {

// The picture is left to the caller, and with it the size, where auto size is switched on.
// FormCreate places the controls by their measured widths and heights, so an image that takes part
// in the layout needs its picture before that.
Image* image(QWidget* parent, int cursor, const CursorTable& cursors) {
    auto* im = new Image(parent);
    im->setCursor(cursors.get(cursor));
    return im;
}

// Sprites are created on the canvas and not on a parent widget. raise() and stackUnder() therefore
// order them among themselves, while a control such as the score panel is above them all once the
// canvas has been lowered.
Sprite* sprite(SpriteCanvas& canvas, int cursor, const CursorTable& cursors) {
    auto* s = new Sprite(canvas);
    s->setCursor(cursors.get(cursor));
    return s;
}

Label* label(QWidget* parent, const QFont& font, TColor colour, const QString& text) {
    auto* l = new Label(parent);
    l->setLabelFont(font);
    l->setTextColor(colour);
    l->setCaption(text);
    return l;
}

} // namespace

// Builds the controls with their handlers but leaves most places and sizes to FormCreate, which
// needs the stone template in sh.blck. The handlers capture this and shared is kept by reference,
// so shared has to outlive the form.
TForm2::TForm2(Shared& shared, QWidget* parent) : Form(parent), sh(shared) {
    setWindowTitle(QStringLiteral("KALEIDROP"));
    onKeyDown = [this](int k) { FormKeyDown(k); };
    onKeyUp = [this](int k) { FormKeyUp(k); };
    onKeyPress = [this](QChar c) { FormKeyPress(c); };
    // Timers 1 to 6 start with interval 0, the value the game also uses to stop a timer; mbest,
    // for one, halts the shuttle that way. A new timer that should wait for the game needs the
    // same 0 here.
    Timer1 = std::make_unique<Timer>(sh.loop, 0, [this] { Timer1Timer(); });
    Timer2 = std::make_unique<Timer>(sh.loop, 0, [this] { Timer2Timer(); });
    // The timer's own tick passes true; beiPT calls the same method with false when it puts the
    // clock back on show.
    Timer3 = std::make_unique<Timer>(sh.loop, 0, [this] { Timer3Timer(true); });
    Timer4 = std::make_unique<Timer>(sh.loop, 0, [this] { Timer4Timer(); });
    Timer5 = std::make_unique<Timer>(sh.loop, 0, [this] { Timer5Timer(); });
    Timer6 = std::make_unique<Timer>(sh.loop, 0, [this] { Timer6Timer(); });
    // Armed with the default interval at creation: the laser may strike a second later.
    Timer7 = std::make_unique<Timer>(sh.loop, 1000, [this] { Timer7Timer(); });
    createControls();
}

TForm2::~TForm2() = default;

// Creation order matters, because a later sibling widget lies above an earlier one: each shadow
// label comes before its bright twin. Handlers capture only this, as cur, the fonts and the other
// locals are gone once the method returns.
void TForm2::createControls() {
    const CursorTable& cur = sh.cursors;
    const QFont f32 = pictures::rounded(32);
    setCursor(cur.get(98));

    canvas = new SpriteCanvas(sh.loop, this);
    hig = sprite(*canvas, 99, cur);
    hig->setAutoSize(true);
    oben = image(this, 99, cur);
    klein = image(this, 99, cur);
    klein->setAutoSize(true);
    klein->setTransparent(true);
    klein->setPicture(pictures::bitmap(QStringLiteral("klein")));
    kleing = image(this, 99, cur);
    kleing->setAutoSize(true);
    kleing->setTransparent(true);
    kleing->setPicture(pictures::bitmap(QStringLiteral("kleing")));
    kleing->hide();
    Feld = sprite(*canvas, 99, cur);
    Feld->setAutoSize(true);
    band = sprite(*canvas, 99, cur);
    band->hide();
    stein = sprite(*canvas, 99, cur);
    stein->setAutoSize(true);
    // Gives the sprite the size of one cell before there is a first stone. A new QImage has
    // uninitialised pixels, so the sprite is hidden until it gets a real picture.
    stein->setPicture(QImage(C, C, QImage::Format_RGB32));
    stein->hide();
    laser = sprite(*canvas, 98, cur);
    laser->setAutoSize(true);
    laser->setTransparent(true);
    laser->setPicture(pictures::bitmap(QStringLiteral("laser")));
    laser->hide();
    strich = sprite(*canvas, 98, cur);
    strich->setAutoSize(true);
    strich->setPicture(pictures::bitmap(QStringLiteral("strich")));
    strich->hide();
    ziel = sprite(*canvas, 99, cur);
    ziel->setAutoSize(true);
    ziel->setTransparent(true);
    ziel->setPicture(pictures::bitmap(QStringLiteral("ziel")));
    ziel->hide();

    glow = image(this, 98, cur);
    glow->setAutoSize(true);
    glow->setPicture(pictures::bitmap(QStringLiteral("glow")));

    start = new TFarbButton(this);
    start->resize(121, 41);
    start->setWords({tr("Start")});
    start->setColour(0x00DD00);
    start->setFrameColour(0x31B2FF);
    start->setTextShadow(0);
    QFont sf = pictures::rounded(19);
    start->setFont(sf);
    start->setFontColor(0xFFFFF0);
    start->setCursor(cur.get(98));
    start->mouse.click = [this] { startClick(); };

    dreieck = image(this, 98, cur);
    dreieck->setAutoSize(true);
    dreieck->setTransparent(true);
    dreieck->setPicture(pictures::bitmap(QStringLiteral("dreik")));
    dreieck->hide();
    dreieck->mouse.down = [this](Qt::MouseButton, QPoint) { dreieckMouseDown(); };
    dreieck->mouse.up = [this](Qt::MouseButton, QPoint) { dreieckMouseUp(); };

    // Points caption and number are pairs with equal text: the black label is the shadow, the
    // coloured one is set 2 pixels right and down in FormCreate. A new caption or font has to go
    // to both halves.
    Label2 = label(this, f32, 0x000000, tr("Punkte:"));
    Label3 = label(this, f32, 0x00FF80, tr("Punkte:"));
    Label4 = label(this, f32, 0x000000, QStringLiteral("000"));
    Label5 = label(this, f32, 0x7CFAF7, QStringLiteral("000"));
    ell = image(this, 98, cur);
    ell->setAutoSize(true);
    ell->setTransparent(true);
    ell->setPicture(pictures::bitmap(QStringLiteral("ell")));
    ell->hide();
    Label6 = label(this, f32, 0x000000, QStringLiteral("360"));
    Label7 = label(this, f32, 0x00FF80, QStringLiteral("360"));
    // The clock is made of three controls, the backdrop ell and two labels. All three get the same
    // press handler, so a press works wherever it lands on the clock.
    for (Label* l : {Label6, Label7}) {
        l->setCursor(cur.get(98));
        l->hide();
        l->mouse.down = [this](Qt::MouseButton, QPoint) { Label6MouseDown(); };
    }
    ell->mouse.down = [this](Qt::MouseButton, QPoint) { Label6MouseDown(); };

    const auto pictButton = [&](const QString& up, const QString& down, const QString& hint, int cursor) {
        auto* b = new TPictBtn(this);
        b->setPictUp(pictures::bitmap(up));
        b->setPictDown(pictures::bitmap(down));
        b->setTransparency(true);
        b->setToolTip(hint);
        b->setCursor(cur.get(cursor));
        return b;
    };
    aus = pictButton(QStringLiteral("auso"), QStringLiteral("ausu"), tr("Programm beenden"), 97);
    min = pictButton(QStringLiteral("mino"), QStringLiteral("minu"), tr("Minimieren"), 100);
    best = pictButton(QStringLiteral("viewo"), QStringLiteral("viewu"), tr("Punkte-Liste"), 96);
    lsp = pictButton(QStringLiteral("lsgno"), QStringLiteral("lsgnu"), tr("Ton ein / aus"), 98);
    ifo = pictButton(QStringLiteral("ifoo"), QStringLiteral("ifou"), tr("Info"), 95);
    aus->mouse.up = [this](Qt::MouseButton, QPoint) { PEnde(); };
    min->mouse.up = [this](Qt::MouseButton, QPoint) { minblau(); };
    best->mouse.up = [this](Qt::MouseButton, QPoint) { bestMouseUp(); };
    lsp->mouse.up = [this](Qt::MouseButton, QPoint) { laut(); };
    // onInfo is tested at the click and not here, so it can be set after the form has been built;
    // while it is unset the button does nothing.
    ifo->mouse.up = [this](Qt::MouseButton, QPoint) {
        if (onInfo) onInfo();
    };

    // The message and score panel.
    Panel1 = new Panel(this);
    Panel1->resize(505, 315);
    Panel1->hide();
    Image1 = new Image(Panel1);
    const QFont f24 = pictures::rounded(24), f17 = pictures::rounded(17), f21 = pictures::rounded(21);
    const QFont mono = pictures::mono(21);
    Label10 = label(Panel1, f24, 0x79EBF4, tr(" Punkte "));
    Label10->move(0, 18);
    Label12 = label(Panel1, f24, 0x8D8D8D, QStringLiteral("(0)"));
    Label12->move(0, 18);
    Label8 = label(Panel1, f17, 0x49B0F5, tr("Benutzer"));
    Label8->move(74, 58);
    Label9 = label(Panel1, f17, 0x49B0F5, tr("Punkte"));
    Label9->move(350, 58);
    Label11 = label(Panel1, f17, 0x49B0F5, tr("Sek."));
    Label11->move(429, 58);
    gewinn = new Image(Panel1);
    gewinn->setAutoSize(true);
    gewinn->setTransparent(true);
    gewinn->setPicture(pictures::bitmap(language::picture(QStringLiteral("gewinn"))));
    // Only x = 323 is final. pufa keeps that x and takes y from the score label of the marked
    // place.
    gewinn->move(323, 0);
    gewinn->hide();
    // Rows are 30 pixels apart, except that the fifth name stands at 207 while its score stands at
    // 204. pufa hangs the marker on the score label's y, so scoreTops moves the marker too.
    static constexpr int nameTops[5] = {84, 114, 144, 174, 207};
    static constexpr int scoreTops[5] = {84, 114, 144, 174, 204};
    for (int i = 0; i < 5; ++i) {
        // This is the colour up to the first change by pufa, fehler or lesenBL. beiPT then sets
        // kListTextColour, so a new colour here has to go into that constant as well to last.
        BL[std::size_t(i)] = label(Panel1, mono, 0xA6FFA6, QString());
        BL[std::size_t(i)]->move(48, nameTops[i]);
        PTl[std::size_t(i)] = label(Panel1, mono, 0xA6FFA6, QStringLiteral("000  000"));
        PTl[std::size_t(i)]->move(360, scoreTops[i]);
    }
    Label1 = label(Panel1, f21, 0xFFFFFF, QString());
    Label1->move(0, 255);
    PT = new TPictBtn(Panel1);
    PT->setPictUp(pictures::bitmap(QStringLiteral("pto")));
    PT->setPictDown(pictures::bitmap(QStringLiteral("ptu")));
    PT->setTransparency(true);
    PT->setToolTip(tr("Anzeige schließen"));
    PT->mouse.up = [this](Qt::MouseButton, QPoint) { PTMouseUp(); };

    // The title strip and its pictures drag the window within the work area; the panel, its
    // background and its texts drag the panel within the window. The marker lets the mouse
    // through to the text beneath it.
    dragWith(sh.drag, sh.desktop, *this, [this] { return sh.desktop.workArea(); },
             {&oben->mouse, &klein->mouse, &kleing->mouse});
    // These point to the handlers inside the controls, which must exist as long as the drag can
    // use them. PT is left out because its mouse handling closes the panel.
    std::vector<MouseHandlers*> panelHandles{&Panel1->mouse, &Image1->mouse};
    for (Label* l : {Label1, Label8, Label9, Label10, Label11, Label12}) panelHandles.push_back(&l->mouse);
    for (std::size_t i = 0; i < 5; ++i) {
        panelHandles.push_back(&BL[i]->mouse);
        panelHandles.push_back(&PTl[i]->mouse);
    }
    // The window's bounds are read when the drag asks for them. A rectangle computed here would
    // hold the size from before FormCreate's resize.
    dragWith(sh.drag, sh.desktop, *Panel1, [this] { return QRect(0, 0, width(), height()); }, panelHandles);
    gewinn->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Clears only the numbers; names and the finished score texts stay, and the labels are not
// refreshed. A caller that wants to show the change has to do more.
void TForm2::nullen() {
    list.pu.fill(0);
    list.se.fill(0);
}

// Lays out the screen at its full size, each step measuring what earlier ones have placed. It is
// meant to run once: a second run would append another 75 stars to each side, while the placing
// loop below reaches only the first 75.
void TForm2::FormCreate() {
    // The stone template must be loaded by now, since w is the cell size for the whole layout. It
    // has to equal C: the fall counts cells in C while the landing draws in w. An empty image has
    // width 0 and would leave a board without columns.
    const int w = sh.blck.width();
    const int lnks = rnd + 100;
    fbreit = 9 * w + 2 * lnks + 10;
    // The height of 1000 is used through height() further down: the start button, 41 high, comes
    // to y = 1000 - 41 - 16 = 943.
    resize(fbreit, 1000);
    nullen();

    // The stars: 75 on the left, then 75 on the right.
    // The margins they twinkle in: x 10..101 on the left, 560..651 on the right.
    canvas->setGeometry(0, 0, fbreit, 1000);
    starsLeft = new StarField(*canvas);
    starsLeft->setGeometry(QRect(10, 99, 85 + 6, 1000 - 150 + 6));
    starsRight = new StarField(*canvas);
    starsRight->setGeometry(QRect(560, 99, 85 + 6, 1000 - 150 + 6));
    starsLeft->setUnseen(sh.unseen);
    starsRight->setUnseen(sh.unseen);
    for (int i = 0; i < 75; ++i) Sternel.push_back(std::make_unique<TStern>(*starsLeft, sh.loop, rng));
    for (int i = 0; i < 75; ++i) Sterner.push_back(std::make_unique<TStern>(*starsRight, sh.loop, rng));

    hlp = pictures::bitmap(QStringLiteral("tot"));
    bb = pictures::bitmap(QStringLiteral("lfb"));

    setColor(0x008000);
    move((sh.desktop.workArea().width() - fbreit) / 2, 10);

    hig->move(0, 0);
    // An unseen screen's pictures keep their sizes, which the rules measure, and no pixels:
    // nothing reads them.
    {
        QImage backdrop(fbreit, 1000, QImage::Format_RGB32);
        if (!sh.unseen) backdrop.fill(toQColor(color())); // tiled and framed below
        hig->setPicture(backdrop);
    }

    // aus and min come first because best, lsp and ifo are later placed leftwards from them, each
    // from its neighbour's x.
    aus->move(width() - aus->width() - 15, 15);
    min->move(aus->x() - min->width() - 3, 15);

    oben->move(rnd + 1, rnd);
    {
        // The strip's height of 58 counts beyond the title: the board's y, the band's height of 58
        // - 5 = 53, the score panel's y and the cell arithmetic in Timer2Timer all use
        // oben->height().
        QImage o(width() - 2 * rnd - 2, 58, QImage::Format_RGB32);
        if (!sh.unseen) o.fill(toQColor(color()));
        oben->setPicture(o);
        oben->resize(o.size());
    }

    Feld->move(lnks, Feld->y());
    // Fifteen cells high: one for the lane and fourteen for the rows Y = 0 to 13, which are drawn
    // at w * (Y + 1) + 2 * rnd.
    unten = 15 * w + 13;
    Feld->setPicture(QImage(9 * w + 2 * rnd + 2, unten + 6, QImage::Format_RGB32));
    if (!sh.unseen) Feld->picture().fill(toQColor(0x004400));
    Feld->move(Feld->x(), oben->height() + rnd + 70);

    klein->move(100, 13);
    kleing->move(100, 13);

    if (!sh.unseen) {
        // The painter lives in its own block so that it has finished with the picture before
        // pictureChanged() and the later drawing.
        QPainter p(&Feld->picture());
        const QColor lane = toQColor(0x008000);
        // QRect from two points includes both, hence the - 1: the lane is w + 5 rows high. Its
        // right end comes from the window's width and may pass the picture's edge, where the
        // painter clips it; the frame is drawn over the border later.
        p.fillRect(QRect(QPoint(rnd, rnd), QPoint(width() - 2 * rnd - 1, w + rnd + 5 - 1)), lane);
        p.setPen(toQColor(0x77BB77));
        // The light line between lane and play area (its end point is not painted).
        p.drawLine(QPoint(rnd, w + rnd + 5), QPoint(width() - 2 * rnd - 1, w + rnd + 5));
    }
    Feld->pictureChanged();

    start->move((width() - start->width()) / 2, height() - start->height() - 16);
    links = Feld->x() + rnd;
    // Right limit of the shuttle in window coordinates. With w = 40 and links = 108 it is 469, so
    // Timer1Timer lets a stone two cells wide step right while its x is below 469 - 80 = 389.
    rechts = 9 * w + links + 1;
    dreieck->move((width() - dreieck->width()) / 2, dreieck->y());
    dreioben();

    leer();
    panelpos();

    // Centres caption and number as one row. The 2 + 10 pixels between them are not counted, so
    // the row sits 6 pixels right of the exact middle.
    Label2->move((width() - Label2->width() - Label4->width()) / 2, 77);
    Label3->move(Label2->x() + 2, Label2->y() + 2);
    Label4->move(Label3->x() + Label3->width() + 10, Label2->y());
    Label5->move(Label4->x() + 2, Label4->y() + 2);

    Image1->move(0, 0);
    Image1->resize(Panel1->size());
    Label10->move((Panel1->width() - Label10->width()) / 2, Label10->y());

    usr = sh.desktop.userName();
    PT->move(Panel1->width() - PT->width() - 15, 15);
    // Needs the list labels and the marker, which it fills and places. Damage found in the file is
    // only noted in sh.flags.falsch and coloured here; FormShow opens the panel for it.
    lesenBL();

    glow->setTransparentColor(0x0000FF);
    glow->setTransparent(true);
    // Placed from the start button, so it must follow the button's own move; the raise after it
    // keeps the button in front.
    glow->move(start->x() - 10, start->y() - 9);
    start->raise();

    Panel1->setColor(0x007800);
    // The panel picture gets its frame below; paint what there is now.
    QImage panelPicture(Panel1->size(), QImage::Format_RGB32);
    if (!sh.unseen) panelPicture.fill(toQColor(0x007800));
    Image1->setPicture(panelPicture);
    Pfarbe(0x007800);

    laser->move(rnd + 10, laser->y());
    strich->move(laser->x() + laser->width(), strich->y());

    bandl = 0;
    // The band shows bb drawn at its offset (Timer5Timer moves it).
    band->setAutoSize(false);
    band->setPicture(bb);
    // The width is 9 * w + 1, the distance from links to rechts, and the band starts at links + 1,
    // where column 0 starts too. Auto size is off so that bb's own size does not override this.
    band->resize(Feld->width() - 2 * rnd - 1, oben->height() - 5);
    band->move(Feld->x() + rnd + 1, Feld->y() + rnd);
    band->setOffset(QPoint(0, 0));

    // Keeps to the strips set above: 10 and 560 across, 99 down, so a change there belongs here
    // too. random(85) gives 0 to 84, so a left star starts at x 10 to 94. The loop also runs for
    // an unseen screen, because leaving out draws would shift what follows from rng.
    for (int i = 0; i < 75; ++i) {
        const int rx = rng.random(85);
        const int ry = rng.random(height() - 150);
        Sterner[std::size_t(i)]->move(560 + rx, 99 + ry);
        const int lx = rng.random(85);
        const int ly = rng.random(height() - 150);
        Sternel[std::size_t(i)]->move(10 + lx, 99 + ly);
    }

    // The clock with its backdrop, and the laser with its beam, on top of everything else.
    const auto raiseOverlays = [this] {
        // ell and the labels are widgets and the beam and laser are sprites, so the two groups
        // cannot share one list.
        for (QWidget* c : std::initializer_list<QWidget*>{ell, Label6, Label7}) c->raise();
        laser->raise();
        strich->raise();
    };
    raiseOverlays();

    sh.bm = pictures::bitmap(QStringLiteral("hig2"));

    // ifo is the leftmost button of the row, so hiding it leaves no gap.
    ifo->setVisible(sh.infoThere);
    if (!sh.ton) grau();

    if (!sh.unseen) { // backdrop and frames only show
        hintergrund(*hig, sh.bm);
        Rahmen(*hig, 0x77CF77, 0x008000, rnd);
        // The frame has to be on the board before makeTwin() below, or the twin would lack it.
        Rahmen(Feld->picture(), 0x336633, 0x77BB77, rnd);
    }
    Feld->pictureChanged();
    // The board is flat colours and lines so far: doubling its pixels makes its twin, which the
    // stones are then drawn into as well.
    Feld->makeTwin();
    // Starts again from the plain fill: a QImage shares its pixels only until one side is written,
    // so panelPicture has not taken on anything painted into Image1's picture. The frame goes on
    // last.
    Image1->setPicture(panelPicture);
    Pfarbe(0x007800);
    if (!sh.unseen) Rahmen(Image1->picture(), 0x60C060, 0x006600, rnd);
    Image1->pictureChanged();

    // From right to left, 3 pixels apart: aus, min, best, lsp, ifo.
    best->move(min->x() - best->width() - 3, aus->y());
    lsp->move(best->x() - lsp->width() - 3, aus->y());
    ifo->move(lsp->x() - ifo->width() - 3, aus->y());

    punkte = 0;
    anzeigen(true);

    // The clock's labels stand at l6t or 6 pixels further right at l6f, depending on anz; ell
    // keeps its place for both. In a window 600 wide that is 511, 517 and 504.
    l6t = width() - 89;
    ell->move(l6t - 7, ell->y());
    l6f = l6t + 6;
    Label6->move(anz ? l6t : l6f, height() / 2 - Label6->height());
    Label7->move(Label6->x(), Label6->y() + 2);
    ell->move(ell->x(), Label6->y() - 6);

    // Z order of the play area's pictures: backdrop, the stars, board, band, stone on top of the
    // board, marker, laser and beam. The canvas lies beneath every control, so the stars lie
    // beneath the title strip and the score panel.
    canvas->lower();
    hig->lower();
    starsLeft->stackUnder(*Feld);
    starsRight->stackUnder(*Feld);
    band->raise();
    stein->raise();
    ziel->raise();
    // Needed a second time, as the raises just above put band, stone and marker over the laser and
    // its beam.
    raiseOverlays();

    // Has to stay last: everything above measures width() and height() at full size.
    resize(1, 1);
}

// fehler comes first, because mbest builds its message from the list that fehler has changed. hier
// is set before the panel opens; until then sichern writes nothing.
void TForm2::FormShow() {
    if (sh.flags.nix) fehler();
    if (onFirstShow) {
        // Released once: a later showing finds nothing left to release.
        const auto release = std::move(onFirstShow);
        // A moved-from std::function may still hold something, so it is emptied explicitly, and
        // before the call: a showing set off by release() then does not call it again.
        onFirstShow = nullptr;
        release();
    }
    sh.flags.hier = true;
    if (sh.flags.falsch) mbest();
}

} // namespace kadro
