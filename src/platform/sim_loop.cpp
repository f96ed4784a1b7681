#include "sim_loop.h"

#include <algorithm>

namespace kadro {
namespace {

class SimTimerBackend final : public TimerBackend {
public:
    SimTimerBackend(SimLoop& loop, Timer& timer) : loop_(loop) { slot_.timer = &timer; }
    ~SimTimerBackend() override { loop_.disarm(slot_); }

    void start(int intervalMs) override {
        slot_.interval = intervalMs;
        loop_.arm(slot_, loop_.now() + intervalMs);
    }
    void stop() override { loop_.disarm(slot_); }

private:
    SimLoop& loop_;
    SimLoop::Slot slot_;
};

} // namespace

SimLoop::SimLoop() = default;
SimLoop::~SimLoop() = default;

// Both work on a copy of the heap's base pointer: the slots' index stores could otherwise be
// taken to change the vector, and it would be read again at every step.
void SimLoop::siftUp(std::size_t i) {
    Slot** heap = timers_.data();
    Slot* s = heap[i];
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        Slot* p = heap[parent];
        if (!(s->key < p->key)) break;
        heap[i] = p;
        p->pos = i;
        i = parent;
    }
    heap[i] = s;
    s->pos = i;
}

void SimLoop::siftDown(std::size_t i) {
    Slot** heap = timers_.data();
    const std::size_t n = timers_.size();
    Slot* s = heap[i];
    while (true) {
        std::size_t child = 2 * i + 1;
        if (child >= n) break;
        Slot* c = heap[child];
        if (child + 1 < n && heap[child + 1]->key < c->key) c = heap[++child];
        if (!(c->key < s->key)) break;
        heap[i] = c;
        c->pos = i;
        i = child;
    }
    heap[i] = s;
    s->pos = i;
}

void SimLoop::insert(Slot& s) {
    timers_.push_back(&s);
    siftUp(timers_.size() - 1);
}

void SimLoop::removeAt(std::size_t i) {
    Slot* gone = timers_[i];
    Slot* last = timers_.back();
    timers_.pop_back();
    gone->pos = Slot::kNone;
    if (last == gone) return;
    place(last, i);
    // The moved entry may belong above or below its new place.
    if (i > 0 && last->key < timers_[(i - 1) / 2]->key)
        siftUp(i);
    else
        siftDown(i);
}

void SimLoop::arm(Slot& s, qint64 due) {
    const Key old = s.key;
    s.key = Key{due, seq_++};
    if (!s.queued())
        insert(s);
    else if (s.key < old)
        siftUp(s.pos);
    else
        siftDown(s.pos);
}

void SimLoop::disarm(Slot& s) {
    if (s.queued()) removeAt(s.pos);
}

void SimLoop::post(qint64 atMs, std::function<void()> event) {
    events_.push_back(Event{Key{atMs < now_ ? now_ : atMs, seq_++}, std::move(event)});
    std::push_heap(events_.begin(), events_.end(), later);
}

std::unique_ptr<TimerBackend> SimLoop::createTimerBackend(Timer& timer) {
    return std::make_unique<SimTimerBackend>(*this, timer);
}

void SimLoop::deliver(Slot* t) {
    const qint64 due = t->key.due;
    if (due > now_) now_ = due;
    ++delivered_;
    // The entry is re-armed in place before the timer fires: the next period counts from the
    // due time; a late tick is rescheduled from now.
    qint64 next = due + t->interval;
    if (next <= now_) next = now_ + t->interval;
    arm(*t, next);
    t->timer->fire();
}

bool SimLoop::runOther(qint64 limit) {
    Slot* timer = nullptr;
    bool event = false;
    while (true) {
        Slot* t = timers_.empty() ? nullptr : timers_.front();
        const Event* e = events_.empty() ? nullptr : &events_.front();
        if (t && (!e || t->key < e->key)) {
            if (t->key.due > limit) break;
            if (t->timer->inHandler()) { // no re-entry: keep it for later
                removeAt(0);
                skipped_.push_back(t);
                continue;
            }
            timer = t;
        } else if (e && e->key.due <= limit) {
            event = true;
        }
        break;
    }
    for (Slot* s : skipped_) insert(*s);
    skipped_.clear();

    if (timer) {
        deliver(timer);
        return true;
    }
    if (!event) return false;
    std::pop_heap(events_.begin(), events_.end(), later);
    Event e = std::move(events_.back());
    events_.pop_back();
    if (e.key.due > now_) now_ = e.key.due;
    ++delivered_;
    e.run();
    return true;
}

void SimLoop::processMessages() {
    // Everything due now, once: entries rescheduled by what runs here lie in the future.
    const qint64 limit = now_;
    while (runOne(limit)) {
    }
}

void SimLoop::pause(int ms) {
    const qint64 target = now_ + (ms > 0 ? ms : 0);
    // A stop request ends the outermost run, not a wait inside a handler.
    while (true) {
        if (!runOne(target)) {
            if (target > now_) now_ = target;
            return;
        }
    }
}

void SimLoop::block(int ms) {
    if (ms > 0) now_ += ms;
}

} // namespace kadro
