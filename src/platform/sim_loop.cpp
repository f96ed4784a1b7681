#include "sim_loop.h"

#include <optional>

namespace kadro {
namespace {

class SimTimerBackend final : public TimerBackend, public SimLoop::Client {
public:
    SimTimerBackend(SimLoop& loop, Timer& timer) : loop_(loop), timer_(timer) {}
    ~SimTimerBackend() override { stop(); }

    void start(int intervalMs) override {
        stop();
        interval_ = intervalMs;
        arm(loop_.now() + intervalMs);
    }
    void stop() override {
        if (key_) loop_.unschedule(*key_);
        key_.reset();
    }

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
    queue_.emplace(k, Entry{timer, client, {}});
    return k;
}

void SimLoop::unschedule(const Key& k) { queue_.erase(k); }

void SimLoop::post(qint64 atMs, std::function<void()> event) {
    Key k{atMs < now_ ? now_ : atMs, seq_++};
    queue_.emplace(k, Entry{nullptr, nullptr, std::move(event)});
}

std::unique_ptr<TimerBackend> SimLoop::createTimerBackend(Timer& timer) {
    return std::make_unique<SimTimerBackend>(*this, timer);
}

bool SimLoop::runOne(qint64 limit) {
    for (auto it = queue_.begin(); it != queue_.end() && it->first.due <= limit; ++it) {
        if (it->second.timer && it->second.timer->inHandler()) continue; // no re-entry
        if (it->first.due > now_) now_ = it->first.due;
        const qint64 due = it->first.due;
        Client* client = it->second.client;
        auto event = std::move(it->second.event);
        queue_.erase(it);
        ++delivered_;
        if (client)
            client->due(due);
        else
            event();
        return true;
    }
    return false;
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
