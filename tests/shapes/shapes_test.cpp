// Shapes on the stones: the marks differ from each other pixel by pixel, a stone with its mark
// differs from the stone only where the mark is, and the twin carries the mark at twice the size.
// KADRO_SHAPES_SHOTS=<folder> also writes the marked stones there, to look at.
#include "platform/sharp.h"
#include "resources/assets.h"
#include "shapes/shapes.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

using namespace kadro;
using shapes::Mark;

namespace {

const Mark kMarks[] = {Mark::Ring, Mark::Square, Mark::Triangle, Mark::Diamond,
                       Mark::Cross,  Mark::Star,   Mark::Bar,      Mark::Struck};

// The mark's coverage, 0..255 a pixel, at `scale` times the stone's 48 pixels.
QImage coverage(Mark m, int scale) {
    QImage img(48 * scale, 48 * scale, QImage::Format_Alpha8);
    img.fill(0);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.fillPath(shapes::outline(m), Qt::black);
    return img;
}

// Overlap of two coverages: shared area / joint area (1 the same shape, 0 apart).
double overlap(const QImage& a, const QImage& b) {
    double both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int va = a.constScanLine(y)[x], vb = b.constScanLine(y)[x];
            both += std::min(va, vb);
            either += std::max(va, vb);
        }
    return either > 0 ? both / either : 1.0;
}

double area(const QImage& a) {
    double s = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) s += a.constScanLine(y)[x] / 255.0;
    return s;
}

QImage plain(QImage img) {
    img.setDevicePixelRatio(1.0);
    return img.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(Shapes, EachCodeHasItsOwnMark) {
    for (int code = 1; code <= 7; ++code) EXPECT_EQ(int(shapes::markOf(code)), code);
    EXPECT_EQ(shapes::markOf(100), Mark::Struck);
    for (int code : {0, 8, 99, 255, -1}) EXPECT_EQ(shapes::markOf(code), Mark::None) << code;
}

TEST(Shapes, MarksDifferPixelByPixelAndHaveLikeWeights) {
    // The worst pair is reported: the measure a change of a shape is judged by.
    double worst = 0;
    QString worstPair;
    for (int scale : {1, 2}) {
        std::vector<QImage> cov;
        for (Mark m : kMarks) cov.push_back(coverage(m, scale));
        for (std::size_t i = 0; i < cov.size(); ++i) {
            const double a = area(cov[i]) / (scale * scale);
            // Big enough to read at 48 pixels, small enough to leave the stone a stone.
            EXPECT_GT(a, 150) << "mark " << i;
            EXPECT_LT(a, 420) << "mark " << i;
            // Inside the stone's face, clear of its bevel.
            const QRectF box = shapes::outline(kMarks[i]).boundingRect();
            EXPECT_TRUE(QRectF(6, 6, 36, 36).contains(box)) << "mark " << i;
            for (std::size_t j = i + 1; j < cov.size(); ++j) {
                const double o = overlap(cov[i], cov[j]);
                EXPECT_LT(o, 0.75) << "marks " << i << " and " << j << " at " << scale << "x";
                if (o > worst) {
                    worst = o;
                    worstPair = QStringLiteral("%1/%2").arg(i).arg(j);
                }
            }
        }
    }
    RecordProperty("worst_overlap", QString::number(worst, 'f', 3).toStdString());
    std::printf("largest overlap of two marks: %.3f (marks %s)\n", worst, qPrintable(worstPair));
}

TEST(Shapes, AStoneWithItsMarkDiffersOnlyWhereTheMarkIs) {
    const QImage stone = assets::bitmap(QStringLiteral("BLCK")).convertToFormat(QImage::Format_RGB32);
    const QImage tot = assets::bitmap(QStringLiteral("TOT")).convertToFormat(QImage::Format_RGB32);
    for (Mark m : kMarks) {
        const QImage& plainStone = m == Mark::Struck ? tot : stone;
        const QImage with = shapes::marked(plainStone, m);
        ASSERT_EQ(with.size(), plainStone.size());
        const QPainterPath shape = shapes::outline(m);
        const QRect near = shape.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
        int changedInside = 0, changedOutside = 0;
        double before = 0, after = 0, inMark = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                if (shape.contains(QPointF(x + 0.5, y + 0.5))) {
                    before += qGray(plainStone.pixel(x, y));
                    after += qGray(with.pixel(x, y));
                    ++inMark;
                }
                if (with.pixel(x, y) == plainStone.pixel(x, y)) continue;
                (near.contains(x, y) ? changedInside : changedOutside) += 1;
            }
        EXPECT_EQ(changedOutside, 0) << int(m);
        EXPECT_GT(changedInside, 150) << int(m);
        // The mark stands out from the glass around it: darker on the coloured stones, so it
        // reads on every colour; paler on the charred struck stone.
        const double change = (after - before) / inMark;
        if (m == Mark::Struck)
            EXPECT_GT(change, 25) << int(m);
        else
            EXPECT_LT(change, -40) << int(m);
    }
    // No mark: the stone as it is.
    EXPECT_EQ(shapes::marked(stone, Mark::None).cacheKey(), stone.cacheKey());
}

TEST(Shapes, TheTwinCarriesTheMarkAtTwiceTheSize) {
    sharp::setTwinsWanted(true);
    QImage stone = assets::bitmap(QStringLiteral("BLCK")).convertToFormat(QImage::Format_RGB32);
    sharp::setTwin(stone, assets::bitmapTwin(QStringLiteral("BLCK")));
    const QString shots = qEnvironmentVariable("KADRO_SHAPES_SHOTS");
    QImage sheet;
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        sheet = QImage(8 * 150, 300, QImage::Format_RGB32);
        sheet.fill(QColor(0, 68, 0));
    }
    QImage tot = assets::bitmap(QStringLiteral("TOT")).convertToFormat(QImage::Format_RGB32);
    sharp::setTwin(tot, assets::bitmapTwin(QStringLiteral("TOT")));
    int column = 0;
    for (Mark m : kMarks) {
        const QImage with = shapes::marked(m == Mark::Struck ? tot : stone, m);
        // The same stone and mark give the same picture, so the twin is found again.
        EXPECT_EQ(shapes::marked(m == Mark::Struck ? tot : stone, m).cacheKey(), with.cacheKey());
        const QImage twin = sharp::twinOf(with);
        ASSERT_FALSE(twin.isNull()) << int(m);
        ASSERT_EQ(twin.size(), QSize(96, 96));
        // Shrunk to 1x, the twin shows what the picture shows.
        const QImage small = plain(twin).scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double diff = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) diff += std::abs(qGray(small.pixel(x, y)) - qGray(with.pixel(x, y)));
        EXPECT_LT(diff / (48 * 48), 6.0) << int(m);
        if (!sheet.isNull()) {
            QPainter p(&sheet);
            p.drawImage(column * 150 + 4, 4, plain(twin));
            p.drawImage(column * 150 + 104, 4, with);
            p.drawImage(QRect(column * 150 + 4, 102, 44, 44), with);
            // On its own colour (0xBBGGRR), as the board shows it.
            static const QRgb tints[] = {0xB1FFB1, 0xAAAAFF, 0xFFB0B0, 0xFFFF00, 0x50D850, 0xEA00EA, 0x00FFFF, 0xFFFFFF};
            const QRgb t = tints[column];
            const auto tinted = [t](QImage img) {
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x) {
                        const QRgb v = img.pixel(x, y);
                        img.setPixel(x, y, qRgb(qRed(v) * qRed(t) / 255, qGreen(v) * qGreen(t) / 255, qBlue(v) * qBlue(t) / 255));
                    }
                return img;
            };
            p.drawImage(column * 150 + 4, 152, tinted(plain(twin)));
            p.drawImage(column * 150 + 104, 152, tinted(with));
        }
        ++column;
    }
    if (!sheet.isNull()) sheet.save(QDir(shots).filePath(QStringLiteral("marks.png")));
    sharp::setTwinsWanted(false);
}
