#include "loop.h"

namespace kadro {

Timer::Timer(Loop& loop, int intervalMs, Handler handler)
    : loop_(loop), backend_(loop.createTimerBackend(*this)),
      handler_(std::make_shared<Handler>(std::move(handler))) {
    setInterval(intervalMs);
}

Timer::~Timer() {
    if (alive_) *alive_ = false;
    keepRunning();
    backend_->stop();
}

void Timer::setInterval(int ms) {
    if (ms < 0) ms = 0;
    if (ms == interval_) return;
    interval_ = ms;
    reschedule();
}

void Timer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    reschedule();
}

void Timer::setHandler(Handler h) {
    keepRunning();
    handler_ = std::make_shared<Handler>(std::move(h));
}

void Timer::keepRunning() {
    // The handler that runs now replaces itself or destroys its timer: fire() keeps it alive
    // until it has returned.
    if (running_ && !*running_) *running_ = handler_;
}

void Timer::reschedule() {
    if (running())
        backend_->start(interval_);
    else
        backend_->stop();
}

void Timer::fire() {
    if (!running() || inHandler_ || !*handler_) return;
    bool alive = true;
    std::shared_ptr<Handler> kept; // the running handler, once it is replaced (keepRunning)
    alive_ = &alive;
    running_ = &kept;
    inHandler_ = true;
    // Run the handler object itself, not a copy, so its captured state persists.
    (*handler_)();
    if (!alive) return; // the handler destroyed its own timer
    inHandler_ = false;
    alive_ = nullptr;
    running_ = nullptr;
}

} // namespace kadro
