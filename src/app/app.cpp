#include "app/app.h"

#include <QGuiApplication>

namespace kadro {

App::App(Loop& loop, Sound& sound, DesktopServices& desktop, const QString& ini)
    : shared_(loop, sound, desktop), cursor_(loop) {
    shared_.ini = ini;
    shared_.screenCursor = &cursor_;
}

App::~App() {
    shutdown();
    // Reverse order of creation.
    form2_.reset();
    form1_.reset();
}

void App::start(std::uint32_t seed) {
    if (started_) return;
    started_ = true;

    form1_ = std::make_unique<TForm1>(shared_);
    form1_->onEndNow = [this] { endNow(); };
    form1_->onClosed = [this] { endNow(); };
    form1_->showMessage = [this](const QString& text) {
        if (showMessage) showMessage(text);
    };
    form1_->onInfo = [this] {
        if (openInfo) openInfo();
    };
    form1_->FormCreate();
    form1_->show();
    form1_->FormShow();

    form2_ = std::make_unique<TForm2>(shared_);
    form2_->random().seed(seed);
    form2_->setClockMinutes(form1_->settings().anz);
    form2_->FormCreate();
    form2_->onFirstShow = [this] { form1_->releaseDecorations(); };
    // Until the game window has its own end, every way out of the game ends the program here.
    form2_->onEnd = [this] { endNow(); };
    form2_->onEscape = [this] { endNow(); };
    form2_->onClose = [this] { endNow(); };
    form2_->onInfo = [this] {
        if (openInfo) openInfo();
    };
    form2_->onMinimize = [this] {
        if (minimize) minimize();
    };
    form1_->setGameScreen(form2_.get());

    // The caption by which a second start would find the start screen: it differs from the
    // application title and the game screen's caption by its spaces.
    form1_->setWindowTitle(QStringLiteral(" KALEIDROP") + QChar(0x00A0));
}

QWidget* App::visibleScreen() const {
    if (!form1_) return nullptr;
    if (form1_->handedOver() && form2_) return form2_.get();
    return form1_.get();
}

void App::bringToFront() {
    QWidget* w = visibleScreen();
    if (!w || shutDown_ || endRequested_) return;
    if (w->isMinimized()) w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w->show();
    w->raise();
    w->activateWindow();
}

void App::activationChanged(bool active) {
    if (!form1_ || shutDown_) return;
    // The game screen's own look comes with its window behaviour; before it is shown the start
    // screen shows whether the program has the focus.
    if (form2_ && !form2_->isHidden()) return;
    form1_->setActiveLook(active);
}

void App::endNow() {
    if (endRequested_) return;
    endRequested_ = true;
    if (form2_) form2_->hide();
    if (form1_) form1_->hide();
    if (exitLoop) exitLoop(0);
}

void App::saveList() {
    if (saved_ || !form2_ || !shared_.flags.hier) return;
    saved_ = true;
    form2_->eintragen();
    form2_->schreibenBL();
}

void App::shutdown() {
    if (shutDown_ || !started_) return;
    shutDown_ = true;
    // The game screen first: it saves the list if it has been shown; before that the score
    // file only goes back to its stored form.
    if (form2_) {
        for (Timer* t : {form2_->Timer1.get(), form2_->Timer2.get(), form2_->Timer3.get(), form2_->Timer4.get(),
                         form2_->Timer5.get(), form2_->Timer6.get(), form2_->Timer7.get()})
            t->setInterval(0);
        saveList();
    }
    if (!shared_.flags.hier && form1_) form1_->storeScoreFile();
    if (form1_) form1_->FormDestroy();
    cursor_.reset();
}

} // namespace kadro
