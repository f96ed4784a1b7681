// The real loop against the virtual one: the same scenario gives the same order of events.
// Real time jitters, so the comparison keeps a tolerance and the real runs are retried.
#include "platform/qt_loop.h"
#include "platform/sim_loop.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kadro {
namespace {

struct Event {
    std::string what;
    qint64 at; // ms since the scenario started
};
using Events = std::vector<Event>;

std::string show(const Events& log) {
    std::ostringstream out;
    for (const Event& e : log) out << e.what << "@" << e.at << " ";
    return out.str();
}

// Three timers of the game's kinds (10, 22 and 70 ms); the 70 ms one pauses 100 ms the first
// time it fires, so its own next tick falls inside its handler while the others keep running.
Events threeTimers(Loop& loop) {
    Events log;
    const qint64 start = loop.now();
    auto note = [&](const char* what) { log.push_back({what, loop.now() - start}); };
    bool first = true;
    Timer a(loop, 10, [&] { note("A"); });
    Timer b(loop, 22, [&] { note("B"); });
    Timer c(loop, 70, [&] {
        if (!first) return note("C");
        first = false;
        note("C+");
        loop.pause(100);
        note("C-");
    });
    loop.pause(400);
    return log;
}

// The frequent ticks A and B may shift by a tick or two against the markers in real time;
// the markers (everything else) must come in the same sequence.
std::string compareWithTolerance(const Events& sim, const Events& real) {
    const std::map<std::string, int> tolerance = {{"A", 2}, {"B", 1}};
    struct Marker {
        std::string what;
        std::map<std::string, int> before; // frequent ticks seen before it
    };
    auto markers = [&](const Events& log, std::map<std::string, int>& totals) {
        std::vector<Marker> out;
        for (const Event& e : log) {
            if (tolerance.count(e.what))
                ++totals[e.what];
            else
                out.push_back({e.what, totals});
        }
        return out;
    };
    std::map<std::string, int> simTotals, realTotals;
    const auto simMarkers = markers(sim, simTotals);
    const auto realMarkers = markers(real, realTotals);
    std::ostringstream problems;
    if (simMarkers.size() != realMarkers.size()) problems << "different number of markers; ";
    for (size_t i = 0; i < std::min(simMarkers.size(), realMarkers.size()); ++i) {
        const Marker& s = simMarkers[i];
        const Marker& r = realMarkers[i];
        if (s.what != r.what) problems << "marker " << i << ": " << s.what << " vs " << r.what << "; ";
        for (const auto& [tick, tol] : tolerance) {
            const int sc = s.before.count(tick) ? s.before.at(tick) : 0;
            const int rc = r.before.count(tick) ? r.before.at(tick) : 0;
            if (std::abs(sc - rc) > tol)
                problems << tick << " ticks before marker " << i << " (" << s.what << "): " << sc << " vs " << rc << "; ";
        }
    }
    for (const auto& [tick, tol] : tolerance)
        if (std::abs(simTotals[tick] - realTotals[tick]) > tol)
            problems << "total " << tick << ": " << simTotals[tick] << " vs " << realTotals[tick] << "; ";
    return problems.str();
}

TEST(QtLoopAgainstSimLoop, ThreeTimersWithAPauseGiveTheSameOrder) {
    SimLoop sim;
    const Events expected = threeTimers(sim);
    // The virtual run itself, so a reader sees what the real one is held to.
    std::vector<std::string> simMarkers;
    for (const Event& e : expected)
        if (e.what[0] == 'C') simMarkers.push_back(e.what + "@" + std::to_string(e.at));
    ASSERT_EQ(simMarkers, (std::vector<std::string>{"C+@70", "C-@170", "C@170", "C@210", "C@280", "C@350"}));

    std::string problems;
    Events real;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QtLoop qt;
        real = threeTimers(qt);
        problems = compareWithTolerance(expected, real);
        if (problems.empty()) break;
    }
    EXPECT_EQ(problems, "") << "virtual: " << show(expected) << "\nreal:    " << show(real);
}

TEST(QtLoopAgainstSimLoop, TicksHeldByABlockInsideAHandlerComeAfterIt) {
    // T blocks 120 ms the first time (a waiting sound). U's tick and T's own, due meanwhile,
    // come once each after T's handler has finished, in due order.
    auto scenario = [](Loop& loop) {
        Events log;
        const qint64 start = loop.now();
        auto note = [&](const char* what) { log.push_back({what, loop.now() - start}); };
        bool first = true;
        Timer u(loop, 30, [&] { note("U"); });
        Timer t(loop, 50, [&] {
            if (!first) return note("T");
            first = false;
            note("T+");
            loop.block(120);
            note("T-");
        });
        loop.pause(190);
        return log;
    };
    SimLoop sim;
    const Events expected = scenario(sim);
    ASSERT_EQ(show(expected), "U@30 T+@50 T-@170 U@170 T@170 ");
    Events real;
    bool ok = false;
    for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
        QtLoop qt;
        real = scenario(qt);
        // After the release the real U keeps its phase (next at 180), the virtual one starts
        // a period afresh (200): compare up to the release.
        ok = real.size() >= 5;
        for (size_t i = 0; ok && i < 5; ++i)
            ok = real[i].what == expected[i].what && std::abs(real[i].at - expected[i].at) <= 15;
    }
    EXPECT_TRUE(ok) << show(real);
}

// ------------------------------------------------------------------ QtLoop on its own

TEST(QtLoop, BlockHoldsTimersAndFiresEachOnceAfterwards) {
    QtLoop loop;
    int a = 0, b = 0;
    Timer ta(loop, 10, [&] { ++a; });
    Timer tb(loop, 15, [&] { ++b; });
    const qint64 before = loop.now();
    loop.block(100);
    EXPECT_GE(loop.now() - before, 100);
    EXPECT_EQ(a + b, 0) << "nothing runs inside the code that blocked";
    loop.processMessages();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST(QtLoop, HeldTickOfARestartedTimerIsVoid) {
    QtLoop loop;
    int a = 0;
    Timer t(loop, 10, [&] { ++a; });
    loop.block(30);
    t.setInterval(200); // a fresh period from now
    loop.pause(50);
    EXPECT_EQ(a, 0);
}

TEST(QtLoop, TimerDestroyedByAHeldTimersHandlerDoesNotFire) {
    QtLoop loop;
    int victimCalls = 0;
    auto victim = std::make_unique<Timer>(loop, 10, [&] { ++victimCalls; });
    int killerCalls = 0;
    // Created second but due first after the block: both are held, the killer runs first.
    Timer killer(loop, 5, [&] {
        ++killerCalls;
        victim.reset();
    });
    loop.block(60);
    loop.processMessages();
    EXPECT_EQ(killerCalls, 1);
    EXPECT_EQ(victimCalls, 0);
    EXPECT_FALSE(victim);
}

TEST(QtLoop, HandlerBusyPastItsPeriodGetsOneLateTickNotTwo) {
    // Busy without serving the loop (a sleep stands in for long work): Qt itself delivers the
    // overdue tick, which must not be doubled by the hand-over of skipped ticks.
    QtLoop loop;
    std::vector<qint64> at;
    bool first = true;
    Timer t(loop, 10, [&] {
        at.push_back(loop.now());
        if (first) {
            first = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    });
    // Three ticks at least; a loaded machine may hold the process back for longer than 60 ms.
    for (int waited = 0; at.size() < 3 && waited < 3000; waited += 60) loop.pause(60);
    ASSERT_GE(at.size(), 3u);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 5) << "tick " << i << " came in a burst";
}

TEST(QtLoop, TimerDestroyedInsideItsOwnHandler) {
    QtLoop loop;
    int calls = 0;
    std::unique_ptr<Timer> self;
    self = std::make_unique<Timer>(loop, 5, [&] {
        ++calls;
        self.reset();
    });
    loop.pause(40);
    EXPECT_EQ(calls, 1);
}

TEST(QtLoop, PauseWaitsAtLeastItsTimeAndServesTimers) {
    QtLoop loop;
    int ticks = 0;
    Timer t(loop, 10, [&] { ++ticks; });
    const qint64 before = loop.now();
    loop.pause(105);
    EXPECT_GE(loop.now() - before, 105);
    EXPECT_GE(ticks, 5); // about 10; a loaded machine may deliver fewer
    loop.pause(0);
    loop.pause(-1);
    loop.block(0);
}

TEST(QtLoop, StoppedAndDisabledTimersStayQuiet) {
    QtLoop loop;
    int a = 0, b = 0;
    Timer ta(loop, 10, [&] { ++a; });
    Timer tb(loop, 10, [&] { ++b; });
    ta.setInterval(0);
    tb.setEnabled(false);
    loop.pause(50);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

} // namespace
} // namespace kadro
