#pragma once
// The language of the texts a player sees. The texts are written in German; every other
// language is a catalogue (translations/kadro_LANG.ts, compiled and embedded), chosen by the
// desktop's languages or by --language.
#include <QString>
#include <QStringList>

class QCoreApplication;
class QTranslator;

namespace kadro::language {

// The language the texts are written in, and the one the program falls back to.
QString source(); // "de"

// "de" and the language of every embedded catalogue ("en", ...), sorted.
QStringList available();

// The language to speak: the first of the desktop's languages (uiLanguages, best first, as
// "en-GB" or "en_GB") whose own language is available; German when none is, and German for
// the C/POSIX locale (localeName "C"), whose languages say nothing about the person.
QString choose(const QString& localeName, const QStringList& uiLanguages, const QStringList& available);

// The available language that tag names, as a person or a locale writes it: "en", "EN",
// "en_GB", "en-GB", "en_GB.UTF-8", "de_DE@euro" all name their primary language; empty when that
// language is not available (or tag names none).
QString named(const QString& tag, const QStringList& available);

// choose() for this process's locale (QLocale::system()).
QString fromSystem();
// What the program speaks: the command line's choice (--language) when there is one, else fromSystem().
QString choice(const QString& fromCommandLine);

// Installs the catalogue of lang (one of available()) and Qt's own catalogue for its message
// boxes (when installed on the system; Debian: qt6-translations-l10n) into app, which owns
// them. German's own catalogue holds only the plural forms ("1 Punkt").
void install(QCoreApplication& app, const QString& lang);

// Loads the game's own catalogue of lang into catalogue; false when the build has none.
bool loadCatalogue(QTranslator& catalogue, const QString& lang);

// The language installed: the one whose catalogue the texts now come from ("de" without one).
QString current();

// The picture name (a resource of the game) of the picture with words in the language installed:
// NAME_LANG where the build has it, otherwise NAME.
QString picture(const QString& name);

// The information document for lang: KD_INFO.pdf in German, KD_INFO_LANG.pdf in another.
QString infoDocumentName(const QString& lang);

} // namespace kadro::language
