#include "qt_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdint>

namespace kadro {
namespace {

class QtTimerBackend final : public TimerBackend {
public:
    QtTimerBackend(QtLoop& loop, Timer& timer) : loop_(loop), timer_(timer) {
        qt_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&qt_, &QTimer::timeout, [this] { tick(); });
    }
    ~QtTimerBackend() override {
        if (alive_) *alive_ = false;
        loop_.forget(&timer_);
    }
    void start(int intervalMs) override {
        ++period_;
        loop_.forget(&timer_); // a new period: a tick held from before is void
        qt_.start(intervalMs);
    }
    void stop() override {
        ++period_;
        qt_.stop();
        loop_.forget(&timer_);
    }

private:
    void tick() {
        if (loop_.blocking()) {
            loop_.hold(&timer_);
            return;
        }
        loop_.forget(&timer_); // a regular tick stands in for one still held
        // Qt skips a timer's ticks while its own handler runs (in a pause or a block there).
        // Note when the next one is due, so that a skipped tick is handed over once afterwards.
        const qint64 nextDue = loop_.now() + qt_.remainingTime();
        const std::uint64_t period = period_;
        bool alive = true;
        alive_ = &alive;
        timer_.fire();
        if (!alive) return; // the handler destroyed the timer
        alive_ = nullptr;
        // A tick that is merely overdue (the handler was busy without serving the loop) is
        // still pending in Qt, which delivers it itself: remaining time 0.
        if (period == period_ && qt_.isActive() && loop_.now() >= nextDue && qt_.remainingTime() > 0)
            loop_.hold(&timer_);
    }

    QtLoop& loop_;
    Timer& timer_;
    QTimer qt_;
    std::uint64_t period_ = 0; // counts starts and stops, to tell a restart in a handler
    bool* alive_ = nullptr;
};

} // namespace

QtLoop::QtLoop() { clock_.start(); }
QtLoop::~QtLoop() = default;

void QtLoop::processMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtLoop::pause(int ms) {
    if (ms <= 0) {
        processMessages();
        return;
    }
    QEventLoop nested;
    QTimer::singleShot(ms, Qt::PreciseTimer, &nested, &QEventLoop::quit);
    nested.exec(QEventLoop::AllEvents);
}

void QtLoop::block(int ms) {
    if (ms <= 0) return;
    // Sleep in a nested loop that takes no input and lets no game timer run: the thread
    // must stay alive for the audio output, but nothing of the game may happen meanwhile.
    ++blockDepth_;
    QEventLoop nested;
    QTimer::singleShot(ms, Qt::PreciseTimer, &nested, &QEventLoop::quit);
    nested.exec(QEventLoop::ExcludeUserInputEvents);
    --blockDepth_;
    // The code that blocked goes on first, as if no time had passed for it; what fell due
    // meanwhile runs when the loop next gets control, as the virtual loop does it.
    if (blockDepth_ == 0 && !held_.empty())
        QMetaObject::invokeMethod(&context_, [this] { releaseHeld(); }, Qt::QueuedConnection);
}

void QtLoop::releaseHeld() {
    // One at a time from the front: a handler may stop or destroy timers still waiting here.
    while (!held_.empty() && !blocking()) {
        Timer* t = held_.front();
        held_.erase(held_.begin());
        t->fire();
    }
}

void QtLoop::hold(Timer* t) {
    if (std::find(held_.begin(), held_.end(), t) != held_.end()) return;
    held_.push_back(t);
    // Outside a block the tick is delivered as soon as the loop runs; a block posts the
    // release when it ends.
    if (!blocking() && held_.size() == 1)
        QMetaObject::invokeMethod(&context_, [this] { releaseHeld(); }, Qt::QueuedConnection);
}

void QtLoop::forget(Timer* t) { held_.erase(std::remove(held_.begin(), held_.end(), t), held_.end()); }

std::unique_ptr<TimerBackend> QtLoop::createTimerBackend(Timer& timer) {
    return std::make_unique<QtTimerBackend>(*this, timer);
}

} // namespace kadro
