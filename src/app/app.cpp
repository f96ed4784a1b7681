#include "app/app.h"
#include "app/startup.h"

#include "accessibility/accessibility.h"
#include "fullscreen/fullscreen.h"
#include "controls/pict_btn.h"
#include "game/pictures.h"
#include "preferences/preferences.h"

#include <QGuiApplication>

namespace kadro {

App::App(Loop& loop, Sound& sound, DesktopServices& desktop, const QString& ini, const QString& iniMessage,
         bool iniReadOnly)
    : shared_(loop, sound, desktop), cursor_(loop), iniMessage_(iniMessage) {
    shared_.ini = ini;
    shared_.iniReadOnly = iniReadOnly;
    shared_.screenCursor = &cursor_;
}

App::~App() {
    shutdown();
    // Reverse order of creation.
    gamepad_.reset();
    settings_.reset();
    hints_.reset();
    stats_.reset();
    form4_.reset();
    form3_.reset();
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
    form1_->onFormActivate = [this] { noticeTakesTheFocus(); };
    form1_->showInfoNotice = [this] {
        form4_->FormShow(form2_ && form2_->isVisible() ? static_cast<QWidget*>(form2_.get()) : form1_.get());
    };
    form1_->FormCreate();
    form1_->show();
    form1_->FormShow();

    form2_ = std::make_unique<TForm2>(shared_);
    form2_->random().seed(seed);
    form2_->setClockMinutes(form1_->settings().anz);
    form2_->FormCreate();
    // The game screen's set-up makes the application's tool tips its own.
    QFont tipFont = pictures::rounded(23);
    tipFont.setWeight(QFont::Normal);
    hints_ = std::make_unique<TMyHintWindow>(tipFont);
    hints_->watch(form1_.get());
    hints_->watch(form2_.get());
    // Every tip of a control with a key names the key, as the player has it, in either language.
    hints_->decorate = [this](const QWidget* w, const QString& tip) {
        using keys::Screen;
        const struct {
            const QWidget* control;
            Screen screen;
            const char* id;
        } keyed[] = {{form2_->aus, Screen::Game, "quit"},    {form2_->min, Screen::Game, "minimise"},
                     {form2_->best, Screen::Game, "scores"}, {form2_->lsp, Screen::Game, "sound"},
                     {form2_->ifo, Screen::Game, "info"},    {form2_->PT, Screen::Game, "enter"},
                     {form1_->noton, Screen::Start, "sound"}, {form1_->notok, Screen::Start, "sound"}};
        for (const auto& k : keyed)
            if (k.control && k.control == w) return keys::tipWithKeys(tip, keyMap_, k.screen, k.id);
        return tip;
    };
    form2_->onFirstShow = [this] { form1_->releaseDecorations(); };
    form2_->onEnd = [this] { endNow(); };
    form2_->onStartScreenLook = [this](bool active) { form1_->setActiveLook(active); };
    form2_->displayNoticeShown = [this] { return form3_ && form3_->isVisible(); };
    form2_->showDisplayNotice = [this] {
        // Only the end remains: whatever is under way ends at its next wait, and the busy
        // cursor of a request goes with the start screen's timer that would have ended it.
        shared_.ending = true;
        form1_->stopTimers();
        cursor_.reset();
        form1_->hide();
        form3_->FormShow(visibleScreen());
    };
    form2_->onInfo = [this] { form1_->getinfo(false); };
    form2_->onStatistics = [this] { showStatistics(); };
    form2_->onInfoKey = [this] { form1_->Info(); };
    form2_->onFormActivate = [this] { noticeTakesTheFocus(); };
    form2_->infoNoticeOpen = [this] { return form4_ && form4_->jetztda(); };
    form2_->onRestored = [this] { noticeTakesTheFocus(); };
    form2_->onMinimize = [this] {
        if (minimize) minimize();
    };
    form1_->setGameScreen(form2_.get());
    // The pause key, over the game screen's own keys.
    pause_ = new pause::GamePause(*form2_);
    // The game goes on after the pause only where it would after a focus change: while the
    // application is active.
    pause_->screenActive = [this] { return active_; };
    pause_->changed = [this](bool held) {
        accessibility::announce(form2_.get(), pause::stateText(held));
        if (guide_) guide_->follow();
    };
    // The aiming guide (its key G); main sets it as kept and keeps what the player chooses.
    guide_ = new aiming::AimingGuide(*form2_);
    // The question before an end (a setting), between the pause and the keys panel.
    quitGuard_ = new quit_guard::QuitGuard(*form2_, *pause_);
    quitGuard_->asked = [this](const QString& q) { accessibility::announce(form2_.get(), q); };
    // O: the settings, when no game runs.
    const auto settingsKey = [this](std::function<void(int)> before) {
        return [this, before = std::move(before)](int k) {
            if (k == 'O' && !form2_->running()) {
                openSettings();
                return;
            }
            if (before) before(k);
        };
    };
    form1_->onKeyUp = settingsKey(std::move(form1_->onKeyUp));
    form2_->onKeyUp = settingsKey(std::move(form2_->onKeyUp));
    // The keys on screen (F1, ?): on the game screen the panel pauses a running game.
    keysStart_ = new keys_panel::KeysPanel(*form1_, keys::Screen::Start, keyMap_);
    keysGame_ = new keys_panel::KeysPanel(*form2_, keys::Screen::Game, keyMap_);
    keysGame_->onOpened = [this] {
        pausedByKeys_ = form2_->running() && !pause_->held();
        if (pausedByKeys_) pause_->hold(false);
        accessibility::announce(form2_.get(), keysGame_->spoken());
    };
    keysGame_->onClosed = [this] {
        if (pausedByKeys_) pause_->release();
        pausedByKeys_ = false;
    };
    keysStart_->onOpened = [this] { accessibility::announce(form1_.get(), keysStart_->spoken()); };
    keysStart_->onSettings = [this] { openSettings(); };
    keysGame_->onSettings = [this] {
        if (!form2_->running()) openSettings();
    };
    // In front of everything: the player's own keys stand for the default ones.
    keys::follow(*form1_, keys::Screen::Start, keyMap_);
    keys::follow(*form2_, keys::Screen::Game, keyMap_);
    // The gamepads press the same keys, through all of the above.
    gamepad_ = std::make_unique<gamepad::Gamepad>(
        shared_.loop, gamepad::Screens{form1_.get(), form2_.get(), keysStart_, keysGame_, &keyMap_});
    gamepad_->onChanged = [this] {
        for (keys_panel::KeysPanel* p : {keysStart_, keysGame_})
            if (p->isOpen()) p->update();
    };
    keysStart_->padFamily = keysGame_->padFamily = [this] { return gamepad_->family(); };
    // Full screen's F11 and Esc before the player's keys: neither can be given to an action.
    fullScreen_ = std::make_unique<fullscreen::FullScreen>(*form2_);
    fullScreen_->allowed = [this] {
        // The game screen whole (not while it unfolds), and nothing ending.
        return form1_->handedOver() && form2_->isVisible() && form2_->size() == QSize(form2_->fullWidth(), 1000) &&
               !shutDown_ && !endRequested_ && !(form3_ && form3_->isVisible());
    };

    form3_ = std::make_unique<TForm3>(shared_);
    form3_->FormCreate();
    hints_->watch(form3_.get());
    form3_->closeGameScreen = [this] { form2_->close(); };

    form4_ = std::make_unique<TForm4>(shared_);
    hints_->watch(form4_.get());
    form4_->onLogo = [this] {
        if (!form2_->isVisible()) form1_->setLogoRunning(true);
    };
    form4_->onClosed = [this] {
        TForm2& g = *form2_;
        if (!g.isVisible() || g.panelVisible()) return;
        g.wieder();
        g.setGameControlsVisible(g.running());
    };
    form4_->onEscape = [this] {
        if (!shared_.flags.hier) form1_->storeScoreFile();
        endNow();
    };

    // A score file that cannot be kept or written is told once, when the screen is up; the
    // game plays on.
    const QString message = !iniMessage_.isEmpty() ? iniMessage_ : form1_->scoreMessage();
    if (!message.isEmpty()) {
        shared_.loop.processMessages();
        if (shared_.reportError) shared_.reportError(message);
    }
}

namespace {

// What the settings window changes in the running program.
class SettingsTarget final : public settings::Target {
public:
    explicit SettingsTarget(App& app) : app_(app) {}
    bool shapes() const override { return app_.shared().shapes; }
    void setShapes(bool on) override {
        if (app_.shared().shapes != on) app_.form2().formen();
    }
    bool guide() const override { return app_.aimingGuide().on(); }
    void setGuide(bool on) override {
        if (app_.aimingGuide().on() != on) app_.aimingGuide().toggle();
    }
    void setCalm(std::optional<bool> on) override {
        if (app_.onCalmChosen) app_.onCalmChosen(on);
    }
    void setVolume(int percent) override { app_.shared().sound.setVolume(percent); }
    void setPlayerName(const QString& name) override {
        app_.form2().setPlayerName(name.isEmpty() ? loginName() : name);
    }
    QString loginName() const override { return app_.shared().desktop.userName(); }
    void setAskBeforeQuit(bool on) override { app_.quitGuard().setOn(on); }
    void keysChanged() override {}
    bool fullScreen() const override { return app_.fullScreen().on(); }
    bool canFullScreen() const override {
        return app_.fullScreen().on() || (app_.fullScreen().allowed && app_.fullScreen().allowed());
    }
    void setFullScreen(bool on) override { app_.fullScreen().setOn(on); }
    bool sizeFits(int percent) const override {
        return kadro::sizeFits(percent, app_.shared().desktop.unscaledWorkArea().size());
    }

private:
    App& app_;
};

} // namespace

void App::openSettings() {
    if (!form2_ || shutDown_ || endRequested_ || form2_->running()) return;
    if (!settings_) {
        if (!prefs_) {
            ownPrefs_ = std::make_unique<Preferences>(QString());
            prefs_ = ownPrefs_.get();
        }
        settingsTarget_ = std::make_unique<SettingsTarget>(*this);
        settings_ = std::make_unique<settings::SettingsWindow>(*prefs_, *settingsTarget_, keyMap_, shared_.drag,
                                                               shared_.desktop);
        settings_->tell = [this](QWidget* over, const QString& text) {
            if (showMessage) showMessage(text);
            (void)over;
        };
    }
    settings_->showOver(visibleScreen());
}

QWidget* App::visibleScreen() const {
    if (!form1_) return nullptr;
    if (form1_->handedOver() && form2_) return form2_.get();
    return form1_.get();
}

void App::bringToFront() {
    QWidget* w = visibleScreen();
    if (!w || shutDown_ || endRequested_) return;
    // With the display notice up the screens are gone for good: the notice comes to the front.
    if (form3_ && form3_->isVisible()) w = form3_.get();
    if (w->isMinimized()) w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w->show();
    w->raise();
    w->activateWindow();
}

void App::activationChanged(bool active) {
    active_ = active;
    if (gamepad_) gamepad_->setActive(active);
    if (!form2_ || shutDown_ || endRequested_) return;
    if (active)
        form2_->Myactivate();
    else
        form2_->Mydeactivate();
}

void App::displayModeSeen(QSize size, int depth) {
    if (!displaySize_.isValid()) {
        displaySize_ = size;
        displayDepth_ = depth;
        return;
    }
    if (size == displaySize_ && depth == displayDepth_) return;
    displaySize_ = size;
    displayDepth_ = depth;
    displayChanged();
}

void App::displayChanged() {
    if (!form2_ || shutDown_ || endRequested_) return;
    // The notice stands alone on the screen, at the program's own size.
    if (fullScreen_) fullScreen_->setOn(false);
    form2_->WMDisplayChange();
}

void App::noticeTakesTheFocus() {
    if (!form4_ || !form4_->jetztda() || !form4_->isVisible()) return;
    // Minimised with the application, it comes back with the screen it belongs to.
    if (form4_->isMinimized()) form4_->setWindowState(form4_->windowState() & ~Qt::WindowMinimized);
    form4_->show();
    form4_->raise();
    form4_->activateWindow();
}

void App::endNow() {
    if (endRequested_) return;
    endRequested_ = true;
    shared_.ending = true;
    if (stats_) stats_->hide();
    if (form4_) form4_->hide();
    if (form3_) form3_->hide();
    if (form2_) form2_->hide();
    if (form1_) form1_->hide();
    if (settings_) settings_->hide();
    if (exitLoop) exitLoop(0);
}

void App::showStatistics() {
    if (shutDown_ || endRequested_) return;
    if (!stats_) {
        stats_ = std::make_unique<history::StatsWindow>();
        stats_->onClosed = [this] {
            // The focus goes back to the screen the page stood over.
            if (QWidget* w = visibleScreen(); w && !endRequested_) {
                w->raise();
                w->activateWindow();
            }
        };
    }
    history::Store* store = history_ ? history_->store() : nullptr;
    history::openStatistics(*stats_, store, history_ ? history_->problem() : QStringLiteral("no history"),
                            visibleScreen());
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
    if (gamepad_) gamepad_->setOn(false);
    // The game screen first: it saves the list if it has been shown; before that the score
    // file only goes back to its stored form.
    if (form2_) {
        for (Timer* t : form2_->timers()) t->setInterval(0);
        saveList();
    }
    // The game screen back in a window of its own (unseen), before the windows go.
    fullScreen_.reset();
    if (!shared_.flags.hier && form1_) form1_->storeScoreFile();
    if (form1_) form1_->FormDestroy();
    cursor_.reset();
}

} // namespace kadro
