// Timer and loop semantics in virtual time: what the game's rules rely on.
#include "platform/sim_loop.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kadro {
namespace {

// A scripted run: named timers on one SimLoop and a log of "what@when".
// The loop is declared first so that it outlives the timers.
struct Script {
    SimLoop loop;
    // Each name owns its timer here, so erasing an entry destroys the timer, even from inside a
    // handler.
    std::map<std::string, std::unique_ptr<Timer>> timers;
    std::vector<std::string> log;

    // The stamp is the virtual time when the note is taken, so a handler that pauses logs
    // different times before and after its wait.
    void note(const std::string& what) { log.push_back(what + "@" + std::to_string(loop.now())); }

    // A timer whose handler logs its name.
    Timer& timer(const std::string& name, int intervalMs) {
        return timer(name, intervalMs, [this, name] { note(name); });
    }
    Timer& timer(const std::string& name, int intervalMs, Timer::Handler h) {
        auto& slot = timers[name];
        // Giving a name already in use builds the new timer first and only then destroys the old
        // one.
        slot = std::make_unique<Timer>(loop, intervalMs, std::move(h));
        return *slot;
    }
    // at() throws for an erased or misspelt name, where the map's own operator[] would insert a
    // null pointer to be dereferenced.
    Timer& operator[](const std::string& name) { return *timers.at(name); }
    // The time is absolute, not a delay from now.
    void at(qint64 ms, std::function<void()> f) { loop.post(ms, std::move(f)); }
};

using Log = std::vector<std::string>;

// One scripted run: setup fills the script at time 0, the loop then runs to until, that moment
// included, and the whole log must equal expected, order as well as times.
struct TimerCase {
    const char* name;
    std::function<void(Script&)> setup;
    qint64 until;
    Log expected;
};

const std::vector<TimerCase>& timerCases() {
    static const std::vector<TimerCase> cases = {
        {"IntervalZeroOrNegativeIsStopped",
         [](Script& s) {
             s.timer("Z", 0);
             s.timer("N", -5);
             s.timer("B", 10);
             // B is stopped between its ticks at 20 and 30, so nothing follows B@20.
             s.at(25, [&s] { s["B"].setInterval(0); });
         },
         100,
         {"B@10", "B@20"}},
        {"SameIntervalAgainKeepsThePeriod",
         [](Script& s) {
             s.timer("A", 10);
             // Setting the interval it already has leaves the tick due at 20 in place; a restart
             // would move it to 25.
             s.at(15, [&s] { s["A"].setInterval(10); });
         },
         45,
         {"A@10", "A@20", "A@30", "A@40"}},
        {"NewIntervalRestartsThePeriodFromNow",
         [](Script& s) {
             s.timer("A", 10);
             // A real change drops the tick due at 20 and counts from now: 15 + 20 = 35, then 55.
             s.at(15, [&s] { s["A"].setInterval(20); });
         },
         60,
         {"A@10", "A@35", "A@55"}},
        {"StoppedAndRestartedWithTheSameIntervalStartsAFreshPeriod",
         [](Script& s) {
             s.timer("A", 10);
             // Passing through 0 is what makes the next call a restart: 17 + 10 = 27. Without it
             // the interval would be unchanged and the tick at 20 would stay.
             s.at(15, [&s] { s["A"].setInterval(0); });
             s.at(17, [&s] { s["A"].setInterval(10); });
         },
         40,
         {"A@10", "A@27", "A@37"}},
        {"DisabledNeverFiresWhateverItsInterval",
         [](Script& s) {
             s.timer("A", 10).setEnabled(false);
             // A new interval on a disabled timer must not start it.
             s.at(25, [&s] { s["A"].setInterval(30); });
         },
         200,
         {}},
        {"ReenabledStartsAFullPeriod",
         [](Script& s) {
             s.timer("A", 10);
             s.at(15, [&s] { s["A"].setEnabled(false); });
             // The 5 ms left over when it was disabled are forgotten: the next tick is at 32 + 10
             // = 42.
             s.at(32, [&s] { s["A"].setEnabled(true); });
         },
         55,
         {"A@10", "A@42", "A@52"}},
        {"HandlerReplacedFromOutside",
         [](Script& s) {
             s.timer("A", 10);
             // Only the handler changes; the tick already due at 30 keeps its time and calls the
             // new one.
             s.at(25, [&s] { s["A"].setHandler([&s] { s.note("A2"); }); });
         },
         30,
         {"A@10", "A@20", "A2@30"}},
        {"HandlerReplacesItselfWhileRunning",
         [](Script& s) {
             s.timer("A", 10, [&s] {
                 // The running closure is replaced here but still uses its captured s on the next
                 // line, so the timer has to keep it alive until it returns.
                 s["A"].setHandler([&s] { s.note("B"); });
                 s.note("A"); // still running the replaced handler
             });
         },
         30,
         {"A@10", "B@20", "B@30"}},
        {"TiesRunInSchedulingOrder",
         // E3 is queued before A and B are rescheduled at 10, so it runs first at 20.
         [](Script& s) {
             s.at(10, [&s] { s.note("E1"); });
             s.timer("A", 10);
             s.timer("B", 10);
             s.at(10, [&s] { s.note("E2"); });
             s.at(20, [&s] { s.note("E3"); });
         },
         20,
         {"E1@10", "A@10", "B@10", "E2@10", "E3@20", "A@20", "B@20"}},
        {"MixedIntervalsRunInDueOrder",
         [](Script& s) {
             // At 30 the two tie: C's tick was scheduled at 15 and A's at 20, so C goes first.
             s.timer("A", 10);
             s.timer("C", 15);
         },
         30,
         {"A@10", "C@15", "A@20", "C@30", "A@30"}},
        {"EventPostedInThePastRunsNow",
         [](Script& s) {
             // Time does not run backwards: the event asked for at 5 is posted at 25 and logs
             // F@25.
             s.at(25, [&s] { s.loop.post(5, [&s] { s.note("F"); }); });
             s.at(30, [&s] { s.note("E"); });
         },
         40,
         {"F@25", "E@30"}},
        {"OwnTimerDoesNotFireInsideItsPauseOthersDo",
         // A's tick due at 20 falls inside its own handler: it is held back and fires once
         // when the handler has returned, then A keeps a period from then on.
         [](Script& s) {
             s.timer("A", 10, [&s, first = true]() mutable {
                 s.note("A+");
                 if (first) {
                     first = false;
                     // The wait lasts from 10 to 45 and B's ticks run nested inside it. A's held
                     // tick then fires at 45, and the next is due at 55.
                     s.loop.pause(35);
                 }
                 s.note("A-");
             });
             s.timer("B", 10);
         },
         56,
         {"A+@10", "B@10", "B@20", "B@30", "B@40", "A-@45", "A+@45", "A-@45", "B@50", "A+@55", "A-@55"}},
        {"LateTimersFireOnceAfterBlockInDueOrder",
         [](Script& s) {
             s.timer("A", 10);
             s.timer("B", 25);
             // The block ends at 115 with A due since 20, B since 25 and E since 50. A missed many
             // periods but fires once, then goes on from 115 to 125.
             s.at(15, [&s] { s.loop.block(100); });
             s.at(50, [&s] { s.note("E"); });
         },
         130,
         {"A@10", "A@115", "B@115", "E@115", "A@125"}},
        {"LongAndShortPeriodsKeepTheOrderOfATie",
         // A is due a second and a half ahead, B never more than half a second: at each tie
         // the one scheduled first fires first.
         [](Script& s) {
             // At 1500 A's tick has been waiting since 0 and B's since 1000, so A leads; at 3000
             // they date from 1500 and 2500.
             s.timer("A", 1500);
             s.timer("B", 500);
         },
         3000,
         {"B@500", "B@1000", "A@1500", "B@1500", "B@2000", "B@2500", "A@3000", "B@3000"}},
        {"TimersLateByMoreThanSecondsKeepTheirOrder",
         [](Script& s) {
             s.timer("A", 10);
             s.timer("B", 700);
             s.timer("C", 3);
             // This event was queued during setup, C's tick for 15 only at 12, so the event runs
             // first and C is stopped before it can log C@15.
             s.at(15, [&s] {
                 s["C"].setInterval(0);
                 s.loop.block(5000);
             });
             // C starts afresh after the block: 5016 + 4 = 5020.
             s.at(5016, [&s] { s["C"].setInterval(4); });
         },
         5030,
         {"C@3", "C@6", "C@9", "A@10", "C@12", "A@5015", "B@5015", "C@5020", "C@5024", "A@5025",
          "C@5028"}},
        {"TimerStoppedInsideAnothersHandlerDoesNotFire",
         [](Script& s) {
             s.timer("A", 10, [&s] {
                 s.note("A");
                 // B and C are due at this same instant, behind A; stopping or disabling them must
                 // also cancel a tick that is already due.
                 s["B"].setInterval(0);
                 s["C"].setEnabled(false);
             });
             s.timer("B", 10);
             s.timer("C", 10);
         },
         30,
         {"A@10", "A@20", "A@30"}},
        {"TimerDestroyedWhileScheduledNeverFires",
         [](Script& s) {
             s.timer("A", 10, [&s] {
                 s.note("A");
                 s.timers.erase("C"); // due at the same time, after A
             });
             s.timer("B", 10);
             s.timer("C", 10);
             s.at(5, [&s] { s.timers.erase("B"); });
         },
         20,
         {"A@10", "A@20"}},
        {"TimerDestroyedInsideItsOwnHandler",
         [](Script& s) {
             s.timer("A", 10, [&s] {
                 s.note("A");
                 // This destroys the timer whose handler is running, so the loop must not touch it
                 // once the handler returns. The handler itself uses nothing after this line.
                 s.timers.erase("A");
             });
             s.timer("B", 10);
         },
         20,
         {"A@10", "B@10", "B@20"}},
        {"TimerStopsItself",
         [](Script& s) {
             s.timer("A", 10, [&s] {
                 s.note("A");
                 s["A"].setInterval(0);
             });
         },
         50,
         {"A@10"}},
        {"TimerGivesItselfANewInterval",
         [](Script& s) {
             s.timer("A", 10, [&s] {
                 s.note("A");
                 // The first call, at 10, moves the next tick to 35. The call at 35 sets the same
                 // interval, which changes nothing, and 60 follows.
                 s["A"].setInterval(25);
             });
         },
         60,
         {"A@10", "A@35", "A@60"}},
    };
    return cases;
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class TimerSemantics : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerSemantics, FiresAsExpected) {
    const TimerCase& c = GetParam();
    Script s;
    c.setup(s);
    // True means the run reached its end without being stopped; the clock then stands at until
    // even if nothing was due there.
    EXPECT_TRUE(s.loop.runUntil(c.until));
    EXPECT_EQ(s.loop.now(), c.until);
    EXPECT_EQ(s.log, c.expected);
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(SimLoop, TimerSemantics, ::testing::ValuesIn(timerCases()),
                         [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST(SimLoopTimer, StateReflectsIntervalAndEnabled) {
    SimLoop loop;
    Timer t(loop, -3);
    // A negative interval is stored as 0, while disabling below keeps the interval and only stops
    // the timer.
    EXPECT_EQ(t.interval(), 0);
    EXPECT_FALSE(t.running());
    t.setInterval(10);
    EXPECT_TRUE(t.running());
    t.setEnabled(false);
    EXPECT_EQ(t.interval(), 10);
    EXPECT_FALSE(t.running());
    EXPECT_FALSE(t.inHandler());
    EXPECT_EQ(&t.loop(), &loop);
}

TEST(SimLoopTimer, HandlerKeepsItsStateFromTickToTick) {
    SimLoop loop;
    std::vector<int> seen;
    // The counter lives in the closure, so calling a fresh copy on each tick would give 1, 1, 1.
    Timer t(loop, 10, [&seen, n = 0]() mutable { seen.push_back(++n); });
    EXPECT_TRUE(loop.runUntil(30));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(SimLoopTimer, TimerWithoutHandlerTicksHarmlessly) {
    SimLoop loop;
    Timer t(loop, 10);
    EXPECT_TRUE(loop.runUntil(100));
    int calls = 0;
    t.setHandler([&] { ++calls; });
    EXPECT_TRUE(loop.runUntil(130));
    // The ticks at 110, 120 and 130 count; those up to 100 went by without a handler and are not
    // made up.
    EXPECT_EQ(calls, 3);
}

// ------------------------------------------------------------------ waits

TEST(SimLoopWait, PauseAdvancesVirtualTimeExactly) {
    struct Case {
        int ms;
        qint64 expectedNow;
    };
    for (const Case c : {Case{0, 0}, Case{-5, 0}, Case{1, 1}, Case{7, 7}, Case{360000, 360000}}) {
        SimLoop loop;
        loop.pause(c.ms);
        EXPECT_EQ(loop.now(), c.expectedNow) << "pause(" << c.ms << ")";
    }
}

TEST(SimLoopWait, PauseServesTimersDueUpToItsEnd) {
    Script s;
    s.timer("A", 3);
    s.loop.pause(10);
    EXPECT_EQ(s.loop.now(), 10);
    EXPECT_EQ(s.log, (Log{"A@3", "A@6", "A@9"}));
    s.loop.pause(2); // the tick due at 12 lies exactly at the end of this wait
    EXPECT_EQ(s.log.back(), "A@12");
}

TEST(SimLoopWait, PauseInsideAHandlerInsideAPause) {
    // Outer wait 100 ms; A pauses 50 ms on its first tick, and inside that wait B pauses
    // 15 ms on its third tick. Every other timer keeps firing at its own times.
    Script s;
    // A waits from 30 to 80. Its tick due at 60 is held until the handler returns and logs A@80;
    // the next comes at 90, which is 60 + 30, not 80 + 30.
    s.timer("A", 30, [&s, first = true]() mutable {
        if (!first) return s.note("A");
        first = false;
        s.note("A+");
        s.loop.pause(50);
        s.note("A-");
    });
    s.timer("B", 20, [&s, calls = 0]() mutable {
        s.note("B");
        if (++calls != 3) return;
        // This wait runs from 60 to 75, nested in A's wait, which is nested in the outer one; each
        // ends at its own time.
        s.loop.pause(15);
        s.note("B-");
    });
    s.loop.pause(100);
    EXPECT_EQ(s.loop.now(), 100);
    EXPECT_EQ(s.log, (Log{"B@20", "A+@30", "B@40", "B@60", "B-@75", "B@80", "A-@80", "A@80", "A@90", "B@100"}));
}

TEST(SimLoopWait, BlockRunsNothingAndAdvancesTime) {
    Script s;
    s.timer("A", 10);
    s.at(5, [&s] { s.note("E"); });
    s.loop.block(0);
    s.loop.block(-3);
    EXPECT_EQ(s.loop.now(), 0);
    s.loop.block(55);
    EXPECT_EQ(s.loop.now(), 55);
    EXPECT_TRUE(s.log.empty());
    // What fell due meanwhile runs once, in due order, when messages are processed.
    s.loop.processMessages();
    EXPECT_EQ(s.log, (Log{"E@55", "A@55"}));
    // A's next tick is due at 65, so a second call finds nothing to run.
    s.loop.processMessages();
    EXPECT_EQ(s.log.size(), 2u);
    EXPECT_TRUE(s.loop.runUntil(65));
    EXPECT_EQ(s.log.back(), "A@65");
}

TEST(SimLoopWait, ProcessMessagesRunsOnlyWhatIsDueNow) {
    Script s;
    s.timer("A", 10);
    s.at(0, [&s] {
        s.note("E");
        s.loop.post(0, [&s] { s.note("F"); }); // due now too: runs in the same call
    });
    s.loop.processMessages();
    EXPECT_EQ(s.loop.now(), 0);
    EXPECT_EQ(s.log, (Log{"E@0", "F@0"}));
}

// ------------------------------------------------------------------ running

TEST(SimLoopRun, RunUntilStopsWhenThePredicateHolds) {
    Script s;
    int ticks = 0;
    s.timer("A", 10, [&] { ++ticks; });
    // The predicate ends the run at the third tick: the result is false and the clock stays at 30,
    // not 1000.
    EXPECT_FALSE(s.loop.runUntil(1000, [&] { return ticks >= 3; }));
    EXPECT_EQ(s.loop.now(), 30);
    EXPECT_TRUE(s.loop.runUntil(100));
    EXPECT_EQ(ticks, 10);
    // The count carries over from one run to the next: 3 ticks, then 7.
    EXPECT_EQ(s.loop.delivered(), 10u);
}

TEST(SimLoopRun, StopEndsTheRunButNotAWaitInsideAHandler) {
    Script s;
    s.timer("A", 10, [&s] {
        s.loop.stop();
        // The stop requested just before does not shorten this wait, which ends at 10 + 25 = 35;
        // the run returns after the handler.
        s.loop.pause(25);
        s.note("A");
    });
    EXPECT_FALSE(s.loop.runUntil(1000));
    EXPECT_EQ(s.log, (Log{"A@35"}));
    EXPECT_EQ(s.loop.now(), 35);
    // A new run starts afresh; the tick held back during the handler comes first.
    EXPECT_FALSE(s.loop.runUntil(1000));
    EXPECT_EQ(s.log.back(), "A@60");
}

TEST(SimLoopRun, AWholeGameLengthRunsInVirtualTime) {
    // 360 s of the game's timer set: 10 ms shuttle, fall and laser, 22 ms band, 1 s clock.
    SimLoop loop;
    int clock = 0;
    std::vector<std::unique_ptr<Timer>> timers;
    for (int ms : {10, 10, 10, 22}) timers.push_back(std::make_unique<Timer>(loop, ms, [] {}));
    timers.push_back(std::make_unique<Timer>(loop, 1000, [&] { ++clock; }));
    EXPECT_TRUE(loop.runUntil(360000));
    EXPECT_EQ(clock, 360);
    // Ticks with an empty handler count too. The integer division drops the band's unfinished last
    // period: 360000 / 22 gives 16363, for 124723 deliveries in all.
    EXPECT_EQ(loop.delivered(), 3u * 36000u + 360000u / 22u + 360u);
}

} // namespace
} // namespace kadro
