// What the program decides before its windows exist: the command line, the platform, the
// missing display, the scale for a low screen.
#include "app/startup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kadro;

namespace {

CommandLine parse(std::initializer_list<const char*> args) {
    QStringList list{QStringLiteral("/usr/games/kadro")};
    for (const char* a : args) list << QString::fromUtf8(a);
    return parseCommandLine(list, QStringLiteral("1.0"));
}

} // namespace

TEST(CommandLine, HelpAndVersionPrintAndEndWithZero) {
    struct Case {
        std::initializer_list<const char*> args;
        CommandLine::Action action;
    };
    for (const Case& c : {Case{{"--help"}, CommandLine::Action::Help}, Case{{"-h"}, CommandLine::Action::Help},
                          Case{{"--version"}, CommandLine::Action::Version},
                          Case{{"-v"}, CommandLine::Action::Version},
                          // Both: the help wins, as it tells about the version too.
                          Case{{"--version", "--help"}, CommandLine::Action::Help}}) {
        const CommandLine r = parse(c.args);
        SCOPED_TRACE(r.text.toStdString());
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.exitCode(), 0);
    }
    // The help in the language the game speaks.
    const CommandLine help = parse({"--language", "en", "--help"});
    EXPECT_TRUE(help.text.startsWith("Usage: kadro [option ...]")) << help.text.toStdString();
    EXPECT_TRUE(help.text.contains("--version"));
    EXPECT_TRUE(help.text.contains("Show the options and exit."));
    EXPECT_FALSE(help.text.contains("--help-all")); // Qt's own options are not taken
    const CommandLine hilfe = parse({"--help", "--language", "de"});
    EXPECT_TRUE(hilfe.text.startsWith("Aufruf: kadro [Option ...]")) << hilfe.text.toStdString();
    EXPECT_TRUE(hilfe.text.contains("Zeigt die Optionen und endet."));
    EXPECT_EQ(parse({"--version"}).text, QStringLiteral("KALEIDROP 1.0\n"));
}

TEST(CommandLine, NoArgumentsRunTheGame) {
    const CommandLine r = parse({});
    EXPECT_EQ(r.action, CommandLine::Action::Run);
    EXPECT_EQ(r.exitCode(), 0);
    EXPECT_TRUE(r.text.isEmpty());
    // Without even the program's name.
    EXPECT_EQ(parseCommandLine({}, QStringLiteral("1.0")).action, CommandLine::Action::Run);
}

TEST(CommandLine, AnythingElseIsRefusedWithExitTwo) {
    struct Case {
        std::initializer_list<const char*> args;
        const char* names;
    };
    // The messages in the language the game speaks (here: asked for, before or after the fault).
    for (const Case& c : {Case{{"--bogus", "--language", "en"}, "Unknown option 'bogus'."},
                          Case{{"--language", "en", "-x"}, "Unknown option 'x'."},
                          // Qt's own options too: one word, not a row of letters.
                          Case{{"--language", "en", "-platform", "xcb"}, "Unknown option 'platform'."},
                          Case{{"--language", "en", "--help-all"}, "Unknown option 'help-all'."},
                          Case{{"--language", "en", "scores.txt"}, "Unexpected argument 'scores.txt'."},
                          Case{{"--language", "en", "--help", "extra"}, "Unexpected argument 'extra'."},
                          Case{{"--language", "en", "--version=2"}, "'--version' takes no value."},
                          Case{{"--language=en", "--language"}, "Missing value after '--language'."}}) {
        const CommandLine r = parse(c.args);
        SCOPED_TRACE(r.text.toStdString());
        EXPECT_EQ(r.action, CommandLine::Action::Error);
        EXPECT_EQ(r.exitCode(), 2);
        EXPECT_EQ(r.text, QStringLiteral("kadro: %1\nTry 'kadro --help' for the options.").arg(QString::fromUtf8(c.names)));
    }
    for (const Case& c : {Case{{"--language", "de", "--bogus"}, "Unbekannte Option „bogus“."},
                          Case{{"--language", "de", "--version=2"}, "„--version“ nimmt keinen Wert an."},
                          Case{{"--language", "de", "--help", "extra"}, "Unerwartetes Argument „extra“."}}) {
        const CommandLine r = parse(c.args);
        EXPECT_EQ(r.text, QStringLiteral("kadro: %1\n„kadro --help“ zeigt die Optionen.").arg(QString::fromUtf8(c.names)));
    }
}

TEST(CommandLine, TheLooksOptionsRunTheGameAndTheLastOneCounts) {
    struct Case {
        std::initializer_list<const char*> args;
        std::optional<bool> shapes, calm;
    };
    for (const Case& c : {Case{{}, std::nullopt, std::nullopt}, Case{{"--shapes"}, true, std::nullopt},
                          Case{{"--no-shapes"}, false, std::nullopt}, Case{{"--calm"}, std::nullopt, true},
                          Case{{"--no-calm"}, std::nullopt, false},
                          Case{{"--shapes", "--calm", "--no-shapes"}, false, true},
                          Case{{"--no-calm", "--calm"}, std::nullopt, true}}) {
        const CommandLine r = parse(c.args);
        SCOPED_TRACE(r.text.toStdString());
        EXPECT_EQ(r.action, CommandLine::Action::Run);
        EXPECT_EQ(r.shapes, c.shapes);
        EXPECT_EQ(r.calm, c.calm);
    }
    const QString help = parse({"--help"}).text;
    for (const char* o : {"--shapes", "--no-shapes", "--calm", "--no-calm"}) EXPECT_TRUE(help.contains(o)) << o;
    EXPECT_EQ(parse({"--shapes=1"}).action, CommandLine::Action::Error); // a switch takes no value
}

TEST(Platform, XWaylandInAWaylandSessionUnlessTheUserChose) {
    struct Case {
        SessionEnv env;
        QByteArray want;
    };
    for (const Case& c : {
             Case{{"", ":0", "wayland-0", "wayland"}, "xcb"},
             Case{{"", ":0", "wayland-0", ""}, "xcb"},
             Case{{"", ":0", "", "wayland"}, "xcb"},
             Case{{"wayland", ":0", "wayland-0", "wayland"}, ""}, // the user's choice stands
             Case{{"", "", "wayland-0", "wayland"}, ""},          // no XWayland: Qt chooses
             Case{{"", ":0", "", "x11"}, ""},                     // plain X: nothing to choose
         }) {
        SCOPED_TRACE((c.env.display + "/" + c.env.waylandDisplay + "/" + c.env.sessionType).toStdString());
        EXPECT_EQ(preferredPlatform(c.env).toStdString(), c.want.toStdString());
    }
}

TEST(Platform, AMissingXDisplayIsSaidBeforeQtTries) {
    struct Case {
        SessionEnv env;
        bool missing;
    };
    for (const Case& c : {
             Case{{"", "", "", ""}, true},
             Case{{"xcb", "", "wayland-0", "wayland"}, true},
             Case{{"", ":0", "", ""}, false},
             Case{{"xcb", ":99", "", ""}, false},
             // Qt tries Wayland in a Wayland session; its clients find a display of their own.
             Case{{"", "", "", "wayland"}, false},
             Case{{"wayland", "", "", ""}, false},
             // Platforms without a display.
             Case{{"offscreen", "", "", ""}, false},
             Case{{"vnc:size=800x600", "", "", ""}, false},
         }) {
        SCOPED_TRACE((c.env.qpaPlatform + "/" + c.env.display + "/" + c.env.sessionType).toStdString());
        const QString why = missingDisplay(c.env);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        EXPECT_EQ(!why.isEmpty(), c.missing) << why.toStdString();
#else
        EXPECT_TRUE(why.isEmpty());
#endif
        EXPECT_FALSE(why.contains('\n'));
    }
}

TEST(FitScale, PixelForPixelFrom1010UpAndSmallerBelow) {
    struct Case {
        QSize area;
        double scale;
    };
    for (const Case& c : {
             Case{{1366, 768}, 0.753}, Case{{1280, 800}, 0.785}, Case{{1600, 900}, 0.883},
             Case{{1920, 1009}, 0.990}, Case{{1920, 1010}, 1.0}, Case{{1920, 1080}, 1.0},
             Case{{3840, 2160}, 1.0},
             // A narrow screen: the game screen's 654 pixels decide.
             Case{{600, 1200}, 0.917},
             // No work area at all (no screen yet): left alone.
             Case{{0, 0}, 1.0}, Case{{1366, 0}, 1.0},
             // Tiny areas get no smaller than the smallest factor.
             Case{{320, 200}, kMinScale},
         }) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height());
        const double f = fitScale(c.area);
        EXPECT_DOUBLE_EQ(f, c.scale);
        if (f < 1.0 && f > kMinScale) {
            // Qt divides the work area by the factor and rounds: the game screen fits whole,
            // in its tallest step of the unfolding too.
            EXPECT_GE(qRound(c.area.height() / f), kFittedHeight);
            EXPECT_GE(qRound(c.area.width() / f), kNeededWidth);
        }
    }
}

TEST(StartScale, AChosenSizeWhereTheGameScreenFitsElseTheLargestSmallerOneElseFitted) {
    struct Case {
        int percent;
        QSize area;
        double scale;
    };
    for (const Case& c : {
             Case{0, {1920, 1040}, 1.0},    // fit to screen: as the program always did
             Case{0, {1366, 732}, fitScale({1366, 732})},
             Case{100, {1920, 1040}, 1.0},
             Case{125, {2560, 1400}, 1.25}, // 1263 pixels of game screen and its gap in 1400
             Case{150, {2560, 1400}, 1.25}, // too high for 150 %: the largest that fits
             Case{200, {3840, 2100}, 2.0},
             Case{200, {3840, 2019}, 1.5},  // one pixel short of 200 %
             Case{200, {1920, 1040}, 1.0},  // kept from a larger screen
             Case{125, {1366, 732}, fitScale({1366, 732})}, // not even 100 %: fitted as before
             Case{100, {1366, 732}, fitScale({1366, 732})},
             Case{120, {2560, 1400}, 1.0},  // a size not offered: fitted
             Case{-5, {1920, 1040}, 1.0},
             Case{150, {1100, 2000}, 1.5},  // a screen standing on its side
             Case{150, {900, 2000}, 1.25},  // too narrow for 150 %
         }) {
        SCOPED_TRACE(testing::Message() << c.percent << "% on " << c.area.width() << "x" << c.area.height());
        EXPECT_DOUBLE_EQ(startScale(c.percent, c.area), c.scale);
    }
    EXPECT_TRUE(sizeFits(200, {1308, 2020}));
    EXPECT_FALSE(sizeFits(200, {1307, 2020}));
    EXPECT_FALSE(sizeFits(0, {3840, 2160})) << "fit to screen is no size of its own";
}

TEST(FitScale, TheUsersOwnFactorIsTakenAsQtTakesIt) {
    EXPECT_EQ(userScaleFactor(""), 1.0);
    EXPECT_EQ(userScaleFactor("2"), 2.0);
    EXPECT_EQ(userScaleFactor("1.25"), 1.25);
    EXPECT_EQ(userScaleFactor("0"), 1.0);
    EXPECT_EQ(userScaleFactor("-2"), 1.0);
    EXPECT_EQ(userScaleFactor("big"), 1.0);
}

TEST(Utf8Locale, TheSameLanguageInUtf8FirstThenThePlainOne) {
    using L = QList<QByteArray>;
    const L plain{"C.UTF-8", "C.utf8"};
    struct Case {
        QByteArray current;
        L expected;
    };
    for (const Case& c : {Case{"C", plain}, Case{"POSIX", plain}, Case{"", plain},
                          Case{"de_DE.ISO-8859-1", L{"de_DE.UTF-8"} + plain},
                          Case{"de_DE@euro", L{"de_DE.UTF-8"} + plain},
                          Case{"de_DE.ISO-8859-15@euro", L{"de_DE.UTF-8"} + plain}, Case{"en_GB", L{"en_GB.UTF-8"} + plain}})
        EXPECT_EQ(utf8Locales(c.current), c.expected) << c.current.constData();
}

TEST(InfoDocument, BesideTheProgramFirstThenWhereItIsInstalled) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath("usr/games"), data = root.filePath("usr/share/kadro");
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(data));
    const auto put = [](const QString& dir) {
        QFile f(QDir(dir).filePath("KD_INFO.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const QString beside = QDir(bin).filePath("KD_INFO.pdf"), installed = QDir(data).filePath("KD_INFO.pdf");
    // Neither: the place beside the program, where it is then missing.
    EXPECT_EQ(infoDocumentPath(bin, "../share/kadro", "KD_INFO.pdf"), beside);
    put(data);
    EXPECT_EQ(infoDocumentPath(bin, "../share/kadro", "KD_INFO.pdf"), installed);
    // A build folder has no data folder: only beside the program counts.
    EXPECT_EQ(infoDocumentPath(bin, "", "KD_INFO.pdf"), beside);
    put(bin);
    EXPECT_EQ(infoDocumentPath(bin, "../share/kadro", "KD_INFO.pdf"), beside);
}
