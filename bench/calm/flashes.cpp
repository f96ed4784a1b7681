// kadro-bench-flashes [SECONDS [SEED]]: how often the game screen's effects flash, with and without
// calm effects (WCAG 2.3.1 counts at most three flashes a second). Plays the same game twice in
// virtual time, looking at every 10 ms frame; prints one line per effect.
#include "bench/calm/calm_play.h"
#include "calm/calm.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

using namespace kadro;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const std::uint32_t seed = argc > 2 ? std::uint32_t(std::strtoul(argv[2], nullptr, 10)) : 4711;
    std::printf("%-14s %-5s %12s %12s %10s %10s\n", "effect", "calm", "per pixel/s", "per region/s", "flashing", "over 3/s");
    for (bool calm : {false, true}) {
        calm::setWanted(calm);
        const flashes::Watched w = flashes::watchGame(seconds, seed);
        int strikes = 0;
        qint64 firstStrike = -1;
        for (const auto& c : w.cues)
            if (c.name == QLatin1String("laser")) {
                if (!strikes++) firstStrike = c.at;
            }
        for (const flashes::Meter& m : w.meters)
            std::printf("%-14s %-5s %12.1f %12.1f %10d %10d\n", qPrintable(m.name()), calm ? "yes" : "no", m.perPixel(),
                        m.perRegion(), m.flashing(), m.overThree());
        QStringList beam;
        for (qint64 ms : w.beamShownMs) beam << QString::number(ms);
        std::printf("(%d s of play, %d laser strikes (the first at %lld ms), beam drawn for [%s] ms, %d points; "
                    "every %d px sampled in the star margins)\n",
                    seconds, strikes, (long long)firstStrike, qPrintable(beam.join(QLatin1Char(' '))), w.points,
                    w.meters.front().step());
    }
    return 0;
}
