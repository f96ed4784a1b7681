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
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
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
    // Later than every entry: the key of an empty queue.
    static constexpr Key kNever{std::numeric_limits<qint64>::max(), 0};
    // A timer's one place in the queue. A stopped or restarted timer takes its entry out or
    // moves it at once, so the queue holds live entries only and stays as small as the number
    // of running timers.
    struct Slot {
        static constexpr std::size_t kNone = ~std::size_t(0);
        static constexpr std::size_t kWheel = kNone - 1;
        Key key{0, 0};
        Slot* next = nullptr;    // the next in its millisecond's list, while in the wheel
        std::size_t pos = kNone; // kWheel in the wheel, an index in the far queue, kNone: not queued
        Timer* timer = nullptr;
        int interval = 0; // the timer's period while queued
        bool queued() const { return pos != kNone; }
    };
    // Queues the slot's entry at `due`, as scheduled now (ties go to what was scheduled first);
    // an entry already queued moves.
    void arm(Slot& s, qint64 due) {
        if (s.queued()) remove(s);
        s.key = Key{due, seq_++};
        insert(s);
    }
    // Takes the slot's entry out of the queue, if queued.
    void disarm(Slot& s) {
        if (s.queued()) remove(s);
    }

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
        Slot* t = front_;
        if (t && t->key.due <= limit && t->key < firstEvent_ && !t->timer->inHandler()) {
            deliver(t);
            return true;
        }
        return runOther(limit);
    }
    // Re-arms a due timer for its next period and fires it.
    void deliver(Slot* t) {
        const qint64 due = t->key.due;
        const qint64 interval = t->interval;
        Timer* const timer = t->timer;
        // Locals: the stores into the lists below could otherwise be taken to change them.
        qint64 now = now_;
        if (due > now) now_ = now = due;
        ++delivered_;
        // The entry is re-armed before the timer fires: the next period counts from the due
        // time; a late tick is rescheduled from now.
        qint64 next = due + interval;
        if (next <= now) next = now + interval;
        if (t == front_ && t->pos == Slot::kWheel && next - due < qint64(kWheelSize))
            rearmFirst(t, due, next);
        else
            arm(*t, next);
        timer->fire();
    }
    bool runOther(qint64 limit);

    // The timers' queue, in two parts.
    //
    // The wheel: a list for each of the kWheelSize milliseconds from base_ on, each list in the
    // order its entries were scheduled. Almost every entry is scheduled a few milliseconds
    // ahead, and a new entry always has the newest sequence number, so it joins the end of its
    // millisecond's list: taking the first entry and re-arming it are a few steps, however many
    // timers run. A bit for each list tells which are not empty.
    //
    // The far queue: a binary min-heap on the keys, for an entry due before base_ or
    // kWheelSize or more after it.
    //
    // The earliest entry of both (front_) is always known.
    static constexpr std::size_t kWheelBits = 10;
    static constexpr std::size_t kWheelSize = std::size_t(1) << kWheelBits;
    static constexpr std::size_t kWheelMask = kWheelSize - 1;
    static constexpr std::size_t kWords = kWheelSize / 64;
    struct List {
        Slot* head = nullptr;
        Slot* tail = nullptr;
    };
    // The earliest timer, t, due at `due`, goes to the end of the list of `next` (within the
    // wheel's span of due); the one after it becomes the earliest.
    void rearmFirst(Slot* t, qint64 due, qint64 next) {
        const std::size_t from = std::size_t(due) & kWheelMask;
        List* lists = lists_.data();
        std::uint64_t* used = used_.data();
        // Everything in the wheel is due at `due` or later, and due <= now_.
        base_ = due;
        List& old = lists[from];
        // The next of its millisecond, when there is one, is the earliest of the wheel.
        Slot* first = t->next;
        old.head = first;
        if (!first) {
            old.tail = nullptr;
            used[from / 64] &= ~(std::uint64_t(1) << (from % 64));
        }
        const std::uint64_t seq = seq_;
        seq_ = seq + 1;
        t->key = Key{next, seq};
        t->next = nullptr;
        const std::size_t to = std::size_t(next) & kWheelMask;
        List& list = lists[to];
        if (list.tail)
            list.tail->next = t;
        else {
            list.head = t;
            used[to / 64] |= std::uint64_t(1) << (to % 64);
        }
        list.tail = t;
        if (!first) first = wheelFirst(from, lists, used);
        if (farFirst_ < first->key) first = far_.front();
        front_ = first;
    }
    // The first entry of the first list from index `from` on that is not empty (the wheel is
    // not empty; all of it lies within one turn from `from`).
    static Slot* wheelFirst(std::size_t from, const List* lists, const std::uint64_t* used) {
        std::size_t word = from / 64;
        std::uint64_t bits = used[word] >> (from % 64);
        if (bits) return lists[from + std::size_t(std::countr_zero(bits))].head;
        for (std::size_t turn = 0; turn < kWords; ++turn) {
            word = (word + 1) % kWords;
            if (used[word]) return lists[word * 64 + std::size_t(std::countr_zero(used[word]))].head;
        }
        return nullptr;
    }
    void findFront();
    void insert(Slot& s);
    void remove(Slot& s);

    // The far queue: each slot knows its index.
    void place(Slot* s, std::size_t i) {
        far_[i] = s;
        s->pos = i;
    }
    void siftUp(std::size_t i);
    void siftDown(std::size_t i);
    void farInsert(Slot& s);
    void farRemoveAt(std::size_t i);
    void farChanged() { farFirst_ = far_.empty() ? kNever : far_.front()->key; }

    qint64 now_ = 0;
    std::uint64_t seq_ = 0;
    std::uint64_t delivered_ = 0;
    bool stopRequested_ = false;
    Slot* front_ = nullptr; // the earliest timer; null: none
    // Every entry in the wheel is due at base_ or later and before base_ + kWheelSize. base_
    // is never after now_ + 1, so an entry scheduled now (with a period of 1 ms or more) goes
    // into the wheel unless it lies that far ahead.
    qint64 base_ = 0;
    std::size_t wheelCount_ = 0;
    std::array<List, kWheelSize> lists_{};
    std::array<std::uint64_t, kWords> used_{}; // bit i: lists_[i] is not empty
    std::vector<Slot*> far_;
    Key farFirst_ = kNever; // the key of far_'s first entry
    std::vector<Event> events_; // min-heap on key (std::push_heap with a reversed order)
    Key firstEvent_ = kNever; // the key of events_'s first entry
    std::vector<Slot*> skipped_;
};

} // namespace kadro
