// Whole 360-second games in virtual time on one core, through the scenario runner.
//   kadro-bench-games [GAMES]
// Reports games per second for two scripts (no drop: the game runs out of time; a player who
// drops now and then) and the heap one game uses.
#include "controls/farb_button.h"
#include "game/scenario.h"
#include "game/tform2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <malloc.h>

namespace {

long long vmHwmKiB() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long long v = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lld", &v) == 1) break;
    std::fclose(f);
    return v;
}

struct Figure {
    double gamesPerSecond;
    double msPerGame;
    qint64 virtualMs;
};

Figure measure(const kadro::Scenario& s, int games) {
    QElapsedTimer t;
    t.start();
    qint64 virt = 0;
    for (int i = 0; i < games; ++i) virt += kadro::runScenario(s).endedAt;
    const double secs = double(t.nsecsElapsed()) / 1e9;
    return {games / secs, secs * 1000.0 / games, virt / games};
}

// Games played one after another on one screen, as a player does: each runs out of time.
Figure onOneScreen(int games) {
    kadro::SimScreen screen;
    kadro::SimLoop& loop = screen.loop;
    kadro::TForm2& form = *screen.form;
    QElapsedTimer t;
    t.start();
    const qint64 start = loop.now();
    for (int i = 0; i < games; ++i) {
        form.startClick();
        loop.runUntil(loop.now() + 400000, [&] { return !form.running(); });
    }
    const double secs = double(t.nsecsElapsed()) / 1e9;
    return {games / secs, secs * 1000.0 / games, (loop.now() - start) / games};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    const auto idle = *kadro::parseScenario(QStringLiteral("at 0 start\n"), nullptr);
    QString played = QStringLiteral("at 0 start\n");
    // A drop every 1.7 s, held 50 ms: stones spread over the columns.
    for (int t = 500; t < 360000; t += 1700)
        played += QStringLiteral("at %1 drop on\nat %2 drop off\n").arg(t).arg(t + 50);
    const auto dropping = *kadro::parseScenario(played, nullptr);

    kadro::runScenario(idle); // warm-up: fonts, pictures, caches
    const auto before = mallinfo2();
    const kadro::ScenarioResult one = kadro::runScenario(dropping);
    const auto after = mallinfo2();

    const Figure a = measure(idle, games);
    const Figure b = measure(dropping, games);
    const Figure c = onOneScreen(games);
    std::printf("games: %d per script\n", games);
    std::printf("one screen, game after game:  %.1f games/s, %.2f ms per game, %lld virtual ms\n",
                c.gamesPerSecond, c.msPerGame, static_cast<long long>(c.virtualMs));
    std::printf("new screen per game, no drop:  %.1f games/s, %.2f ms per game, %lld virtual ms\n", a.gamesPerSecond,
                a.msPerGame, static_cast<long long>(a.virtualMs));
    std::printf("new screen, drop every 1.7 s:  %.1f games/s, %.2f ms per game, %lld virtual ms, end %s, %d points\n",
                b.gamesPerSecond, b.msPerGame, static_cast<long long>(b.virtualMs), qPrintable(one.end), one.points);
    std::printf("heap left behind by one game: %+lld KiB; heap arena %zu KiB; peak resident %lld KiB\n",
                (static_cast<long long>(after.uordblks) - static_cast<long long>(before.uordblks)) / 1024,
                after.arena / 1024, vmHwmKiB());
    return 0;
}
