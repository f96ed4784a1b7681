// The benchmark's yardstick: a minimal Qt program that draws the game's moving pictures in one
// widget, on a 10 ms beat, in frames at most at the screen's refresh rate.
//   kadro-bench-reference [--drop]
// The stone shuttles 6 px a beat in the lane (with --drop it falls 12 px a beat through the
// board, again and again), the laser moves 1 px a beat up and down beside the board, the band
// scrolls 1 px every 22 ms, and every 22 ms one star a side lights for 88 ms. The window is
// 654 x 1000 like the game screen, without a frame, named KADRO-REFERENCE.
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace {

QImage picture(QSize size, QRgb a, QRgb b, int stripe) {
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) img.setPixel(x, y, ((x + y) / stripe) % 2 ? a : b);
    return img;
}

class Field : public QWidget {
public:
    explicit Field(bool drop) : drop_(drop), rng_(1207) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setWindowTitle(QStringLiteral("KADRO-REFERENCE"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(654, 1000);
        back_ = picture(size(), qRgb(0, 128, 0), qRgb(0, 112, 0), 9);
        {
            QPainter p(&back_);
            p.fillRect(QRect(106, 134, 446, 739), QColor(0, 68, 0));
        }
        stone_ = picture({48, 48}, qRgb(255, 176, 176), qRgb(200, 90, 90), 5);
        band_ = picture({433 + 59, 53}, qRgb(0, 150, 0), qRgb(0, 100, 0), 59);
        laser_ = QImage(84, 53, QImage::Format_ARGB32_Premultiplied);
        laser_.fill(Qt::transparent);
        {
            QPainter p(&laser_);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(230, 40, 40));
            p.drawRoundedRect(QRect(2, 8, 80, 37), 12, 12);
        }
        star_ = QImage(6, 6, QImage::Format_ARGB32_Premultiplied);
        star_.fill(Qt::transparent);
        {
            QPainter p(&star_);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 0));
            p.drawEllipse(0, 0, 6, 6);
        }
        for (int i = 0; i < 150; ++i)
            stars_.push_back({QPoint((i < 75 ? 10 : 560) + int(rng_.bounded(85)), 99 + int(rng_.bounded(850))), 0});
        beat_.setTimerType(Qt::PreciseTimer);
        connect(&beat_, &QTimer::timeout, this, [this] { step(); });
        clock_.start();
    }

    void begin() { beat_.start(10); }

private:
    struct Star {
        QPoint at;
        qint64 until; // lit until this beat
    };

    QRect stoneRect() const { return QRect(stone_x_, stone_y_, 48, 48); }
    QRect laserRect() const { return QRect(16, laser_y_, 84, 53); }
    static QRect bandRect() { return QRect(113, 140, 433, 53); }

    void step() {
        ++beat_count_;
        const QRect stone = stoneRect(), laser = laserRect();
        if (drop_ && stone_y_ + 12 <= 873 - 48) {
            stone_y_ += 12;
        } else if (drop_) {
            stone_y_ = 143;
        } else {
            stone_x_ += right_ ? 6 : -6;
            if (stone_x_ >= 497 || stone_x_ <= 113) right_ = !right_;
        }
        laser_y_ += down_ ? 1 : -1;
        if (laser_y_ >= 820 || laser_y_ <= 192) down_ = !down_;
        dirty(stone | stoneRect());
        dirty(laser | laserRect());
        const qint64 ms = beat_count_ * 10;
        if (ms / 22 != (ms - 10) / 22) {
            band_offset_ = band_offset_ < -57 ? 0 : band_offset_ - 1;
            dirty(bandRect());
            for (int side = 0; side < 2; ++side) {
                Star& s = stars_[std::size_t(side * 75 + int(rng_.bounded(75)))];
                if (s.until <= beat_count_) s.until = beat_count_ + 9;
                dirty(QRect(s.at, QSize(6, 6)));
            }
        }
        for (Star& s : stars_)
            if (s.until == beat_count_) dirty(QRect(s.at, QSize(6, 6)));
        // A frame on this beat when at least a refresh period has passed since the last one.
        const qreal hz = screen() && screen()->refreshRate() >= 1 ? screen()->refreshRate() : 60;
        if (clock_.nsecsElapsed() - last_frame_ >= qint64(1e9 / hz) - 500'000) {
            last_frame_ = clock_.nsecsElapsed();
            update(pending_);
            pending_ = QRegion();
        }
    }

    void dirty(const QRect& r) { pending_ += r; }

    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        for (const QRect& r : e->region()) {
            p.setClipRect(r);
            p.drawImage(r.topLeft(), back_, r);
            const QRect band = r & bandRect();
            if (!band.isEmpty())
                p.drawImage(band.topLeft(), band_, band.translated(-bandRect().topLeft() - QPoint(band_offset_, 0)));
            const QRect stone = r & stoneRect();
            if (!stone.isEmpty()) p.drawImage(stone.topLeft(), stone_, stone.translated(-stoneRect().topLeft()));
            const QRect laser = r & laserRect();
            if (!laser.isEmpty()) p.drawImage(laser.topLeft(), laser_, laser.translated(-laserRect().topLeft()));
            for (const Star& s : stars_)
                if (s.until > beat_count_ && r.intersects(QRect(s.at, QSize(6, 6)))) p.drawImage(s.at, star_);
        }
    }

    bool drop_;
    QRandomGenerator rng_;
    QImage back_, stone_, band_, laser_, star_;
    std::vector<Star> stars_;
    QRegion pending_;
    QTimer beat_;
    QElapsedTimer clock_;
    qint64 last_frame_ = -1'000'000'000;
    qint64 beat_count_ = 0;
    int stone_x_ = 497, stone_y_ = 143, laser_y_ = 192, band_offset_ = 0;
    bool right_ = false, down_ = true;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool drop = app.arguments().contains(QStringLiteral("--drop"));
    Field field(drop);
    field.move(313, 10);
    field.show();
    field.begin();
    return app.exec();
}
