#pragma once
// Real-time loop on Qt's event loop. Waits run a nested QEventLoop that sleeps in the
// window system's poll until something is due; nothing spins.
#include "loop.h"
#include <QElapsedTimer>
#include <QObject>
#include <vector>

namespace kadro {

class QtLoop final : public Loop {
public:
    QtLoop();
    ~QtLoop() override;

    qint64 now() const override { return clock_.elapsed(); }
    void processMessages() override;
    void pause(int ms) override;
    void block(int ms) override;
    std::unique_ptr<TimerBackend> createTimerBackend(Timer& timer) override;

    // Ticks that cannot be delivered when they fall due (while a block() runs, or while the
    // timer's own handler runs) are held here; each fires once when the loop next runs,
    // never inside the code that blocked.
    bool blocking() const { return blockDepth_ > 0; }
    void hold(Timer* t);
    void forget(Timer* t);

private:
    void releaseHeld();

    QElapsedTimer clock_;
    int blockDepth_ = 0;
    std::vector<Timer*> held_;
    QObject context_; // receiver of the queued release; a pending one dies with the loop
};

} // namespace kadro
