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
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <tuple>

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
    bool runUntil(qint64 untilMs);
    // Runs until the predicate holds (checked after each event) or untilMs is reached.
    bool runUntil(qint64 untilMs, const std::function<bool()>& done);
    void stop() { stopRequested_ = true; }

    // How many timer ticks and events have been delivered so far.
    std::uint64_t delivered() const { return delivered_; }

    // Scheduling entries; public for the timer backend.
    struct Key {
        qint64 due;
        std::uint64_t seq;
        bool operator<(const Key& o) const { return std::tie(due, seq) < std::tie(o.due, o.seq); }
    };
    // A timer backend: it owns at most one live entry at a time; entries it has dropped stay
    // in the queue and are discarded when they come up.
    struct Client {
        virtual ~Client() = default;
        virtual void due(qint64 dueTime) = 0;
        // Whether the entry with this sequence number is still the client's live one.
        virtual bool live(std::uint64_t seq) const = 0;
    };
    Key schedule(qint64 due, Timer* timer, Client* client);
    // Clients register while they exist; a queued entry of a client that is gone is dropped.
    void attach(Client* c);
    void detach(Client* c);

private:
    struct Entry {
        Key key;
        Timer* timer = nullptr;
        Client* client = nullptr; // null: a posted event, kept in events_
        // Min-heap order: the earliest due first, ties in scheduling order.
        bool operator<(const Entry& o) const { return o.key < key; }
    };
    // Runs the first entry due at or before limit that may run now. Returns false if none.
    bool runOne(qint64 limit);
    // Advances time towards target, running what falls due. Returns false on stop().
    bool advance(qint64 target, const std::function<bool()>* done);

    qint64 now_ = 0;
    std::uint64_t seq_ = 0;
    std::uint64_t delivered_ = 0;
    bool stopRequested_ = false;
    std::vector<Entry> heap_;
    std::vector<Entry> skipped_;
    std::unordered_map<std::uint64_t, std::function<void()>> events_;
    std::unordered_set<Client*> gone_; // destroyed clients whose entries may still be queued
};

} // namespace kadro
