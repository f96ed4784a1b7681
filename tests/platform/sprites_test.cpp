// Sprites on one canvas: what reaches the screen after each kind of change, the pacing of
// frames, pictures for denser screens, the pointer's shape.
#include "platform/qt_loop.h"
#include "platform/sharp.h"
#include "platform/sprites.h"

#include <QApplication>
#include <QBackingStore>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <qpa/qplatformbackingstore.h>

namespace kadro {
namespace {

QImage filled(QSize size, QColor c) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// A picture in two colours, split at its middle column, to tell an offset or a cut.
QImage halves(QSize size, QColor left, QColor right) {
    QImage img = filled(size, left);
    QPainter(&img).fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), right);
    return img;
}

class Canvas : public ::testing::Test {
protected:
    void SetUp() override {
        canvas.resize(200, 150);
        back = new Sprite(canvas);
        back->setAutoSize(true);
        // Its left half a fine texture, which a scaled screen resamples.
        QImage backdrop = halves({200, 150}, Qt::darkGreen, Qt::darkBlue);
        for (int y = 0; y < 150; ++y)
            for (int x = (y % 3); x < 100; x += 3) backdrop.setPixel(x, y, qRgb(40 + 2 * x, 160, 3 * y % 256));
        back->setPicture(backdrop);
        canvas.show();
        settle();
    }

    // Lets every waiting change reach the window's backing store (a window just shown gets
    // its first paint once it is exposed).
    void settle() {
        canvas.paintPending();
        // (On a real X server the exposure comes from the server, later under load.)
        for (int i = 0; i < 1000 && !(canvas.windowHandle() && canvas.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // What the window shows, as painted change by change: its backing store, in device pixels.
    QImage onScreen() const {
        // On an X server what the window shows is the server's: pixels moved there are not
        // moved in the program's copy.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QImage img = canvas.screen()->grabWindow(canvas.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            img.setDevicePixelRatio(1.0);
            return img;
        }
        QPlatformBackingStore* store = canvas.backingStore() ? canvas.backingStore()->handle() : nullptr;
        if (!store) return {};
        QImage img = store->toImage().convertToFormat(QImage::Format_RGB32);
        img.setDevicePixelRatio(1.0);
        return img;
    }
    // The whole window painted afresh (on a scaled screen resampled pictures come out as the
    // window paints them, which a grab does not quite match).
    QImage fresh() {
        canvas.repaint();
        return onScreen();
    }
    // A logical point of the canvas in the device pixels of what it shows.
    QPoint device(int x, int y) const {
        const qreal r = canvas.devicePixelRatioF();
        return QPoint(int(x * r), int(y * r));
    }

    QtLoop loop;
    SpriteCanvas canvas{loop};
    Sprite* back = nullptr;
};

TEST_F(Canvas, EveryKindOfChangeReachesTheScreenAsAFreshPaintWouldShowIt) {
    auto* stone = new Sprite(canvas);
    stone->setAutoSize(true);
    stone->setPicture(filled({20, 20}, Qt::red));
    stone->move(10, 10);
    auto* keyed = new Sprite(canvas);
    keyed->setAutoSize(true);
    keyed->setTransparent(true);
    QImage ring = filled({30, 30}, Qt::black); // its bottom-left pixel is the key
    QPainter(&ring).fillRect(QRect(5, 5, 20, 10), Qt::yellow);
    keyed->setPicture(ring);
    keyed->move(40, 40);
    auto* band = new Sprite(canvas);
    band->setPicture(halves({120, 20}, Qt::white, Qt::gray));
    band->setGeometry(QRect(50, 100, 80, 20));
    settle();
    ASSERT_FALSE(onScreen().isNull()) << "the platform gives no window contents";

    struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"move by a step", [&] { stone->move(16, 10); }},
        {"move far", [&] { stone->move(150, 90); }},
        {"move under the see-through one", [&] { stone->move(45, 45); }},
        {"raise over it", [&] { stone->raise(); }},
        {"lower beneath the backdrop", [&] { stone->lower(); }},
        {"back on top", [&] { stone->stackUnder(*band); }},
        {"hide", [&] { keyed->hide(); }},
        {"show", [&] { keyed->show(); }},
        {"offset", [&] { band->setOffset(QPoint(-37, 0)); }},
        {"draw into a part", [&] {
             QPainter(&back->picture()).fillRect(QRect(100, 20, 30, 30), Qt::cyan);
             back->pictureChanged(QRect(100, 20, 30, 30));
         }},
        {"a new picture of another size", [&] { stone->setPicture(filled({40, 10}, Qt::magenta)); }},
        {"a see-through picture drawn into", [&] {
             QPainter(&keyed->picture()).fillRect(QRect(0, 20, 30, 5), Qt::blue);
             keyed->pictureChanged(QRect(0, 20, 30, 5));
         }},
        {"partly outside the canvas", [&] { stone->move(185, 140); }},
        {"removed", [&] {
             delete stone;
             stone = nullptr;
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        settle();
        const QImage shown = onScreen(); // before the fresh paint overwrites it
        EXPECT_EQ(shown, fresh());
    }
}

// A picture that tells every column and row apart, to see a shift by one pixel.
QImage ramp(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) img.setPixel(x, y, qRgb(x % 256, (7 * y + x / 256 * 60) % 256, 255 - x % 256));
    return img;
}

// A band whose picture moves within it (its offset) has its pixels moved in the window, and
// only the strip that comes into view and what lies over it are painted; the screen shows what
// a fresh paint shows, whatever else changes in the same frame.
TEST_F(Canvas, AScrollingBandShowsWhatAFreshPaintShows) {
    auto* band = new Sprite(canvas);
    band->setPicture(ramp({260, 30}));
    band->setGeometry(QRect(20, 60, 120, 30));
    int offset = -30;
    band->setOffset(QPoint(offset, 0));
    auto* stone = new Sprite(canvas);
    stone->setAutoSize(true);
    stone->setPicture(ramp({16, 16}).mirrored(true, false));
    stone->move(40, 65);
    auto* ring = new Sprite(canvas); // see-through, over the band's edge
    ring->setAutoSize(true);
    ring->setTransparent(true);
    QImage ringPicture = filled({20, 20}, Qt::black);
    QPainter(&ringPicture).fillRect(QRect(4, 4, 12, 12), Qt::yellow);
    ring->setPicture(ringPicture);
    ring->move(130, 50);
    // Over the whole band, drawing only beneath it (as the aiming guide's marks do).
    struct Marks : Sprite {
        using Sprite::Sprite;
        QRect drawnArea() const override { return QRect(10, 95, 150, 20); }
        bool covers(const QRect&) const override { return false; }
        void paint(QPainter& p, const QRect&) const override { p.fillRect(drawnArea(), Qt::white); }
    };
    auto* marks = new Marks(canvas);
    marks->setGeometry(QRect(10, 40, 150, 80));
    ring->raise();
    settle();

    // The canvas's paints, to see how much a step costs.
    struct Painted : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } painted;
    canvas.installEventFilter(&painted);

    const auto step = [&](int by) {
        offset += by;
        band->setOffset(QPoint(offset, 0));
    };
    // Changes that come later than a frame's own changes wait for the next frame.
    const auto later = [] { QThread::msleep(3); };
    struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"a step", [&] { step(-1); }},
        {"two steps in a frame", [&] { step(-1); later(); step(-1); }},
        {"the stone moves in the same frame, before", [&] { stone->move(46, 65); step(-1); }},
        {"the stone moves in the same frame, after", [&] { step(-1); stone->move(52, 66); }},
        {"the stone moves while the step waits", [&] { stone->move(58, 66); later(); step(-1); stone->move(64, 66); }},
        {"back by many", [&] { step(30); }},
        {"the stone half over the band's edge", [&] { stone->move(12, 82); step(-2); }},
        {"the see-through one changes", [&] {
             step(-1);
             QPainter(&ring->picture()).fillRect(QRect(0, 10, 20, 3), Qt::blue);
             ring->pictureChanged(QRect(0, 10, 20, 3));
         }},
        {"the stone hidden", [&] { stone->hide(); step(-3); }},
        {"a step down", [&] { band->setOffset(QPoint(offset, -2)); }},
        {"back up", [&] { band->setOffset(QPoint(offset, 0)); }},
        {"as far as the band is wide", [&] { step(-125); }},
        {"its picture no longer covers it", [&] { step(-10); }},
        {"covering it again", [&] { step(20); }},
        {"moved and stepped", [&] { band->move(24, 60); step(1); }},
        {"a step while the band is hidden", [&] { band->hide(); step(-1); later(); band->show(); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        settle();
        EXPECT_FALSE(canvas.hasPendingScroll());
        const QImage shown = onScreen(); // before the fresh paint overwrites it
        EXPECT_EQ(shown, fresh());
    }

    // A step alone paints the strip that came into view and what the sprites over the band draw
    // there, where
    // the window's pixels can be moved exactly.
    stone->show();
    stone->move(60, 65);
    settle();
    painted.region = QRegion();
    step(-1);
    settle();
    const qreal ratio = canvas.devicePixelRatioF();
    if (ratio >= 1.0 && ratio == std::round(ratio)) {
        QRegion expected(QRect(band->x() + band->width() - 1, band->y(), 1, band->height()));
        for (const Sprite* over : {stone, ring}) { // where it is and where its pixels were carried
            const QRect part = over->geometry() & band->geometry();
            expected += QRegion(part) + QRegion(part.translated(-1, 0) & band->geometry());
        }
        EXPECT_EQ(painted.region, expected);
    } else {
        EXPECT_TRUE((QRegion(band->geometry()) - painted.region).isEmpty()) << "painted again";
    }
    canvas.removeEventFilter(&painted);
    const QImage shown = onScreen(); // before the fresh paint overwrites it
    EXPECT_EQ(shown, fresh());
}

TEST_F(Canvas, ChangesWhileTheCanvasIsHiddenWaitForNothing) {
    auto* stone = new Sprite(canvas);
    stone->setAutoSize(true);
    stone->setPicture(filled({20, 20}, Qt::red));
    settle();
    canvas.hide();
    stone->move(120, 60);
    EXPECT_FALSE(canvas.hasPending());
    canvas.show();
    settle();
    const QImage shown = onScreen(); // before the fresh paint overwrites it
    EXPECT_EQ(shown, fresh());
}

TEST_F(Canvas, APictureForADenserScreenShowsAtItsLogicalSize) {
    QImage dense = halves({40, 20}, Qt::red, Qt::blue);
    dense.setDevicePixelRatio(2);
    auto* s = new Sprite(canvas);
    s->setAutoSize(true);
    s->setPicture(dense);
    s->move(100, 50);
    EXPECT_EQ(s->size(), QSize(20, 10));
    const QImage shown = fresh();
    EXPECT_EQ(shown.pixelColor(device(104, 55)), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(device(115, 55)), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(device(121, 55)), QColor(Qt::darkBlue)) << "nothing beyond its logical size";
}

// A picture with a twin (twice its size) shows the twin where the screen has two device pixels
// to a pixel, the picture itself elsewhere; see-through ones too, and drawing through the
// sprite keeps the two in step.
TEST_F(Canvas, APicturesTwinShowsWhereTheScreenHasThePixels) {
    sharp::setTwinsWanted(true);
    // The key colour (the bottom-left pixel) at the left in both; the right half tells them apart.
    const QImage picture = halves({20, 10}, Qt::red, Qt::yellow);
    QImage twin = halves({40, 20}, Qt::red, Qt::black);
    twin.setDevicePixelRatio(2);
    sharp::setTwin(picture, twin);
    auto* s = new Sprite(canvas);
    s->setAutoSize(true);
    s->setPicture(picture);
    s->move(100, 50);
    ASSERT_TRUE(s->hasTwin());
    s->fillPicture(QRect(15, 0, 5, 5), Qt::cyan);
    s->pictureChanged(QRect(15, 0, 5, 5));
    ASSERT_TRUE(s->hasTwin());
    settle();
    const bool sharp = canvas.devicePixelRatioF() > 1.0;
    QImage shown = onScreen();
    EXPECT_EQ(shown, fresh());
    EXPECT_EQ(shown.pixelColor(device(102, 57)), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(device(112, 57)), sharp ? QColor(Qt::black) : QColor(Qt::yellow));
    EXPECT_EQ(shown.pixelColor(device(118, 52)), QColor(Qt::cyan));
    s->setTransparent(true);
    settle();
    shown = onScreen();
    EXPECT_EQ(shown, fresh());
    EXPECT_EQ(shown.pixelColor(device(102, 57)), QColor(Qt::darkBlue)) << "the backdrop, where the key is";
    EXPECT_EQ(shown.pixelColor(device(112, 57)), sharp ? QColor(Qt::black) : QColor(Qt::yellow));
    sharp::setTwinsWanted(false);
}

TEST_F(Canvas, ThePointerTakesTheShapeOfTheTopmostShownSpriteThatHasOne) {
    back->setCursor(Qt::CrossCursor);
    auto* top = new Sprite(canvas);
    top->setGeometry(QRect(0, 0, 50, 50));
    top->setCursor(Qt::PointingHandCursor);
    auto* plain = new Sprite(canvas); // no shape of its own: the one beneath shows
    plain->setGeometry(QRect(0, 0, 50, 50));
    const auto pointerAt = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, canvas.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &move);
        return canvas.cursor().shape();
    };
    EXPECT_EQ(pointerAt({10, 10}), Qt::PointingHandCursor);
    EXPECT_EQ(pointerAt({100, 100}), Qt::CrossCursor);
    top->hide();
    EXPECT_EQ(pointerAt({10, 10}), Qt::CrossCursor);
}

// Frames on the 10 ms beat: a change opens a frame when a refresh period has passed since the
// last one; the changes of the same beat join it.
// The waiting changes stay disjoint: what a new one meets, directly or through a chain of
// others, merges into one rectangle; the rest keep their order.
TEST(WaitingChanges, OverlapsMergeAndTheRestKeepTheirOrder) {
    struct Case {
        const char* what;
        std::vector<QRect> before;
        QRect added;
        std::vector<QRect> after;
    } cases[] = {
        {"into none", {}, QRect(0, 0, 6, 6), {QRect(0, 0, 6, 6)}},
        {"apart", {QRect(0, 0, 6, 6)}, QRect(10, 0, 6, 6), {QRect(0, 0, 6, 6), QRect(10, 0, 6, 6)}},
        {"overlapping one", {QRect(0, 0, 6, 6), QRect(20, 0, 6, 6)}, QRect(4, 4, 6, 6),
         {QRect(20, 0, 6, 6), QRect(0, 0, 10, 10)}},
        {"inside one", {QRect(0, 0, 20, 20), QRect(30, 0, 6, 6)}, QRect(2, 2, 3, 3),
         {QRect(30, 0, 6, 6), QRect(0, 0, 20, 20)}},
        // The merged rectangle reaches one the pass had already gone by, then one more.
        {"a chain back", {QRect(48, 10, 6, 6), QRect(100, 0, 6, 6), QRect(30, 0, 20, 6), QRect(0, 50, 6, 6)},
         QRect(0, 0, 32, 52), {QRect(100, 0, 6, 6), QRect(0, 0, 54, 56)}},
    };
    for (const Case& c : cases) {
        std::vector<QRect> rects = c.before;
        addDisjoint(rects, c.added);
        EXPECT_EQ(rects, c.after) << c.what;
    }
}

TEST(FramePacer, FramesRideOnTheBeatAtMostAtTheRefreshRate) {
    constexpr qint64 ms = 1'000'000;
    struct Case {
        const char* name;
        qint64 period;
        std::vector<std::pair<qint64, bool>> changes; // (time in µs, painted at once)
    } cases[] = {
        {"60 Hz: every second beat",
         1'000'000'000 / 60,
         {{0, true}, {300, true}, {10'000, false}, {10'200, false}, {20'000, true}, {20'100, true},
          {30'000, false}, {40'000, true}, {50'000, false}, {60'000, true}}},
        {"a beat a little early still opens its frame", 1'000'000'000 / 60, {{0, true}, {19'700, true}}},
        {"a change just past the beat's burst waits", 1'000'000'000 / 60, {{0, true}, {2'500, false}}},
        {"100 Hz: every beat", 1'000'000'000 / 100, {{0, true}, {10'000, true}, {19'800, true}, {30'100, true}}},
        {"30 Hz: every fourth beat",
         1'000'000'000 / 30,
         {{0, true}, {10'000, false}, {20'000, false}, {30'000, false}, {40'000, true}}},
        {"no more than 250 frames a second", ms, {{0, true}, {3'000, false}, {4'000, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(c.period);
        for (const auto& [us, painted] : c.changes) EXPECT_EQ(pacer.admit(us * 1000), painted) << us << " µs";
    }
}

} // namespace
} // namespace kadro
