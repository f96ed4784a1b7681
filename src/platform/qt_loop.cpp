#include "qt_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace kadro {
namespace {

class QtTimerBackend final : public TimerBackend {
public:
    QtTimerBackend(QtLoop& loop, Timer& timer) : loop_(loop), timer_(timer) {
        qt_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&qt_, &QTimer::timeout, [this] {
            if (loop_.blocking())
                loop_.hold(&timer_);
            else
                timer_.fire();
        });
    }
    ~QtTimerBackend() override { loop_.forget(&timer_); }
    void start(int intervalMs) override { qt_.start(intervalMs); }
    void stop() override {
        qt_.stop();
        loop_.forget(&timer_);
    }

private:
    QtLoop& loop_;
    Timer& timer_;
    QTimer qt_;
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
    if (blockDepth_ == 0) {
        std::vector<Timer*> due;
        due.swap(held_);
        for (Timer* t : due) t->fire();
    }
}

void QtLoop::hold(Timer* t) {
    if (std::find(held_.begin(), held_.end(), t) == held_.end()) held_.push_back(t);
}

void QtLoop::forget(Timer* t) { held_.erase(std::remove(held_.begin(), held_.end(), t), held_.end()); }

std::unique_ptr<TimerBackend> QtLoop::createTimerBackend(Timer& timer) {
    return std::make_unique<QtTimerBackend>(*this, timer);
}

} // namespace kadro
