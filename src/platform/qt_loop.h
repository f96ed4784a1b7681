#pragma once
// Real-time loop on Qt's event loop. Waits run a nested QEventLoop that sleeps in the
// window system's poll until something is due; nothing spins.
#include "loop.h"
#include <QElapsedTimer>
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

    // While a block() runs, timers that fall due are held here and fired once afterwards.
    bool blocking() const { return blockDepth_ > 0; }
    void hold(Timer* t);
    void forget(Timer* t);

private:
    QElapsedTimer clock_;
    int blockDepth_ = 0;
    std::vector<Timer*> held_;
};

} // namespace kadro
