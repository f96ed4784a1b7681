/*
 * Keeps tables of key, gamepad and command-line bindings in German source text and turns them into
 * readable wording when asked. The table functions build their lists once and share them; the
 * overloads taking a screen copy out that screen's rows. The naming functions take a row, look its
 * phrases up through one translation function and join the pieces, and the help text is composed
 * from these. That lookup depends on two file-level variables which a scoped object sets and
 * restores, so the same call can answer in another language while such an object lives.
 */
#include "keys/keys.h"

#include <QCoreApplication>
#include <QTranslator>

namespace kadro::keys {

namespace {

// Two variables, because a null pointer is a valid choice: speakingActive with a null speaking
// means the German sources, while speakingActive false means the application's own catalogues.
const QTranslator* speaking = nullptr;
bool speakingActive = false;

// The context has to match the one in the QT_TRANSLATE_NOOP marks, or the lookup misses and the
// German text comes back.
QString say(const char* source) {
    return translated("Keys", source);
}

} // namespace

QString translated(const char* context, const char* source, int n) {
    if (!speakingActive) return QCoreApplication::translate(context, source, nullptr, n);
    // QTranslator returns a null string for a text it doesn't have, and a null catalogue is made
    // to look the same, so the one test below covers both.
    QString result = speaking ? speaking->translate(context, source, nullptr, n) : QString();
    if (result.isNull()) result = QString::fromUtf8(source);
    // QTranslator picks the plural form by n but leaves %n in the text. With n = 3, "%n Steine"
    // becomes "3 Steine"; the default of -1 leaves %n alone.
    if (n >= 0) result.replace(QLatin1String("%n"), QString::number(n));
    return result;
}

// The initialisers save the old state before the body overwrites it, so objects can nest. They
// have to be destroyed in the reverse order of construction, as scoped locals are, or a stale
// state is put back.
Speaking::Speaking(const QTranslator* catalogue) : previous_(speaking), wasActive_(speakingActive) {
    speaking = catalogue;
    speakingActive = true;
}

Speaking::~Speaking() {
    speaking = previous_;
    speakingActive = wasActive_;
}

// Built at the first call and not changed afterwards, so the pointers that find() returns into it
// stay valid. QT_TRANSLATE_NOOP only marks a text for the catalogue tools; the row keeps the
// German literal and say() translates it later. A row without keys needs a gesture, or keysText()
// has nothing to name.
const QList<Binding>& bindings() {
    static const QList<Binding> all = {
        // The start screen.
        {Screen::Start, "play", {Qt::Key_Return, Qt::Key_W}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "„Weiter“: öffnet das Spielfenster.")},
        {Screen::Start, "quit", {Qt::Key_A}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "„Abbruch“: beendet KALEIDROP.")},
        {Screen::Start, "quit_now", {Qt::Key_Escape}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Beendet KALEIDROP sofort, ohne Abschiedston.")},
        {Screen::Start, "sound", {Qt::Key_L}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Schaltet den Ton ein oder aus.")},
        {Screen::Start, "info", {Qt::Key_I}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "„Info“: öffnet die Anleitung.")},
        {Screen::Start, "logo", {}, false, QT_TRANSLATE_NOOP("Keys", "Klick auf den Schriftzug"),
         QT_TRANSLATE_NOOP("Keys", "Hält seine Animation an oder lässt sie wieder laufen.")},
        {Screen::Start, "settings", {Qt::Key_O}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Öffnet die Einstellungen.")},
        {Screen::Start, "keys", {Qt::Key_F1, Qt::Key_Question}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Zeigt diese Tasten.")},
        // The game screen.
        {Screen::Game, "drop", {Qt::Key_Space, Qt::Key_Down}, true, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Der Stein fällt (wie mit dem Dreieck-Knopf unter dem Spielfeld).")},
        {Screen::Game, "start_stop", {Qt::Key_S}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Startet oder stoppt ein Spiel.")},
        {Screen::Game, "new_game", {Qt::Key_N}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Startet nach dem Ende eines Spiels ein neues (der Knopf zeigt „Neu“).")},
        {Screen::Game, "enter", {Qt::Key_Return}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Startet oder stoppt ein Spiel; ist die Anzeige über dem Spielfeld offen, "
                                   "wird sie geschlossen (bei der Anzeige „Programmende“ endet KALEIDROP).")},
        {Screen::Game, "pause", {Qt::Key_H, Qt::Key_Pause}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Hält das Spiel an; dieselbe Taste lässt es weiterlaufen.")},
        {Screen::Game, "scores", {Qt::Key_B, Qt::Key_P}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Zeigt die Punkteliste oder schließt sie; ein laufendes Spiel wartet so lange.")},
        {Screen::Game, "statistics", {Qt::Key_V}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Zeigt bei offener Anzeige den Spielverlauf mit Statistik.")},
        {Screen::Game, "sound", {Qt::Key_L}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Schaltet den Ton ein oder aus.")},
        {Screen::Game, "shapes", {Qt::Key_F}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Schaltet die Formen auf den Steinen ein oder aus; die Wahl bleibt für den "
                                   "nächsten Start gespeichert.")},
        {Screen::Game, "guide", {Qt::Key_G}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Schaltet die Zielhilfe ein oder aus (gespeichert).")},
        {Screen::Game, "minimise", {Qt::Key_M}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Minimiert das Fenster; das Spiel hält so lange an.")},
        {Screen::Game, "info", {Qt::Key_I}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Öffnet die Anleitung.")},
        {Screen::Game, "settings", {Qt::Key_O}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Einstellungen, wenn kein Spiel läuft.")},
        {Screen::Game, "keys", {Qt::Key_F1, Qt::Key_Question}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Zeigt diese Tasten; das Spiel wartet so lange.")},
        {Screen::Game, "full_screen", {Qt::Key_F11}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Schaltet das Vollbild ein oder aus; Esc verlässt es auch.")},
        {Screen::Game, "quit", {Qt::Key_E, Qt::Key_A}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Beendet KALEIDROP.")},
        {Screen::Game, "quit_now", {Qt::Key_Escape}, false, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Beendet KALEIDROP sofort, ohne Abschiedston; im Vollbild verlässt Esc nur das "
                                   "Vollbild.")},
        {Screen::Game, "clock", {}, false, QT_TRANSLATE_NOOP("Keys", "Klick auf die Uhr"),
         QT_TRANSLATE_NOOP("Keys", "Schaltet die Zeitanzeige um: Sekunden (245) oder Minuten und Sekunden (4:05).")},
    };
    return all;
}

QList<Binding> bindings(Screen screen) {
    QList<Binding> out;
    for (const Binding& b : bindings())
        if (b.screen == screen) out << b;
    return out;
}

// The screen is part of the search because ids repeat: "quit" is A on the start screen, but E or A
// in the game. find(Screen::Start, "pause") gives nullptr, so callers must check.
const Binding* find(Screen screen, const char* id) {
    for (const Binding& b : bindings())
        if (b.screen == screen && qstrcmp(b.id, id) == 0) return &b;
    return nullptr;
}

QString screenName(Screen screen) {
    return screen == Screen::Start ? say(QT_TRANSLATE_NOOP("Keys", "Startfenster"))
                                   : say(QT_TRANSLATE_NOOP("Keys", "Spielfenster"));
}

QString keyName(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Space: return say(QT_TRANSLATE_NOOP("Keys", "Leertaste"));
    case Qt::Key_Down: return say(QT_TRANSLATE_NOOP("Keys", "Pfeil nach unten"));
    case Qt::Key_Up: return say(QT_TRANSLATE_NOOP("Keys", "Pfeil nach oben"));
    case Qt::Key_Left: return say(QT_TRANSLATE_NOOP("Keys", "Pfeil nach links"));
    case Qt::Key_Right: return say(QT_TRANSLATE_NOOP("Keys", "Pfeil nach rechts"));
    case Qt::Key_Return:
    case Qt::Key_Enter: return say(QT_TRANSLATE_NOOP("Keys", "Eingabetaste"));
    case Qt::Key_Escape: return say(QT_TRANSLATE_NOOP("Keys", "Esc"));
    case Qt::Key_Pause: return say(QT_TRANSLATE_NOOP("Keys", "Pause"));
    case Qt::Key_Question: return QStringLiteral("?");
    default: break;
    }
    // Qt gives these keys the values of their characters, so the value converts directly:
    // Qt::Key_H is 0x48, which is "H".
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return QString(QChar(qtKey));
    // The function keys' values follow one another: F11 lies 10 above F1, and 10 + 1 gives "F11".
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35) return QStringLiteral("F%1").arg(qtKey - Qt::Key_F1 + 1);
    return QStringLiteral("0x%1").arg(qtKey, 0, 16);
}

// Wraps the text so far with each further key: A, B and C give "A, B" and then "A, B oder C". The
// held note goes round the finished list, so it covers every key. With no keys the result is the
// gesture, or a null string without one.
QString keysText(const Binding& b) {
    if (b.keys.isEmpty()) return b.gesture ? say(b.gesture) : QString();
    QString text = keyName(b.keys.first());
    // One key skips the loop and stands alone. A single arg() call fills %1 and %2 in one pass, so
    // a percent sign within a name can't be taken for a marker.
    for (qsizetype i = 1; i < b.keys.size(); ++i)
        text = (i + 1 == b.keys.size() ? say(QT_TRANSLATE_NOOP("Keys", "%1 oder %2"))
                                       : QStringLiteral("%1, %2"))
                   .arg(text, keyName(b.keys.at(i)));
    if (b.held) text = say(QT_TRANSLATE_NOOP("Keys", "%1, gedrückt gehalten")).arg(text);
    return text;
}

QString actionText(const Binding& b) {
    return say(b.text);
}

const QList<PadBinding>& padBindings() {
    using B = PadButton;
    static const QList<PadBinding> all = {
        {Screen::Start, {B::Start, B::South}, false, QT_TRANSLATE_NOOP("Keys", "„Weiter“: öffnet das Spielfenster.")},
        {Screen::Start, {B::Back}, false, QT_TRANSLATE_NOOP("Keys", "„Abbruch“: beendet KALEIDROP.")},
        {Screen::Game, {B::South, B::DpadDown}, true,
         QT_TRANSLATE_NOOP("Keys", "Der Stein fällt (gedrückt halten).")},
        {Screen::Game, {B::Start}, false,
         QT_TRANSLATE_NOOP("Keys", "Startet, stoppt, schließt das Ergebnis.")},
        {Screen::Game, {B::Back}, false, QT_TRANSLATE_NOOP("Keys", "Zeigt die Punkteliste oder schließt sie.")},
        {Screen::Game, {B::East}, false,
         QT_TRANSLATE_NOOP("Keys", "Schließt die Anzeige oder diese Tasten.")},
        {Screen::Game, {B::Guide, B::North}, false,
         QT_TRANSLATE_NOOP("Keys", "Pausiert das Spiel oder setzt es fort.")},
    };
    return all;
}

QList<PadBinding> padBindings(Screen screen) {
    QList<PadBinding> out;
    for (const PadBinding& b : padBindings())
        if (b.screen == screen) out << b;
    return out;
}

// The last arm of each chain is the fallback that Generic reaches. Without a default, a compiler
// that checks enum switches can warn about a button added without a name; the final return covers
// values outside the enum.
QString padButtonName(PadButton button, PadFamily family) {
    using B = PadButton;
    using F = PadFamily;
    switch (button) {
    // Buttons are told apart by position, and Nintendo's letters are swapped against Xbox's: south
    // is A on Xbox but B on Nintendo, and east the reverse.
    case B::South:
        return family == F::Xbox          ? QStringLiteral("A")
               : family == F::PlayStation ? say(QT_TRANSLATE_NOOP("Keys", "Kreuz"))
               : family == F::Nintendo    ? QStringLiteral("B")
                                          : say(QT_TRANSLATE_NOOP("Keys", "A / Kreuz"));
    case B::East:
        return family == F::Xbox          ? QStringLiteral("B")
               : family == F::PlayStation ? say(QT_TRANSLATE_NOOP("Keys", "Kreis"))
               : family == F::Nintendo    ? QStringLiteral("A")
                                          : say(QT_TRANSLATE_NOOP("Keys", "B / Kreis"));
    case B::North:
        return family == F::Xbox          ? QStringLiteral("Y")
               : family == F::PlayStation ? say(QT_TRANSLATE_NOOP("Keys", "Dreieck"))
               : family == F::Nintendo    ? QStringLiteral("X")
                                          : say(QT_TRANSLATE_NOOP("Keys", "Y / Dreieck"));
    case B::Back:
        return family == F::Xbox          ? QStringLiteral("Back")
               : family == F::PlayStation ? QStringLiteral("Share")
               : family == F::Nintendo    ? QString(QChar(0x2212)) // the minus sign
                                          : QStringLiteral("Back / Select");
    case B::Guide:
        return family == F::Xbox          ? say(QT_TRANSLATE_NOOP("Keys", "Xbox-Taste"))
               : family == F::PlayStation ? say(QT_TRANSLATE_NOOP("Keys", "PS-Taste"))
               : family == F::Nintendo    ? say(QT_TRANSLATE_NOOP("Keys", "HOME-Taste"))
                                          : QStringLiteral("Guide");
    case B::Start:
        return family == F::PlayStation ? QStringLiteral("Options")
               : family == F::Nintendo  ? QStringLiteral("+")
                                        : QStringLiteral("Start");
    case B::DpadDown: return say(QT_TRANSLATE_NOOP("Keys", "Steuerkreuz unten"));
    }
    return {};
}

// Starting from an empty text lets a row without buttons give an empty result. For the game's
// drop, Generic gives "A / Kreuz oder Steuerkreuz unten".
QString padButtonsText(const PadBinding& b, PadFamily family) {
    QString text;
    for (qsizetype i = 0; i < b.buttons.size(); ++i) {
        const QString name = padButtonName(b.buttons.at(i), family);
        text = i == 0 ? name
               : i + 1 == b.buttons.size() ? say(QT_TRANSLATE_NOOP("Keys", "%1 oder %2")).arg(text, name)
                                           : QStringLiteral("%1, %2").arg(text, name);
    }
    return text; // a held button's text says so
}

QString padActionText(const PadBinding& b) { return say(b.text); }

QString padHeading() { return say(QT_TRANSLATE_NOOP("Keys", "Gamepad")); }

// Names are stored without dashes, which optionSynopsis() adds. The order here is the order in the
// help, and "%1" in a text is filled by optionText().
const QList<Option>& options() {
    static const QList<Option> all = {
        {{QStringLiteral("h"), QStringLiteral("help")}, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Zeigt die Optionen und endet.")},
        {{QStringLiteral("v"), QStringLiteral("version")}, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Zeigt die Version und endet.")},
        {{QStringLiteral("language")}, QT_TRANSLATE_NOOP("Keys", "SPRACHE"),
         QT_TRANSLATE_NOOP("Keys", "Zeigt die Texte in SPRACHE (%1) statt in der Sprache des Desktops.")},
        {{QStringLiteral("shapes")}, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Formen auf den Steinen, nur bei diesem Start (die Taste F schaltet sie um "
                                   "und merkt sich die Wahl).")},
        {{QStringLiteral("no-shapes")}, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Keine Formen auf den Steinen, nur bei diesem Start.")},
        {{QStringLiteral("calm")}, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Ruhige Effekte: nichts blinkt, die Sterne und das Band stehen still "
                                   "(ohne diese Option: wie es der Desktop wünscht).")},
        {{QStringLiteral("no-calm")}, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Alle Effekte, was immer der Desktop wünscht.")},
        {{QStringLiteral("guide")}, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Zielhilfe, nur bei diesem Start.")},
        {{QStringLiteral("no-guide")}, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Keine Zielhilfe, nur bei diesem Start.")},
        {{QStringLiteral("export-history")}, QT_TRANSLATE_NOOP("Keys", "DATEI"),
         QT_TRANSLATE_NOOP("Keys", "Schreibt den Spielverlauf als CSV in DATEI und endet.")},
        {{QStringLiteral("import-history")}, QT_TRANSLATE_NOOP("Keys", "DATEI"),
         QT_TRANSLATE_NOOP("Keys", "Fügt die Spiele aus DATEI dem Spielverlauf hinzu und endet.")},
        {{QStringLiteral("volume")}, QT_TRANSLATE_NOOP("Keys", "ZAHL"),
         QT_TRANSLATE_NOOP("Keys", "Lautstärke 0 bis 100, nur bei diesem Start.")},
        {{QStringLiteral("name")}, QT_TRANSLATE_NOOP("Keys", "NAME"),
         QT_TRANSLATE_NOOP("Keys", "Name für die Punkteliste, nur bei diesem Start.")},
        {{QStringLiteral("ask-before-quit")}, nullptr,
         QT_TRANSLATE_NOOP("Keys", "E und A fragen nach, nur bei diesem Start.")},
        {{QStringLiteral("no-ask-before-quit")}, nullptr,
         QT_TRANSLATE_NOOP("Keys", "E und A ohne Nachfrage.")},
        {{QStringLiteral("key")}, QT_TRANSLATE_NOOP("Keys", "AKTION=TASTE"),
         QT_TRANSLATE_NOOP("Keys", "Eigene Taste, nur bei diesem Start (etwa pause=Q).")},
        {{QStringLiteral("settings")}, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Öffnet die Einstellungen.")},
    };
    return all;
}

// A name of one character gets one dash, a longer one two: "h" and "help" become "-h, --help". The
// value's translated name goes into angle brackets, as in "--language <SPRACHE>".
QString optionSynopsis(const Option& o) {
    QStringList names;
    for (const QString& n : o.names) names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    QString text = names.join(QStringLiteral(", "));
    if (o.value) text += QStringLiteral(" <%1>").arg(say(o.value));
    return text;
}

QString optionText(const Option& o, const QStringList& languages) {
    QString text = say(o.text);
    // The marker is looked for in the translated text, so a translation has to keep %1 for the
    // list to appear. Without the test, arg() would print a warning for each text that has no
    // marker.
    if (text.contains(QLatin1String("%1"))) text = text.arg(languages.join(QStringLiteral(", ")));
    return text;
}

QString programDescription() {
    return say(QT_TRANSLATE_NOOP("Keys", "KALEIDROP, ein Farbenpuzzle: Lass den pendelnden Stein auf Steine "
                                        "seiner eigenen Farbe fallen."));
}

namespace {

// Words of text wrapped to lines of at most width characters after indent (the first line's
// indent already written by the caller), as a terminal shows them.
QString wrapped(const QString& text, int indent, int width) {
    QString out, line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. With indent 28 and width 79, a line of 42 characters
        // still takes a word of 8 (28 + 42 + 1 + 8 = 79), but not one of 9. An empty line isn't
        // broken, so a word too long for the room stays whole and runs past the width.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            out += line + QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The last line is still waiting in line and gets no newline; helpText() adds it.
    return out + line;
}

} // namespace

// The language must stay the same throughout, so a Speaking object, if used, has to outlive the
// call: value names are translated, and the column measured first must fit the synopses printed
// later.
QString helpText(const QString& programName, const QStringList& languages) {
    constexpr int kWidth = 79;
    QString out = say(QT_TRANSLATE_NOOP("Keys", "Aufruf: %1 [Option ...]")).arg(programName) + QLatin1Char('\n');
    out += wrapped(programDescription(), 0, kWidth) + QStringLiteral("\n\n");
    out += say(QT_TRANSLATE_NOOP("Keys", "Optionen:")) + QLatin1Char('\n');
    int column = 0;
    for (const Option& o : options()) column = std::max(column, int(optionSynopsis(o).size()));
    // Two for the spaces before a synopsis and at least two after it. In German the widest has 24
    // characters ("--export-history <DATEI>"), so the column is 28, and "-h, --help" with its two
    // leading spaces is followed by 16.
    column += 4;
    for (const Option& o : options()) {
        const QString synopsis = QStringLiteral("  ") + optionSynopsis(o);
        // The padding can't be negative, since column covers the widest synopsis and its lead.
        // Passing column as the indent too puts continuation lines beneath the first word.
        out += synopsis + QString(column - synopsis.size(), QLatin1Char(' '))
             + wrapped(optionText(o, languages), column, kWidth) + QLatin1Char('\n');
    }
    out += QLatin1Char('\n')
         + wrapped(say(QT_TRANSLATE_NOOP("Keys", "Die Tasten stehen in „man kadro“ und in der Anleitung (Taste I).")), 0, kWidth)
         + QLatin1Char('\n');
    return out;
}

} // namespace kadro::keys
