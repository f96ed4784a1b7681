// Whole landings, removals and game ends on a real game screen in virtual time.
#include "game_fixture.h"

namespace kadro {
namespace {

using Play = GameFixture;

// startClick is a toggle: it starts a game on an idle screen and stops a running one, which is why
// the button's word is Stop from here on.
TEST_F(Play, AGameStartsWithOneCellAtTheRightEndAndAFullClock) {
    form->startClick();
    EXPECT_TRUE(form->running());
    EXPECT_EQ(form->stoneWidth(), 1);
    EXPECT_EQ(form->stein->x(), 497);
    EXPECT_EQ(form->stein->y(), 143);
    EXPECT_EQ(form->stein->width(), 48);
    EXPECT_EQ(form->clockCaption(), QStringLiteral("360"));
    EXPECT_EQ(form->Label5->caption(), QStringLiteral("000"));
    EXPECT_EQ(form->start->words().value(0), QStringLiteral("Stop"));
}

TEST_F(Play, WidthsAlternateAndTwoCellStonesHaveTwoColours) {
    form->startClick();
    std::vector<int> widths{form->stoneWidth()};
    for (int col : {0, 2, 4, 6, 0, 2, 4}) {
        dropInto(col);
        widths.push_back(form->stoneWidth());
        const int tag = form->stein->tag();
        if (form->stoneWidth() == 2) {
            // A two-cell stone keeps one code in the low four bits of its tag and the other above
            // them: 0x53 holds 3 and 5.
            EXPECT_NE(tag & 15, tag >> 4);
            EXPECT_GE(tag >> 4, 1);
            EXPECT_LE(tag >> 4, 7);
        }
    }
    for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_EQ(widths[i], i % 2 ? 2 : 1) << i;
}

TEST_F(Play, AHeldDropFallsAtTheFirstStepFromWhereTheStoneStarts) {
    form->startClick();
    form->setDrop(true);
    int stones = 0;
    while (stones < 8 && form->running()) {
        const int startX = form->stein->x(), width = form->stoneWidth();
        const int created = form->stonesCreated();
        ASSERT_TRUE(runUntil([&] { return form->stonesCreated() != created || !form->running(); }));
        // From the right end the stone bounces without moving; from the left end likewise.
        const int expected = startX == 112 ? 0 : (width == 1 ? 8 : 7);
        // A two-cell stone at the right end covers columns 7 and 8, so its fall column is 7, while
        // a one-cell stone reaches 8.
        EXPECT_EQ(form->fallColumn(), expected) << "stone " << stones << " from " << startX;
        if (stones == 0) {
            EXPECT_EQ(startX, 497);
            EXPECT_GT(cellAt(8, 13), 0);
            EXPECT_EQ(form->points(), 1);
        }
        ++stones;
    }
    EXPECT_GE(stones, 4);
}

TEST_F(Play, ALandingInAnEmptyColumnRestsInRow13) {
    form->startClick();
    form->setStone(4);
    dropInto(3);
    EXPECT_EQ(cellAt(3, 13), 4);
    EXPECT_EQ(form->points(), 1);
    EXPECT_EQ(sound.count(QStringLiteral("klick")), 1);
}

TEST_F(Play, AStoneOnARunOfItsCodeRemovesTheRun) {
    form->startClick();
    form->setCell(0, 11, 3);
    form->setCell(0, 12, 3);
    form->setCell(0, 13, 5);
    form->setStone(3);
    // The stone comes to rest in row 10 and makes a run of three 3s in rows 10 to 12. A landing
    // gives one point per cell and a removal three, so the score is 1 + 3 * 3 = 10, with one plup
    // per removed cell; the 5 below is left.
    dropInto(0);
    for (int y = 0; y <= 12; ++y) EXPECT_EQ(cellAt(0, y), 0) << y;
    EXPECT_EQ(cellAt(0, 13), 5);
    EXPECT_EQ(form->points(), 1 + 9);
    EXPECT_EQ(sound.count(QStringLiteral("plup")), 3);
}

TEST_F(Play, LandingsThatRemoveNothing) {
    struct Case {
        int below, stone;
    } cases[] = {{5, 3}, {cell::Struck, 3}, {cell::Struck, 7}};
    // A struck cell matches no stone: neither the 3 nor the 7 goes when it lands on one.
    for (const Case& c : cases) {
        // Each case needs an empty board and no points. SetUp builds a new form with the same
        // seed, while the loop and its time carry on from the case before.
        SetUp();
        form->startClick();
        form->setCell(0, 13, c.below);
        form->setStone(c.stone);
        dropInto(0);
        EXPECT_EQ(cellAt(0, 12), c.stone);
        EXPECT_EQ(cellAt(0, 13), c.below);
        EXPECT_EQ(form->points(), 1);
    }
}

TEST_F(Play, ATwoCellStoneOnAStackDropsItsUnsupportedCell) {
    form->startClick();
    form->setCell(0, 13, 1);
    form->setStone(2, 3);
    // The stack holds the stone at row 12 in both columns. Nothing lies under its right cell, so
    // that one falls on to row 13; the fall gives no points beyond the two of the landing.
    dropInto(0);
    EXPECT_EQ(cellAt(0, 12), 2);
    EXPECT_EQ(cellAt(0, 13), 1);
    EXPECT_EQ(cellAt(1, 12), 0);
    EXPECT_EQ(cellAt(1, 13), 3);
    EXPECT_EQ(form->points(), 2);
    EXPECT_EQ(sound.count(QStringLiteral("klick")), 2); // the landing and the falling cell
}

TEST_F(Play, ATwoCellStoneWhoseLeftCellMatchesLosesItsRun) {
    form->startClick();
    form->setCell(0, 13, 2);
    form->setStone(2, 3);
    dropInto(0);
    EXPECT_EQ(cellAt(0, 12), 0);
    EXPECT_EQ(cellAt(0, 13), 0);
    EXPECT_EQ(cellAt(1, 13), 3);
    EXPECT_EQ(form->points(), 2 + 6);
}

TEST_F(Play, AFallingCellOnItsOwnCodeVanishesAsAPair) {
    form->startClick();
    form->setCell(0, 13, 6);
    form->setCell(1, 13, 4);
    form->setStone(5, 4); // rests on column 0; its right cell falls onto the 4
    dropInto(0);
    EXPECT_EQ(cellAt(0, 12), 5);
    EXPECT_EQ(cellAt(1, 12), 0);
    EXPECT_EQ(cellAt(1, 13), 0);
    EXPECT_EQ(form->points(), 2 + 6);
}

TEST_F(Play, AStoneThatRestsInTheTopRowEndsTheGameAfterCounting) {
    form->startClick();
    // Alternating 1 and 2 leaves no two equal neighbours in the column, and row 1 holds a 1, so
    // the 3 has only row 0 to rest in and removes nothing.
    for (int y = 1; y <= 13; ++y) form->setCell(0, y, y % 2 ? 1 : 2);
    form->setStone(3);
    dropInto(0);
    EXPECT_FALSE(form->running());
    EXPECT_EQ(form->lastEnd(), GameEnd::TopOut);
    EXPECT_EQ(cellAt(0, 0), 3);
    EXPECT_EQ(form->points(), 1);
    EXPECT_EQ(form->panelMessage(), QStringLiteral("Oben angestoßen !"));
    EXPECT_EQ(sound.count(QStringLiteral("ende")), 1);
    EXPECT_EQ(form->start->words().value(0), QStringLiteral("Neu"));
}

TEST_F(Play, FiveHundredEndsTheGameShowingExactly500) {
    form->startClick();
    form->setCell(0, 12, 3);
    form->setCell(0, 13, 3);
    form->setPoints(497);
    form->setStone(3);
    dropInto(0); // 498 at the landing, 501 after the first removal
    EXPECT_FALSE(form->running());
    EXPECT_EQ(form->lastEnd(), GameEnd::Maximum);
    // The score is held at 500 instead of 501, and the rest of the run no longer counts: all three
    // cells would have brought 498 + 9 = 507.
    EXPECT_EQ(form->points(), 500);
    EXPECT_EQ(form->Label5->caption(), QStringLiteral("500"));
    EXPECT_EQ(form->panelMessage(), QStringLiteral("!! Maximum erreicht !!"));
    EXPECT_EQ(sound.count(QStringLiteral("app")), 1);
    EXPECT_EQ(form->Panel1->color(), 0);
}

TEST_F(Play, TheClockStopsWhileTheListIsOpenAndGoesOnAfter) {
    form->startClick();
    run(5500);
    const int before = form->secondsLeft();
    EXPECT_LT(before, 360);
    form->mbest();
    EXPECT_TRUE(form->paused());
    run(10000);
    EXPECT_EQ(form->secondsLeft(), before);
    form->beiPT();
    run(3000);
    EXPECT_LT(form->secondsLeft(), before);
    EXPECT_TRUE(form->running());
}

TEST_F(Play, TheClockRunsOutAndEndsTheGame) {
    form->startClick();
    // The clock needs 360 seconds, so the fixture's usual limit of 20000 ms would end the wait
    // long before the game does.
    ASSERT_TRUE(runUntil([&] { return !form->running(); }, 400000));
    EXPECT_EQ(form->lastEnd(), GameEnd::Time);
    EXPECT_EQ(form->secondsLeft(), 0);
    EXPECT_EQ(form->clockCaption(), QStringLiteral("000"));
    EXPECT_EQ(form->panelMessage(), QStringLiteral("Zeit ist abgelaufen"));
    EXPECT_EQ(form->Panel1->color(), 0x007800);
}

TEST_F(Play, StoppingClearsTheBoardAndTheNextGameStartsCyan) {
    form->startClick();
    form->setStone(2);
    dropInto(4);
    form->startClick(); // stop
    EXPECT_FALSE(form->running());
    EXPECT_EQ(form->lastEnd(), GameEnd::Stopped);
    EXPECT_EQ(form->panelMessage(), QStringLiteral("Spiel beendet"));
    EXPECT_EQ(cellAt(4, 13), 0);
    form->startClick(); // start again
    // After StopSeed the first draw of random(7) is 6, which is code 7. The game before used up
    // draws, so the 7 shows that the sequence begins anew.
    EXPECT_EQ(form->stein->tag(), 7);
}

TEST_F(Play, TheLaserNeverStrikesAtZeroPoints) {
    form->startClick();
    for (int y = 5; y <= 13; ++y) form->setCell(2, y, 1 + y % 7);
    run(60000);
    EXPECT_EQ(sound.count(QStringLiteral("laser")), 0);
    for (int y = 5; y <= 13; ++y) EXPECT_NE(cellAt(2, y), cell::Struck);
}

TEST_F(Play, TheLaserStrikesWholeRowsAtCellTopsOnly) {
    std::vector<int> tops;
    sound.onPlay = [&](const QString& n) {
        // The position is read while the cue plays, since the laser may have moved on by the time
        // run returns.
        if (n == QLatin1String("laser")) tops.push_back(form->laser->y());
    };
    form->startClick();
    form->setPoints(1);
    for (int y = 0; y <= 13; ++y) {
        form->setCell(0, y, 1 + y % 7);
        if (y % 3 == 0) form->setCell(5, y, 1 + (y + 3) % 7);
    }
    run(120000);
    ASSERT_FALSE(tops.empty());
    for (int top : tops) EXPECT_EQ(top % C, 0) << top;
    for (int y = 0; y <= 13; ++y) {
        // Column 0 is full, so a struck cell there marks a struck row; a code left in another
        // column of that row would mean a strike on part of a row.
        if (cellAt(0, y) != cell::Struck) continue;
        for (int x = 0; x < Columns; ++x) EXPECT_TRUE(cellAt(x, y) == 0 || cellAt(x, y) == cell::Struck);
    }
}

TEST_F(Play, NoStrikeIsPossibleWhileALandingOrMatchingRuns) {
    bool violated = false;
    // The question has to be asked inside the cue, because dropInto returns after the landing is
    // over.
    sound.onPlay = [&](const QString& n) {
        if ((n == QLatin1String("klick") || n == QLatin1String("plup")) && form->laserMayStrike()) violated = true;
    };
    form->startClick();
    form->setPoints(1);
    form->setCell(0, 13, 3);
    form->setStone(3);
    dropInto(0);
    // i % 8 stays at 7 or below, so a two-cell stone, which also covers the next column, still
    // fits into the nine columns.
    for (int i = 0; i < 12; ++i) dropInto(i % 8);
    EXPECT_FALSE(violated);
}

// A stop while a stone is landing or a column is falling: the cleared board stays clear.
TEST_F(Play, StoppingDuringALandingOrACollapseLeavesTheBoardClear) {
    struct Case {
        const char* what;
        int afterLandingCue; // ms after the landing's "klick"
    } cases[] = {{"during the landing's waits", 50}, {"while the loose cell falls", 175}};
    for (const Case& c : cases) {
        SetUp();
        bool posted = false;
        sound.onPlay = [&](const QString& n) {
            // A falling cell sounds a klick of its own; without the flag it could post another
            // click, and startClick would then start a new game.
            if (n != QLatin1String("klick") || posted) return;
            posted = true;
            loop.post(loop.now() + c.afterLandingCue, [&] { form->startClick(); });
        };
        form->startClick();
        form->setCell(0, 13, 1);
        form->setStone(2, 3); // rests on column 0; its right cell then falls
        dropInto(0);
        run(3000);
        EXPECT_FALSE(form->running()) << c.what;
        for (int x = 0; x < Columns; ++x)
            for (int y = 0; y <= 13; ++y) EXPECT_EQ(cellAt(x, y), 0) << c.what << " " << x << "," << y;
        const QRgb green = qRgb(0, 68, 0);
        // The picture is checked as well as the cells, because a late drawing step could leave a
        // stone on a board that is already clear. Each probe is a cell's centre: cell 1,13 gives x
        // 48 + 7 + 24 = 79 and y 624 + 60 + 24 = 708.
        for (int y = 0; y <= 13; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(form->Feld->picture().pixel(48 * x + 7 + 24, 48 * y + 60 + 24), green)
                    << c.what << " " << x << "," << y;
    }
}

TEST_F(Play, NothingTicksOnTheIdleScreenAfterAGame) {
    form->startClick();
    form->setPoints(1);
    for (int y = 0; y <= 13; ++y) form->setCell(1, y + 0, 1 + y % 7);
    run(30000);
    form->startClick(); // stop
    run(1000);
    // The second before this count lets what the stop left behind run out; from then on a single
    // timer still alive would raise the number of delivered events.
    const auto before = loop.delivered();
    run(10000);
    EXPECT_EQ(loop.delivered(), before);
}

} // namespace
} // namespace kadro
