// Painters fitted to the device: below a ratio of 1 they are scaled to it (Qt 6.4 leaves them
// at one device pixel per logical pixel), at ratios that are not whole numbers pictures are
// resampled smoothly, and nothing changes at 1 and 2.
#include "platform/device_scale.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace kadro;

TEST(FitToDevice, ScalesBelowOneAndSmoothsAtFractions) {
    struct Case {
        qreal ratio;
        qreal scale; // of the fitted painter, device pixels per logical pixel
        bool smooth;
    };
    for (const Case c : {Case{0.75, 0.75, true}, Case{0.5, 0.5, true}, Case{1.0, 1.0, false},
                         Case{1.5, 1.5, true}, Case{2.0, 2.0, false}}) {
        SCOPED_TRACE(c.ratio);
        QImage img(QSize(240, 240), QImage::Format_RGB32);
        img.setDevicePixelRatio(c.ratio);
        img.fill(Qt::white);
        QPainter p(&img);
        fitToDevice(p);
        EXPECT_DOUBLE_EQ(p.deviceTransform().m11(), c.scale);
        EXPECT_DOUBLE_EQ(p.deviceTransform().m22(), c.scale);
        EXPECT_EQ(p.testRenderHint(QPainter::SmoothPixmapTransform), c.smooth);
        // A second call (a style step inside another) leaves it as it is.
        fitToDevice(p);
        EXPECT_DOUBLE_EQ(p.deviceTransform().m11(), c.scale);
        // 40 logical pixels from 20: device pixels 20 x scale to 60 x scale.
        p.fillRect(QRect(20, 20, 40, 40), Qt::black);
        p.end();
        const int from = int(20 * c.scale + 0.5), to = int(60 * c.scale + 0.5);
        EXPECT_EQ(img.pixel(from, from), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(to - 1, to - 1), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(to + 1, to + 1), qRgb(255, 255, 255));
        EXPECT_EQ(img.pixel(from - 2, from - 2), qRgb(255, 255, 255));
    }
}

TEST(FitToDevice, KeepsWhatThePainterWasToldBefore) {
    // A painter already moved: the move is kept, in logical pixels, and scaled with the rest.
    QImage img(QSize(100, 100), QImage::Format_RGB32);
    img.setDevicePixelRatio(0.5);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(40, 20);
    fitToDevice(p);
    p.fillRect(QRect(0, 0, 10, 10), Qt::black);
    p.end();
    EXPECT_EQ(img.pixel(20, 10), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(24, 14), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(26, 16), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(18, 8), qRgb(255, 255, 255));
}
