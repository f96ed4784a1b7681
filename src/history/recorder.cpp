#include "history/recorder.h"

namespace kadro::history {

Recorder::Recorder(QString path, std::function<void(const QString&)> tell)
    : path_(std::move(path)), tell_(std::move(tell)) {
    ensureOpen();
}

Recorder::~Recorder() { flush(); }

void Recorder::told(const QString& why) {
    problem_ = why;
    if (told_) return;
    told_ = true;
    if (tell_) tell_(notKeptMessage(path_, why));
}

bool Recorder::ensureOpen() {
    if (store_) return true;
    if (refused_) return false;
    QString why;
    store_ = Store::open(path_, &why);
    if (store_) {
        problem_.clear();
        return true;
    }
    // A lock held by another program may go; a file that is not ours stays as it is, and the
    // run does not try it again.
    if (why != QStringLiteral("another program holds it locked")) refused_ = true;
    told(why);
    return false;
}

Store* Recorder::store() { return ensureOpen() ? store_.get() : nullptr; }

namespace {
// The same result: only the moment differs (the best list enters a result several times).
bool sameResult(const GameRecord& a, const GameRecord& b) {
    return a.points == b.points && a.seconds == b.seconds && a.ending == b.ending && a.landed == b.landed &&
           a.removed == b.removed && a.struck == b.struck && a.player == b.player;
}
} // namespace

void Recorder::record(int game, GameRecord r) {
    if (game == lastGame_ && pending_.empty() && sameResult(r, last_)) return;
    for (Pending& p : pending_)
        if (p.game == game) {
            if (sameResult(r, p.record)) return;
            r.id = p.record.id;
            p.record = std::move(r);
            flush();
            return;
        }
    if (game == lastGame_) r.id = lastId_;
    pending_.push_back({game, std::move(r)});
    flush();
}

bool Recorder::flush() {
    if (pending_.empty()) return true;
    if (!ensureOpen()) return false;
    while (!pending_.empty()) {
        Pending& p = pending_.front();
        QString why;
        const bool ok = p.record.id != 0 ? store_->update(p.record, &why) : store_->add(p.record, &why);
        if (!ok) {
            told(why);
            return false;
        }
        lastGame_ = p.game;
        lastId_ = p.record.id;
        last_ = p.record;
        pending_.erase(pending_.begin());
    }
    problem_.clear();
    return true;
}

} // namespace kadro::history
