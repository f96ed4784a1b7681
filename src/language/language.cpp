#include "language/language.h"
#include "resources/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <memory>

namespace kadro::language {

namespace {

// Where the build embeds the catalogues: :/i18n/kadro_LANG.qm.
const QString kCatalogues = QStringLiteral(":/i18n");

// The primary language of a tag: "en" of "en-GB", "en_GB" or "en-Latn-GB".
QString primary(const QString& tag) {
    return tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

} // namespace

QString source() {
    return QStringLiteral("de");
}

QStringList available() {
    QStringList out{source()};
    const QStringList files = QDir(kCatalogues).entryList({QStringLiteral("kadro_*.qm")}, QDir::Files);
    for (const QString& f : files) {
        const QString lang = f.mid(6).chopped(3);
        if (!out.contains(lang)) out << lang;
    }
    out.sort();
    return out;
}

QString choose(const QString& localeName, const QStringList& uiLanguages, const QStringList& available) {
    if (localeName == QLatin1String("C") || localeName == QLatin1String("POSIX")) return source();
    for (const QString& tag : uiLanguages) {
        const QString lang = primary(tag);
        if (available.contains(lang)) return lang;
    }
    return source();
}

QString named(const QString& tag, const QStringList& available) {
    QString t = tag.trimmed();
    // A locale's code set and modifier: "en_GB.UTF-8", "de_DE@euro".
    if (const qsizetype cut = t.indexOf(QRegularExpression(QStringLiteral("[.@]"))); cut >= 0) t.truncate(cut);
    const QString lang = primary(t);
    return !lang.isEmpty() && available.contains(lang) ? lang : QString();
}

QString fromSystem() {
    const QLocale system = QLocale::system();
    return choose(system.name(), system.uiLanguages(), available());
}

QString choice(const QString& fromCommandLine) {
    return fromCommandLine.isEmpty() ? fromSystem() : fromCommandLine;
}

void install(QCoreApplication& app, const QString& lang) {
    const auto load = [&app](const QString& name, const QString& folder) {
        auto t = std::make_unique<QTranslator>();
        if (!t->load(name, folder)) return;
        t->setParent(&app);
        QCoreApplication::installTranslator(t.release());
    };
    // German, the sources' language, has a catalogue too: its plural forms.
    load(QStringLiteral("kadro_") + lang, kCatalogues);
    // Qt's own texts (the buttons of a message box) in the same language, where they are installed.
    load(QStringLiteral("qtbase_") + lang, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool loadCatalogue(QTranslator& catalogue, const QString& lang) {
    return catalogue.load(QStringLiteral("kadro_") + lang, kCatalogues);
}

QString current() {
    //: The code of the language this catalogue translates into (en, fr, ...): chooses the
    //: information document and the pictures with words in that language.
    return QCoreApplication::translate("Language", "de");
}

QString picture(const QString& name) {
    const QString lang = current();
    if (lang == source()) return name;
    const QString own = name + QLatin1Char('_') + lang;
    return assets::bitmap(own).isNull() ? name : own;
}

QString infoDocumentName(const QString& lang) {
    return lang == source() ? QStringLiteral("KD_INFO.pdf") : QStringLiteral("KD_INFO_%1.pdf").arg(lang);
}

} // namespace kadro::language
