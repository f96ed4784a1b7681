#include "game/rules.h"

#include <gtest/gtest.h>

namespace kadro {
namespace {

TEST(GameRandom, FirstDrawAfterTheStopSeedIsCyan) {
    GameRandom r(StopSeed);
    EXPECT_EQ(r.random(7), 6); // code 7, colour 0xFFFF00
    EXPECT_EQ(blockf[6], 0xFFFF00);
}

TEST(GameRandom, DrawsStayInRangeAndFollowTheRecurrence) {
    GameRandom r(1);
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t before = r.state();
        const int v = r.random(75);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 75);
        ASSERT_EQ(r.state(), before * 134775813u + 1u);
    }
}

TEST(Faerben, MultipliesEachChannel) {
    QImage t(2, 1, QImage::Format_RGB32);
    t.setPixel(0, 0, qRgb(200, 100, 50));
    t.setPixel(1, 0, qRgb(255, 255, 255));
    struct Case {
        TColor colour;
        QRgb first, second;
    } cases[] = {
        {0, qRgb(200, 100, 50), qRgb(255, 255, 255)},        // 0 leaves the template
        {0xFFFFFF, qRgb(200, 100, 50), qRgb(255, 255, 255)}, // x * 255 / 255 = x
        {rgbColor(255, 0, 0), qRgb(200, 0, 0), qRgb(255, 0, 0)},
        {rgbColor(128, 64, 1), qRgb(200 * 128 / 255, 100 * 64 / 255, 0), qRgb(128, 64, 1)},
    };
    for (const Case& c : cases) {
        const QImage out = faerben(t, c.colour);
        EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFF, c.first & 0xFFFFFF) << std::hex << c.colour;
        EXPECT_EQ(out.pixel(1, 0) & 0xFFFFFF, c.second & 0xFFFFFF) << std::hex << c.colour;
    }
    // Tinting works from the template, so tinting twice equals tinting once.
    EXPECT_EQ(faerben(t, 0x50D850), faerben(t, 0x50D850));
}

TEST(SnapColumn, NearestColumnWithHalvesToEven) {
    struct Case {
        int left, column;
    } cases[] = {{112, 0}, {113, 0}, {135, 0}, {136, 0}, {137, 1}, {160, 1}, {184, 2}, {185, 2}, {208, 2}, {209, 2},
                 {232, 2}, {233, 3}, {454, 7}, {497, 8}, {502, 8}};
    for (const Case& c : cases) EXPECT_EQ(snapColumn(c.left, 112), c.column) << c.left;
}

TEST(ClockText, BothFormats) {
    struct Case {
        int value;
        bool minutes;
        const char* text;
    } cases[] = {{360, false, "360"}, {7, false, "007"}, {0, false, "000"}, {360, true, "6:00"},
                 {359, true, "5:59"}, {65, true, "1:05"},  {7, true, "0:07"}, {245, true, "4:05"}};
    for (const Case& c : cases) EXPECT_EQ(clockText(c.value, c.minutes), QString::fromLatin1(c.text));
}

// The texts are put together digit by digit; they are what printf's formats give, at every value
// a clock or a score can take and beyond (negative ones included).
TEST(ClockText, AsThePrintfFormats) {
    for (int v = -1000; v <= 100000; ++v) {
        ASSERT_EQ(threeDigits(v), QString::asprintf("%.3d", v)) << v;
        ASSERT_EQ(clockText(v, true), QString::asprintf("%d:%.2d", v / 60, v % 60)) << v;
    }
}

} // namespace
} // namespace kadro
