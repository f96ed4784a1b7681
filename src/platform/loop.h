#pragma once
// The event loop the whole program runs on, and the interval timers it drives.
//
// Two backends share one interface: QtLoop runs on Qt's event loop in real time,
// SimLoop runs in virtual time so whole games can be played in a test in milliseconds.
#include <QtGlobal>
#include <functional>
#include <memory>

namespace kadro {

class Timer;

// What a Timer needs from its loop: start and stop its schedule.
class TimerBackend {
public:
    virtual ~TimerBackend() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
};

class Loop {
public:
    virtual ~Loop() = default;

    // Milliseconds since the loop was made (a tick count).
    virtual qint64 now() const = 0;
    // Runs everything that is pending now (timers due, queued input, repaints), then returns.
    virtual void processMessages() = 0;
    // Waits ms milliseconds while timers and input keep being served. Re-entrant: a handler
    // running inside a pause may pause again. Never spins the CPU.
    virtual void pause(int ms) = 0;
    // Waits ms milliseconds and runs nothing meanwhile (a synchronous sound, a sleep).
    // Timers that fall due meanwhile fire once afterwards.
    virtual void block(int ms) = 0;

    virtual std::unique_ptr<TimerBackend> createTimerBackend(Timer& timer) = 0;
};

// An interval timer with the semantics the game's rules rely on:
//  - interval 0 means stopped; a positive interval means running;
//  - assigning the interval it already runs with changes nothing (no restart);
//  - assigning a different positive interval restarts the period from now;
//  - with enabled off it never fires, whatever its interval;
//  - it never fires again while its own handler runs (no re-entry): a tick that falls due
//    meanwhile is delivered once, after the handler has returned;
//  - a late timer fires once and is rescheduled from the time it fired (no burst of
//    catch-up ticks);
//  - the handler may replace itself, stop or destroy its own timer; a handler keeps its
//    captured state from tick to tick.
class Timer {
public:
    using Handler = std::function<void()>;

    explicit Timer(Loop& loop, int intervalMs = 0, Handler handler = {});
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int interval() const { return interval_; }
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool running() const { return interval_ > 0 && enabled_; }
    void setHandler(Handler h);
    bool inHandler() const { return firing_ != nullptr; }
    Loop& loop() const { return loop_; }

    // Called by the backend when the period has elapsed. Inline: the virtual loop calls it
    // for every tick of a game.
    void fire() {
        if (!running() || firing_ || !*handler_) return;
        Firing firing;
        firing_ = &firing;
        // Run the handler object itself, not a copy, so its captured state persists.
        (*handler_)();
        if (!firing.alive) return; // the handler destroyed its own timer
        firing_ = nullptr;
    }

private:
    // What fire() keeps on its stack while the handler runs.
    struct Firing {
        bool alive = true; // cleared by the destructor
        // The running handler, once it is replaced or its timer destroyed (keepRunning).
        std::shared_ptr<Handler> kept;
    };

    void reschedule();
    void keepRunning();

    Loop& loop_;
    std::unique_ptr<TimerBackend> backend_;
    int interval_ = 0;
    bool enabled_ = true;
    Firing* firing_ = nullptr; // set while the handler runs
    // Shared so that fire() can hold the running handler while it replaces itself; fire() takes
    // its reference only then (Firing::kept), not at every tick.
    std::shared_ptr<Handler> handler_;
};

} // namespace kadro
