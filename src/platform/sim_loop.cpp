#include "sim_loop.h"

#include <algorithm>
#include <bit>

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

void SimLoop::findFront() {
    Slot* first = nullptr;
    if (wheelCount_) {
        first = wheelFirst(std::size_t(base_) & kWheelMask, lists_.data(), used_.data());
        // Nothing in the wheel lies before first: base_ moves up to it, but not past now_ + 1.
        const qint64 to = std::min(first->key.due, now_ + 1);
        if (to > base_) base_ = to;
    }
    if (!far_.empty() && (!first || farFirst_ < first->key)) first = far_.front();
    front_ = first;
}

void SimLoop::insert(Slot& s) {
    if (s.key.due >= base_ && s.key.due - base_ < qint64(kWheelSize)) {
        const std::size_t index = std::size_t(s.key.due) & kWheelMask;
        List& list = lists_[index];
        s.pos = Slot::kWheel;
        ++wheelCount_;
        // A new entry has the newest sequence number and goes last; one put back (a timer
        // passed over while in its own handler) keeps its number and its place.
        Slot* before = nullptr;
        Slot* after = list.head;
        if (list.tail && s.key.seq < list.tail->key.seq) {
            while (after && after->key.seq < s.key.seq) {
                before = after;
                after = after->next;
            }
        } else {
            before = list.tail;
            after = nullptr;
        }
        s.next = after;
        if (before)
            before->next = &s;
        else
            list.head = &s;
        if (!after) list.tail = &s;
        used_[index / 64] |= std::uint64_t(1) << (index % 64);
    } else {
        farInsert(s);
    }
    if (!front_ || s.key < front_->key) front_ = &s;
}

void SimLoop::remove(Slot& s) {
    if (s.pos == Slot::kWheel) {
        const std::size_t index = std::size_t(s.key.due) & kWheelMask;
        List& list = lists_[index];
        Slot* before = nullptr;
        for (Slot* at = list.head; at != &s; at = at->next) before = at;
        if (before)
            before->next = s.next;
        else
            list.head = s.next;
        if (list.tail == &s) list.tail = before;
        if (!list.head) used_[index / 64] &= ~(std::uint64_t(1) << (index % 64));
        s.next = nullptr;
        s.pos = Slot::kNone;
        --wheelCount_;
    } else {
        farRemoveAt(s.pos);
    }
    if (&s == front_) findFront();
}

// Both work on a copy of the heap's base pointer: the slots' index stores could otherwise be
// taken to change the vector, and it would be read again at every step.
void SimLoop::siftUp(std::size_t i) {
    Slot** heap = far_.data();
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
    Slot** heap = far_.data();
    const std::size_t n = far_.size();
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

void SimLoop::farInsert(Slot& s) {
    far_.push_back(&s);
    siftUp(far_.size() - 1);
    farChanged();
}

void SimLoop::farRemoveAt(std::size_t i) {
    Slot* gone = far_[i];
    Slot* last = far_.back();
    far_.pop_back();
    gone->pos = Slot::kNone;
    if (last != gone) {
        place(last, i);
        // The moved entry may belong above or below its new place.
        if (i > 0 && last->key < far_[(i - 1) / 2]->key)
            siftUp(i);
        else
            siftDown(i);
    }
    farChanged();
}

void SimLoop::post(qint64 atMs, std::function<void()> event) {
    events_.push_back(Event{Key{atMs < now_ ? now_ : atMs, seq_++}, std::move(event)});
    std::push_heap(events_.begin(), events_.end(), later);
    firstEvent_ = events_.front().key;
}

std::unique_ptr<TimerBackend> SimLoop::createTimerBackend(Timer& timer) {
    return std::make_unique<SimTimerBackend>(*this, timer);
}

bool SimLoop::runOther(qint64 limit) {
    Slot* timer = nullptr;
    bool event = false;
    while (true) {
        Slot* t = front_;
        const Event* e = events_.empty() ? nullptr : &events_.front();
        if (t && (!e || t->key < e->key)) {
            if (t->key.due > limit) break;
            if (t->timer->inHandler()) { // no re-entry: keep it for later
                remove(*t);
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
    firstEvent_ = events_.empty() ? kNever : events_.front().key;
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
