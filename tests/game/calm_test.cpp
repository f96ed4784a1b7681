// Calm effects: measured on the frames of a played game, nothing flashes more than three times a
// second (the stars, which do, stand still; the beam is not drawn; the band stays), and the game
// itself, its reports included, is the same with and without them.
#include "bench/calm/calm_play.h"
#include "calm/calm.h"
#include "game/scenario.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace kadro {
namespace {

struct CalmOff {
    ~CalmOff() { calm::setWanted(false); }
};

int strikes(const flashes::Watched& w) {
    return int(std::count_if(w.cues.begin(), w.cues.end(), [](const auto& c) { return c.name == QLatin1String("laser"); }));
}

const flashes::Meter& meter(const flashes::Watched& w, const char* name) {
    for (const auto& m : w.meters)
        if (m.name() == QLatin1String(name)) return m;
    throw std::runtime_error(name);
}

TEST(Calm, NothingFlashesMoreThanThreeTimesASecondAndTheGameIsTheSame) {
    const CalmOff reset;
    // Seed 3: the laser strikes after about eight seconds of this play.
    calm::setWanted(false);
    const flashes::Watched lively = flashes::watchGame(10, 3);
    calm::setWanted(true);
    const flashes::Watched calmly = flashes::watchGame(10, 3);
    ASSERT_GE(strikes(lively), 1);

    // The measure sees what flashes: the stars twinkle many times a second in each margin, and
    // the beam flashes where it crosses the board's frame.
    EXPECT_GT(meter(lively, "stars, left").perRegion(), 3.0);
    EXPECT_GT(meter(lively, "stars, right").perRegion(), 3.0);
    EXPECT_GE(meter(lively, "laser beam").perPixel(), 1.0);
    EXPECT_GT(meter(lively, "laser beam").flashing(), 0);
    for (const auto& m : calmly.meters) {
        SCOPED_TRACE(m.name().toStdString());
        EXPECT_LE(m.perPixel(), 3.0);
        EXPECT_EQ(m.overThree(), 0);
    }
    for (const char* stars : {"stars, left", "stars, right"}) {
        EXPECT_LE(meter(calmly, stars).perRegion(), 1.0) << stars; // the panel's coming and going at most
        EXPECT_EQ(meter(calmly, stars).flashing(), 0) << stars;
    }
    EXPECT_EQ(meter(calmly, "laser beam").flashing(), 0);

    // Only the drawing differs.
    EXPECT_EQ(calmly.board, lively.board);
    EXPECT_EQ(calmly.points, lively.points);
    ASSERT_EQ(calmly.cues.size(), lively.cues.size());
    for (std::size_t i = 0; i < calmly.cues.size(); ++i) {
        EXPECT_EQ(calmly.cues[i].at, lively.cues[i].at) << i;
        EXPECT_EQ(calmly.cues[i].name, lively.cues[i].name) << i;
    }
}

TEST(Calm, TheScenarioRunnersReportsAreTheSame) {
    const CalmOff reset;
    int struck = 0;
    // Whole games to their ends: held drops, pauses in between, a clock click; the laser strikes.
    for (const char* script : {"seed 1207\nat 0 start\nat 100 drop on\n",
                               "seed 99\nat 0 start\nat 50 drop on\nat 4000 drop off\nat 9000 drop on\n"
                               "at 9400 drop off\nat 15000 clock\nat 20000 drop on\nat 21000 drop off\n"
                               "at 30000 drop on\n",
                               "seed 5\nat 0 start\nat 100 drop on\nat 700 drop off\nat 60000 drop on\nuntil 90000\n"}) {
        ScenarioError err;
        const auto scenario = parseScenario(QString::fromLatin1(script), &err);
        ASSERT_TRUE(scenario) << err.message.toStdString();
        calm::setWanted(false);
        const QString lively = formatResult(runScenario(*scenario));
        calm::setWanted(true);
        const QString calmly = formatResult(runScenario(*scenario));
        EXPECT_EQ(calmly.toStdString(), lively.toStdString());
        struck += lively.contains(QStringLiteral(" laser\n"));
    }
    EXPECT_GE(struck, 1); // the laser's strike was among them
}

TEST(Calm, SwitchingWhileAGameRunsChangesOnlyTheDrawing) {
    const CalmOff reset;
    SimScreen screen(true); // drawn: the frames are compared
    TForm2& f = *screen.form;
    f.resize(654, 1000);
    f.startClick();
    screen.loop.runUntil(2000);
    calm::setWanted(true);
    f.calmChanged();
    EXPECT_TRUE(f.strich->isHidden());
    const int band = f.band->x();
    screen.loop.runUntil(3000);
    // The band's picture stays where it was; its timer and the stars' keep running.
    QImage a(f.size(), QImage::Format_RGB32), b(f.size(), QImage::Format_RGB32);
    f.render(&a);
    screen.loop.runUntil(3100);
    f.render(&b);
    // The band where the stone is not (it shuttles across it).
    QRect bandArea(band, f.band->y(), f.band->width(), f.band->height());
    for (const QImage* frame : {&a, &b}) {
        QPainter p(const_cast<QImage*>(frame));
        p.fillRect(f.stein->geometry().united(QRect(f.stein->x() - 60, f.stein->y(), 168, 48)), Qt::black);
    }
    EXPECT_EQ(a.copy(bandArea), b.copy(bandArea));
    EXPECT_EQ(a.copy(QRect(560, 99, 91, 300)), b.copy(QRect(560, 99, 91, 300)));
    EXPECT_NE(f.Timer5->interval(), 0);
}

} // namespace
} // namespace kadro
