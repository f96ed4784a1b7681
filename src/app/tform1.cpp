// The start screen: every control with its design values, the glide, the hand-over to the
// game screen and the early ends of the program.
#include "app/tform1.h"

#include "app/startup.h"
#include "controls/farb_button.h"
#include "controls/pict_btn.h"
#include "game/pictures.h"
#include "game/rules.h"
#include "game/tform2.h"
#include "language/language.h"
#include "platform/screen_cursor.h"
#include "platform/sharp.h"
#include "resources/assets.h"
#include "shapes/shapes.h"
#include "window/borderless.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QFileInfo>

namespace kadro {

namespace {

// The device pixels a pixel the cursors are shown at: the program's scale on its screen.
qreal cursorRatio() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->devicePixelRatio() : 1.0;
}

constexpr int kWidth = 594, kHeight = 407;
constexpr TColor kVersionColour = 0x5D5D5D, kVersionGrey = 0x808080, kGreyButton = 0x8B8B8B;
constexpr TColor kWeiterColour = 0x00D500, kAbbruchColour = 0x6C6CFF, kInfoColour = 0xFE83A2;

Image* picture(QWidget* parent, const QPoint& at, const QImage& img) {
    auto* im = new Image(parent);
    im->setAutoSize(true);
    im->setPicture(img);
    im->move(at);
    return im;
}

Label* label(QWidget* parent, const QPoint& at, int fontHeight, TColor colour, const QString& text) {
    auto* l = new Label(parent);
    l->setLabelFont(pictures::rounded(fontHeight));
    l->setTextColor(colour);
    l->setCaption(text);
    l->move(at);
    return l;
}

TFarbButton* colourButton(QWidget* parent, const QPoint& at, const QString& words, TColor colour) {
    auto* b = new TFarbButton(parent);
    b->setGeometry(QRect(at, QSize(113, 40)));
    b->setWords(QStringList{words});
    b->setColour(colour);
    b->setFont(pictures::rounded(19));
    b->setFontColor(0xFFFFF0);
    b->setFrameColour(0x31B2FF);
    b->setTextShadow(0);
    b->setTextSpacingLeft(10000);
    b->setTextSpacingTop(10000);
    b->setGradient(true);
    b->setText3D(true);
    b->setTextMove(true);
    b->setShowAccelChar(true);
    b->setCaptureFrame(false);
    b->setLock(false);
    return b;
}

template <class T> void release(T*& control) {
    T* c = control;
    control = nullptr;
    delete c;
}

} // namespace

QString GetVersion() {
#ifdef KADRO_VERSION
    return QStringLiteral(KADRO_VERSION);
#else
    return {};
#endif
}

TForm1::TForm1(Shared& shared, QWidget* parent) : Form(parent), sh(shared) {
    onKeyPress = [this](QChar c) { FormKeyPress(c); };
    onKeyUp = [this](int k) { FormKeyUp(k); };
    Timerx = std::make_unique<Timer>(sh.loop, 0, [this] { TimerxTimer(); });
    Timery = std::make_unique<Timer>(sh.loop, 0, [this] { TimeryTimer(); });
    logoTimer_ = std::make_unique<Timer>(sh.loop, 0, [this] { logoTick(); });
    createControls();
}

TForm1::~TForm1() = default;

void TForm1::createControls() {
    setColor(0xF0F0F0);
    setFont(pictures::rounded(17));

    hig = picture(this, {481, 8}, QImage(105, 33, QImage::Format_RGB32));
    hig->picture().fill(Qt::white);
    FarbButton1 = colourButton(this, {136, 296}, tr("Weiter"), kWeiterColour);
    FarbButton1->mouse.click = [this] { FarbButton1Click(); };
    FarbButton2 = colourButton(this, {398, 296}, tr("Abbruch"), kAbbruchColour);
    FarbButton2->mouse.click = [this] { FarbButton2Click(); };
    Label1 = label(this, {218, 244}, 19, kVersionColour, QString());
    Label2 = label(this, {218, 199}, 17, 0x939393, QStringLiteral("ZEL-Software"));
    FarbButton3 = colourButton(this, {279, 296}, tr("Info"), kInfoColour);
    FarbButton3->mouse.click = [this] { FarbButton3Click(); };
    const QImage stone = pictures::bitmap(QStringLiteral("blck"));
    Image2 = picture(this, {136, 201}, stone);
    Image3 = picture(this, {410, 193}, stone);
    Image4 = picture(this, {450, 217}, stone);
    Label3 = label(this, {160, 360}, 21, 0x000000, tr("Die Bildschirmhöhe ist etwas zu klein"));
    Label3->hide();

    logo_ = pictures::logoFrames();
    grauco = picture(this, {126, 342}, pictures::bitmap(QStringLiteral("grauco")));
    grauco->setTransparent(true);
    grauco->hide();
    Image1 = picture(this, {89, 96}, logo_.value(0, QImage(386, 61, QImage::Format_RGB32)));
    Image1->setTransparent(true);
    noton = picture(this, {279, 32}, pictures::bitmap(QStringLiteral("noton")));
    noton->setTransparent(true);
    noton->setToolTip(tr("Ton ein / aus"));
    notok = picture(this, {375, 32}, pictures::bitmap(QStringLiteral("notok")));
    notok->setTransparent(true);
    notok->setToolTip(tr("Ton ein / aus"));

    for (Image* im : {grauco, Image1}) im->mouse.click = [this] { Image1Click(); };
    for (Image* im : {noton, notok}) {
        im->mouse.down = [this](Qt::MouseButton, QPoint) { notonMouseDown(); };
        im->mouse.up = [this](Qt::MouseButton, QPoint) { notonMouseUp(); };
    }
    const auto dragging = [this](MouseHandlers& m) {
        m.down = [this](Qt::MouseButton, QPoint) { higMouseDown(); };
        m.move = [this](QPoint) { higMouseMove(); };
        m.up = [this](Qt::MouseButton, QPoint) { higMouseUp(); };
    };
    dragging(hig->mouse);
    dragging(Label1->mouse);
    dragging(Label2->mouse);
    dragging(Label3->mouse);
    dragging(Image2->mouse);
    dragging(Image3->mouse);
    dragging(Image4->mouse);
}

void TForm1::FormCreate() {
    resize(kWidth, kHeight);
    glide_.emplace(sh.desktop.workArea(), size());
    move(glide_->start());
    gliding_ = true;

    const QString version = GetVersion();
    Label1->setCaption(tr("Version ") + version);
    Label1->setVisible(!version.isEmpty());

    sh.bm = pictures::bitmap(QStringLiteral("hig"));
    sh.blckTemplate = pictures::bitmap(QStringLiteral("blck"));
    sh.blck = QImage();

    // The score file's path is the program's to choose (the data folder or next to the
    // program); the document lies next to the program, or where it is installed.
    Pfad = sh.desktop.programPath();
    Inf = infoDocumentPath(QFileInfo(Pfad).absolutePath(), QStringLiteral(KADRO_DATA_FROM_PROGRAM),
                           language::infoDocumentName(language::current()));
    // Without the document in the language spoken, the German one.
    if (!QFileInfo::exists(Inf))
        Inf = infoDocumentPath(QFileInfo(Pfad).absolutePath(), QStringLiteral(KADRO_DATA_FROM_PROGRAM),
                               assets::infoDocumentName());
    da = QFileInfo::exists(Inf);
    sh.infoThere = da;
    FarbButton3->setVisible(da);

    // The start screen's own caption, differing from the application title and the game screen's
    // by its spaces, is there before the window is first shown: a desktop never sees the window
    // under another title, not even for the moment the game screen's set-up takes.
    setWindowTitle(QStringLiteral(" KALEIDROP") + QChar(0x00A0));

    const std::pair<int, const char*> colourCursors[] = {{100, "blue"}, {99, "black"}, {98, "green"},
                                                        {97, "red"},   {96, "yellow"}, {95, "lila"}};
    for (const auto& [number, name] : colourCursors)
        sh.cursors.set(number, atScreenScale(assets::cursor(QString::fromLatin1(name), sharp::twinsWanted()),
                                             sharp::twinsWanted() ? 2.0 : 1.0, cursorRatio()));
    const CursorTable& cur = sh.cursors;
    setCursor(cur.get(97));
    for (QWidget* w : std::initializer_list<QWidget*>{hig, Label1, Label2, Image2, Image3, Image4, grauco, noton, notok})
        w->setCursor(cur.get(99));
    Image1->setCursor(cur.get(96));
    FarbButton1->setCursor(cur.get(98));
    FarbButton2->setCursor(cur.get(97));
    FarbButton3->setCursor(cur.get(100));

    // The score file in its plain working form for this run (leftovers of killed saves go first).
    ScoreStartUp scores = startScoreFile(sh.ini, sh.iniReadOnly);
    if (!scores.error.isEmpty()) scoreMessage_ = scores.error;
    lad();

    settings_ = scores.settings;
    sh.ton = settings_.ton;
    sh.flags.nix = settings_.nix;
    noton->setVisible(!sh.ton);
    notok->setVisible(sh.ton);

    Image1->move((width() - Image1->width()) / 2, Image1->y());
    grauco->move(Image1->pos());
}

// Its twin at twice the size, with the same steps at the same rates, for a screen with two
// device pixels to a pixel (the window system shows a cursor pixel for pixel).
void TForm1::lad() { lad(assets::animatedCursorData(sharp::twinsWanted())); }

void TForm1::lad(const QByteArray& ani) {
    // LoadAniCursor: the cursor read from its RIFF data, nothing when it cannot be read. The
    // data is read where it is embedded, not written to a file and read back: a file in the
    // shared temporary folder is one another copy of the program could remove under our hands.
    const auto LoadAniCursor = [](const QByteArray& data) -> std::optional<CursorAnimation> {
        const auto acon = assets::readAcon(data);
        if (!acon || acon->steps() == 0) return std::nullopt;
        CursorAnimation a;
        for (int i = 0; i < acon->steps(); ++i) {
            a.frames.append(atScreenScale(assets::frameCursor(*acon, i), sharp::twinsWanted() ? 2.0 : 1.0, cursorRatio()));
            a.ms.append(acon->stepMs(i));
        }
        return a;
    };
    const auto h = LoadAniCursor(ani);
    if (!h) {
        if (showMessage) showMessage(tr("FEHLER"));
        return;
    }
    sh.cursors.setAnimated(101, *h);
}

void TForm1::FormShow() {
    f3();
    const int top = height() - FarbButton1->height() - 50;
    for (TFarbButton* b : {FarbButton1, FarbButton2, FarbButton3}) b->move(b->x(), top);
    frbn(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, Label1, Label3, noton})
        w->move((width() - w->width()) / 2, w->y());
    notok->setGeometry(noton->geometry());

    // On a low screen the program runs scaled down, and its work area looks high enough: the
    // notice goes by the screen as it is, so the player knows why the game is smaller.
    if (sh.desktop.unscaledWorkArea().height() < 1000) {
        resize(width(), 450);
        Label3->move(Label3->x(), height() - Label3->height() - 40);
        Label3->show();
    }

    hig->setGeometry(rect());
    hig->setPicture(QImage(size(), QImage::Format_RGB32));
    hintergrund(*hig, sh.bm);
    Rahmen(*hig, 0xDFDFDF, 0x999999, 9);
    hig->lower();

    TimeryTimer();
    Timery->setInterval(10);
    wave(QStringLiteral("start"), 0, true);
}

void TForm1::f3() {
    const int d = da ? 1 : 0;
    if (Image1) resize(Image1->width() + 2 * Image1->x(), height());
    const ButtonRow row = buttonRow(width(), FarbButton1->width(), d == 1);
    FarbButton1->move(row.weiter, FarbButton1->y());
    if (da) FarbButton3->move(row.info, FarbButton3->y());
    FarbButton2->move(row.abbruch, FarbButton2->y());
}

void TForm1::frbn(bool b) {
    Image* stones[] = {Image2, Image3, Image4};
    for (int i = 0; i < 3; ++i) {
        sh.blck = b ? faerben(sh.blckTemplate, blockf[std::size_t(i)]) : sh.blckTemplate;
        if (stones[i]) stones[i]->setPicture(sh.shapes ? shapes::marked(sh.blck, shapes::markOf(i + 1)) : sh.blck);
    }
}

void TForm1::TimeryTimer() {
    if (!glide_) return;
    move(glide_->step());
    if (glide_->done()) {
        Timery->setInterval(0);
        Timery->setHandler([this] { MyTimer(); });
        gliding_ = false;
        setLogoRunning(true);
    }
}

void TForm1::FarbButton1Click() {
    // Once handed over the screen has no room and its decorations are gone.
    if (handedOver_ || !Form2) return;
    wave(QStringLiteral("blub"), 0, true);
    setLogoRunning(false);
    if (gliding_) {
        // Asked for during the glide: the glide ends here, so the timer is free to unfold the
        // game screen to its full size.
        gliding_ = false;
        Timery->setInterval(0);
        Timery->setHandler([this] { MyTimer(); });
    }
    handedOver_ = true;
    // Wayland lets no window place itself: a game screen unfolding from 1 x 1 would grow from
    // wherever the compositor put the small window, past the screen's edge. There it opens whole.
    const bool whole = systemPlacesWindows();
    if (whole) Form2->resize(Form2->fullWidth(), kGameScreenHeight);
    // No window system lets a window be 0 pixels wide: the screen takes no room by leaving
    // the screen, and stays the main window.
    hide();
    Form2->show();
    Form2->FormShow();
    if (whole)
        MyTimer(); // the unfolding's last step
    else
        Timery->setInterval(10);
}

void TForm1::MyTimer() {
    if (!Form2) return;
    const Unfold u = unfoldStep(Form2->size(), Form2->fullWidth());
    if (u.finished) {
        wave(QStringLiteral("ee"), 1, true);
        Timery->setInterval(0);
    }
    Form2->resize(u.size);
}

void TForm1::FarbButton2Click() {
    if (handedOver_) return;
    wave(QStringLiteral("blub"), 0, sh.mit);
    sh.loop.block(20);
    setLogoRunning(false);
    storeScoreFile();
    if (onEndNow) onEndNow();
}

void TForm1::FarbButton3Click() { getinfo(true); }

bool TForm1::Info() {
    wave(QStringLiteral("blub"), 1, true);
    if (sh.screenCursor) sh.screenCursor->set(sh.cursors, 101);
    sh.loop.processMessages();
    sh.loop.pause(300);
    // The program began to end during the wait: the request and its busy cursor go with it,
    // and no viewer opens after the game has gone. Nothing was refused, so nothing is removed.
    if (sh.ending) {
        TimerxTimer();
        return true;
    }
    // The busy cursor ends 777 ms from here, but not before the desktop has answered: the
    // request keeps the loop running, and the cursor must stay while it is under way.
    const qint64 asked = sh.loop.now();
    Timerx->setInterval(0);
    const bool ok = sh.desktop.openDocument(Inf);
    const qint64 left = 777 - (sh.loop.now() - asked);
    if (left <= 0)
        TimerxTimer();
    else
        Timerx->setInterval(int(left));
    return ok;
}

void TForm1::getinfo(bool auch) {
    if (Info()) return;
    da = false;
    sh.infoThere = false;
    if (Form2) Form2->ifo->hide();
    TimerxTimer();
    if (auch) {
        f3();
        FarbButton3->hide();
    }
    if (Form2 && Form2->isVisible()) {
        Form2->Myminimize();
        Form2->setGameControlsVisible(false);
    } else {
        setLogoRunning(false);
    }
    if (showInfoNotice) showInfoNotice();
}

void TForm1::FormKeyPress(QChar key) {
    if (key == QChar(27)) {
        sh.mit = false;
        FarbButton2Click();
    } else if (key == QChar(13)) {
        FarbButton1Click();
    }
}

void TForm1::FormKeyUp(int key) {
    switch (key) {
    case 'W':
        FarbButton1Click();
        break;
    case 'I':
        sh.desktop.setCursorPos(QPoint(x() + FarbButton3->x() + 50, y() + FarbButton3->y() + 20));
        if (Form2) Form2->Kursor();
        FarbButton3Click();
        break;
    case 'A':
        FarbButton2Click();
        break;
    case 'L':
        umsch();
        break;
    default:
        break;
    }
}

void TForm1::umsch() {
    if (!Form2) return;
    Form2->laut();
    if (noton) noton->setVisible(!sh.ton);
    if (notok) notok->setVisible(sh.ton);
}

void TForm1::Image1Click() {
    if (!Image1) return;
    setLogoRunning(!logoRunning_);
}

void TForm1::setLogoRunning(bool on) {
    if (!Image1 || logo_.isEmpty()) on = false;
    logoRunning_ = on;
    logoTimer_->setInterval(on ? assets::kLogoFrameMs : 0);
}

void TForm1::logoTick() {
    if (!Image1 || logo_.isEmpty()) return;
    logoFrame_ = (logoFrame_ + 1) % int(logo_.size());
    Image1->setPicture(logo_.at(logoFrame_));
}

void TForm1::notonMouseDown() {
    for (Image* im : {noton, notok})
        if (im) im->move(im->pos() + QPoint(2, 2));
}

void TForm1::notonMouseUp() {
    for (Image* im : {noton, notok})
        if (im) im->move(im->pos() - QPoint(2, 2));
    umsch();
}

void TForm1::higMouseDown() { festlegen(sh.drag, sh.desktop, *this); }

void TForm1::higMouseMove() {
    const QRect area = sh.desktop.workArea();
    // The bounds run from the work area's left and top to its width and height.
    verschieben(sh.drag, sh.desktop, *this, QRect(area.left(), area.top(), area.width(), area.height()));
}

void TForm1::higMouseUp() { sh.drag.isdown = false; }

void TForm1::TimerxTimer() {
    Timerx->setInterval(0);
    if (sh.screenCursor) sh.screenCursor->reset();
}

void TForm1::setActiveLook(bool active) {
    if (handedOver_) return;
    frbn(active);
    const CursorTable& cur = sh.cursors;
    FarbButton1->setCursor(cur.get(active ? 98 : 99));
    FarbButton2->setCursor(cur.get(active ? 97 : 99));
    FarbButton3->setCursor(cur.get(active ? 100 : 99));
    if (Label1) Label1->setTextColor(active ? kVersionColour : kVersionGrey);
    if (Image1) Image1->setVisible(active);
    if (grauco) grauco->setVisible(!active);
    if (active) {
        FarbButton1->setColour(kWeiterColour);
        FarbButton2->setColour(kAbbruchColour);
        FarbButton3->setColour(kInfoColour);
    } else {
        FarbButton1->setColour(kGreyButton);
        FarbButton2->setColour(FarbButton1->colour());
        FarbButton3->setColour(FarbButton1->colour());
    }
}

void TForm1::releaseDecorations() {
    setLogoRunning(false);
    release(hig);
    release(Label1);
    release(Label2);
    release(Label3);
    release(Image2);
    release(Image3);
    release(Image4);
    release(Image1);
    release(grauco);
    release(noton);
    release(notok);
}

void TForm1::storeScoreFile() {
    if (stored_) return;
    stored_ = true;
    ++stores_;
    if (!sh.iniReadOnly) verschl(sh.ini);
}

void TForm1::FormClose() {
    if (closing_) return;
    closing_ = true;
    if (Form2) Form2->hide();
    hide();
    sh.loop.processMessages();
    if (!sh.flags.hier) storeScoreFile();
    if (onClosed) onClosed();
}

void TForm1::changeEvent(QEvent* e) {
    Form::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && onFormActivate) onFormActivate();
}

void TForm1::closeEvent(QCloseEvent* e) {
    e->accept();
    FormClose();
}

void TForm1::stopTimers() {
    Timery->setInterval(0);
    Timerx->setInterval(0);
    setLogoRunning(false);
}

void TForm1::FormDestroy() {
    stopTimers();
    wave(QStringLiteral("aus"), 0, sh.mit);
    sh.blck = QImage();
    sh.bm = QImage();
}

void TForm1::wave(const QString& n, int a, bool k) {
    kadro::wave(sh, n, a, k);
}

} // namespace kadro
