/*
 * Keeps at most one replacement key per game-screen action and derives the rest from that:
 * keysOf() lays the replacements over the described bindings, and the texts, clash checks and
 * translation go through it. Replacements are Qt::Key values while the screens' handlers receive
 * virtual-key codes, so translate() converts with virtualKey() before it compares. assign() checks
 * a single change and gives a reason when it refuses; setOwn() filters a whole set silently. The
 * handlers installed by follow() ask the map at each key event, so later changes take effect
 * without wrapping again.
 */
#include "key_map/key_map.h"

#include "platform/controls.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace kadro::keys {

namespace {
QString say(const char* source) { return translated("Keys", source); }
} // namespace

bool changeable(const Binding& b) {
    if (b.screen != Screen::Game || b.keys.isEmpty()) return false;
    // Ids are compared by content with qstrcmp, since equal literals need not share an address.
    for (const char* fixed : {"enter", "quit_now", "keys", "full_screen"})
        if (qstrcmp(b.id, fixed) == 0) return false;
    return true;
}

QString shortName(const Binding& b) {
    // Holds only the marked source texts and translates on each call, so the table, built once,
    // still follows a change of language. Ids not listed fall back to the longer action text.
    static const std::pair<const char*, const char*> names[] = {
        {"drop", QT_TRANSLATE_NOOP("Keys", "Stein fallen lassen")},
        {"start_stop", QT_TRANSLATE_NOOP("Keys", "Spiel starten / stoppen")},
        {"new_game", QT_TRANSLATE_NOOP("Keys", "Neues Spiel")},
        {"pause", QT_TRANSLATE_NOOP("Keys", "Pause")},
        {"scores", QT_TRANSLATE_NOOP("Keys", "Punkte-Liste")},
        {"statistics", QT_TRANSLATE_NOOP("Keys", "Spielverlauf")},
        {"sound", QT_TRANSLATE_NOOP("Keys", "Ton ein / aus")},
        {"shapes", QT_TRANSLATE_NOOP("Keys", "Formen")},
        {"guide", QT_TRANSLATE_NOOP("Keys", "Zielhilfe")},
        {"minimise", QT_TRANSLATE_NOOP("Keys", "Minimieren")},
        {"info", QT_TRANSLATE_NOOP("Keys", "Anleitung")},
        {"settings", QT_TRANSLATE_NOOP("Keys", "Einstellungen")},
        {"quit", QT_TRANSLATE_NOOP("Keys", "Programm beenden")},
    };
    for (const auto& [id, name] : names)
        if (qstrcmp(b.id, id) == 0) return say(name);
    return actionText(b);
}

bool assignable(int k) {
    return (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9) || k == Qt::Key_Space ||
           k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Pause;
}

QString keyWord(int qtKey) { return QKeySequence(qtKey).toString(QKeySequence::PortableText); }

// Gives 0 for empty text, for a sequence such as "A, B" and for a key with modifiers such as
// "Ctrl+X". It does not ask assignable(): "F5" yields a key here, and setOwn() is what drops it.
int keyOfWord(const QString& word) {
    const QKeySequence s = QKeySequence::fromString(word.trimmed(), QKeySequence::PortableText);
    if (s.count() != 1 || s[0].keyboardModifiers() != Qt::NoModifier || s[0].key() == Qt::Key_unknown) return 0;
    return s[0].key();
}

QList<int> KeyMap::keysOf(Screen screen, const char* id) const {
    // own_ is keyed by id alone, without a screen, so it may only be consulted for the game
    // screen. One replacement stands in for all the default keys of its action.
    if (screen == Screen::Game)
        if (const auto it = own_.constFind(QString::fromLatin1(id)); it != own_.cend()) return {*it};
    const Binding* b = find(screen, id);
    return b ? b->keys : QList<int>{};
}

Binding KeyMap::binding(const Binding& b) const {
    Binding mine = b;
    mine.keys = keysOf(b.screen, b.id);
    return mine;
}

QString KeyMap::keysText(Screen screen, const char* id) const {
    const Binding* b = find(screen, id);
    return b ? keys::keysText(binding(*b)) : QString();
}

bool KeyMap::assign(const char* id, int key, QString* why) {
    const auto refuse = [&](const QString& text) {
        if (why) *why = text;
        return false;
    };
    const Binding* b = find(Screen::Game, id);
    if (!b || !changeable(*b)) return refuse(say(QT_TRANSLATE_NOOP("Keys", "Diese Taste bleibt, wie sie ist.")));
    if (key == Qt::Key_Escape) return refuse(say(QT_TRANSLATE_NOOP("Keys", "Esc bleibt das sofortige Ende.")));
    if (!assignable(key)) return refuse(say(QT_TRANSLATE_NOOP("Keys", "Diese Taste kann nicht vergeben werden.")));
    // Compares with the keys as they are now, not the defaults, so a default key that its action
    // has given up is free for another. The action itself is skipped, so giving it the key it
    // already has succeeds.
    for (const Binding& other : bindings(Screen::Game)) {
        if (qstrcmp(other.id, id) == 0) continue;
        if (keysOf(Screen::Game, other.id).contains(key))
            return refuse(say(QT_TRANSLATE_NOOP("Keys", "%1 gehört schon zu: %2"))
                              .arg(keyName(key), actionText(other)));
    }
    // Choosing the sole default key removes the entry, which lets isDefault() become true again.
    // An action with two defaults gets an entry even for one of them, because the other then stops
    // working.
    if (b->keys == QList<int>{key})
        own_.remove(QString::fromLatin1(id));
    else
        own_.insert(QString::fromLatin1(id), key);
    return true;
}

void KeyMap::reset() { own_.clear(); }

void KeyMap::setOwn(const QMap<QString, int>& own) {
    own_.clear();
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        const Binding* b = find(Screen::Game, it.key().toLatin1().constData());
        if (b && changeable(*b) && assignable(it.value()) && b->keys != QList<int>{it.value()})
            own_.insert(it.key(), it.value());
    }
    // A file edited by hand may give two actions one key: those keep their defaults.
    QStringList clashing;
    // Ids are collected first and removed afterwards: removing at once would hide the clash from
    // the second of two actions sharing a key, and would disturb the iteration. An id may be
    // listed twice; the second removal does nothing.
    for (auto it = own_.cbegin(); it != own_.cend(); ++it)
        for (const Binding& other : bindings(Screen::Game))
            if (it.key() != QLatin1String(other.id) && keysOf(Screen::Game, other.id).contains(*it)) clashing << it.key();
    for (const QString& id : clashing) own_.remove(id);
}

int KeyMap::translate(Screen screen, int vkey) const {
    if (own_.isEmpty() || screen != Screen::Game) return vkey;
    // A replaced default only sets the result to 0 and the loop goes on, because an action further
    // down may have taken that key over; a current key returns at once and so wins.
    int result = vkey;
    for (const Binding& b : bindings(Screen::Game)) {
        if (b.keys.isEmpty()) continue;
        for (int k : keysOf(Screen::Game, b.id))
            if (virtualKey(k) == vkey) return virtualKey(b.keys.first());
        for (int k : b.keys)
            if (virtualKey(k) == vkey) result = 0; // replaced by a key of the player's
    }
    return result;
}

QString tipWithKeys(const QString& tip, const KeyMap& map, Screen screen, const char* id) {
    if (tip.isEmpty()) return tip;
    QString base = tip;
    if (base.endsWith(QLatin1Char(')')))
        if (const qsizetype open = base.lastIndexOf(QStringLiteral(" (")); open > 0) base.truncate(open);
    return QStringLiteral("%1 (%2)").arg(base, map.keysText(screen, id));
}

// Call this once per form, after its handlers are set: a handler assigned later would replace the
// wrapper, and a second wrapping would translate twice. The map is held by reference and must
// outlive the handlers.
void follow(Form& screen, Screen which, const KeyMap& map) {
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
