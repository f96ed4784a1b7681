/*
 * Turns a pad button into a simulated key on the start or game screen. press chooses the window,
 * asks keyFor what the button means at that moment, and notes window, key and held flag in down_.
 * release, abandon and repeatHeld work from that note and do not ask again, so the key that goes
 * up is the one that went down, even if the screen has changed in between.
 */
#include "gamepad/pad_router.h"

#include "controls/pict_btn.h"
#include "game/tform2.h"
#include "key_map/key_map.h"
#include "keys_panel/keys_panel.h"
#include "platform/controls.h"

#include <QApplication>
#include <vector>

namespace kadro::gamepad {

using keys::PadButton;

PadRouter::PadRouter(const Screens& screens) : s_(screens) {}

int PadRouter::actionKey(const char* id) const {
    // The key the player has for the action now: the key map turns it into the default key the
    // screen knows.
    const QList<int> k = s_.map ? s_.map->keysOf(keys::Screen::Game, id) : QList<int>();
    if (!k.isEmpty()) return virtualKey(k.first());
    // With no map, or no key for the action in it, the first default key counts; 0 makes press
    // ignore the button.
    const keys::Binding* b = keys::find(keys::Screen::Game, id);
    return b && !b->keys.isEmpty() ? virtualKey(b->keys.first()) : 0;
}

int PadRouter::keyFor(PadButton button, bool startScreen, bool* held) const {
    *held = false;
    if (startScreen) {
        if (s_.startKeys && s_.startKeys->isOpen())
            return button == PadButton::East || button == PadButton::Start || button == PadButton::South ? vk::F1 : 0;
        switch (button) {
        case PadButton::Start:
        case PadButton::South: return 'W';
        case PadButton::Back: return 'A';
        default: return 0;
        }
    }
    TForm2& g = *s_.game;
    if (s_.gameKeys && s_.gameKeys->isOpen())
        return button == PadButton::East || button == PadButton::Start ? vk::F1 : 0;
    // The panel over the board with its close button: a result or the score list.
    const bool closable = g.Panel1 && !g.Panel1->isHidden() && g.PT && !g.PT->isHidden();
    switch (button) {
    case PadButton::South:
    case PadButton::DpadDown: *held = true; return actionKey("drop");
    case PadButton::Start:
        if (closable) return vk::Enter;
        return actionKey(g.newGameOffered() ? "new_game" : "start_stop");
    case PadButton::Back: return actionKey("scores");
    case PadButton::East: return closable ? vk::Enter : 0;
    case PadButton::Guide:
    case PadButton::North: return actionKey("pause");
    }
    return 0;
}

void PadRouter::press(PadButton button) {
    if (down_.count(button)) return; // a second pad's same button
    QWidget* w = activeWindow ? activeWindow() : QApplication::activeWindow();
    if (!w) return;
    Form* form = nullptr;
    bool startScreen = false;
    if (s_.start && w == s_.start && s_.start->isVisible()) {
        form = s_.start;
        startScreen = true;
    } else if (s_.game && w == s_.game && s_.game->isVisible()) {
        form = s_.game;
    }
    if (!form) return;
    bool held = false;
    const int key = keyFor(button, startScreen, &held);
    if (!key) return;
    // Noted before the key goes down, since its handler may lead back here, for example to letGo
    // when the focus moves.
    down_[button] = Pressed{form, key, held};
    form->simulateKeyDown(key);
}

void PadRouter::release(PadButton button) {
    const auto it = down_.find(button);
    if (it == down_.end()) return;
    // Copied and erased before the key-up, so a handler that comes back here finds the button
    // already up.
    const Pressed p = it->second;
    down_.erase(it);
    if (p.form) p.form->simulateKeyUp(p.vkey);
}

void PadRouter::abandon(PadButton button) {
    const auto it = down_.find(button);
    if (it == down_.end()) return;
    const Pressed p = it->second;
    down_.erase(it);
    if (p.held && p.form) p.form->simulateKeyUp(p.vkey);
}

// abandon erases the entry, so the loop takes the first one anew each time; a range-for would step
// on from an erased element.
void PadRouter::letGo() {
    while (!down_.empty()) abandon(down_.begin()->first);
}

void PadRouter::repeatHeld() {
    // A copy, because a key handler may change down_ while the keys are sent.
    std::vector<Pressed> held;
    for (const auto& [button, p] : down_)
        if (p.held) held.push_back(p);
    for (const Pressed& p : held)
        if (p.form) p.form->simulateKeyDown(p.vkey);
}

} // namespace kadro::gamepad
