// Timers on the real loop's common beat: exact average rates, beats that go on inside a
// handler's wait, and no wake-ups once every timer has stopped.
#include "platform/qt_loop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace kadro {
namespace {

TEST(GridLoop, TimersKeepTheirAverageRateOnTheBeat) {
    QtLoop loop;
    loop.setGrid(10);
    struct Case {
        int interval;
        int ticks = 0;
        std::vector<qint64> at;
    };
    std::array<Case, 3> cases{{{10, 0, {}}, {22, 0, {}}, {88, 0, {}}}};
    std::vector<std::unique_ptr<Timer>> timers;
    for (Case& c : cases)
        timers.push_back(std::make_unique<Timer>(loop, c.interval, [&c, &loop] {
            ++c.ticks;
            c.at.push_back(loop.now());
        }));
    const qint64 start = loop.now();
    loop.pause(1000);
    const qint64 spent = loop.now() - start;
    for (const Case& c : cases) {
        // Within a few ticks of the exact count (the machine may be busy).
        const double expected = double(spent) / c.interval;
        EXPECT_NEAR(c.ticks, expected, 3 + expected * 0.1) << c.interval;
        // Every tick lands on the beat.
        for (qint64 t : c.at) EXPECT_LE(t % 10, 4) << c.interval << " at " << t;
    }
}

TEST(GridLoop, BeatsGoOnWhileAHandlerWaits) {
    QtLoop loop;
    loop.setGrid(10);
    int fast = 0, duringWait = 0;
    bool waiting = false;
    Timer other(loop, 10, [&] {
        ++fast;
        if (waiting) ++duringWait;
    });
    Timer slow(loop, 50, [&] {
        if (waiting) return;
        waiting = true;
        loop.pause(200);
        waiting = false;
    });
    loop.pause(400);
    EXPECT_GT(duringWait, 5);
    EXPECT_GT(fast, 20);
}

TEST(GridLoop, StoppedTimersLeaveNothingToWakeFor) {
    QtLoop loop;
    loop.setGrid(10);
    int ticks = 0;
    Timer t(loop, 10, [&] {
        if (++ticks == 3) t.setInterval(0);
    });
    loop.pause(200);
    EXPECT_EQ(ticks, 3);
    const int before = ticks;
    loop.pause(100);
    EXPECT_EQ(ticks, before);
}

} // namespace
} // namespace kadro
