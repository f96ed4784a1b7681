// The pause key on a game screen in virtual time: nothing of the game moves and nothing wakes
// while it holds, the same key lets the game go on where it stood, and a game that is never
// paused is the same game with the pause key there.
#include "game_fixture.h"
#include "controls/pict_btn.h"
#include "game/scenario.h"
#include "pause/pause.h"

namespace kadro {
namespace {

class Pause : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        form->show();
        pause = new pause::GamePause(*form);
        pause->screenActive = [] { return true; };
    }
    void press(int key) {
        form->simulateKeyDown(key);
        form->simulateKeyUp(key);
    }
    // What of the game moves: the stone, the laser, the band, the clock, the points.
    struct Still {
        QPoint stone, laser;
        std::uint32_t draws; // the random source: the laser and the stars draw from it
        QString clock;
        int points;
        bool operator==(const Still&) const = default;
    };
    Still still() const {
        return {form->stein->pos(), form->laser->pos(), form->random().state(), form->clockCaption(), form->points()};
    }
    pause::GamePause* pause = nullptr; // the screen's
};

TEST_F(Pause, HoldsEverythingStillAndWakesNobodyUntilTheSameKey) {
    for (int key : {int('H'), vk::Pause}) {
        SCOPED_TRACE(key);
        if (!form->running()) form->startClick();
        run(3000);
        press(key);
        ASSERT_TRUE(pause->held());
        EXPECT_TRUE(form->paused());
        EXPECT_TRUE(pause->sign()->isVisible());
        EXPECT_EQ(pause->sign()->geometry(), form->Feld->geometry()); // the whole board, hidden
        EXPECT_EQ(form->color(), TColor(0x70C060));                   // the grey title
        run(1000); // what was under way (a lit star going out) has finished
        const Still before = still();
        const std::uint64_t ticks = loop.delivered();
        const std::size_t cues = sound.rec.played().size();
        run(60000);
        EXPECT_EQ(loop.delivered(), ticks); // no timer fired in a minute
        EXPECT_EQ(sound.rec.played().size(), cues);
        EXPECT_TRUE(still() == before);
        // The focus going and coming back keeps the pause and its grey title.
        form->Mydeactivate();
        form->Myactivate();
        EXPECT_EQ(form->color(), TColor(0x70C060));
        run(1000);
        EXPECT_TRUE(still() == before);

        press(key);
        EXPECT_FALSE(pause->held());
        EXPECT_FALSE(pause->sign()->isVisible());
        EXPECT_EQ(form->color(), TColor(0x008000));
        run(1500);
        EXPECT_NE(form->stein->pos(), before.stone);
        EXPECT_NE(form->clockCaption(), before.clock);
    }
}

TEST_F(Pause, AFallingStoneStopsAndFallsOnIntoItsColumn) {
    form->startClick();
    run(500);
    form->setDrop(true);
    ASSERT_TRUE(runUntil([&] { return form->Timer2->interval() > 0; }));
    form->setDrop(false);
    run(50);
    const int column = form->fallColumn();
    press('H');
    const QPoint at = form->stein->pos();
    run(5000);
    EXPECT_EQ(form->stein->pos(), at);
    press('H');
    // Falls straight down (no shuttle beside the fall) and lands in its column.
    const int created = form->stonesCreated();
    ASSERT_TRUE(runUntil([&] {
        if (form->stonesCreated() != created) return true;
        EXPECT_EQ(form->stein->x(), at.x());
        return false;
    }, 5000));
    EXPECT_GT(cellAt(column, 13), 0);
}

TEST_F(Pause, TheDropKeyIsKeptFromThePausedGame) {
    form->startClick();
    run(500);
    press('H');
    form->simulateKeyDown(vk::Space, QChar(' '));
    EXPECT_FALSE(form->dropRequested());
    form->simulateKeyUp(vk::Space);
    press('H');
    EXPECT_FALSE(form->dropRequested());
    run(2000);
    EXPECT_EQ(form->stonesCreated(), 1); // no stone dropped
}

TEST_F(Pause, WorksWhateverTheScoreListButtonAndEndsWithTheGame) {
    form->startClick();
    run(500);
    // The score list opened and closed during the pause: the game stays paused until H.
    press('H');
    press('B');
    EXPECT_TRUE(form->panelVisible());
    form->beiPT();
    EXPECT_FALSE(form->panelVisible());
    const QPoint at = form->stein->pos();
    run(3000);
    EXPECT_EQ(form->stein->pos(), at);
    press('H');
    run(500);
    EXPECT_NE(form->stein->pos(), at);
    EXPECT_FALSE(form->laser->isHidden());

    // The score-list button grey (as after a game's end and N): the key pauses all the same.
    form->best->setEnabled(false);
    press('H');
    EXPECT_TRUE(pause->held());
    // Stopped while paused: the pause ends with the game.
    press('S');
    EXPECT_FALSE(form->running());
    EXPECT_FALSE(pause->held());
    EXPECT_FALSE(pause->sign()->isVisible());
    // Without a game the key does nothing.
    press('H');
    EXPECT_FALSE(pause->held());
}

// Games that are never paused: the scenario runner's reports are the same with the pause key
// on the screen and without it.
TEST(PauseReports, AGameThatIsNotPausedIsTheSame) {
    for (const char* script : {"seed 1207\nat 0 start\nat 100 drop on\n",
                               "seed 99\nat 0 start\nat 50 drop on\nat 4000 drop off\nat 9000 drop on\n"
                               "at 9400 drop off\nat 15000 clock\nat 20000 drop on\nat 21000 drop off\n"
                               "at 30000 drop on\n",
                               "seed 5\nat 0 start\nat 100 drop on\nat 700 drop off\nat 60000 drop on\nuntil 90000\n"}) {
        const auto scenario = parseScenario(QString::fromLatin1(script), nullptr);
        ASSERT_TRUE(scenario);
        const QString without = formatResult(runScenario(*scenario));
        bool there = false;
        const QString with = formatResult(runScenario(*scenario, {}, 10, {}, [&](SimScreen& s) {
            new pause::GamePause(*s.form);
            there = true;
        }));
        EXPECT_EQ(with.toStdString(), without.toStdString());
        EXPECT_TRUE(there);
    }
}

} // namespace
} // namespace kadro
