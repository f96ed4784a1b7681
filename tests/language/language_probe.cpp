// Prints the language the program would speak with this environment and command line, and the
// language of the catalogue then installed: "<chosen> <installed>". Exit status 2 for a command
// line the program refuses.
#include "app/startup.h"
#include "language/language.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const kadro::CommandLine command = kadro::parseCommandLine(app.arguments(), QStringLiteral("1.0"));
    if (command.action == kadro::CommandLine::Action::Error) return command.exitCode();
    const QString lang = kadro::language::choice(command.language);
    kadro::language::install(app, lang);
    std::printf("%s %s\n", qPrintable(lang), qPrintable(kadro::language::current()));
    return 0;
}
