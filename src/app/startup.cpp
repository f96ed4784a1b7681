#include "app/startup.h"
#include "keys/keys.h"
#include "language/language.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>
#include <algorithm>
#include <cmath>

namespace kadro {

namespace {

QString say(const char* source) {
    return keys::translated("CommandLine", source);
}

// The argument named in one of QCommandLineParser's messages ("Missing value after '--language'.").
QString quotedIn(const QString& message) {
    const qsizetype from = message.indexOf(QLatin1Char('\'')), to = message.lastIndexOf(QLatin1Char('\''));
    return from >= 0 && to > from ? message.mid(from + 1, to - from - 1) : message;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QString& version) {
    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The options are those of the one description of the keys and options; their texts are
    // told in the help below, in the language the game speaks.
    QStringList valued;
    for (const keys::Option& o : keys::options()) {
        parser.addOption(o.value ? QCommandLineOption(o.names, QString(), QStringLiteral("value"))
                                 : QCommandLineOption(o.names));
        if (o.value) valued << o.names;
    }

    CommandLine result;
    if (arguments.size() <= 1) return result; // no arguments (perhaps not even the program's name)
    QString name = QFileInfo(arguments.first()).fileName();
#ifdef Q_OS_WIN
    // The program is "kadro" in its messages, as everywhere else, not "kadro.exe".
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) name.chop(4);
#endif
    const bool parsed = parser.parse(arguments);
    const QStringList languages = language::available();
    // "EN", "en_GB" and "en-GB.UTF-8" ask for English as "en" does.
    const QString typed = parser.value(QStringLiteral("language"));
    const QString asked = language::named(typed, languages);
    // Every text from here on in the language the game will speak: the one asked for, when the
    // build has it, otherwise the desktop's.
    QTranslator catalogue;
    language::loadCatalogue(catalogue, language::choice(asked));
    const keys::Speaking speaking(&catalogue);

    const auto error = [&](const QString& what) {
        result.action = CommandLine::Action::Error;
        result.text = say(QT_TRANSLATE_NOOP("CommandLine", "%1: %2\n„%1 --help“ zeigt die Optionen."))
                          .arg(name, what);
        return result;
    };
    if (!parsed) {
        if (!parser.unknownOptionNames().isEmpty())
            return error(say(QT_TRANSLATE_NOOP("CommandLine", "Unbekannte Option „%1“."))
                             .arg(parser.unknownOptionNames().first()));
        const QString option = quotedIn(parser.errorText());
        QString bare = option;
        while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
        return error((valued.contains(bare) ? say(QT_TRANSLATE_NOOP("CommandLine", "„%1“ braucht einen Wert."))
                                            : say(QT_TRANSLATE_NOOP("CommandLine", "„%1“ nimmt keinen Wert an.")))
                         .arg(option));
    }
    if (!parser.positionalArguments().isEmpty())
        return error(say(QT_TRANSLATE_NOOP("CommandLine", "Unerwartetes Argument „%1“."))
                         .arg(parser.positionalArguments().first()));
    result.language = asked;
    if (parser.isSet(QStringLiteral("language")) && result.language.isEmpty())
        return error(say(QT_TRANSLATE_NOOP("CommandLine", "Unbekannte Sprache „%1“ (%2)."))
                         .arg(typed, languages.join(QStringLiteral(", "))));
    for (const QString& o : parser.optionNames()) {
        if (o.endsWith(QLatin1String("shapes"))) result.shapes = !o.startsWith(QLatin1String("no-"));
        if (o.endsWith(QLatin1String("calm"))) result.calm = !o.startsWith(QLatin1String("no-"));
        if (o.endsWith(QLatin1String("guide"))) result.guide = !o.startsWith(QLatin1String("no-"));
    }
    if (parser.isSet(QStringLiteral("help"))) {
        result.action = CommandLine::Action::Help;
        result.text = keys::helpText(name, languages);
    } else if (parser.isSet(QStringLiteral("version"))) {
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
    if (x && env.display.isEmpty())
        return say(QT_TRANSLATE_NOOP("CommandLine", "kein X-Bildschirm zu öffnen (DISPLAY ist nicht gesetzt)"));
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
