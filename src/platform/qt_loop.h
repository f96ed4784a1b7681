#pragma once
// Real-time loop on Qt's event loop. Waits run a nested QEventLoop that sleeps in the
// window system's poll until something is due; nothing spins.
#include "loop.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <cstdint>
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

    // With a grid, timers made from now on tick only on a common beat every gridMs
    // milliseconds (their average rate stays exact): the program then wakes once per beat for
    // all of them, and everything they move is repainted in one frame. 0: every timer on its
    // own (the default).
    void setGrid(int gridMs) { gridMs_ = gridMs; }
    int grid() const { return gridMs_; }
    // Beats so far: the program's wake-ups for its timers.
    std::uint64_t beats() const { return beats_; }

    class GridClient {
    public:
        virtual ~GridClient() = default;
        virtual qint64 due() const = 0;
        virtual void beat(qint64 now) = 0;
    };
    void joinGrid(GridClient* c);
    void leaveGrid(GridClient* c);
    qint64 beatFor(qint64 due) const;

private:
    // Runs a nested event loop with these flags until ms have passed by the loop's clock.
    void waitNested(int ms, QEventLoop::ProcessEventsFlags flags);
    void releaseHeld();
    void onBeat();

    QElapsedTimer clock_;
    int blockDepth_ = 0;
    std::vector<Timer*> held_;
    QObject context_; // receiver of the queued release; a pending one dies with the loop
    int gridMs_ = 0;
    std::uint64_t beats_ = 0;
    std::vector<GridClient*> gridClients_;
    QTimer* beat_ = nullptr;
    qint64 nextBeat_ = 0;
};

} // namespace kadro
