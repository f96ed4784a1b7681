/*
 * Holds the table of actions for both screens and lays the player's replacement keys over it.
 * Everything here works in virtual-key codes, so a pressed key is compared with the table
 * directly. KeyMap stores only what differs from the defaults; keysOf() merges the two, and
 * assign(), setOwn() and translate() all build on it. Key events run the other way round: follow()
 * hands each pressed key to translate(), which turns it back into a default key before the form's
 * own handler gets it.
 */
#include "key_table/key_table.h"

#include "platform/controls.h"

#include <QCoreApplication>

namespace kadro::keys {

namespace {
QString words(const char* text) { return QCoreApplication::translate("Keys", text); }
} // namespace

// Built on the first call and never changed, so pointers from find() stay valid and entries can be
// told apart by address. Ids are unique across both screens, as find() takes no screen. Each entry
// needs at least one default key, because translate() takes the first, and no key may appear twice
// within a screen.
const std::vector<Action>& actions() {
    static const std::vector<Action> all = {
        // The start screen.
        {"start.play", Screen::Start, {vk::Enter, 'W'}, QT_TRANSLATE_NOOP("Keys", "Weiter: zum Spielfenster"), false},
        {"start.quit", Screen::Start, {'A'}, QT_TRANSLATE_NOOP("Keys", "Abbruch: Programm beenden"), false},
        {"start.sound", Screen::Start, {'L'}, QT_TRANSLATE_NOOP("Keys", "Ton ein oder aus"), false},
        {"start.info", Screen::Start, {'I'}, QT_TRANSLATE_NOOP("Keys", "Info-Datei öffnen"), false},
        {"start.keys", Screen::Start, {vk::F1, '?'}, QT_TRANSLATE_NOOP("Keys", "Diese Tastenübersicht"), false},
        {"start.settings", Screen::Start, {'O'}, QT_TRANSLATE_NOOP("Keys", "Einstellungen"), false},
        {"start.end", Screen::Start, {vk::Escape}, QT_TRANSLATE_NOOP("Keys", "Sofort beenden"), false},
        // The game screen.
        {"drop", Screen::Game, {vk::Space, vk::Down}, QT_TRANSLATE_NOOP("Keys", "Stein fallen lassen"), true,
         QT_TRANSLATE_NOOP("Keys", "gehalten")},
        {"start", Screen::Game, {'S'}, QT_TRANSLATE_NOOP("Keys", "Spiel starten oder beenden"), true},
        {"new", Screen::Game, {'N'}, QT_TRANSLATE_NOOP("Keys", "Neues Spiel nach dem Ende eines Spiels"), true},
        {"enter", Screen::Game, {vk::Enter}, QT_TRANSLATE_NOOP("Keys", "Spiel starten oder beenden, Anzeige schließen"),
         false},
        {"pause", Screen::Game, {'H', vk::Pause}, QT_TRANSLATE_NOOP("Keys", "Spiel anhalten und weiterspielen"), true},
        {"list", Screen::Game, {'B', 'P'}, QT_TRANSLATE_NOOP("Keys", "Punkte-Liste zeigen oder schließen"), true},
        {"sound", Screen::Game, {'L'}, QT_TRANSLATE_NOOP("Keys", "Ton ein oder aus"), true},
        {"shapes", Screen::Game, {'F'}, QT_TRANSLATE_NOOP("Keys", "Formen auf den Steinen ein oder aus"), true},
        {"guide", Screen::Game, {'G'}, QT_TRANSLATE_NOOP("Keys", "Zielhilfe ein oder aus"), true},
        {"minimise", Screen::Game, {'M'}, QT_TRANSLATE_NOOP("Keys", "Minimieren"), true},
        {"info", Screen::Game, {'I'}, QT_TRANSLATE_NOOP("Keys", "Info-Datei öffnen"), true},
        {"keys", Screen::Game, {vk::F1, '?'}, QT_TRANSLATE_NOOP("Keys", "Diese Tastenübersicht"), false},
        {"settings", Screen::Game, {'O'}, QT_TRANSLATE_NOOP("Keys", "Einstellungen, wenn kein Spiel läuft"), true},
        {"end", Screen::Game, {'E', 'A'}, QT_TRANSLATE_NOOP("Keys", "Programm beenden"), true},
        {"quick", Screen::Game, {vk::Escape}, QT_TRANSLATE_NOOP("Keys", "Sofort beenden"), false},
    };
    return all;
}

const Action* find(const char* id) {
    for (const Action& a : actions())
        if (qstrcmp(a.id, id) == 0) return &a;
    return nullptr;
}

QString keyName(int vkey) {
    switch (vkey) {
    case vk::Space: return QCoreApplication::translate("Keys", "Leertaste");
    case vk::Enter: return QCoreApplication::translate("Keys", "Eingabe");
    case vk::Escape: return QStringLiteral("Esc");
    case vk::Down: return QStringLiteral("↓");
    case vk::Up: return QStringLiteral("↑");
    case vk::Left: return QStringLiteral("←");
    case vk::Right: return QStringLiteral("→");
    case vk::Pause: return QStringLiteral("Pause");
    case vk::F1: return QStringLiteral("F1");
    default: break;
    }
    // Letters and digits have their character code as virtual-key code, so the code can be shown
    // as it is. '?' cannot be assigned but is a default key, so it needs a name too.
    if ((vkey >= 'A' && vkey <= 'Z') || (vkey >= '0' && vkey <= '9') || vkey == '?') return QString(QChar(vkey));
    return QStringLiteral("#%1").arg(vkey);
}

bool assignable(int vkey) {
    return (vkey >= 'A' && vkey <= 'Z') || (vkey >= '0' && vkey <= '9') || vkey == vk::Space || vkey == vk::Up ||
           vkey == vk::Down || vkey == vk::Left || vkey == vk::Right || vkey == vk::Pause;
}

// An unknown id gives an empty list, which the callers can loop over or search without a check.
QList<int> KeyMap::keysOf(const char* id) const {
    if (const auto it = own_.constFind(QString::fromLatin1(id)); it != own_.cend()) return {*it};
    const Action* a = find(id);
    return a ? a->defaults : QList<int>{};
}

QString KeyMap::keysText(const char* id) const {
    QStringList names;
    for (int k : keysOf(id)) names << keyName(k);
    return names.join(QCoreApplication::translate("Keys", " oder "));
}

// All checks come before own_ is touched, so a refusal leaves the map as it was.
bool KeyMap::assign(const char* id, int vkey, QString* why) {
    const auto refuse = [&](const QString& text) {
        if (why) *why = text;
        return false;
    };
    const Action* a = find(id);
    if (!a || !a->changeable) return refuse(QCoreApplication::translate("Keys", "Diese Taste bleibt, wie sie ist."));
    if (vkey == vk::Escape) return refuse(QCoreApplication::translate("Keys", "Esc bleibt das sofortige Ende."));
    if (!assignable(vkey)) return refuse(QCoreApplication::translate("Keys", "Diese Taste kann nicht vergeben werden."));
    for (const Action& other : actions()) {
        // Only keys on the same screen can clash: 'L' serves both "start.sound" and "sound". The
        // address test skips the action itself.
        if (other.screen != a->screen || &other == a) continue;
        if (keysOf(other.id).contains(vkey))
            return refuse(QCoreApplication::translate("Keys", "%1 gehört schon zu „%2“.").arg(keyName(vkey), words(other.what)));
    }
    // 'S' for "start" equals its whole default list and clears the entry. 'H' for "pause" is
    // stored, since the defaults are 'H' and Pause and the player now wants 'H' alone.
    if (a->defaults == QList<int>{vkey})
        own_.remove(QString::fromLatin1(id));
    else
        own_.insert(QString::fromLatin1(id), vkey);
    return true;
}

void KeyMap::reset() { own_.clear(); }

void KeyMap::setOwn(const QMap<QString, int>& own) {
    own_.clear();
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        // Entries with unknown ids, fixed actions, keys that cannot be given or plain defaults are
        // dropped without a message.
        const Action* a = find(it.key().toLatin1().constData());
        if (a && a->changeable && assignable(it.value()) && a->defaults != QList<int>{it.value()})
            own_.insert(it.key(), it.value());
    }
    // A file edited by hand may give two actions of a screen one key: those keep their defaults.
    QStringList clashing;
    for (auto it = own_.cbegin(); it != own_.cend(); ++it) {
        // Cannot be null here: the loop above only let in ids that find() knows.
        const Action* a = find(it.key().toLatin1().constData());
        for (const Action& other : actions())
            if (other.screen == a->screen && &other != a && keysOf(other.id).contains(*it)) clashing << it.key();
    }
    // Removal waits until all clashes are known, so with "drop" and "new" both on 'X' both lose
    // the entry, not just the first one visited.
    for (const QString& id : clashing) own_.remove(id);
}

int KeyMap::translate(Screen screen, int vkey) const {
    // Without replacements each key passes unchanged. With at least one, even untouched actions
    // are reduced to their first default: 'P' becomes 'B'.
    if (own_.isEmpty()) return vkey;
    int result = vkey;
    // Say "drop" is on 'X' and "start" on Space. 'X' returns Space, the first default of "drop".
    // Space first sets the result to 0 as a replaced default of "drop", then matches "start" and
    // returns 'S'. Returning 0 at once would lose that key.
    for (const Action& a : actions()) {
        if (a.screen != screen) continue;
        const QList<int> now = keysOf(a.id);
        if (now.contains(vkey)) return a.defaults.first();
        if (a.defaults.contains(vkey)) result = 0; // replaced by the player's key
    }
    return result;
}

} // namespace kadro::keys

namespace kadro::keys {

QString tipWithKeys(const QString& tip, const KeyMap& map, const char* id) {
    if (tip.isEmpty()) return tip;
    QString base = tip;
    if (base.endsWith(QLatin1Char(')'))) {
        // A parenthesis with a semicolon holds more than keys and is kept, so "Ton (L; aus)" gets
        // the keys appended behind it, while "Ton (L)" has its parenthesis replaced. A tip that
        // begins with " (" is not cut, as nothing would be left.
        if (const qsizetype open = base.lastIndexOf(QStringLiteral(" ("));
            open > 0 && base.indexOf(QLatin1Char(';'), open) < 0)
            base.truncate(open);
    }
    return QStringLiteral("%1 (%2)").arg(base, map.keysText(id));
}

void follow(Form& screen, Screen which, const KeyMap& map) {
    // The old handler moves into the new one, which calls it only for a nonzero key and only if it
    // was set. The map is captured by reference and must outlive the form's handlers; wrapping
    // twice would turn 'X' into Space and then, with "drop" on 'X', into 0.
    const auto through = [which, &map](std::function<void(int)> before) {
        return [which, &map, before = std::move(before)](int vkey) {
            const int seen = map.translate(which, vkey);
            if (seen && before) before(seen);
        };
    };
    screen.onKeyDown = through(std::move(screen.onKeyDown));
    screen.onKeyUp = through(std::move(screen.onKeyUp));
}

} // namespace kadro::keys
