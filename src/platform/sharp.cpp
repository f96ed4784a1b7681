/*
 * Finds a picture's double-size twin by its QImage cache key in three stores: permanent twins,
 * makers not yet run, and a short queue of recent ones. twinOf() turns a maker into a permanent
 * twin on first request, then searches the permanent store before the queue. Turning twins off
 * empties all three.
 */
#include "platform/sharp.h"

#include <QHash>
#include <deque>

namespace kadro::sharp {

namespace {

struct Registry {
    bool wanted = false;
    QHash<qint64, QImage> always;
    QHash<qint64, std::function<QImage()>> later; // twins not made yet
    std::deque<std::pair<qint64, QImage>> recent;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

void setTwinsWanted(bool on) {
    Registry& r = registry();
    r.wanted = on;
    if (!on) {
        r.always.clear();
        r.later.clear();
        r.recent.clear();
    }
}

bool twinsWanted() { return registry().wanted; }

void setTwin(const QImage& picture, const QImage& twin, Keep keep) {
    Registry& r = registry();
    // A 32x20 picture accepts only a 64x40 twin; other sizes, null included, are dropped silently.
    if (!r.wanted || picture.isNull() || twin.size() != picture.size() * 2) return;
    QImage t = twin;
    t.setDevicePixelRatio(2.0);
    const qint64 key = picture.cacheKey();
    if (keep == Keep::Always) {
        r.always.insert(key, t);
        return;
    }
    // Setting a key again moves it to the back, so a 17th entry pushes out the one set longest
    // ago.
    for (auto it = r.recent.begin(); it != r.recent.end(); ++it)
        if (it->first == key) {
            r.recent.erase(it);
            break;
        }
    r.recent.emplace_back(key, t);
    if (r.recent.size() > std::size_t(kRecentTwins)) r.recent.pop_front();
}

void setTwin(const QImage& picture, std::function<QImage()> make) {
    Registry& r = registry();
    if (!r.wanted || picture.isNull() || !make) return;
    r.later.insert(picture.cacheKey(), std::move(make));
}

QImage twinOf(const QImage& picture) {
    Registry& r = registry();
    if (!r.wanted || picture.isNull()) return {};
    const qint64 key = picture.cacheKey();
    if (const auto it = r.later.find(key); it != r.later.end()) {
        // The maker leaves the table before it runs, so it runs once even if its result is
        // refused.
        const auto make = std::move(*it);
        r.later.erase(it);
        setTwin(picture, make(), Keep::Always);
    }
    if (const auto it = r.always.constFind(key); it != r.always.constEnd()) return *it;
    for (auto it = r.recent.rbegin(); it != r.recent.rend(); ++it)
        if (it->first == key) return it->second;
    return {};
}

} // namespace kadro::sharp
