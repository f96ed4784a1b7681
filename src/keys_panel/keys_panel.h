#pragma once
// The keys on screen: F1 (or ?) lays a panel in the game's look over the screen in front that
// lists every key of that screen and what it does, in the player's language, from the key table
// (with the player's own keys), keys/keys.h; F1, ? or Enter closes it. On the game screen it pauses a running
// game as the score list does, and lets it go on when it closes.
#include "key_map/key_map.h"
#include "overlay/plate.h"

#include <functional>
#include <vector>

namespace kadro {

class Form;

namespace keys_panel {

// The panel's texts in their rooms for a panel of that size: the heading, then each action's
// keys and its words (wrapped within their column), then the gamepad's buttons as a pad of that
// family names them. fits: false when they do not all fit.
std::vector<overlay::PlacedText> layout(keys::Screen screen, const keys::KeyMap& map, QSize panel, bool* fits = nullptr,
                                        keys::PadFamily family = keys::PadFamily::Generic);
// Where the panel lies on a screen of that size.
QRect room(keys::Screen screen, QSize screenSize);

class KeysPanel final : public overlay::Plate {
public:
    // Takes the screen's keys first (its handlers run for every key the panel leaves them).
    KeysPanel(Form& screen, keys::Screen which, const keys::KeyMap& map);

    bool isOpen() const { return isVisible(); }
    void open();
    void close();
    void toggle() { isOpen() ? close() : open(); }

    // When it opens and closes (the game screen's pause).
    std::function<void()> onOpened, onClosed;
    // O while the panel is open: the settings (where they may open).
    std::function<void()> onSettings;
    // The panel's words for a screen reader: every key and what it does.
    QString spoken() const;
    // How the pad connected names its buttons (unset: both common names).
    std::function<keys::PadFamily()> padFamily;

protected:
    void paintContent(QPainter& p) override;

private:
    bool keyDown(int vkey);
    bool keyUp(int vkey);
    bool keyPress(QChar c);
    Form& screen_;
    keys::Screen which_;
    const keys::KeyMap& map_;
    std::function<void(int)> beforeDown_, beforeUp_;
    std::function<void(QChar)> beforePress_;
};

} // namespace keys_panel
} // namespace kadro
