#include "loop.h"

namespace kadro {

Timer::Timer(Loop& loop, int intervalMs, Handler handler)
    : loop_(loop), backend_(loop.createTimerBackend(*this)),
      handler_(std::make_shared<Handler>(std::move(handler))) {
    setInterval(intervalMs);
}

Timer::~Timer() {
    if (alive_) *alive_ = false;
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

void Timer::setHandler(Handler h) { handler_ = std::make_shared<Handler>(std::move(h)); }

void Timer::reschedule() {
    if (running())
        backend_->start(interval_);
    else
        backend_->stop();
}

void Timer::fire() {
    if (!running() || inHandler_ || !*handler_) return;
    bool alive = true;
    alive_ = &alive;
    inHandler_ = true;
    // Run the handler object itself, not a copy, so its captured state persists; the extra
    // reference keeps it alive if it replaces itself or destroys this timer.
    const std::shared_ptr<Handler> h = handler_;
    (*h)();
    if (!alive) return; // the handler destroyed its own timer
    inHandler_ = false;
    alive_ = nullptr;
}

} // namespace kadro
