// kadro-sim: plays scripted games in virtual time and prints what happened.
//   kadro-sim [--history FILE] [SCRIPT...]     (standard input when no file is given, or for "-")
// --history keeps every game that ends with a result in that game history (as the program
// does beside its score file); the reports are the same with or without it. Each report is
// written out as soon as its script has played, after its games are in the history.
// Several scripts print their reports one after another, each exactly as a run of that script
// alone prints it, with a line "---" between two reports. A bad script, or one beyond the limits
// of scenario_script.h, gives a message naming the line and exit code 2, before any script runs.
#include "game/scenario.h"
#include "history/recorder.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <optional>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef _WIN32
#include <QIODevice>
#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

constexpr char kSeparator[] = "---\n";

#ifdef _WIN32
// Standard input as Windows hands it over, a file or a pipe alike (Qt's file on a C stream
// cannot read a pipe there): its writer closing the pipe is the end.
class StandardInput : public QIODevice {
public:
    StandardInput() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max) override {
        DWORD got = 0;
        const DWORD want = DWORD(std::min<qint64>(max, 1 << 20));
        if (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), data, want, &got, nullptr)) return got;
        const DWORD e = ::GetLastError();
        if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return 0;
        setErrorString(QStringLiteral("error %1").arg(e));
        return -1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
};
#endif

// Reads and checks one script; nullopt after a message on standard error. `name` prefixes the
// message when there are several scripts.
std::optional<kadro::Scenario> load(const QString& arg, const QString& name) {
    kadro::ScenarioError err;
    std::optional<QString> text;
    // Read no further than the script's limits allow: /dev/zero or an endless standard input
    // ends with a message, not with the memory.
    if (arg == QLatin1String("-")) {
#ifdef _WIN32
        StandardInput in;
#else
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kadro-sim: cannot read standard input\n");
            return std::nullopt;
        }
#endif
        text = kadro::readScenarioText(in, &err);
    } else {
        QFile f(arg);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kadro-sim: cannot open %s: %s\n", qPrintable(arg), qPrintable(f.errorString()));
            return std::nullopt;
        }
        text = kadro::readScenarioText(f, &err);
    }
    auto scenario = text ? kadro::parseScenario(*text, &err) : std::nullopt;
    if (!scenario) {
        const QByteArray where = name.isEmpty() ? QByteArray() : (name + QLatin1String(": ")).toLocal8Bit();
        std::fprintf(stderr, "kadro-sim: %sline %d: %s\n", where.constData(), err.line, qPrintable(err.message));
    }
    return scenario;
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The script comes as it is, from a file or a pipe (no CR LF turned into LF, no end at a
    // Ctrl+Z byte), and the report goes out byte for byte as on every other system.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Every script is read and checked before anything of the screen exists.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (args.contains(QLatin1String("-h")) || args.contains(QLatin1String("--help"))) {
        std::fprintf(stderr, "usage: kadro-sim [--history FILE] [SCRIPT...]\n");
        return 2;
    }
    QString historyPath;
    if (const qsizetype at = args.indexOf(QLatin1String("--history")); at >= 0) {
        if (at + 1 >= args.size()) {
            std::fprintf(stderr, "kadro-sim: --history needs a file\n");
            return 2;
        }
        historyPath = args[at + 1];
        args.remove(at, 2);
    }
    if (args.isEmpty()) args << QStringLiteral("-");
    if (args.count(QLatin1String("-")) > 1) {
        std::fprintf(stderr, "kadro-sim: standard input (-) can be given once\n");
        return 2;
    }
    std::vector<kadro::Scenario> scenarios;
    scenarios.reserve(std::size_t(args.size()));
    for (const QString& a : args) {
        auto s = load(a, args.size() > 1 ? a : QString());
        if (!s) return 2;
        scenarios.push_back(std::move(*s));
    }
#ifdef __GLIBC__
    // Each script plays on a new screen, which takes and frees the same few large pictures:
    // the freed memory stays with the process for the next one, not handed back to the system
    // and faulted in again, page by page.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    // Headless: the screen is built but never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::optional<kadro::history::Recorder> history;
    bool historyFailed = false;
    if (!historyPath.isEmpty())
        history.emplace(historyPath, [&historyFailed](const QString& message) {
            historyFailed = true;
            std::fprintf(stderr, "kadro-sim: %s\n", qPrintable(message));
        });
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        if (i > 0) std::fputs(kSeparator, stdout);
        kadro::ScenarioResults results;
        if (history)
            results = [&history, i](int game, const kadro::history::GameRecord& r) {
                // Every script plays on a screen of its own, which counts its games from 1.
                history->record(int(i) * 100000 + game, r);
            };
        const std::string report = kadro::formatReport(kadro::runScenario(scenarios[i], {}, 10, results));
        std::fwrite(report.data(), 1, report.size(), stdout);
        if (std::fflush(stdout) != 0) return 1;
    }
    if (history && !history->flush()) historyFailed = true;
    return historyFailed ? 1 : 0;
}
