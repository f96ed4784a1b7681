#include "app/startup.h"
#include "language/language.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace kadro {

CommandLine parseCommandLine(const QStringList& arguments, const QString& version) {
    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "KALEIDROP, a colour puzzle game: drop the shuttling stone onto stones of its own colour."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    const QCommandLineOption showVersion({QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("Shows the version and ends."));
    const QCommandLineOption speak(QStringLiteral("language"),
                                   QStringLiteral("Speaks LANGUAGE (%1) instead of the desktop's language.")
                                       .arg(language::available().join(QStringLiteral(", "))),
                                   QStringLiteral("LANGUAGE"));
    parser.addOption(help);
    parser.addOption(showVersion);
    parser.addOption(speak);
    const auto onOff = [&parser](const char* name, const char* on, const char* off) {
        parser.addOption({QString::fromLatin1(name), QString::fromLatin1(on)});
        parser.addOption({QStringLiteral("no-") + QString::fromLatin1(name), QString::fromLatin1(off)});
    };
    onOff("shapes", "Shapes on the stones, this time (the key F switches them and remembers).",
          "No shapes on the stones, this time.");
    onOff("calm", "Calm effects: no flashing, still stars and band (default: as the desktop asks).",
          "All effects, whatever the desktop asks.");

    CommandLine result;
    if (arguments.size() <= 1) return result; // no arguments (perhaps not even the program's name)
    QString name = QFileInfo(arguments.first()).fileName();
#ifdef Q_OS_WIN
    // The program is "kadro" in its messages, as everywhere else, not "kadro.exe".
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) name.chop(4);
#endif
    const auto error = [&](const QString& what) {
        result.action = CommandLine::Action::Error;
        result.text = QStringLiteral("%1: %2\nTry '%1 --help' for the options.").arg(name, what);
        return result;
    };
    if (!parser.parse(arguments)) return error(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return error(QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    result.language = parser.value(speak);
    if (parser.isSet(speak) && !language::available().contains(result.language))
        return error(QStringLiteral("unknown language '%1' (%2).")
                         .arg(result.language, language::available().join(QStringLiteral(", "))));
    for (const QString& o : parser.optionNames()) {
        if (o.endsWith(QLatin1String("shapes"))) result.shapes = !o.startsWith(QLatin1String("no-"));
        if (o.endsWith(QLatin1String("calm"))) result.calm = !o.startsWith(QLatin1String("no-"));
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        // Without an application object Qt cannot know the program's name.
        result.text = parser.helpText().replace(QStringLiteral("<executable_name>"), name);
    } else if (parser.isSet(showVersion)) {
        result.action = CommandLine::Action::Version;
        result.text = QStringLiteral("KALEIDROP %1\n").arg(version);
    }
    return result;
}

SessionEnv SessionEnv::current() {
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE")};
}

QByteArray preferredPlatform(const SessionEnv& env) {
    if (!env.qpaPlatform.isEmpty()) return {};
    if (env.waylandDisplay.isEmpty() && env.sessionType != "wayland") return {};
    if (env.display.isEmpty()) return {};
    return "xcb";
}

QString missingDisplay(const SessionEnv& env) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt's own choice on Linux is xcb, except in a Wayland session, where it tries Wayland
    // (whose clients find a default display without WAYLAND_DISPLAY): only X can be judged here.
    const QByteArray platform = env.qpaPlatform.split(':').first();
    const bool x = platform == "xcb" || (platform.isEmpty() && env.sessionType != "wayland");
    if (x && env.display.isEmpty()) return QStringLiteral("no X display to open (DISPLAY is not set)");
#else
    Q_UNUSED(env);
#endif
    return {};
}

QList<QByteArray> utf8Locales(const QByteArray& current) {
    QByteArray language = current;
    // "de_DE.ISO-8859-1@euro" -> "de_DE": the encoding and the variant go.
    for (char cut : {'@', '.'})
        if (const qsizetype at = language.indexOf(cut); at >= 0) language.truncate(at);
    QList<QByteArray> result;
    if (!language.isEmpty() && language != "C" && language != "POSIX") result << language + ".UTF-8";
    result << QByteArrayLiteral("C.UTF-8") << QByteArrayLiteral("C.utf8");
    return result;
}

QString infoDocumentPath(const QString& programDir, const QString& dataFromProgram, const QString& name) {
    const QString beside = QDir(programDir).filePath(name);
    if (QFileInfo::exists(beside) || dataFromProgram.isEmpty()) return beside;
    const QString installed = QDir::cleanPath(QDir(QDir(programDir).filePath(dataFromProgram)).filePath(name));
    return QFileInfo::exists(installed) ? installed : beside;
}

double fitScale(QSize workArea) {
    if (workArea.height() <= 0 || workArea.width() <= 0) return 1.0;
    if (workArea.height() >= kNeededHeight && workArea.width() >= kNeededWidth) return 1.0;
    const double exact = std::min(double(workArea.height()) / kFittedHeight, double(workArea.width()) / kNeededWidth);
    // Three decimals, rounded down: the scaled work area then holds the game screen whole.
    return std::clamp(std::floor(exact * 1000.0) / 1000.0, kMinScale, 1.0);
}

double userScaleFactor(const QByteArray& qtScaleFactor) {
    bool ok = false;
    const double f = qtScaleFactor.toDouble(&ok);
    return ok && f > 0 ? f : 1.0;
}

} // namespace kadro
