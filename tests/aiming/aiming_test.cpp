// The aiming guide in virtual time: what it marks is where the stone drops and comes to rest,
// it draws over empty cells of the board only, calmly when asked, and the games are the same
// with it as without it, report for report.
#include "game_fixture.h"
#include "aiming/aiming.h"
#include "calm/calm.h"
#include "game/scenario.h"

#include <QPainter>

namespace kadro {
namespace {

class Aiming : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        guide = new aiming::AimingGuide(*form);
        guide->keep = [this](bool on) { kept.push_back(on); };
    }
    void press(int key) {
        form->simulateKeyDown(key);
        form->simulateKeyUp(key);
    }
    aiming::AimingGuide* guide = nullptr; // the screen's
    std::vector<bool> kept;
};

TEST_F(Aiming, OffByDefaultTheKeyGSwitchesItAndKeepsTheChoice) {
    form->startClick();
    run(300);
    EXPECT_FALSE(guide->on());
    EXPECT_FALSE(guide->shown());
    press('G');
    EXPECT_TRUE(guide->on());
    EXPECT_TRUE(guide->shown());
    EXPECT_TRUE(form->shared().aimingGuide); // what the game's record tells of its look
    press('G');
    EXPECT_FALSE(guide->shown());
    EXPECT_FALSE(form->shared().aimingGuide);
    EXPECT_EQ(kept, (std::vector<bool>{true, false}));
}

// Many drops over a board with stones of all heights: at each landing, the stone comes to rest
// in the columns and the row the guide marked the moment before the drop.
TEST_F(Aiming, MarksTheColumnsAndTheCellWhereTheStoneComesToRest) {
    guide->setOn(true);
    form->startClick();
    GameRandom draws(4711);
    std::optional<aiming::Aim> aimed;
    int landings = 0, twoWide = 0;
    sound.onPlay = [&](const QString& cue) {
        if (cue != QLatin1String("klick") || !aimed) return;
        ++landings;
        twoWide += aimed->width == 2;
        EXPECT_EQ(form->fallColumn(), aimed->column);
        // At its click the stone's first cell is in the board (a second one follows after the
        // landing's wait); it rests on a cell beneath one of its columns, with free ones above.
        const int col = aimed->column, row = aimed->row;
        EXPECT_GT(cellAt(col, row), 0) << col << " " << row;
        bool onSomething = cellAt(col, row + 1) > 0;
        if (aimed->width == 2) onSomething = onSomething || cellAt(col + 1, row + 1) > 0;
        EXPECT_TRUE(onSomething) << col << " " << row;
        for (int c = col; c < col + aimed->width; ++c) {
            if (row > 0) {
                EXPECT_EQ(cellAt(c, row - 1), 0) << c;
            }
        }
        aimed.reset();
    };
    for (int round = 0; round < 60 && form->running(); ++round) {
        // A board of uneven heights, no runs: every colour two cells apart in its column.
        if (round % 12 == 0) {
            form->leer();
            for (int c = 0; c < Columns; ++c)
                for (int r = 13; r > 13 - draws.random(9); --r) form->setCell(c, r, 1 + (c + r) % 7);
        }
        run(draws.random(900) + 20);
        if (!form->stoneInLane()) continue;
        aimed = guide->shown();
        ASSERT_TRUE(aimed);
        EXPECT_EQ(aimed, aiming::aimOf(*form));
        const int created = form->stonesCreated();
        form->setDrop(true);
        runUntil([&] { return form->stonesCreated() != created || !form->running(); }, 5000);
        form->setDrop(false);
        aimed.reset(); // a landing under the laser's strike plays no click
    }
    EXPECT_GE(landings, 30);
    EXPECT_GE(twoWide, 5);
}

// Drawn: the marks lie on empty cells only (the stones and the lane look as they do without the
// guide), they show, and calm marks are fainter.
TEST_F(Aiming, DrawsOverEmptyCellsOnlyAndCalmlyWhenAsked) {
    struct CalmOff {
        ~CalmOff() { calm::setWanted(false); }
    } reset;
    form->show();
    form->startClick();
    for (int c = 0; c < Columns; ++c) form->setCell(c, 13, 1 + c % 7);
    form->setCell(3, 12, 2);
    run(200);
    const auto frame = [&] {
        QImage img(form->size(), QImage::Format_RGB32);
        form->canvas->paintPending();
        form->render(&img);
        return img;
    };
    const QImage off = frame();
    guide->setOn(true);
    const auto aim = guide->shown();
    ASSERT_TRUE(aim);
    const QImage on = frame();
    calm::setWanted(true);
    guide->follow();
    form->canvas->update();
    const QImage calmly = frame();
    const QRect board = form->Feld->geometry();
    const int laneBottom = board.y() + C + rnd + 6;
    int changed = 0, calmChanged = 0;
    long lift = 0, calmLift = 0;
    for (int y = board.top(); y <= board.bottom(); ++y)
        for (int x = board.left(); x <= board.right(); ++x) {
            const QRgb a = off.pixel(x, y), b = on.pixel(x, y), c = calmly.pixel(x, y);
            const int col = (x - board.x() - rnd - 1) / C, row = (y - board.y() - 2 * rnd) / C - 1;
            const bool inCells = x >= board.x() + rnd + 1 && col < Columns && y >= laneBottom - 1 && row <= 13;
            const bool free = inCells && row >= 0 && form->board()[std::size_t(col)][std::size_t(row)] == 0;
            if (a != b) {
                ++changed;
                EXPECT_TRUE(free || (inCells && row < 0)) << x << "," << y; // never on a stone, the frame or the lane
                lift += qGreen(b) - qGreen(a);
            }
            if (a != c) {
                ++calmChanged;
                calmLift += qGreen(c) - qGreen(a);
            }
        }
    EXPECT_GT(changed, C * 4);
    EXPECT_GT(calmChanged, C * 2);
    EXPECT_LT(calmLift, lift); // calm: fainter
}

// Whole games: the scenario runner's reports are the same, byte for byte, with the guide on
// (following every move of the stone) and without it.
TEST(AimingReports, TheGamesAreTheSameWithAndWithoutTheGuide) {
    QStringList scripts = {QStringLiteral("seed 1207\nat 0 start\nat 100 drop on\n"),
                           QStringLiteral("seed 99\nat 0 start\nat 50 drop on\nat 4000 drop off\nat 9000 drop on\n"
                                          "at 9400 drop off\nat 15000 clock\nat 20000 drop on\nat 21000 drop off\n"
                                          "at 30000 drop on\n"),
                           QStringLiteral("seed 5\nat 0 start\nat 100 drop on\nat 700 drop off\nat 60000 drop on\n"
                                          "until 90000\n")};
    // Played as a person would: short presses at uneven times, on several seeds.
    GameRandom draws(31);
    for (int n = 0; n < 12; ++n) {
        QString s = QStringLiteral("seed %1\nat 0 start\n").arg(draws.random(100000));
        qint64 at = 0;
        for (int k = 0; k < 80; ++k) {
            at += 200 + draws.random(1800);
            const qint64 off = at + 40 + draws.random(200);
            s += QStringLiteral("at %1 drop on\nat %2 drop off\n").arg(at).arg(off);
            at = off;
        }
        scripts << s;
    }
    for (const QString& script : scripts) {
        ScenarioError err;
        const auto scenario = parseScenario(script, &err);
        ASSERT_TRUE(scenario) << err.message.toStdString();
        const QString without = formatResult(runScenario(*scenario));
        int marked = 0;
        aiming::AimingGuide* guide = nullptr;
        const QString with = formatResult(runScenario(
            *scenario, [&](const TForm2&, qint64) { marked += guide && guide->shown().has_value(); }, 50, {},
            [&](SimScreen& screen) {
                guide = new aiming::AimingGuide(*screen.form);
                guide->setOn(true);
            }));
        EXPECT_EQ(with.toStdString(), without.toStdString());
        EXPECT_GT(marked, 0);
    }
}

} // namespace
} // namespace kadro
