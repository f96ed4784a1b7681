#pragma once
// The program's windows and the state they share. Creates the windows in their fixed order
// (start screen, game screen, then the two notices) and ends them in reverse, so the game
// screen saves the list before the start screen plays its closing cue.
#include "app/tform1.h"
#include "app/tform3.h"
#include "app/tform4.h"
#include "game/shared.h"
#include "game/tform2.h"
#include "aiming/aiming.h"
#include "gamepad/gamepad.h"
#include "fullscreen/fullscreen.h"
#include "key_map/key_map.h"
#include "keys_panel/keys_panel.h"
#include "pause/pause.h"
#include "history/recorder.h"
#include "history/stats_window.h"
#include "quit_guard/quit_guard.h"
#include "settings_window/settings_window.h"
#include "platform/screen_cursor.h"
#include "window/hint_window.h"

#include <functional>
#include <memory>

namespace kadro {

class App {
public:
    // ini: where the score file lives ("" when the scores cannot be kept; iniMessage then says
    // why, once); iniReadOnly: it is only read, for the list shown in this run (iniMessage says
    // that nothing is kept). The services outlive the App.
    App(Loop& loop, Sound& sound, DesktopServices& desktop, const QString& ini, const QString& iniMessage = {},
        bool iniReadOnly = false);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Creates and shows the windows as the program starts. seed: the game's first random state.
    void start(std::uint32_t seed);

    // A later start of the program asks this one to come to the front.
    void bringToFront();
    // The application gained (true) or lost the focus.
    void activationChanged(bool active);
    // The primary screen's resolution or colour depth changed.
    void displayChanged();
    // The primary screen's mode as it is now: the first one seen is the one the windows are
    // laid out for; a different one later is a change of the display settings. A change of
    // the work area alone (a panel appearing) is none.
    void displayModeSeen(QSize size, int depth);

    // The orderly end: the windows' end handlers in reverse order of creation. Runs once; the
    // windows themselves go with the App.
    void shutdown();
    // Asks the event loop to end (the real program quits it; tests note it).
    std::function<void(int code)> exitLoop;
    // The plain message box; minimising the application. Set before start(): the start
    // screen may need them while it is created.
    std::function<void(const QString&)> showMessage;
    std::function<void()> minimize;
    bool endRequested() const { return endRequested_; }

    Shared& shared() { return shared_; }
    TForm1& form1() { return *form1_; }
    TForm2& form2() { return *form2_; }
    TForm3& form3() { return *form3_; }
    TForm4& form4() { return *form4_; }
    TMyHintWindow* hints() { return hints_.get(); }
    pause::GamePause& gamePause() { return *pause_; }
    aiming::AimingGuide& aimingGuide() { return *guide_; }
    // The player's keys (the key table's defaults unless changed in the settings).
    keys::KeyMap& keyMap() { return keyMap_; }
    keys_panel::KeysPanel& keysPanel(keys::Screen s) { return s == keys::Screen::Game ? *keysGame_ : *keysStart_; }
    quit_guard::QuitGuard& quitGuard() { return *quitGuard_; }
    // The gamepads (off until turned on; main does as the setting says).
    gamepad::Gamepad& gamepad() { return *gamepad_; }
    // Full screen for the game screen (F11, the settings window).
    fullscreen::FullScreen& fullScreen() { return *fullScreen_; }
    // The settings file the settings window keeps its changes in (before the window first opens;
    // without one, changes last for the run).
    void usePreferences(Preferences& p) { prefs_ = &p; }
    // The settings window over the screen in front; O when no game runs, the keys panel's O,
    // --settings. Nothing while a game runs.
    void openSettings();
    settings::SettingsWindow* settingsWindow() { return settings_.get(); }
    // The player chose calm effects (true/false) or the desktop's wish (none).
    std::function<void(std::optional<bool>)> onCalmChosen;
    ScreenCursor& screenCursor() { return cursor_; }
    // The window the player sees now: the start screen before the hand-over, then the game.
    QWidget* visibleScreen() const;

    // Every end at once (Esc, a close request, a termination signal): the windows go, the
    // animations under way stop at their next wait with the game as it stands, the loop ends.
    void endNow();

    // The game history the statistics page reads (set before start(); nullptr: none is kept).
    void setHistory(history::Recorder* recorder) { history_ = recorder; }
    // The statistics page over the screen in front (the key V on the score panel; a settings
    // window may open it the same way). It closes with V, Esc, Enter, Space or its button.
    void showStatistics();
    history::StatsWindow* statistics() { return stats_.get(); }

private:
    void noticeTakesTheFocus();
    void saveList();

    Shared shared_;
    ScreenCursor cursor_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TMyHintWindow> hints_;
    std::unique_ptr<fullscreen::FullScreen> fullScreen_; // goes before the screens
    pause::GamePause* pause_ = nullptr; // belongs to the game screen
    aiming::AimingGuide* guide_ = nullptr; // belongs to the game screen
    keys::KeyMap keyMap_;
    keys_panel::KeysPanel* keysStart_ = nullptr; // belong to their screens
    keys_panel::KeysPanel* keysGame_ = nullptr;
    bool pausedByKeys_ = false; // the game screen's panel paused the game
    bool active_ = true;        // the application has the focus (as far as it has been told)
    history::Recorder* history_ = nullptr;
    std::unique_ptr<history::StatsWindow> stats_;
    quit_guard::QuitGuard* quitGuard_ = nullptr; // belongs to the game screen
    std::unique_ptr<gamepad::Gamepad> gamepad_;
    Preferences* prefs_ = nullptr;
    std::unique_ptr<Preferences> ownPrefs_; // when none was given
    std::unique_ptr<settings::Target> settingsTarget_;
    std::unique_ptr<settings::SettingsWindow> settings_;
    QString iniMessage_;
    QSize displaySize_;
    int displayDepth_ = 0;
    bool started_ = false;
    bool shutDown_ = false;
    bool saved_ = false;
    bool endRequested_ = false;
};

} // namespace kadro
