#pragma once
// Deterministic loop in virtual time, for tests and the scenario runner.
//
// Rules, so that tests and the real loop agree:
//  - due timers and queued events run in due-time order (ties: the one scheduled first);
//  - a timer never fires again inside its own handler;
//  - a late timer fires once and is rescheduled from the time it fired;
//  - pause(ms) advances virtual time from event to event until ms have passed;
//  - block(ms) advances virtual time and runs nothing.
#include "loop.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kadro {

class SimLoop final : public Loop {
public:
    SimLoop();
    ~SimLoop() override;

    qint64 now() const override { return now_; }
    void processMessages() override;
    void pause(int ms) override;
    void block(int ms) override;
    std::unique_ptr<TimerBackend> createTimerBackend(Timer& timer) override;

    // Queues a one-shot event (input, say) at virtual time atMs (not before now).
    void post(qint64 atMs, std::function<void()> event);
    // Runs the loop until virtual time reaches untilMs, or until stop() is asked for.
    // Returns false if it stopped early.
    bool runUntil(qint64 untilMs) {
        return runUntil(untilMs, [] { return false; });
    }
    // Runs until the predicate holds (checked after each event) or untilMs is reached. A
    // template, so that a whole game's check after each of its 90,000 events is inlined.
    template <class Done>
    bool runUntil(qint64 untilMs, Done&& done) {
        stopRequested_ = false;
        while (!stopRequested_) {
            if (done()) return false;
            if (!runOne(untilMs)) {
                if (untilMs > now_) now_ = untilMs;
                return true;
            }
        }
        return false;
    }
    void stop() { stopRequested_ = true; }

    // How many timer ticks and events have been delivered so far.
    std::uint64_t delivered() const { return delivered_; }

    // Scheduling entries; public for the timer backend.
    struct Key {
        qint64 due;
        std::uint64_t seq;
        bool operator<(const Key& o) const { return due < o.due || (due == o.due && seq < o.seq); }
    };
    // A timer's one place in the queue. A stopped or restarted timer takes its entry out or
    // moves it at once, so the queue holds live entries only and stays as small as the number
    // of running timers.
    struct Slot {
        static constexpr std::size_t kNone = ~std::size_t(0);
        Key key{0, 0};
        std::size_t pos = kNone; // index in the queue; kNone while not queued
        Timer* timer = nullptr;
        int interval = 0; // the timer's period while queued
        bool queued() const { return pos != kNone; }
    };
    // Queues the slot's entry at `due`, as scheduled now (ties go to what was scheduled first);
    // an entry already queued moves.
    void arm(Slot& s, qint64 due);
    // Takes the slot's entry out of the queue, if queued.
    void disarm(Slot& s);

private:
    struct Event {
        Key key;
        std::function<void()> run;
    };
    // Reversed, so that the standard heap functions keep the earliest event at the front.
    static bool later(const Event& a, const Event& b) { return b.key < a.key; }
    // Runs the first entry due at or before limit that may run now. Returns false if none.
    // The common case, the earliest timer due and free to run, is inline; the rest is in
    // runOther.
    bool runOne(qint64 limit) {
        if (!timers_.empty()) {
            Slot* t = timers_.front();
            if (t->key.due <= limit && !t->timer->inHandler() &&
                (events_.empty() || t->key < events_.front().key)) {
                deliver(t);
                return true;
            }
        }
        return runOther(limit);
    }
    void deliver(Slot* t);
    bool runOther(qint64 limit);

    // The timers' queue: a binary min-heap of slots on their keys, each slot knowing its index.
    void place(Slot* s, std::size_t i) {
        timers_[i] = s;
        s->pos = i;
    }
    void siftUp(std::size_t i);
    void siftDown(std::size_t i);
    void insert(Slot& s);
    void removeAt(std::size_t i);

    qint64 now_ = 0;
    std::uint64_t seq_ = 0;
    std::uint64_t delivered_ = 0;
    bool stopRequested_ = false;
    std::vector<Slot*> timers_;
    std::vector<Event> events_; // min-heap on key (std::push_heap with a reversed order)
    std::vector<Slot*> skipped_;
};

} // namespace kadro
