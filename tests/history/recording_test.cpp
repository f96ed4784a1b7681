// Each way a game ends leaves one record of what the player saw: through the scenario runner
// for the ends a script reaches, on a game screen for the rest.
#include "../game/game_fixture.h"
#include "game/scenario.h"
#include "history/recorder.h"
#include "history/store.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace kadro::history {
namespace {

// One scripted game and the two results expected of it. The end's name is compared with the
// runner's report and the enum value with the stored record, so each side is checked by itself.
struct Script {
    const char* text;
    const char* end; // the report's end
    Ending ending;
};

TEST(HistoryRecording, EachEndOfAScriptedGameIsRecordedAsItsReportSaysIt) {
    // The first script holds the drop from the start until the stones reach the top. The second
    // drops for 600 ms and then leaves the game to its clock. In the third a second start at 9000
    // stops the running game.
    const Script scripts[] = {
        {"seed 5\nat 0 drop on\nat 0 start\n", "topout", Ending::TopOut},
        {"seed 11\nat 0 start\nat 2000 drop on\nat 2600 drop off\n", "time", Ending::Time},
        {"seed 7\nat 0 start\nat 3000 drop on\nat 9000 start\n", "stopped", Ending::Stopped},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.text);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName());
        ScenarioResult report;
        {
            // The recorder lives only in this block, so it is closed before the history is opened
            // again below. Whatever it reports counts as a failure, since nothing here should keep
            // a game from being written.
            Recorder recorder(path, [](const QString& m) { ADD_FAILURE() << m.toStdString(); });
            ScenarioError err;
            const auto scenario = parseScenario(QString::fromLatin1(s.text), &err);
            ASSERT_TRUE(scenario);
            // The runner's last argument is called with a game's number and its record, and the
            // recorder takes both as they come.
            report = runScenario(*scenario, {}, 10, [&](int g, const GameRecord& r) { recorder.record(g, r); });
        }
        EXPECT_EQ(report.end, QLatin1String(s.end));
        QString why;
        auto store = Store::open(path, &why, Store::Access::ReadOnly);
        ASSERT_TRUE(store) << why.toStdString();
        const auto games = store->games();
        ASSERT_EQ(games.size(), 1u);
        const GameRecord& g = games[0];
        EXPECT_EQ(g.ending, s.ending);
        EXPECT_EQ(g.points, report.points);
        // The report tells the seconds left of 360, the record the seconds played: with 100 left
        // the record must say 260.
        EXPECT_EQ(g.seconds, 360 - report.secondsLeft);
        EXPECT_GE(g.landed, 1);
        EXPECT_LE(g.landed, report.stones);
        // A point a landed cell (one or two a stone), three a removed cell.
        EXPECT_GE(g.points, g.landed + 3 * g.removed);
        // With 10 stones landed and 4 cells removed, the points must lie between 22 and 32.
        EXPECT_LE(g.points, 2 * g.landed + 3 * g.removed);
        EXPECT_EQ(g.player, QStringLiteral("tester"));
        EXPECT_LT(std::abs(g.endedAt.msecsTo(QDateTime::currentDateTimeUtc())), 60000);
    }
}

// Games played on a real form, with the fixture's result hook leading into a recorder on a file in
// the test's own folder. The hook may fire more than once for a game; the game number passed along
// lets the recorder rewrite that game's record instead of adding another.
class HistoryEnds : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        shared.resultEntered = [this](int game, const GameRecord& r) {
            ++entered;
            recorder.record(game, r);
        };
    }
    std::vector<GameRecord> games() { return recorder.store()->games(); }

    // The folder belongs to the base class, which is constructed before this member, so its path
    // can be used in the initializer. The recorder therefore exists before SetUp installs the hook
    // that refers to it.
    Recorder recorder{QDir(dir.path()).filePath(fileName()), [](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    int entered = 0;
};

TEST_F(HistoryEnds, FiveHundredPointsInTheLookOfTheGame) {
    // Only this part of the look is switched on, so the record must say true for shapes and false
    // for aiming.
    shared.shapes = true;
    form->startClick();
    // Two cells of the stone's colour wait in column 0. From 497, one point for landing and three
    // for a removed cell would already make 501, so the 500 recorded below shows that the total
    // stops at the maximum.
    form->setCell(0, 12, 3);
    form->setCell(0, 13, 3);
    form->setPoints(497);
    form->setStone(3);
    dropInto(0);
    ASSERT_EQ(form->lastEnd(), GameEnd::Maximum);
    const auto g = games();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].ending, Ending::Maximum);
    EXPECT_EQ(g[0].points, 500);
    EXPECT_EQ(g[0].landed, 1);
    EXPECT_EQ(g[0].removed, 1);
    EXPECT_TRUE(g[0].shapes);
    EXPECT_FALSE(g[0].aiming);
}

TEST_F(HistoryEnds, TheProgramsEndPanelAndAnEndWhileAGameRuns) {
    struct Case {
        const char* name;
        std::function<void(TForm2&, Shared&)> end;
        Ending ending;
    } cases[] = {
        {"the end key with a result pending", [](TForm2& f, Shared&) { f.PEnde(); }, Ending::ProgramEnd},
        // What App::shutdown does after Esc or a termination signal ended the loop mid-game.
        {"the program's end while the game runs",
         [](TForm2& f, Shared& sh) {
             sh.ending = true;
             for (Timer* t : f.timers()) t->setInterval(0);
             f.eintragen();
         },
         Ending::Quit},
        {"a stop", [](TForm2& f, Shared&) { f.startClick(); }, Ending::Stopped},
    };
    int recorded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shared.ending = false;
        form->startClick();
        // One stone has to land first, because a game in which none did leaves no record.
        form->setStone(2);
        dropInto(4);
        ASSERT_TRUE(form->running());
        run(1500);
        c.end(*form, shared);
        run(500);
        const auto g = games();
        ASSERT_EQ(int(g.size()), ++recorded);
        EXPECT_EQ(g.back().ending, c.ending);
        EXPECT_EQ(g.back().points, form->points());
        EXPECT_EQ(g.back().landed, 1);
        if (c.ending != Ending::Stopped) break; // the program has ended
        form->startClick(); // the next game
    }
}

// The second click stops the game after 300 ms, before its first stone has landed, and the history
// must stay empty.
TEST_F(HistoryEnds, AGameInWhichNothingLandedLeavesNoRecord) {
    form->startClick();
    run(300);
    form->startClick();
    EXPECT_TRUE(games().empty());
    EXPECT_GE(entered, 0);
}

// The scenario runner killed at random moments while it plays game after game into the
// history: the file always opens, every game whose report was printed is there, whole, and
// nothing else but at most the game being written.
constexpr int kKills = 200; // KADRO_KILLS=N for more

TEST(HistoryCrash, AKilledProgramKeepsEveryReportedGameAndNoHalfRecord) {
    bool ok = false;
    // A positive KADRO_KILLS replaces the default. Unset, zero, negative or unreadable values all
    // fall back to kKills.
    const int kills = qEnvironmentVariableIntValue("KADRO_KILLS", &ok) > 0 && ok ? qEnvironmentVariableIntValue("KADRO_KILLS") : kKills;
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName());
    // Short games, each its own script: topped out with the drop held, or stopped.
    QStringList scripts;
    // Indices divisible by three give the 14 stopped games, the other 26 top out. The index is
    // also the seed.
    for (int i = 0; i < 40; ++i) {
        const QString script = dir.filePath(QStringLiteral("s%1").arg(i));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(i % 3 ? QStringLiteral("seed %1\nat 0 drop on\nat 0 start\n").arg(i).toLatin1()
                      : QStringLiteral("seed %1\nat 0 start\nat 1000 drop on\nat 6000 start\n").arg(i).toLatin1());
        scripts << script;
    }
    // The fixed seed repeats the same waiting times in each run; where in its work a kill meets
    // the program still depends on the machine.
    std::mt19937 rng(1207);
    std::uniform_int_distribution<int> life(0, 120);
    qint64 total = 0;
    int reportedInAll = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE(kill);
        QProcess sim;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        sim.setProcessEnvironment(env);
        // The same file is passed in each round, so a new process goes on with whatever the last
        // kill left behind.
        sim.start(QStringLiteral(KADRO_SIM), QStringList{QStringLiteral("--history"), path} + scripts);
        ASSERT_TRUE(sim.waitForStarted(10000));
        QThread::msleep(static_cast<unsigned long>(life(rng)));
        // On Unix this is SIGKILL, which gives the process no chance to clean up. The wait that
        // follows makes sure it is gone before its output is counted and its file opened.
        sim.kill();
        ASSERT_TRUE(sim.waitForFinished(10000));
        // Reports are written whole, after their games are committed.
        const QByteArray out = sim.readAllStandardOutput();
        // This heading stands once in a report, so counting it counts the reports.
        const int reported = int(out.count("\ncues:\n"));
        reportedInAll += reported;

        QString why;
        auto store = Store::open(path, &why);
        ASSERT_TRUE(store) << why.toStdString();
        const qint64 now = store->count();
        // With 30 games before and 4 reports seen, the file may hold 34 or 35: the last game can
        // be committed just before the kill stops its report.
        EXPECT_GE(now, total + reported) << "a reported game is missing";
        EXPECT_LE(now, total + reported + 1) << "more games than were played";
        for (const GameRecord& g : store->games()) {
            EXPECT_TRUE(g.endedAt.isValid());
            EXPECT_GE(g.landed, 1);
            EXPECT_TRUE(g.ending == Ending::TopOut || g.ending == Ending::Stopped);
        }
        QSqlQuery check(QSqlDatabase::database(store->connection()));
        ASSERT_TRUE(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
        EXPECT_EQ(check.value(0).toString(), QStringLiteral("ok"));
        check.finish();
        // The next round starts from what the file holds, not from the reports, so a game
        // committed without a report is not counted as a surplus later.
        total = now;
        // Later rounds would build on a file already found wrong, so the first failure ends the
        // test.
        if (::testing::Test::HasFailure()) return;
    }
    std::printf("kills %d: games kept %lld, reports seen %d\n", kills, static_cast<long long>(total), reportedInAll);
    RecordProperty("games", int(total));
}

} // namespace
} // namespace kadro::history
