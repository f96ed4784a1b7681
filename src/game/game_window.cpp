// The game screen as a window: how it pauses and looks while the program has not the focus,
// minimising and restoring, the end of the program in one or two steps, and the guard against
// a change of the display settings.
#include "controls/farb_button.h"
#include "controls/pict_btn.h"
#include "game/tform2.h"

#include <QCloseEvent>
#include <QPainter>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace kadro {

namespace {
constexpr TColor kActiveColour = 0x008000, kInactiveColour = 0x70C060;
}

void TForm2::Myminimize() {
    nona = true;
    for (Timer* t : {Timer4.get(), Timer1.get(), Timer5.get(), Timer3.get()}) t->setInterval(0);
}

void TForm2::wieder() {
    // The information notice and the pause key keep the game paused until their end.
    if (!isVisible() || keptPaused()) return;
    nona = false;
    Timer1->setInterval(davor);
    Timer4->setInterval(davor);
    raise();
    activateWindow();
    if (davor > 0) {
        Timer5->setInterval(22);
        Timer3->setInterval(1000);
    }
}

void TForm2::Mydeactivate() {
    // A drop key held while the focus goes never tells its release: the stones would go on
    // falling by themselves once the player is back.
    drop = false;
    if (isVisible()) {
        Myminimize();
        prfact(kInactiveColour);
        klein->hide();
        kleing->show();
    } else if (onStartScreenLook) {
        onStartScreenLook(false);
    }
}

void TForm2::Myactivate() {
    if (isVisible() && pauseHeld && pauseHeld()) return; // paused: the title stays grey
    if (isVisible()) {
        prfact(kActiveColour);
        klein->show();
        kleing->hide();
        if (Panel1->isHidden()) wieder();
    } else if (onStartScreenLook) {
        onStartScreenLook(true);
    }
}

void TForm2::MyRestore() {
    wave(QStringLiteral("blub"), 1, true);
    pause(100);
    if (onRestored) onRestored();
    if (Panel1->isHidden()) wieder();
}

void TForm2::prfact(TColor c) {
    setColor(c);
    oben->picture().fill(toQColor(c));
    oben->pictureChanged();
}

void TForm2::minblau() {
    wave(QStringLiteral("blub"), 1, true);
    pause(100);
    if (sh.ending) return;
    if (onMinimize) onMinimize();
    // A window manager that minimises takes the window off the screen at once. Where none
    // does (bare X, or one that ignores the request) the window stays in front, and the
    // game must not stay paused behind it: no restore would ever come.
    if (!minimiseCheck_) minimiseCheck_ = std::make_unique<Timer>(sh.loop, 0, [this] { minimiseRefused(); });
    minimiseCheck_->setInterval(kMinimiseCheckMs);
}

bool TForm2::shownAndActive() const {
    const QWindow* w = windowHandle();
    return isVisible() && w && w->isExposed() && isActiveWindow();
}

void TForm2::minimiseRefused() {
    minimiseCheck_->setInterval(0);
    if (sh.ending || !isMinimized() || !(stillShown ? stillShown() : shownAndActive())) return;
    // Not minimised after all: the window's state says so again (without the restore's cue:
    // nothing came back), and the game goes on.
    unminimising_ = true;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    unminimising_ = false;
    if (onRestored) onRestored();
    if (Panel1->isHidden()) wieder();
}

void TForm2::parentwechsel() {
    aus->setParent(Panel1);
    aus->move(Panel1->width() - aus->width() - 15, 15);
    aus->show();
    aus->raise();
    view = false;
}

void TForm2::PEnde() {
    wave(QStringLiteral("blub"), 1, true);
    pause(100);
    if (sh.ending) return; // ended meanwhile, with the game as it stood
    if (geradeeben) {
        hide();
        if (onEnd) onEnd();
        return;
    }
    // A result is pending: the game ends, its result is entered, and the panel announces the
    // end with the end button in the place of its close button.
    endAnnounced_ = true;
    no();
    glow->hide();
    Label6->hide();
    Label7->hide();
    ell->hide();
    geradeeben = true;
    parentwechsel();
    amende();
    // The entered result goes into the file at once, as after a stopped game: a program killed
    // while the panel is up keeps it.
    sichern();
    drop = false;
    PT->hide();
    start->setEnabled(false);
    Panel1->setColor(0x007800);
    Pfarbe(0x007800);
    l1(tr("• • • • •  Programmende  • • • • •"));
    Panel1->show();
    Panel1->raise();
    l10();
    laser->hide();
    strich->hide();
    if (onResultShown) onResultShown();
}

void TForm2::FormClose() {
    no();
    hlp = QImage();
    bb = QImage();
    if (onEnd) onEnd();
}

void TForm2::setGameControlsVisible(bool on) {
    laser->setVisible(on);
    for (QWidget* w : std::initializer_list<QWidget*>{Label6, Label7, ell}) w->setVisible(on);
}

void TForm2::WMDisplayChange() {
    sh.flags.hier = true;
    if (displayNoticeShown && displayNoticeShown()) {
        close();
        return;
    }
    // Disabled rather than stopped, so that no later change of an interval revives them.
    for (Timer* t : timers()) t->setEnabled(false);
    hide();
    if (showDisplayNotice) showDisplayNotice();
}

void TForm2::changeEvent(QEvent* e) {
    Form::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && onFormActivate) onFormActivate();
    if (e->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(e);
    const bool was = change->oldState() & Qt::WindowMinimized;
    const bool is = windowState() & Qt::WindowMinimized;
    if (is && !was)
        Myminimize();
    else if (was && !is && !unminimising_)
        MyRestore();
}

void TForm2::closeEvent(QCloseEvent* e) {
    e->accept();
    FormClose();
}

} // namespace kadro
