#pragma once
// What a gamepad's buttons do: each press becomes the key of its action on the window that has
// the focus, through that window's own key handlers (the player's keys, the pause, the panels
// see it as they see a key), so the pad does nothing a key would not. Only the start and the
// game screen take the pad, and only while they are the active window.
//
// A button acts as its key does: down when pressed, up when let go, on the window it was pressed
// on. A held button (the drop) is let go as a held key is when the focus goes or the pad goes
// away; the release of any other button is then forgotten, so that a Start held while the pad is
// unplugged starts nothing.
#include "keys/keys.h"

#include <QPointer>
#include <functional>
#include <map>

class QWidget;

namespace kadro {

class Form;
class TForm2;

namespace keys {
class KeyMap;
}
namespace keys_panel {
class KeysPanel;
}

namespace gamepad {

struct Screens {
    Form* start = nullptr;
    TForm2* game = nullptr;
    keys_panel::KeysPanel* startKeys = nullptr;
    keys_panel::KeysPanel* gameKeys = nullptr;
    const keys::KeyMap* map = nullptr;
};

class PadRouter {
public:
    explicit PadRouter(const Screens& screens);

    void press(keys::PadButton button);
    void release(keys::PadButton button);
    // A pad went, or the focus: held actions are let go, every other pressed button forgotten.
    void letGo();
    // The button's press went away with its pad (held: let go; otherwise forgotten).
    void abandon(keys::PadButton button);
    // The held actions' keys again, as a held key repeats (the drop goes on in the next game).
    void repeatHeld();
    bool holding() const { return !down_.empty(); }

    // The window the pad speaks to; unset: the application's active window.
    std::function<QWidget*()> activeWindow;

private:
    struct Pressed {
        QPointer<Form> form;
        int vkey;
        bool held;
    };
    // The key (virtual-key code) a button stands for on this screen now; 0 for none.
    int keyFor(keys::PadButton button, bool startScreen, bool* held) const;
    int actionKey(const char* id) const;
    Screens s_;
    std::map<keys::PadButton, Pressed> down_;
};

} // namespace gamepad
} // namespace kadro
