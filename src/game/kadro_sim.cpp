// kadro-sim: plays scripted games in virtual time and prints what happened.
//   kadro-sim [SCRIPT]     (standard input when no file is given)
// A bad script, or one beyond the limits of scenario_script.h, gives a message naming the line
// and exit code 2.
#include "game/scenario.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <optional>

int main(int argc, char** argv) {
    // The script is read and checked before anything of the screen exists.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (args.size() > 1 || (args.size() == 1 && (args[0] == QLatin1String("-h") || args[0] == QLatin1String("--help")))) {
        std::fprintf(stderr, "usage: kadro-sim [SCRIPT]\n");
        return 2;
    }
    // Read no further than the script's limits allow: /dev/zero or an endless standard input
    // ends with a message, not with the memory.
    kadro::ScenarioError err;
    std::optional<QString> text;
    if (args.isEmpty() || args[0] == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kadro-sim: cannot read standard input\n");
            return 2;
        }
        text = kadro::readScenarioText(in, &err);
    } else {
        QFile f(args[0]);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kadro-sim: cannot open %s: %s\n", qPrintable(args[0]), qPrintable(f.errorString()));
            return 2;
        }
        text = kadro::readScenarioText(f, &err);
    }
    const auto scenario = text ? kadro::parseScenario(*text, &err) : std::nullopt;
    if (!scenario) {
        std::fprintf(stderr, "kadro-sim: line %d: %s\n", err.line, qPrintable(err.message));
        return 2;
    }
    // Headless: the screen is built but never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString report = kadro::formatResult(kadro::runScenario(*scenario));
    std::fputs(report.toUtf8().constData(), stdout);
    return 0;
}
