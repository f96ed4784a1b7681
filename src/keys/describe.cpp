// kadro-describe: writes the keys and the options of the one description (keys.h) into the
// documents made from it, in one of the game's languages (its embedded catalogues).
//
//   kadro-describe --language LANG man TEMPLATE OUTPUT
//       the manual page: the marker lines ".\" <options>" and ".\" <keys>" replaced
//   kadro-describe --language LANG markdown
//       the README's key tables, on standard output
#include "keys/keys.h"
#include "language/language.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <cstdio>

using namespace kadro;

namespace {

// Text for roff: backslashes and dashes escaped, every character beyond ASCII as a named glyph
// (groff's \[uXXXX]), so the page reads the same whatever encoding man assumes.
QString roff(const QString& text) {
    QString out;
    // A character beyond ASCII becomes its hexadecimal code in capitals, padded to four digits:
    // "ö" is 0xF6 and comes out as \[u00F6]. The double quote must be escaped because callers put
    // the result inside quoted macro arguments.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) out += QStringLiteral("\\e");
        else if (c == QLatin1Char('-')) out += QStringLiteral("\\-");
        else if (c == QLatin1Char('"')) out += QStringLiteral("\\(dq");
        else if (c.unicode() > 127)
            out += QStringLiteral("\\[u%1]").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        else out += c;
    }
    // roff takes a line starting with a dot or an apostrophe as a request and would swallow the
    // text; the zero-width \& in front prevents that.
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\''))) out.prepend(QStringLiteral("\\&"));
    return out;
}

// A gamepad's buttons as the documents name them: "Gamepad: Start or A/Cross".
QString padKeys(const keys::PadBinding& b) {
    return QStringLiteral("%1: %2").arg(keys::padHeading(), keys::padButtonsText(b));
}

QString manOptions(const QStringList& languages) {
    QString out;
    for (const keys::Option& o : keys::options()) {
        // Each entry is a .TP paragraph: the line after the macro is the tag, the next one the
        // indented text. Both values go in with one arg() call, so a percent sign in the first is
        // not taken for a placeholder.
        out += QStringLiteral(".TP\n.B \"%1\"\n%2\n").arg(roff(keys::optionSynopsis(o)), roff(keys::optionText(o, languages)));
    }
    return out;
}

QString manKeys() {
    QString out;
    for (const keys::Screen screen : {keys::Screen::Start, keys::Screen::Game}) {
        out += QStringLiteral(".SS \"%1\"\n").arg(roff(keys::screenName(screen)));
        // Bindings without keys have their tag set in italics, those with keys in bold. The
        // gamepad buttons of a screen follow its keys in the same section.
        for (const keys::Binding& b : keys::bindings(screen))
            out += QStringLiteral(".TP\n%1 \"%2\"\n%3\n")
                       .arg(b.keys.isEmpty() ? QStringLiteral(".I") : QStringLiteral(".B"), roff(keys::keysText(b)),
                            roff(keys::actionText(b)));
        for (const keys::PadBinding& b : keys::padBindings(screen))
            out += QStringLiteral(".TP\n.B \"%1\"\n%2\n").arg(roff(padKeys(b)), roff(keys::padActionText(b)));
    }
    return out;
}

QString markdown() {
    QString out;
    for (const keys::Screen screen : {keys::Screen::Start, keys::Screen::Game}) {
        out += QStringLiteral("### %1\n\n| %2 | %3 |\n|---|---|\n")
                   .arg(keys::screenName(screen), keys::translated("Keys", QT_TRANSLATE_NOOP("Keys", "Taste oder Klick")),
                        keys::translated("Keys", QT_TRANSLATE_NOOP("Keys", "Aktion")));
        for (const keys::Binding& b : keys::bindings(screen))
            out += QStringLiteral("| %1 | %2 |\n").arg(keys::keysText(b), keys::actionText(b));
        for (const keys::PadBinding& b : keys::padBindings(screen))
            out += QStringLiteral("| %1 | %2 |\n").arg(padKeys(b), keys::padActionText(b));
        // The blank line ends the first table before the next heading; after the last table none
        // is added.
        if (screen == keys::Screen::Start) out += QLatin1Char('\n');
    }
    return out;
}

int usage() {
    std::fputs("usage: kadro-describe --language LANG man TEMPLATE OUTPUT\n"
               "       kadro-describe --language LANG markdown\n",
               stderr);
    return 2;
}

} // namespace

// Returns 0 when done, 1 when a file cannot be read or written or the template does not fit, and 2
// for wrong arguments or an unknown language.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 3 || args.first() != QLatin1String("--language")) return usage();
    const QString lang = args.at(1);
    const QStringList languages = language::available();
    if (!languages.contains(lang)) {
        std::fprintf(stderr, "kadro-describe: no language %s (%s)\n", qPrintable(lang),
                     qPrintable(languages.join(QStringLiteral(", "))));
        return 2;
    }
    args = args.mid(2);
    const QString mode = args.value(0);
    // The number of arguments must match the mode exactly, counted with the mode itself: three for
    // man, one for markdown.
    if (!((mode == QLatin1String("man") && args.size() == 3) || (mode == QLatin1String("markdown") && args.size() == 1)))
        return usage();
    // Has to come before any text is made, because the descriptions are translated at the moment
    // they are asked for.
    language::install(app, lang);

    if (mode == QLatin1String("markdown")) {
        const QByteArray text = markdown().toUtf8();
        std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
        return 0;
    }
    QFile in(args.at(1));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kadro-describe: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QString page;
    int markers = 0;
    // A marker must fill its line exactly, with no indent or trailing space; other lines are
    // copied as they are.
    for (const QString& line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
        if (line == QLatin1String(".\\\" <options>")) {
            page += manOptions(languages);
            ++markers;
        } else if (line == QLatin1String(".\\\" <keys>")) {
            page += manKeys();
            ++markers;
        } else {
            page += line + QLatin1Char('\n');
        }
    }
    // Splitting "a\nb\n" gives "a", "b" and an empty piece, and each gets a line break again,
    // which is one too many at the end.
    page.chop(1);
    // Checked before the output is opened, since opening truncates it: a template that does not
    // fit leaves an existing page as it was.
    if (markers != 2) {
        std::fprintf(stderr, "kadro-describe: %s lacks the marker lines .\\\" <options> and .\\\" <keys>\n",
                     qPrintable(args.at(1)));
        return 1;
    }
    QFile out(args.at(2));
    // QFile buffers what is written, so an error may only appear at the flush; closing in the
    // destructor could not report it.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page.toUtf8()) < 0 || !out.flush()) {
        std::fprintf(stderr, "kadro-describe: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
