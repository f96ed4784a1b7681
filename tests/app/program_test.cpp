// The real program on the command line: the help and the version without any display, a bad
// command line, and a start where no display can be opened.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    bool crashed = false;
    QString out, err;
};

// Runs the game with the given arguments and display variables in an environment of its own:
// no X, no Wayland, no platform chosen, its own runtime and data folders.
Outcome runGame(const QStringList& args, const QMap<QString, QString>& extra = {}) {
    static QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) env.insert(it.key(), it.value());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KADRO_EXE), args);
    Outcome r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

TEST(Program, HelpAndVersionNeedNoDisplay) {
    // The help in the desktop's language, as the game speaks it.
    struct Case {
        const char* lcAll;
        const char* starts;
    };
    for (const Case& c : {Case{"en_GB.UTF-8", "Usage: kadro [option ...]"}, Case{"de_DE.UTF-8", "Aufruf: kadro [Option ...]"},
                          Case{"C", "Aufruf: kadro [Option ...]"}}) {
        SCOPED_TRACE(c.lcAll);
        const Outcome help = runGame({QStringLiteral("--help")}, {{QStringLiteral("LC_ALL"), QString::fromLatin1(c.lcAll)},
                                                                  {QStringLiteral("LANGUAGE"), QString()}});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_FALSE(help.crashed);
        EXPECT_TRUE(help.out.startsWith(QString::fromUtf8(c.starts))) << help.out.toStdString();
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    }

    const Outcome version = runGame({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("KALEIDROP %1\n").arg(QStringLiteral(KADRO_VERSION)));
}

TEST(Program, ABadCommandLineEndsWithTwoAndAMessage) {
    const Outcome r = runGame({QStringLiteral("--fullscreen")}, {{QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8")}});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(r.crashed);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.startsWith("kadro: Unknown option 'fullscreen'.")) << r.err.toStdString();
    const Outcome de = runGame({QStringLiteral("--fullscreen")}, {{QStringLiteral("LC_ALL"), QStringLiteral("de_AT.UTF-8")}});
    EXPECT_TRUE(de.err.startsWith("kadro: Unbekannte Option „fullscreen“.")) << de.err.toStdString();
}

TEST(Program, WithoutADisplayItSaysSoInOneLine) {
    // In the language the game would speak: here the desktop's, English or German.
    struct Case {
        const char* what;
        QMap<QString, QString> env;
        const char* says;
    };
    const QString en = QStringLiteral("en_GB.UTF-8"), de = QStringLiteral("de_DE.UTF-8");
    const QString lcAll = QStringLiteral("LC_ALL");
    const QList<Case> cases = {
        {"no DISPLAY", {{lcAll, en}}, "no X display to open (DISPLAY is not set); KALEIDROP needs a graphical desktop."},
        {"no DISPLAY, X chosen", {{lcAll, en}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}},
         "DISPLAY is not set"},
        {"no DISPLAY, in German", {{lcAll, de}}, "kein X-Bildschirm zu öffnen (DISPLAY ist nicht gesetzt); KALEIDROP braucht einen grafischen Desktop."},
        // An X display nobody serves: Qt finds out, and the program says it instead of aborting.
        {"a display nobody serves", {{lcAll, en}, {QStringLiteral("DISPLAY"), QStringLiteral(":64999")}},
         "cannot open the display \":64999\"; KALEIDROP needs a graphical desktop."},
        {"a display nobody serves, in German", {{lcAll, de}, {QStringLiteral("DISPLAY"), QStringLiteral(":64999")}},
         "Der Bildschirm „:64999“ lässt sich nicht öffnen; KALEIDROP braucht einen grafischen Desktop."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = runGame({}, c.env);
        EXPECT_FALSE(r.crashed) << r.err.toStdString();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("kadro: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
}
