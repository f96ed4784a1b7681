// The start screen's arithmetic: the glide, the button row, the unfolding.
#include "app/start_rules.h"

#include <gtest/gtest.h>

namespace kadro {
namespace {

// The start screen's arithmetic is checked here as plain numbers, without a window. A table row
// gives a Glide its area and states where it starts, where it aims and how many ticks it takes.
// The button row and the unfolding are checked with fixed sizes, and unfoldStep gets its own last
// result back on each tick.
struct GlideCase {
    const char* what;
    QRect area;
    QPoint start, target;
    int lstep, ostep;
    int steps; // ticks until the window is at its target
};

class GlideTable : public ::testing::TestWithParam<GlideCase> {};

TEST_P(GlideTable, StartsBottomLeftAndArrivesAtTheMiddle) {
    const GlideCase& c = GetParam();
    Glide g(c.area, QSize(594, 407));
    // For the first row: start y 1040 - 407 = 633, target x (1920 - 594) / 2 = 663. The steps fit
    // the distance over 33, cut towards zero: 663 / 33 is 20, -317 / 33 is -9.
    EXPECT_EQ(g.start(), c.start);
    EXPECT_EQ(g.target(), c.target);
    EXPECT_EQ(g.lstep(), c.lstep);
    EXPECT_EQ(g.ostep(), c.ostep);
    int n = 0;
    // The cap turns a glide that never arrives into a wrong count instead of a hang. A window
    // already at its target skips the loop and counts 0.
    while (!g.done() && n < 1000) {
        const QPoint before = g.position();
        const QPoint now = g.step();
        ++n;
        // Right and up, never past the target.
        EXPECT_GE(now.x(), before.x());
        EXPECT_LE(now.x(), c.target.x());
        EXPECT_LE(now.y(), qMax(before.y(), c.target.y()));
    }
    EXPECT_EQ(n, c.steps);
    EXPECT_EQ(g.position(), c.target);
}

INSTANTIATE_TEST_SUITE_P(
    WorkAreas, GlideTable,
    ::testing::Values(
        GlideCase{"full HD less a bottom panel", {0, 0, 1920, 1040}, {0, 633}, {663, 316}, 20, -9, 34},
        GlideCase{"full HD", {0, 0, 1920, 1080}, {0, 673}, {663, 336}, 20, -10, 34},
        GlideCase{"panel at the left", {60, 0, 1860, 1080}, {60, 673}, {633, 336}, 17, -10, 34},
        GlideCase{"panel at the top", {0, 40, 1366, 728}, {0, 361}, {386, 160}, 11, -6, 34},
        // Both steps 0 while the window is not yet there: it lands on its target at once.
        GlideCase{"just larger than the window", {0, 0, 620, 420}, {0, 13}, {13, 6}, 0, 0, 1},
        GlideCase{"exactly the window", {0, 0, 594, 407}, {0, 0}, {0, 0}, 0, 0, 0}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "full HD" becomes
        // "full_HD".
        std::string s = info.param.what;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST(Glide, PassesThroughTheDesignedPointsOnFullHd) {
    Glide g(QRect(0, 0, 1920, 1040), QSize(594, 407));
    // 33 steps reach x = 33 * 20 = 660 and y = 633 - 33 * 9 = 336; the last one covers the
    // remainder, 3 and 20 pixels, at once.
    for (int i = 0; i < 33; ++i) g.step();
    EXPECT_EQ(g.position(), QPoint(660, 336));
    EXPECT_FALSE(g.done());
    g.step();
    EXPECT_EQ(g.position(), QPoint(663, 316));
    EXPECT_TRUE(g.done());
}

TEST(ButtonRow, ThreeOrTwoButtonsSixPixelsApart) {
    const ButtonRow three = buttonRow(594, 113, true);
    // Neighbours stand 113 + 6 = 119 apart.
    EXPECT_EQ(three.weiter, 124);
    EXPECT_EQ(three.info, 243);
    EXPECT_EQ(three.abbruch, 362);
    const ButtonRow two = buttonRow(594, 113, false);
    EXPECT_EQ(two.weiter, 184);
    EXPECT_EQ(two.abbruch, 303);
}

TEST(Unfold, ThirtySevenTicksFromOnePixelToTheFullScreen) {
    QSize s(1, 1);
    int ticks = 0;
    bool finished = false;
    while (!finished && ticks < 100) {
        const Unfold u = unfoldStep(s, 654);
        s = u.size;
        finished = u.finished;
        ++ticks;
        // 1 + 36 * 28 = 1009: the height runs past 1000, and the last tick sets it back.
        if (ticks == 36) {
            EXPECT_EQ(s.height(), 1009);
        }
        if (!finished) {
            EXPECT_LE(s.width(), 654);
        }
    }
    EXPECT_EQ(ticks, 37);
    EXPECT_EQ(s, QSize(654, 1000));
}

} // namespace
} // namespace kadro
