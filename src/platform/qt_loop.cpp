#include "qt_loop.h"


#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <limits>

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

// A timer on the common beat: it fires on the first beat at or after its due time (within half
// a beat), and its next due time counts on from the last one, so its rate stays exact.
class GridTimerBackend final : public TimerBackend, public QtLoop::GridClient {
public:
    GridTimerBackend(QtLoop& loop, Timer& timer) : loop_(loop), timer_(timer) {}
    ~GridTimerBackend() override {
        if (alive_) *alive_ = false;
        loop_.leaveGrid(this);
        loop_.forget(&timer_);
    }
    void start(int intervalMs) override {
        interval_ = intervalMs;
        due_ = loop_.now() + intervalMs;
        loop_.forget(&timer_);
        loop_.joinGrid(this);
    }
    void stop() override {
        loop_.leaveGrid(this);
        loop_.forget(&timer_);
    }
    qint64 due() const override { return due_; }
    void beat(qint64 now) override {
        due_ += interval_;
        if (due_ <= now) due_ = now + interval_; // late: once, then on from now
        if (loop_.blocking()) {
            loop_.hold(&timer_);
            return;
        }
        bool alive = true;
        alive_ = &alive;
        timer_.fire();
        if (!alive) return; // the timer, and this backend with it, went in its handler
        alive_ = nullptr;
    }

private:
    QtLoop& loop_;
    Timer& timer_;
    int interval_ = 0;
    qint64 due_ = 0;
    bool* alive_ = nullptr;
};

} // namespace

QtLoop::QtLoop() { clock_.start(); }

void QtLoop::joinGrid(GridClient* c) {
    if (std::find(gridClients_.begin(), gridClients_.end(), c) == gridClients_.end()) gridClients_.push_back(c);
    if (!beat_) {
        beat_ = new QTimer(&context_);
        beat_->setSingleShot(true);
        beat_->setTimerType(Qt::PreciseTimer);
        QObject::connect(beat_, &QTimer::timeout, &context_, [this] { onBeat(); });
    }
    const qint64 now = clock_.elapsed();
    const qint64 wanted = std::max(beatFor(c->due()), (now / gridMs_ + 1) * gridMs_);
    if (!beat_->isActive() || wanted < nextBeat_) {
        nextBeat_ = wanted;
        beat_->start(int(nextBeat_ - now));
    }
}

qint64 QtLoop::beatFor(qint64 due) const {
    // The first beat at which a timer due then fires: within half a beat of its due time.
    const qint64 earliest = due - gridMs_ / 2;
    return earliest <= 0 ? 0 : (earliest + gridMs_ - 1) / gridMs_ * gridMs_;
}

void QtLoop::leaveGrid(GridClient* c) {
    gridClients_.erase(std::remove(gridClients_.begin(), gridClients_.end(), c), gridClients_.end());
    // Nothing left to beat for: the program sleeps.
    if (gridClients_.empty() && beat_) beat_->stop();
}

void QtLoop::onBeat() {
    ++beats_;
    const qint64 now = clock_.elapsed();
    // The next beat first, so that beats go on inside a wait a handler makes.
    nextBeat_ += gridMs_;
    if (nextBeat_ <= now) nextBeat_ = (now / gridMs_ + 1) * gridMs_;
    beat_->start(int(nextBeat_ - now));

    std::vector<GridClient*> due;
    for (GridClient* c : gridClients_)
        if (c->due() <= now + gridMs_ / 2) due.push_back(c);
    std::stable_sort(due.begin(), due.end(), [](GridClient* a, GridClient* b) { return a->due() < b->due(); });
    for (GridClient* c : due) {
        // A handler may have stopped or destroyed a timer that was due with it.
        if (std::find(gridClients_.begin(), gridClients_.end(), c) == gridClients_.end()) continue;
        if (c->due() > now + gridMs_ / 2) continue;
        c->beat(now);
    }
    if (gridClients_.empty()) {
        beat_->stop();
        return;
    }
    // Sleep through the beats at which nothing falls due (a slow timer alone, such as the
    // logo's, needs no wake-up every beat).
    const qint64 after = clock_.elapsed();
    qint64 first = std::numeric_limits<qint64>::max();
    for (GridClient* c : gridClients_) first = std::min(first, c->due());
    const qint64 wanted = std::max(beatFor(first), (after / gridMs_ + 1) * gridMs_);
    if (wanted > nextBeat_ && beat_->isActive()) {
        nextBeat_ = wanted;
        beat_->start(int(nextBeat_ - after));
    }
}
QtLoop::~QtLoop() = default;

void QtLoop::processMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtLoop::waitNested(int ms, QEventLoop::ProcessEventsFlags flags) {
    // Windows' timers count their own milliseconds and may end a wait up to one early by the
    // loop's clock: what is left is waited for again, so a wait is never shorter than asked.
    const qint64 until = clock_.elapsed() + ms;
    for (qint64 left = ms; left > 0; left = until - clock_.elapsed()) {
        QEventLoop nested;
        QTimer::singleShot(int(left), Qt::PreciseTimer, &nested, &QEventLoop::quit);
        nested.exec(flags);
    }
}

void QtLoop::pause(int ms) {
    if (ms <= 0) {
        processMessages();
        return;
    }
    waitNested(ms, QEventLoop::AllEvents);
}

void QtLoop::block(int ms) {
    if (ms <= 0) return;
    // Sleep in a nested loop that takes no input and lets no game timer run: the thread
    // must stay alive for the audio output, but nothing of the game may happen meanwhile.
    ++blockDepth_;
    waitNested(ms, QEventLoop::ExcludeUserInputEvents);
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
    if (gridMs_ > 0) return std::make_unique<GridTimerBackend>(*this, timer);
    return std::make_unique<QtTimerBackend>(*this, timer);
}

} // namespace kadro
