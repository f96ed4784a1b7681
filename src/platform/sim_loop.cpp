#include "sim_loop.h"

#include <algorithm>
#include <optional>

namespace kadro {
namespace {

class SimTimerBackend final : public TimerBackend, public SimLoop::Client {
public:
    SimTimerBackend(SimLoop& loop, Timer& timer) : loop_(loop), timer_(timer) { loop_.attach(this); }
    ~SimTimerBackend() override { loop_.detach(this); }

    void start(int intervalMs) override {
        stop();
        interval_ = intervalMs;
        arm(loop_.now() + intervalMs);
    }
    void stop() override { key_.reset(); }
    bool live(std::uint64_t seq) const override { return key_ && key_->seq == seq; }

private:
    void arm(qint64 due) {
        key_ = loop_.schedule(due, &timer_, this);
    }
    void due(qint64 dueTime) override {
        key_.reset();
        // Next period counts from the due time; a late tick is rescheduled from now.
        qint64 next = dueTime + interval_;
        if (next <= loop_.now()) next = loop_.now() + interval_;
        arm(next);
        timer_.fire();
    }

    SimLoop& loop_;
    Timer& timer_;
    int interval_ = 0;
    std::optional<SimLoop::Key> key_;
};

} // namespace

SimLoop::SimLoop() = default;
SimLoop::~SimLoop() = default;

SimLoop::Key SimLoop::schedule(qint64 due, Timer* timer, Client* client) {
    Key k{due, seq_++};
    heap_.push_back(Entry{k, timer, client});
    std::push_heap(heap_.begin(), heap_.end());
    return k;
}

void SimLoop::attach(Client* c) { gone_.erase(c); }

void SimLoop::detach(Client* c) { gone_.insert(c); }

void SimLoop::post(qint64 atMs, std::function<void()> event) {
    Key k{atMs < now_ ? now_ : atMs, seq_++};
    events_.emplace(k.seq, std::move(event));
    heap_.push_back(Entry{k, nullptr, nullptr});
    std::push_heap(heap_.begin(), heap_.end());
}

std::unique_ptr<TimerBackend> SimLoop::createTimerBackend(Timer& timer) {
    return std::make_unique<SimTimerBackend>(*this, timer);
}

bool SimLoop::runOne(qint64 limit) {
    bool found = false;
    Entry e;
    while (!heap_.empty() && heap_.front().key.due <= limit) {
        std::pop_heap(heap_.begin(), heap_.end());
        e = heap_.back();
        heap_.pop_back();
        if (e.client) {
            // Gone, stopped or restarted meanwhile: the entry is stale.
            // (A client made later at the same address has newer sequence numbers.)
            if ((!gone_.empty() && gone_.count(e.client)) || !e.client->live(e.key.seq)) continue;
        }
        if (e.timer && e.timer->inHandler()) {                // no re-entry: keep it for later
            skipped_.push_back(e);
            continue;
        }
        found = true;
        break;
    }
    for (const Entry& s : skipped_) {
        heap_.push_back(s);
        std::push_heap(heap_.begin(), heap_.end());
    }
    skipped_.clear();
    if (!found) return false;

    if (e.key.due > now_) now_ = e.key.due;
    ++delivered_;
    if (e.client) {
        e.client->due(e.key.due);
    } else {
        auto it = events_.find(e.key.seq);
        auto event = std::move(it->second);
        events_.erase(it);
        event();
    }
    return true;
}

void SimLoop::processMessages() {
    // Everything due now, once: entries rescheduled by what runs here lie in the future.
    const qint64 limit = now_;
    while (runOne(limit)) {
    }
}

bool SimLoop::advance(qint64 target, const std::function<bool()>* done) {
    while (!stopRequested_) {
        if (done && (*done)()) return false;
        if (!runOne(target)) {
            if (target > now_) now_ = target;
            return true;
        }
    }
    return false;
}

void SimLoop::pause(int ms) {
    const qint64 target = now_ + (ms > 0 ? ms : 0);
    // A stop request ends the outermost run, not a wait inside a handler.
    while (true) {
        if (!runOne(target)) {
            if (target > now_) now_ = target;
            return;
        }
    }
}

void SimLoop::block(int ms) {
    if (ms > 0) now_ += ms;
}

bool SimLoop::runUntil(qint64 untilMs) {
    stopRequested_ = false;
    return advance(untilMs, nullptr);
}

bool SimLoop::runUntil(qint64 untilMs, const std::function<bool()>& done) {
    stopRequested_ = false;
    return advance(untilMs, &done);
}

} // namespace kadro
