#pragma once
// The keys of the program, described once: for every screen its actions, each with its default
// keys (virtual-key codes, platform/controls.h) and what it does, in German with the English in
// the catalogue. The keys panel lists them; the settings window changes them; KeyMap puts the
// player's own keys in front of the screens, which go on seeing the default ones.
#include <QList>
#include <QMap>
#include <QString>
#include <vector>

namespace kadro {
class Form;
}

namespace kadro::keys {

enum class Screen { Start, Game };

struct Action {
    const char* id;          // the settings file's name of the action ("Keys/<id>")
    Screen screen;
    QList<int> defaults;     // the default keys, the first one the main one
    const char* what;        // what it does (context "Keys", untranslated)
    bool changeable;         // the player may give it a key of their own
    const char* note = nullptr; // how it is pressed, when that matters ("gehalten"), untranslated
};

// Every action, in the order the panel lists them.
const std::vector<Action>& actions();
const Action* find(const char* id);

// A key's name as the player reads it ("Leertaste", "↓", "Esc", "F1", "H").
QString keyName(int vkey);
// Whether a key can be given to an action: a letter, a digit, Space, an arrow, F1..F12 aside.
bool assignable(int vkey);

// The keys of the actions as the player has them: the defaults, or one key of their own for an
// action that may change.
class KeyMap {
public:
    KeyMap() = default;
    // The action's keys now.
    QList<int> keysOf(const char* id) const;
    // "S", "B oder P", "Leertaste oder ↓".
    QString keysText(const char* id) const;
    // Gives the action its own key. Refused (false, with why) when the action may not change,
    // the key cannot be given (Esc stays the quick end), or another action of the same screen
    // has it already.
    bool assign(const char* id, int vkey, QString* why = nullptr);
    void reset(); // every action back to its default keys
    bool isDefault() const { return own_.isEmpty(); }
    // The player's keys, action by action ("drop" -> 'X'); read from and written to the settings.
    const QMap<QString, int>& own() const { return own_; }
    void setOwn(const QMap<QString, int>& own);

    // What the screens are to see for a key the player pressed on a screen: the default key of
    // the action it now stands for; 0 for a default key that another key has replaced; the key
    // itself otherwise.
    int translate(Screen screen, int vkey) const;

private:
    QMap<QString, int> own_;
};

// A control's tool tip with the action's keys as the player has them: "Minimieren (M)". A tip
// that names keys already in a closing parenthesis (some translations do) gets them in its place.
QString tipWithKeys(const QString& tip, const KeyMap& map, const char* id);

// Puts the player's keys in front of the screen's own handlers (made before): each key the
// screen sees is KeyMap::translate's; a key that stands for nothing now does not reach it.
void follow(Form& screen, Screen which, const KeyMap& map);

} // namespace kadro::keys
