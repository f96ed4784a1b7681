// Throughput of the virtual loop: timer events per second of real time.
#include "platform/sim_loop.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using kadro::SimLoop;
using kadro::Timer;

// The game screen's intervals, then its stars' 88 ms timers.
constexpr int kIntervals[] = {10, 10, 10, 22, 70, 150, 1000, 88, 88, 88};

std::vector<std::unique_ptr<Timer>> makeTimers(SimLoop& loop, int count, long& sink) {
    std::vector<std::unique_ptr<Timer>> timers;
    for (int i = 0; i < count; ++i) {
        const int ms = i < int(std::size(kIntervals)) ? kIntervals[i] : 88;
        timers.push_back(std::make_unique<Timer>(loop, ms, [&sink] { ++sink; }));
    }
    return timers;
}

// Mixed timers running for one virtual second per iteration.
void BM_TimerEvents(benchmark::State& state) {
    SimLoop loop;
    long sink = 0;
    auto timers = makeTimers(loop, int(state.range(0)), sink);
    const auto before = loop.delivered();
    for (auto _ : state) loop.runUntil(loop.now() + 1000);
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(int64_t(loop.delivered() - before));
    state.counters["events_per_virtual_s"] =
        benchmark::Counter(double(loop.delivered() - before) / double(state.iterations()));
}
BENCHMARK(BM_TimerEvents)->Arg(10)->Arg(157)->Unit(benchmark::kMicrosecond);

// The same, with one handler that waits inside itself (an animation written as straight code).
void BM_TimerEventsWithPausingHandler(benchmark::State& state) {
    SimLoop loop;
    long sink = 0;
    auto timers = makeTimers(loop, 10, sink);
    Timer animator(loop, 150, [&] {
        for (int step = 0; step < 5; ++step) loop.pause(20);
    });
    const auto before = loop.delivered();
    for (auto _ : state) loop.runUntil(loop.now() + 1000);
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(int64_t(loop.delivered() - before));
}
BENCHMARK(BM_TimerEventsWithPausingHandler)->Unit(benchmark::kMicrosecond);

// Switching a timer on and off, as the game does with its shuttle and fall timers.
void BM_TimerStartStop(benchmark::State& state) {
    SimLoop loop;
    long sink = 0;
    auto others = makeTimers(loop, 10, sink);
    Timer t(loop, 0, [] {});
    for (auto _ : state) {
        t.setInterval(10);
        t.setInterval(0);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_TimerStartStop);

} // namespace

BENCHMARK_MAIN();
