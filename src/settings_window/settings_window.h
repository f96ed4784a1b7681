#pragma once
// The settings window: the language, shapes, calm effects, the aiming guide, the volume, the
// player's name, the question before an end, the gamepad and the keys of the game screen, in one borderless
// window in the game's look, dragged like the notices. Its controls are Qt's own (so the keyboard
// and screen readers know them), drawn in the game's colours. Each change applies at once (the
// language from the next start: the screens are made in it) and is kept in the settings file.
#include "key_map/key_map.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QCheckBox;
class QSlider;
class QLineEdit;
class QLabel;
class QPushButton;
class QGridLayout;

namespace kadro {

class Preferences;
class DesktopServices;
struct DragState;

namespace settings {

// The settings file's keys of what the window sets (the shapes and the guide have their own in
// Preferences).
inline constexpr const char* kLanguage = "Look/Language";      // "", "de" or "en"
inline constexpr const char* kCalm = "Look/Calm";              // "desktop", "on" or "off"
inline constexpr const char* kVolume = "Sound/Volume";         // 0..100
inline constexpr const char* kName = "Player/Name";            // empty: the login name
inline constexpr const char* kAskBeforeQuit = "Game/AskBeforeQuit";
inline constexpr const char* kSize = "Look/Size";              // "fit", "100", "125", "150" or "200"
QString keyOf(const char* action); // "Keys/drop"

// The player's keys as kept, and keeping them.
QMap<QString, int> storedKeys(const Preferences& p);
void storeKeys(Preferences& p, const keys::KeyMap& map);
// The name as kept, at most as long as the score file keeps names; empty for the login name.
QString storedName(const Preferences& p);
// The size as kept, in percent; 0 for "fit to screen" (also for a value the program does not know).
int storedSize(const Preferences& p);
// The sizes offered, in percent (0: fit to screen).
inline constexpr int kSizes[] = {0, 100, 125, 150, 200};
// The calm choice as kept: none when the desktop decides.
std::optional<bool> storedCalm(const Preferences& p);

// What the window changes in the running program.
class Target {
public:
    virtual ~Target() = default;
    virtual bool shapes() const = 0;
    virtual void setShapes(bool on) = 0;
    virtual bool guide() const = 0;
    virtual void setGuide(bool on) = 0;
    virtual void setCalm(std::optional<bool> on) = 0; // none: as the desktop asks
    virtual void setVolume(int percent) = 0;
    virtual void setPlayerName(const QString& name) = 0; // empty: the login name
    virtual QString loginName() const = 0;
    virtual void setAskBeforeQuit(bool on) = 0;
    virtual void keysChanged() = 0;
    // Whether the game screen fits this screen at a size (in percent): the window offers only those.
    virtual bool sizeFits(int percent) const = 0;
    // Full screen for the game screen: whether it is on, whether it can be switched now.
    virtual bool fullScreen() const = 0;
    virtual bool canFullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;
};

class KeyButton;

class SettingsWindow final : public QWidget {
public:
    SettingsWindow(Preferences& prefs, Target& target, keys::KeyMap& map, DragState& drag,
                   const DesktopServices& desktop);

    // Shows the window over the screen (in the middle of it), with the values as they are now.
    void showOver(QWidget* screen);
    // A key for an action, as if the player had pressed it in its button (tests).
    bool giveKey(const char* action, int qtKey, QString* why = nullptr);
    // What the last refused key was told.
    QString lastRefusal() const { return refusal_; }
    // Where a refused key is told (a message box; tests see the text).
    std::function<void(QWidget* over, const QString& text)> tell;

    QComboBox* language = nullptr;
    QComboBox* sizes = nullptr;
    QCheckBox* fullScreen = nullptr;
    QCheckBox* shapes = nullptr;
    QComboBox* calm = nullptr;
    QCheckBox* guide = nullptr;
    QSlider* volume = nullptr;
    QLineEdit* name = nullptr;
    QCheckBox* askBeforeQuit = nullptr;
    QCheckBox* gamepad = nullptr; // only where the program reads gamepads
    QPushButton* defaultKeys = nullptr;
    QPushButton* closeButton = nullptr;
    std::vector<KeyButton*> keyButtons;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void load();
    void showKeys();
    Preferences& prefs_;
    Target& target_;
    keys::KeyMap& map_;
    DragState& drag_;
    const DesktopServices& desktop_;
    QString refusal_;
    bool loading_ = false;
};

} // namespace settings
} // namespace kadro
