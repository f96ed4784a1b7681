#include "loop.h"

namespace kadro {

Timer::Timer(Loop& loop, int intervalMs, Handler handler)
    : loop_(loop), backend_(loop.createTimerBackend(*this)), handler_(std::move(handler)) {
    setInterval(intervalMs);
}

Timer::~Timer() { backend_->stop(); }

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

void Timer::reschedule() {
    if (running())
        backend_->start(interval_);
    else
        backend_->stop();
}

void Timer::fire() {
    if (!running() || inHandler_ || !handler_) return;
    inHandler_ = true;
    // The handler may replace itself or destroy nothing of ours; keep a copy alive while it runs.
    Handler h = handler_;
    h();
    inHandler_ = false;
}

} // namespace kadro
