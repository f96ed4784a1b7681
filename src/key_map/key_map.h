#pragma once
// The player's own keys over the one description of the keys (keys/keys.h): an action of the
// game screen may take one key of the player's choice instead of its own; Esc stays the end at
// once, Enter, F1 and ? stay as they are, and no two actions of a screen share a key. The screens
// go on seeing the default keys: follow() puts the map in front of a screen's key handlers.
#include "keys/keys.h"

#include <QMap>
#include <QString>

namespace kadro {
class Form;
}

namespace kadro::keys {

// Whether the player may give the action a key of their own.
bool changeable(const Binding& b);
// Whether a key (Qt::Key) can be given to an action: a letter, a digit, Space, an arrow, Pause.
bool assignable(int qtKey);
// A key as the settings file keeps it ("X", "Space", "Down") and back (0 for none).
QString keyWord(int qtKey);
int keyOfWord(const QString& word);

class KeyMap {
public:
    // The action's keys now (Qt::Key values).
    QList<int> keysOf(Screen screen, const char* id) const;
    // The binding with the keys as the player has them.
    Binding binding(const Binding& b) const;
    // "S", "B oder P", in the language spoken.
    QString keysText(Screen screen, const char* id) const;
    // Gives a game-screen action its own key. Refused (false, with why in the language spoken)
    // when the action may not change, the key cannot be given (Esc stays the end at once), or
    // another action of the screen has it already.
    bool assign(const char* id, int qtKey, QString* why = nullptr);
    void reset(); // every action back to its default keys
    bool isDefault() const { return own_.isEmpty(); }
    // The player's keys of the game screen's actions ("drop" -> Qt::Key_X).
    const QMap<QString, int>& own() const { return own_; }
    // From the settings: what may not change or clashes keeps its default keys.
    void setOwn(const QMap<QString, int>& own);

    // What a screen is to see for a key (virtual-key code) the player pressed there: the default
    // key of the action it stands for now; 0 for a default key another key has replaced; the key
    // itself otherwise.
    int translate(Screen screen, int vkey) const;

private:
    QMap<QString, int> own_;
};

// A control's tool tip with its action's keys as the player has them: "Minimieren (M)". A tip that
// names keys already in a closing parenthesis (some translations do) gets them in its place.
QString tipWithKeys(const QString& tip, const KeyMap& map, Screen screen, const char* id);

// Puts the player's keys in front of the screen's key handlers (made before): each key the screen
// sees is KeyMap::translate's; a key that stands for nothing now does not reach it.
void follow(Form& screen, Screen which, const KeyMap& map);

} // namespace kadro::keys
