// kadro-bench-history [FOLDER]: what the game history costs. The recording of a game's end (one
// transaction in the write-ahead log, as the game does it), and a history of 100,000 games: made,
// opened, its statistics read and shown on the page. The files go into FOLDER (default: a
// temporary folder), so a real disk can be measured as well as a tmpfs. Figures, not checks.
#include "history/recorder.h"
#include "history/statistics.h"
#include "history/stats_window.h"
#include "history/store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace kadro::history;

namespace {

GameRecord randomGame(std::mt19937& rng, qint64 at) {
    GameRecord g;
    g.endedAt = QDateTime::fromMSecsSinceEpoch(at, Qt::UTC);
    g.player = QStringLiteral("Ada");
    g.points = int(rng() % 501);
    g.seconds = int(rng() % 361);
    g.ending = Ending(rng() % 6);
    g.landed = 1 + int(rng() % 120);
    g.removed = int(rng() % 60);
    g.struck = int(rng() % 8);
    return g;
}

void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms) sum += m;
    std::printf("%-44s n %5zu  median %8.3f ms  mean %8.3f ms  p95 %8.3f ms  max %8.3f ms\n", what, ms.size(),
                ms[ms.size() / 2], sum / double(ms.size()), ms[ms.size() * 95 / 100], ms.back());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch(argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("kadro-bench-XXXXXX"))
                                   : QDir::temp().filePath(QStringLiteral("kadro-bench-XXXXXX")));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "kadro-bench-history: no scratch folder\n");
        return 1;
    }
    std::mt19937 rng(1207);
    const qint64 start = 1798761600000; // 2027-01-01

    // A game's end as the game records it: one new game, one transaction (and the same game
    // entered once more, which writes nothing).
    {
        Recorder recorder(scratch.filePath(QStringLiteral("record.sqlite")),
                          [](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
        std::vector<double> first, again;
        for (int g = 1; g <= 1000; ++g) {
            const GameRecord r = randomGame(rng, start + g * 60000);
            QElapsedTimer t;
            t.start();
            recorder.record(g, r);
            first.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            recorder.record(g, r);
            again.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        report("recording a game's end", first);
        report("the same result entered again", again);
    }

    // 100,000 games.
    const QString big = scratch.filePath(QStringLiteral("history.sqlite"));
    {
        std::vector<GameRecord> games;
        for (int g = 0; g < 100000; ++g) games.push_back(randomGame(rng, start + qint64(g) * 300000));
        QElapsedTimer t;
        t.start();
        QString why;
        auto store = Store::open(big, &why);
        if (!store || store->addAll(games, &why) != 100000) {
            std::fprintf(stderr, "kadro-bench-history: %s\n", qPrintable(why));
            return 1;
        }
        std::printf("100,000 games added in one transaction: %lld ms, file %lld KiB\n",
                    static_cast<long long>(t.elapsed()), static_cast<long long>(QFileInfo(big).size() / 1024));
    }
    std::vector<double> open, figures, page, all;
    StatsWindow window;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer t;
        t.start();
        QString why;
        auto store = Store::open(big, &why);
        const double opened = double(t.nsecsElapsed()) / 1e6;
        Statistics s;
        if (!store || !readStatistics(*store, s, &why)) {
            std::fprintf(stderr, "kadro-bench-history: %s\n", qPrintable(why));
            return 1;
        }
        const double read = double(t.nsecsElapsed()) / 1e6;
        window.showFigures(s);
        window.grab(); // drawn once, as the screen would
        const double shown = double(t.nsecsElapsed()) / 1e6;
        open.push_back(opened);
        figures.push_back(read - opened);
        page.push_back(shown - read);
        all.push_back(shown);
    }
    report("100,000 games: open the database", open);
    report("100,000 games: read the statistics", figures);
    report("100,000 games: fill and draw the page", page);
    report("100,000 games: the page from nothing", all);
    return 0;
}
