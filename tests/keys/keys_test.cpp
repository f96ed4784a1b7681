// The one description of the keys and options: a key does one thing on a screen, and the
// names of the keys read right in both languages.
#include "keys/keys.h"
#include "language/language.h"

#include <QSet>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace kadro;

TEST(Keys, AKeyDoesOneThingOnAScreenAndAnActionIsListedOnce) {
    for (const keys::Screen screen : {keys::Screen::Start, keys::Screen::Game}) {
        // Both sets start empty for each screen, so the same key may serve different actions on
        // the two screens.
        QSet<int> seen;
        QSet<QByteArray> ids;
        for (const keys::Binding& b : keys::bindings(screen)) {
            SCOPED_TRACE(b.id);
            EXPECT_FALSE(ids.contains(b.id));
            ids.insert(b.id);
            // True when exactly one of the two is there. Keys together with a gesture fail, and so
            // does a binding with neither.
            EXPECT_TRUE(b.keys.isEmpty() != (b.gesture == nullptr)) << "keys or a gesture, not both";
            for (int k : b.keys) {
                EXPECT_FALSE(seen.contains(k)) << keys::keyName(k).toStdString();
                seen.insert(k);
            }
            // Compares addresses, not contents: find() has to point at the entry in the full list
            // itself, and a copy with equal values would fail.
            EXPECT_EQ(keys::find(screen, b.id), &*std::find_if(keys::bindings().begin(), keys::bindings().end(),
                                                             [&](const keys::Binding& x) {
                                                                 return x.screen == screen && qstrcmp(x.id, b.id) == 0;
                                                             }));
        }
    }
    // An action of the other screen is not found: "drop" belongs to the game, so asking for it on
    // the start screen gives null.
    EXPECT_EQ(keys::find(keys::Screen::Start, "drop"), nullptr);
}

TEST(Keys, TheKeysAreNamedInTheLanguageSpoken) {
    QTranslator english;
    ASSERT_TRUE(language::loadCatalogue(english, "en"));
    struct Case {
        // Null stands for German, the language the texts have without a catalogue.
        const QTranslator* catalogue;
        keys::Screen screen;
        const char* id;
        const char* keys;
        // Only the beginning of the action's text, whereas the text for the keys has to match in
        // full.
        const char* starts;
    };
    // German and English rows alternate up to the last one, so a language left over from the pass
    // before would show up as a wrong text.
    for (const Case& c : {
             Case{nullptr, keys::Screen::Game, "drop", "Leertaste oder Pfeil nach unten, gedrückt gehalten", "Der Stein"},
             Case{&english, keys::Screen::Game, "drop", "Space or Down arrow, held down", "Drops the stone"},
             Case{nullptr, keys::Screen::Game, "scores", "B oder P", "Zeigt die Punkteliste"},
             Case{&english, keys::Screen::Game, "scores", "B or P", "Shows or closes the high scores"},
             Case{nullptr, keys::Screen::Start, "play", "Eingabetaste oder W", "„Weiter“"},
             Case{&english, keys::Screen::Start, "play", "Enter or W", "“Play”"},
             Case{&english, keys::Screen::Game, "clock", "Click on the clock", "Switches the clock"},
         }) {
        // Made before any text is asked for and kept for the whole pass, since keysText() and
        // actionText() are not told the language themselves.
        const keys::Speaking speaking(c.catalogue);
        const keys::Binding* b = keys::find(c.screen, c.id);
        // Has to stop the test, because the lines below dereference the pointer.
        ASSERT_NE(b, nullptr) << c.id;
        EXPECT_EQ(keys::keysText(*b), QString::fromUtf8(c.keys));
        EXPECT_TRUE(keys::actionText(*b).startsWith(QString::fromUtf8(c.starts))) << keys::actionText(*b).toStdString();
    }
}

TEST(Keys, TheHelpListsEveryOptionInEitherLanguage) {
    QTranslator english;
    ASSERT_TRUE(language::loadCatalogue(english, "en"));
    // The element type is spelled out because nullptr and &english have different types, and a
    // bare braced list could not deduce a common one.
    for (const QTranslator* catalogue : std::initializer_list<const QTranslator*>{nullptr, &english}) {
        const keys::Speaking speaking(catalogue);
        const QString help = keys::helpText("kadro", {"de", "en"});
        EXPECT_TRUE(help.startsWith(catalogue ? "Usage: kadro [option ...]\n" : "Aufruf: kadro [Option ...]\n"))
            << help.toStdString();
        // The synopsis is asked for while the same catalogue is in force, so its placeholder is in
        // the language of the help, such as <SPRACHE> or <LANGUAGE>.
        for (const keys::Option& o : keys::options()) EXPECT_TRUE(help.contains(keys::optionSynopsis(o)));
        EXPECT_TRUE(help.contains(catalogue ? "--language <LANGUAGE>" : "--language <SPRACHE>"));
        EXPECT_TRUE(help.contains("(de, en)"));
        // At most 79 characters, so a line fits a terminal of 80 columns. Both languages are
        // measured, as a translation can be longer than its source.
        for (const QString& line : help.split('\n')) EXPECT_LE(line.size(), 79) << line.toStdString();
    }
}
