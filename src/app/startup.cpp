/*
 * Turns the start's inputs into plain values before a window exists: the command line into a
 * CommandLine, the environment into a platform name or an error text, and the work area into a
 * scale factor. The functions keep nothing between calls and hand their decisions back for the
 * caller to carry out. parseCommandLine reports a bad line through the returned action and text
 * instead of printing or ending the process. SessionEnv::current reads the environment once, and
 * preferredPlatform and missingDisplay judge that copy. startScale tries the chosen sizes with
 * sizeFits and falls back on fitScale.
 */
#include "app/startup.h"
#include "key_map/key_map.h"
#include "scores/score_text.h"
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
    // From the first quote to the last, so a quote inside the argument stays part of it. With no
    // quote, or just one (from equals to), the whole message is returned.
    const qsizetype from = message.indexOf(QLatin1Char('\'')), to = message.lastIndexOf(QLatin1Char('\''));
    return from >= 0 && to > from ? message.mid(from + 1, to - from - 1) : message;
}

} // namespace

// Checks run in a fixed order and the first failure is the one reported. Help and version are
// decided at the end, so "--help --volume 101" gives the volume error, not the help.
CommandLine parseCommandLine(const QStringList& arguments, const QString& version) {
    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The options are those of the one description of the keys and options; their texts are
    // told in the help below, in the language the game speaks.
    QStringList valued;
    for (const keys::Option& o : keys::options()) {
        // A non-empty value name is what makes QCommandLineOption expect a value.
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
    // parse(), unlike process(), neither prints nor exits, so a failure can still be worded in the
    // game's language below.
    const bool parsed = parser.parse(arguments);
    const QStringList languages = language::available();
    // "EN", "en_GB" and "en-GB.UTF-8" ask for English as "en" does.
    const QString typed = parser.value(QStringLiteral("language"));
    const QString asked = language::named(typed, languages);
    // Every text from here on in the language the game will speak: the one asked for, when the
    // build has it, otherwise the desktop's.
    QTranslator catalogue;
    language::loadCatalogue(catalogue, language::choice(asked));
    // Declared after the catalogue it points to, so it is destroyed first.
    const keys::Speaking speaking(&catalogue);

    // Overrides whatever action was set before and returns a copy of result, so callers must
    // return it at once.
    const auto error = [&](const QString& what) {
        result.action = CommandLine::Action::Error;
        // The two-argument arg() replaces both places in one pass: a "%2" typed by the user inside
        // one text is not filled in by the other.
        result.text = say(QT_TRANSLATE_NOOP("CommandLine", "%1: %2\n„%1 --help“ zeigt die Optionen."))
                          .arg(name, what);
        return result;
    };
    if (!parsed) {
        if (!parser.unknownOptionNames().isEmpty())
            return error(say(QT_TRANSLATE_NOOP("CommandLine", "Unbekannte Option „%1“."))
                             .arg(parser.unknownOptionNames().first()));
        const QString option = quotedIn(parser.errorText());
        // The names in valued carry no dashes, so "--language" must become "language" to be found.
        // A listed option that failed lacks its value; an unlisted one was given a value it
        // doesn't take.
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
    // An option that is present but gave no known language is an error; without the option the
    // empty language stays and means the desktop's.
    if (parser.isSet(QStringLiteral("language")) && result.language.isEmpty())
        return error(say(QT_TRANSLATE_NOOP("CommandLine", "Unbekannte Sprache „%1“ (%2)."))
                         .arg(typed, languages.join(QStringLiteral(", "))));
    // optionNames() keeps the order typed, so "--calm --no-calm" ends as false. The suffix test
    // catches both forms of a switch; a new option whose name ends in one of these words would
    // match as well.
    for (const QString& o : parser.optionNames()) {
        if (o.endsWith(QLatin1String("shapes"))) result.shapes = !o.startsWith(QLatin1String("no-"));
        if (o.endsWith(QLatin1String("calm"))) result.calm = !o.startsWith(QLatin1String("no-"));
        if (o.endsWith(QLatin1String("guide"))) result.guide = !o.startsWith(QLatin1String("no-"));
        if (o.endsWith(QLatin1String("ask-before-quit"))) result.askBeforeQuit = !o.startsWith(QLatin1String("no-"));
    }
    const bool exporting = parser.isSet(QStringLiteral("export-history")),
               importing = parser.isSet(QStringLiteral("import-history"));
    if (exporting && importing)
        return error(say(QT_TRANSLATE_NOOP("CommandLine", "„--export-history“ und „--import-history“ gehen nur "
                                                          "einzeln.")));
    result.settings = parser.isSet(QStringLiteral("settings"));
    if (parser.isSet(QStringLiteral("volume"))) {
        bool ok = false;
        const int v = parser.value(QStringLiteral("volume")).toInt(&ok);
        // toInt fails on an empty value or "50%", and both ends of the range are allowed: 0 and
        // 100 pass, 101 doesn't.
        if (!ok || v < 0 || v > 100)
            return error(say(QT_TRANSLATE_NOOP("CommandLine", "Die Lautstärke ist eine Zahl von 0 bis 100, nicht „%1“."))
                             .arg(parser.value(QStringLiteral("volume"))));
        result.volume = v;
    }
    if (parser.isSet(QStringLiteral("name")))
        result.name = parser.value(QStringLiteral("name")).trimmed().left(kNameFieldLength);
    keys::KeyMap map;
    for (const QString& k : parser.values(QStringLiteral("key"))) {
        // Splits at the first "=". Without one (at is -1) or with nothing before it (at is 0), key
        // stays 0, assign() is skipped and the general "no such key" text is used.
        const qsizetype at = k.indexOf(QLatin1Char('='));
        const QString id = k.left(at).trimmed();
        const int key = at > 0 ? keys::keyOfWord(k.mid(at + 1)) : 0;
        QString why;
        if (!key || !map.assign(id.toLatin1().constData(), key, &why))
            return error(say(QT_TRANSLATE_NOOP("CommandLine", "--key %1: %2"))
                             .arg(k, why.isEmpty() ? say(QT_TRANSLATE_NOOP("CommandLine", "keine solche Taste")) : why));
    }
    result.keys = map.own();
    // Help wins over version, and version over export or import, when several are given.
    if (parser.isSet(QStringLiteral("help"))) {
        result.action = CommandLine::Action::Help;
        result.text = keys::helpText(name, languages);
    } else if (parser.isSet(QStringLiteral("version"))) {
        result.action = CommandLine::Action::Version;
        result.text = QStringLiteral("KALEIDROP %1\n").arg(version);
    } else if (exporting || importing) {
        result.action = exporting ? CommandLine::Action::ExportHistory : CommandLine::Action::ImportHistory;
        result.historyFile = parser.value(exporting ? QStringLiteral("export-history") : QStringLiteral("import-history"));
        // Reached by "--export-history=", which counts as set but names no file.
        if (result.historyFile.isEmpty()) return error(say(QT_TRANSLATE_NOOP("CommandLine", "Der Dateiname fehlt.")));
    }
    return result;
}

SessionEnv SessionEnv::current() {
    // qgetenv gives an empty array for an unset variable, so unset and empty are treated alike
    // from here on.
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE")};
}

QByteArray preferredPlatform(const SessionEnv& env) {
    if (!env.qpaPlatform.isEmpty()) return {};
    if (env.waylandDisplay.isEmpty() && env.sessionType != "wayland") return {};
    // Without an X display xcb could not start, so Qt's own choice stands. With DISPLAY ":0" and
    // WAYLAND_DISPLAY "wayland-0" the answer is "xcb".
    if (env.display.isEmpty()) return {};
    return "xcb";
}

QString missingDisplay(const SessionEnv& env) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt's own choice on Linux is xcb, except in a Wayland session, where it tries Wayland
    // (whose clients find a default display without WAYLAND_DISPLAY): only X can be judged here.
    const QByteArray platform = env.qpaPlatform.split(':').first();
    // Platform options after a colon are dropped by the split above, which yields one empty piece
    // for an empty value, so first() has something to return.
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
    // "C.UTF-8" has been cut to "C" by now; skipping it here keeps the same locale from being
    // listed twice.
    if (!language.isEmpty() && language != "C" && language != "POSIX") result << language + ".UTF-8";
    result << QByteArrayLiteral("C.UTF-8") << QByteArrayLiteral("C.utf8");
    return result;
}

QString infoDocumentPath(const QString& programDir, const QString& dataFromProgram, const QString& name) {
    const QString beside = QDir(programDir).filePath(name);
    if (QFileInfo::exists(beside) || dataFromProgram.isEmpty()) return beside;
    // cleanPath folds the ".." of a relative data folder: "/opt/bin" with "../share" looks in
    // "/opt/share".
    const QString installed = QDir::cleanPath(QDir(QDir(programDir).filePath(dataFromProgram)).filePath(name));
    return QFileInfo::exists(installed) ? installed : beside;
}

double fitScale(QSize workArea) {
    if (workArea.height() <= 0 || workArea.width() <= 0) return 1.0;
    if (workArea.height() >= kNeededHeight && workArea.width() >= kNeededWidth) return 1.0;
    // The tighter side decides. A 1366 x 728 area gives 728 / 1019 = 0.7144 and 1366 / 654 = 2.09,
    // so the result is 0.714. An area 200 high would give 0.196 and is held at 0.25.
    const double exact = std::min(double(workArea.height()) / kFittedHeight, double(workArea.width()) / kNeededWidth);
    // Three decimals, rounded down: the scaled work area then holds the game screen whole.
    return std::clamp(std::floor(exact * 1000.0) / 1000.0, kMinScale, 1.0);
}

bool sizeFits(int percent, QSize workArea) {
    if (percent <= 0) return false;
    // In whole pixels, as the window system places them.
    return qint64(workArea.height()) * 100 >= qint64(kNeededHeight) * percent &&
           qint64(workArea.width()) * 100 >= qint64(kNeededWidth) * percent;
}

double startScale(int percent, QSize workArea) {
    // 0 is not in the table, so "fit to screen" takes this way too.
    if (std::find(std::begin(kChosenSizes), std::end(kChosenSizes), percent) == std::end(kChosenSizes))
        return fitScale(workArea);
    // Walking backwards finds the largest size first, which needs kChosenSizes in ascending order.
    // For 200 on a 2560 x 1400 area, 200 needs a height of 2020 and 150 needs 1515, so 125 is
    // taken and 1.25 returned.
    for (auto it = std::rbegin(kChosenSizes); it != std::rend(kChosenSizes); ++it)
        if (*it <= percent && sizeFits(*it, workArea)) return *it / 100.0;
    return fitScale(workArea);
}

double userScaleFactor(const QByteArray& qtScaleFactor) {
    bool ok = false;
    const double f = qtScaleFactor.toDouble(&ok);
    // An empty, unreadable, zero or negative value counts as 1, so multiplying by it changes
    // nothing.
    return ok && f > 0 ? f : 1.0;
}

} // namespace kadro
