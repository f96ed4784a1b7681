#pragma once
// The one description of what the player can press, click and pass on the command line: every
// key of each screen with its action, and every option of the program. The manual pages, the
// README's key tables, `kadro --help` and the guides are made from it (or checked against it), so
// none of them can say something else.
//
// The table is plain data: a screen, an action id, the keys (Qt::Key values; several keys do the
// same), how the key acts, and the action's text. The texts are German (the sources' language),
// translated in the context "Keys" of the catalogues; keyName() and keysText() name the keys in the
// language spoken.
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class QTranslator;

namespace kadro::keys {

enum class Screen { Start, Game };

struct Binding {
    Screen screen;
    const char* id;    // the action, the same in every language ("drop", "scores", ...)
    QList<int> keys;   // Qt::Key values, in the order they are named; empty for a mouse gesture
    bool held;         // acts while held down (the drop); the others act once a press
    const char* gesture; // a mouse action without a key ("Klick auf die Uhr"), else nullptr
    const char* text;    // what it does (German source text, context "Keys")
};

// Every binding, the start screen's first, each screen's in the order the documents list them.
const QList<Binding>& bindings();
QList<Binding> bindings(Screen screen);
// The binding of screen with this id, nullptr when there is none.
const Binding* find(Screen screen, const char* id);

// What the screen is called: "Startfenster" / "Spielfenster" in the language spoken.
QString screenName(Screen screen);
// One key's name in the language spoken: "Leertaste", "Eingabetaste", a letter as itself.
QString keyName(int qtKey);
// The keys of a binding as the documents name them ("B oder P", "Leertaste oder Pfeil nach
// unten (gedrückt halten)"), or its gesture.
QString keysText(const Binding& b);
// What the binding does, in the language spoken.
QString actionText(const Binding& b);

// A gamepad's buttons, by where they sit (the south button is A on one pad, the cross on another).
enum class PadButton { South, East, North, Back, Guide, Start, DpadDown };
// How a family of pads labels its buttons; Generic names both common labels.
enum class PadFamily { Generic, Xbox, PlayStation, Nintendo };

// What a pad's buttons do on a screen: the buttons, whether they act while held, the text.
struct PadBinding {
    Screen screen;
    QList<PadButton> buttons;
    bool held;
    const char* text; // German source text, context "Keys"
};
const QList<PadBinding>& padBindings();
QList<PadBinding> padBindings(Screen screen);
// A button's name as a pad of that family labels it, in the language spoken ("A", "Kreuz").
QString padButtonName(PadButton button, PadFamily family);
// The buttons of a pad binding as the documents name them ("Start oder A/Kreuz"); a held one's
// action text says that it acts while held.
QString padButtonsText(const PadBinding& b, PadFamily family = PadFamily::Generic);
QString padActionText(const PadBinding& b);
// The heading of the gamepad's part in every document: "Gamepad".
QString padHeading();

struct Option {
    QStringList names;    // "h", "help": one letter for a short form
    const char* value;    // the value's name (German source, context "Keys"), nullptr when none
    const char* text;     // what it does; "%1" stands for the languages available
};
const QList<Option>& options();
// "-h, --help" or "--language SPRACHE" (the value's name in the language spoken).
QString optionSynopsis(const Option& o);
// The option's text in the language spoken, the languages filled in.
QString optionText(const Option& o, const QStringList& languages);
// The one line that says what the program is.
QString programDescription();
// The whole help of `kadro --help`: usage, description, options, where the keys are told.
QString helpText(const QString& programName, const QStringList& languages);

// The texts above come from the application's catalogues. While a Speaking object lives, they
// come from its catalogue instead (nullptr: the German sources), whatever the application has
// installed or whether it exists yet: the command line is read before the application exists,
// in the language the game will speak. The catalogue must outlive the object.
class Speaking {
  public:
    explicit Speaking(const QTranslator* catalogue);
    ~Speaking();
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;

  private:
    const QTranslator* previous_;
    bool wasActive_;
};
// source translated in context, as QCoreApplication::translate does (plural forms with n), or
// from the catalogue of the Speaking object that lives.
QString translated(const char* context, const char* source, int n = -1);

} // namespace kadro::keys
