#include "loop.h"

namespace kadro {

Timer::Timer(Loop& loop, int intervalMs, Handler handler)
    : loop_(loop), backend_(loop.createTimerBackend(*this)),
      handler_(std::make_shared<Handler>(std::move(handler))) {
    setInterval(intervalMs);
}

Timer::~Timer() {
    if (firing_) firing_->alive = false;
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
    if (firing_ && !firing_->kept) firing_->kept = handler_;
}

void Timer::reschedule() {
    if (running())
        backend_->start(interval_);
    else
        backend_->stop();
}

} // namespace kadro
