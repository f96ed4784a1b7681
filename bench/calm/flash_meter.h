#pragma once
// Counts flashes in frames of the game screen, in the sense of WCAG 2.3.1: a flash is a pair of
// opposing changes of relative luminance by at least a tenth of the range, the darker state
// below 0.8. A meter watches one rectangle of the frames, every `step`th pixel of it (small
// enough a step that nothing it is to see slips between), and gives
//   - per pixel: the most flashes one place shows within any second;
//   - per region: the most flashes within any second counting every change anywhere in it
//     (many small lights flickering in one margin count together; for a picture that scrolls,
//     its moving edges count here too, so there only the figure per pixel tells);
//   - how many of its sampled pixels flash at all, and how many more than three times a second.
// What moves across a region (the laser, the stone) is not a flash: its rectangles are left out
// of the frame, and a pixel it uncovers is compared with what it showed before.
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

namespace kadro::flashes {

inline double luminance(QRgb c) {
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

// Changes (transitions) within the last second, and the most seen at once.
class Window {
public:
    void add(qint64 ms) {
        times_.push_back(ms);
        while (!times_.empty() && times_.front() <= ms - 1000) times_.pop_front();
        most_ = std::max(most_, int(times_.size()));
    }
    int most() const { return most_; }

private:
    std::deque<qint64> times_;
    int most_ = 0;
};

class Meter {
public:
    Meter(QString name, QRect rect, int step = 1) : name_(std::move(name)), rect_(rect), step_(step) {
        for (int y = rect.top(); y <= rect.bottom(); y += step)
            for (int x = rect.left(); x <= rect.right(); x += step) {
                Point p;
                p.at = QPoint(x, y);
                points_.push_back(p);
            }
    }
    void add(const QImage& frame, qint64 ms, const std::vector<QRect>& covered = {}) {
        bool any = false;
        for (Point& p : points_) {
            if (std::any_of(covered.begin(), covered.end(), [&p](const QRect& r) { return r.contains(p.at); }))
                continue;
            const double v = luminance(frame.pixel(p.at));
            if (!p.seen) {
                p.seen = true;
                p.anchor = v;
                continue;
            }
            const double d = v - p.anchor;
            const int dir = d > 0 ? 1 : -1;
            if (std::abs(d) >= 0.1 && std::min(v, p.anchor) < 0.8 && dir != p.dir) {
                p.dir = dir;
                p.anchor = v;
                p.window.add(ms);
                ++p.changes;
                any = true;
            } else if (dir == p.dir || p.dir == 0) {
                // Further the same way (or no change counted yet): the change is measured from here.
                if (p.dir == 0 ? false : (dir > 0 ? v > p.anchor : v < p.anchor)) p.anchor = v;
            }
        }
        if (any) region_.add(ms);
    }
    const QString& name() const { return name_; }
    double perPixel() const {
        int most = 0;
        for (const Point& p : points_) most = std::max(most, p.window.most());
        return most / 2.0;
    }
    double perRegion() const { return region_.most() / 2.0; }
    int flashing() const {
        return int(std::count_if(points_.begin(), points_.end(), [](const Point& p) { return p.changes >= 2; }));
    }
    int overThree() const {
        return int(std::count_if(points_.begin(), points_.end(), [](const Point& p) { return p.window.most() > 6; }));
    }
    int sampled() const { return int(points_.size()); }
    int step() const { return step_; }
    QRect rect() const { return rect_; }

private:
    struct Point {
        QPoint at;
        bool seen = false;
        double anchor = 0;
        int dir = 0;
        int changes = 0;
        Window window;
    };
    QString name_;
    QRect rect_;
    int step_;
    std::vector<Point> points_;
    Window region_;
};

} // namespace kadro::flashes
