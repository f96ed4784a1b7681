// A stop and a new start during a landing (issue 11, item 5): the landing of the game that was
// stopped ends there, whatever started after it.
#include "game/scenario.h"
#include "game_fixture.h"

#include <QStringList>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace kadro {
namespace {

// Whether the stone sprite lies inside the board picture, and every cell holds a code of the game.
::testing::AssertionResult insideTheBoard(const TForm2& form) {
    const int bottom = form.Feld->y() + form.Feld->height();
    if (form.stein->y() + form.stein->height() > bottom)
        return ::testing::AssertionFailure() << "the stone is at y " << form.stein->y() << ", below the board ("
                                             << bottom << ")";
    for (int x = 0; x < Columns; ++x)
        for (int y = 0; y <= 13; ++y) {
            const int c = form.board()[std::size_t(x)][std::size_t(y)];
            if (!(c >= 0 && c <= 7) && c != cell::Struck)
                return ::testing::AssertionFailure() << "cell " << x << "," << y << " holds " << c;
        }
    if (form.points() < 0 || form.points() > MaxPoints)
        return ::testing::AssertionFailure() << form.points() << " points";
    return ::testing::AssertionSuccess();
}

// The script of the report: two start clicks 10 ms apart during a landing's waits. Before, the
// old landing carried on into the new game and its stone fell through the floor (row 33).
TEST(StopAndStart, TheReportedScriptKeepsTheStoneOnTheBoard) {
    const QString script = QStringLiteral(
        "at 0 drop on\nat 3510 start\nat 7309 drop off\nat 8063 drop on\nat 9162 drop off\n"
        "at 23067 drop on\nat 39983 start\nat 39993 start\nat 41613 drop off\nat 44301 drop on\n");
    int looks = 0, outside = 0;
    const ScenarioResult r = runScenario(*parseScenario(script, nullptr), [&](const TForm2& form, qint64 now) {
        ++looks;
        const auto inside = insideTheBoard(form);
        if (!inside && outside++ == 0) ADD_FAILURE() << "at " << now << " ms: " << inside.message();
    }, 1);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(looks, 44000);
    EXPECT_NE(r.end, QStringLiteral("running"));
}

class StopAndStartGame : public GameFixture {
protected:
    // A game whose first stone, a two-cell (3, 5), drops onto column 0's run of 3s: its left
    // cell and the run vanish, its right cell falls onto the 5 in column 1 and vanishes with it.
    void startWithALanding() {
        form->startClick();
        form->setCell(0, 12, 3);
        form->setCell(0, 13, 3);
        form->setCell(1, 13, 5);
        form->setStone(3, 5);
        form->stein->move(form->PlatzX(0), form->stein->y());
        form->setDrop(true);
    }
};

// Stops and starts again at every millisecond of one landing that removes a run, lets a cell
// fall and removes a pair, with 0 to 23 ms between the two clicks. After the new start nothing
// of the old landing may touch the new game: with no drop, its board stays empty, it has no
// points and one stone, in the lane, and no landing cue sounds.
TEST_F(StopAndStartGame, AtEveryMomentOfALandingTheNewGameIsUntouched) {
    const int laneTop = form->Feld->y() + rnd + 3; // where a new stone shuttles

    // How long the landing lasts, from the drop to the next stone.
    startWithALanding();
    const int created = form->stonesCreated();
    const qint64 dropped = loop.now();
    ASSERT_TRUE(runUntil([&] { return form->stonesCreated() != created; }));
    const qint64 landing = loop.now() - dropped;
    ASSERT_EQ(form->points(), 2 + 9 + 6); // the landing, the run of three, the pair
    ASSERT_GT(sound.count(QStringLiteral("plup")), 3);
    form->startClick(); // stop
    run(1000);

    // The clicks and the checks are events of the loop, so that they come inside the landing's
    // waits, as a player's clicks do.
    int trials = 0;
    QString failure;
    for (qint64 at = 0; at <= landing + 10 && failure.isEmpty(); ++at) {
        for (const int gap : {0, 1, 10, 23}) {
            startWithALanding();
            const qint64 t0 = loop.now();
            int stones = 0;
            std::size_t cues = 0;
            qint64 restarted = -1;
            const auto check = [&]() -> QString {
                if (!form->running()) return QStringLiteral("the new game ended");
                for (int x = 0; x < Columns; ++x)
                    for (int y = 0; y <= 13; ++y)
                        if (cellAt(x, y) != 0) return QStringLiteral("cell %1,%2 is %3").arg(x).arg(y).arg(cellAt(x, y));
                if (form->points() != 0) return QStringLiteral("%1 points").arg(form->points());
                if (form->stonesCreated() != stones)
                    return QStringLiteral("%1 more stones").arg(form->stonesCreated() - stones);
                if (form->stein->y() != laneTop || form->stein->isHidden())
                    return QStringLiteral("the stone left the lane: y %1").arg(form->stein->y());
                if (!form->ziel->isHidden()) return QStringLiteral("the removal marker shows");
                const auto& played = sound.rec.played();
                for (std::size_t i = cues; i < played.size(); ++i)
                    if (played[i].name == QLatin1String("klick") || played[i].name == QLatin1String("plup"))
                        return QStringLiteral("'%1' sounded").arg(played[i].name);
                return QString();
            };
            loop.post(t0 + at, [&] { form->startClick(); }); // stop
            loop.post(t0 + at + gap, [&] {
                if (!form->running()) form->startClick(); // start again
                restarted = loop.now();
                stones = form->stonesCreated();
                cues = sound.rec.played().size();
            });
            for (int t = 0; t < 800; t += 5) {
                loop.post(t0 + at + gap + t, [&, t] {
                    if (!failure.isEmpty()) return;
                    if (const QString what = check(); !what.isEmpty())
                        failure = QStringLiteral("stop %1 ms after the drop, start %2 ms later; %3 ms after the start: %4")
                                      .arg(at).arg(gap).arg(t).arg(what);
                });
            }
            loop.runUntil(t0 + at + gap + 800);
            ++trials;
            EXPECT_GE(restarted, 0);
            form->startClick(); // stop the new game for the next trial
            if (!failure.isEmpty()) break;
        }
    }
    EXPECT_EQ(failure, QString());
    RecordProperty("landing_ms", static_cast<int>(landing));
    RecordProperty("trials", trials);
    EXPECT_GT(trials, 4 * 1000);
}

// A stop alone at every moment of the same landing: the game stays stopped, the board the stop
// cleared stays clear, the removal marker goes (the decision "a stop during a landing's or a
// collapse's waits ends that animation"), and the points display shows the game's points. What
// the old animation still plays or counts after a plain stop is as before.
TEST_F(StopAndStartGame, AStopAtEveryMomentOfALandingLeavesTheBoardClear) {
    QString failure;
    for (qint64 at = 0; at <= 2500 && failure.isEmpty(); at += 2) {
        startWithALanding();
        const qint64 t0 = loop.now();
        loop.post(t0 + at, [&] { form->startClick(); }); // stop
        loop.runUntil(t0 + at + 2000);
        bool clear = true;
        for (int x = 0; x < Columns; ++x)
            for (int y = 0; y <= 13; ++y) clear = clear && cellAt(x, y) == 0;
        // The points display and the panel show the points the game ended with, also after a
        // stop in the landing's waits (the display kept the points before the stone).
        const QString shown = form->Label5->caption(), panel = form->Label12->caption();
        const bool pointsShown = shown == threeDigits(form->points()) && form->Label4->caption() == shown &&
                                 panel == QStringLiteral("(%1)").arg(form->points());
        if (form->running() || form->lastEnd() != GameEnd::Stopped || !clear || !form->ziel->isHidden() ||
            !pointsShown)
            failure = QStringLiteral("stop %1 ms after the drop: running %2, end %3, board clear %4, marker hidden %5, "
                                     "%6 points, display %7, panel %8")
                          .arg(at).arg(form->running()).arg(int(form->lastEnd())).arg(clear).arg(form->ziel->isHidden())
                          .arg(form->points()).arg(shown, panel);
    }
    EXPECT_EQ(failure, QString());
}

} // namespace
} // namespace kadro
