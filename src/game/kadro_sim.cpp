// kadro-sim: plays scripted games in virtual time and prints what happened.
//   kadro-sim [SCRIPT]     (standard input when no file is given)
#include "game/scenario.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    // The script is read and checked before anything of the screen exists.
    QString text;
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (args.size() > 1 || (args.size() == 1 && (args[0] == QLatin1String("-h") || args[0] == QLatin1String("--help")))) {
        std::fprintf(stderr, "usage: kadro-sim [SCRIPT]\n");
        return 2;
    }
    if (args.isEmpty() || args[0] == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kadro-sim: cannot read standard input\n");
            return 2;
        }
        text = QString::fromUtf8(in.readAll());
    } else {
        QFile f(args[0]);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kadro-sim: cannot open %s: %s\n", qPrintable(args[0]), qPrintable(f.errorString()));
            return 2;
        }
        text = QString::fromUtf8(f.readAll());
    }

    kadro::ScenarioError err;
    const auto scenario = kadro::parseScenario(text, &err);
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
