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
    };
    std::array<Case, 3> cases{{{10, 0}, {22, 0}, {88, 0}}};
    std::vector<std::unique_ptr<Timer>> timers;
    for (Case& c : cases)
        timers.push_back(std::make_unique<Timer>(loop, c.interval, [&c] { ++c.ticks; }));
    loop.pause(1000);
    // On the common beat every timer keeps its own rate: compare the timers with each other,
    // which a busy machine slows alike, rather than with the clock.
    ASSERT_GT(cases[2].ticks, 3);
    const double r22 = double(cases[0].ticks) / cases[1].ticks;
    const double r88 = double(cases[0].ticks) / cases[2].ticks;
    EXPECT_GT(r22, 1.6);
    EXPECT_LT(r22, 2.8);
    EXPECT_GT(r88, 5.5);
    EXPECT_LT(r88, 11.0);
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
    EXPECT_GT(duringWait, 2); // about 20 on an idle machine
    EXPECT_GT(fast, 10); // about 40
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

TEST(GridLoop, ASlowTimerAloneWakesOnlyWhenItIsDue) {
    QtLoop loop;
    loop.setGrid(10);
    int ticks = 0;
    Timer slow(loop, 90, [&] { ++ticks; });
    loop.pause(1000);
    ASSERT_GT(ticks, 3);
    // One beat per tick, not one every 10 ms; a timer that joins meanwhile is not late.
    EXPECT_LE(loop.beats(), std::uint64_t(ticks) + 2);
    int fast = 0;
    Timer quick(loop, 10, [&] { ++fast; });
    loop.pause(300);
    EXPECT_GT(fast, 10);
}

} // namespace
} // namespace kadro
