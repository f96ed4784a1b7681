// Which language the program speaks: the desktop's when there is a catalogue for it, German
// otherwise and for the C locale, --language above both; the catalogue installed.
#include "app/startup.h"
#include "language/language.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace kadro;

TEST(Language, TheDesktopsFirstLanguageWithACatalogue) {
    const QStringList both{"de", "en"};
    struct Case {
        const char* locale;
        QStringList ui;
        const char* expected;
    };
    for (const Case& c : {Case{"de_DE", {"de-DE", "de-Latn-DE", "de"}, "de"},
                          Case{"de_AT", {"de-AT", "de-Latn-AT"}, "de"},
                          Case{"en_US", {"en-US", "en-Latn-US", "en"}, "en"},
                          Case{"en_GB", {"en-GB", "en-Latn-GB"}, "en"},
                          Case{"en_GB", {"EN_gb"}, "en"},
                          // No catalogue for French: German, the texts' own language.
                          Case{"fr_FR", {"fr-FR", "fr-Latn-FR", "fr"}, "de"},
                          // LANGUAGE=fr:en: the desktop's second choice.
                          Case{"fr_FR", {"fr", "fr-FR", "en", "en-US"}, "en"},
                          // The C locale says nothing about the person, whatever LANGUAGE lists.
                          Case{"C", {"C"}, "de"}, Case{"C", {"en", "en-US"}, "de"},
                          Case{"POSIX", {"en"}, "de"}, Case{"en_US", {}, "de"}}) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.ui.join(',').toStdString());
        EXPECT_EQ(language::choose(c.locale, c.ui, both), c.expected);
    }
    // A language without a catalogue in this build is never chosen.
    EXPECT_EQ(language::choose("en_US", {"en-US"}, {"de"}), "de");
}

TEST(Language, TheBuildCarriesGermanAndEnglish) {
    const QStringList langs = language::available();
    EXPECT_TRUE(langs.contains("de"));
    EXPECT_TRUE(langs.contains("en"));
    EXPECT_EQ(language::source(), "de");
    EXPECT_EQ(language::infoDocumentName("de"), "KD_INFO.pdf");
    EXPECT_EQ(language::infoDocumentName("en"), "KD_INFO_en.pdf");
}

// The real program's way from the environment and the command line to the catalogue
// installed, in a process of its own for each: the system locale is read once per process.
TEST(Language, FromTheEnvironmentAndTheCommandLine) {
    struct Case {
        QStringList env; // NAME=value
        QStringList args;
        const char* expected; // "<chosen> <installed>"
    };
    const QString utf8 = QStringLiteral(".UTF-8");
    for (const Case& c : {
             Case{{"LANG=de_DE" + utf8}, {}, "de de"},
             Case{{"LANG=de_AT" + utf8}, {}, "de de"},
             Case{{"LANG=en_US" + utf8}, {}, "en en"},
             Case{{"LANG=en_GB" + utf8}, {}, "en en"},
             Case{{"LANG=fr_FR" + utf8}, {}, "de de"},
             Case{{"LANG=C"}, {}, "de de"},
             Case{{"LANG=C.UTF-8"}, {}, "de de"},
             Case{{}, {}, "de de"}, // no locale at all
             Case{{"LANG=C", "LANGUAGE=en"}, {}, "de de"},
             Case{{"LANG=fr_FR" + utf8, "LANGUAGE=fr:en"}, {}, "en en"},
             Case{{"LANG=de_DE" + utf8, "LC_ALL=en_US" + utf8}, {}, "en en"},
             Case{{"LANG=de_DE" + utf8}, {"--language", "en"}, "en en"},
             Case{{"LANG=en_US" + utf8}, {"--language", "de"}, "de de"},
             Case{{"LANG=C"}, {"--language=en"}, "en en"},
         }) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.remove(name);
        for (const QString& e : c.env) env.insert(e.section('=', 0, 0), e.section('=', 1));
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(KADRO_LANGUAGE_PROBE), c.args);
        ASSERT_TRUE(probe.waitForFinished(30000));
        SCOPED_TRACE((c.env.join(' ') + " kadro " + c.args.join(' ')).toStdString());
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), c.expected);
    }
}

TEST(Language, TheOptionTakesOnlyALanguageOfTheBuild) {
    const auto parse = [](const QStringList& args) {
        return parseCommandLine(QStringList{"/usr/games/kadro"} + args, "1.0");
    };
    EXPECT_EQ(parse({}).language, "");
    EXPECT_EQ(parse({"--language", "en"}).language, "en");
    EXPECT_EQ(parse({"--language=de"}).action, CommandLine::Action::Run);
    // As a person or a locale writes a language: case, region, code set and modifier.
    for (const char* tag : {"EN", "En", "en_GB", "en-GB", "en-GB.UTF-8", "en_US.utf8", " en ", "en@quot"})
        EXPECT_EQ(parse({"--language", tag}).language, "en") << tag;
    for (const char* tag : {"DE", "de_AT", "de_DE@euro", "de-CH.ISO-8859-1"})
        EXPECT_EQ(parse({"--language", tag}).language, "de") << tag;
    for (const QStringList& bad : {QStringList{"--language", "fr"}, QStringList{"--language"},
                                   QStringList{"--language", "fr_CA.UTF-8"}, QStringList{"--language", "e"},
                                   QStringList{"--language", ".UTF-8"}, QStringList{"--language", ""}}) {
        const CommandLine r = parse(bad);
        SCOPED_TRACE(bad.join(' ').toStdString());
        EXPECT_EQ(r.action, CommandLine::Action::Error);
        EXPECT_EQ(r.exitCode(), 2);
    }
    EXPECT_TRUE(parse({"--language", "fr_FR"}).text.contains("fr_FR")); // named as typed
    EXPECT_TRUE(parse({"--language", "fr"}).text.contains("„fr“ (de, en)") ||
                parse({"--language", "fr"}).text.contains("'fr' (de, en)"));
    const QString help = parse({"--language", "en", "--help"}).text;
    EXPECT_TRUE(help.contains("--language <LANGUAGE>")) << help.toStdString();
    EXPECT_TRUE(help.contains("(de, en)"));
}

TEST(Language, TheCatalogueTranslatesAndNamesItsLanguage) {
    EXPECT_EQ(language::current(), "de");
    QTranslator english;
    ASSERT_TRUE(english.load(":/i18n/kadro_en.qm"));
    QCoreApplication::installTranslator(&english);
    EXPECT_EQ(language::current(), "en");
    EXPECT_EQ(QCoreApplication::translate("kadro::TForm1", "Weiter"), "Play");
    EXPECT_EQ(QCoreApplication::translate("kadro::TForm2", "Neu"), "New");
    // The keys stay the same in every language; the tool tips name them.
    EXPECT_EQ(QCoreApplication::translate("kadro::TForm2", "Programm beenden"), "Quit (E or A)");
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(QCoreApplication::translate("kadro::TForm1", "Weiter"), "Weiter");
}
