// The scenario runner: its script, whole games in virtual time, its report.
#include "game/scenario.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kadro {
namespace {

TEST(ScenarioScript, ParsesCommandsAndComments) {
    ScenarioError err;
    const auto s = parseScenario(QStringLiteral("# a game\nseed 42\nat 0 start  # go\n\nat 100 drop on\n"
                                                "at 100 drop off\nat 2000 clock\nuntil 5000\n"),
                                 &err);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->seed, 42u);
    ASSERT_EQ(s->commands.size(), 4u);
    EXPECT_EQ(s->commands[1].kind, ScenarioCommand::DropOn);
    EXPECT_EQ(s->commands[3].at, 2000);
    EXPECT_EQ(s->until.value_or(-1), 5000);
}

TEST(ScenarioScript, BadLinesNameTheLine) {
    struct Case {
        const char* text;
        int line;
    } cases[] = {
        {"at 0 start\njump\n", 2},           {"at 0 explode\n", 1},         {"at x start\n", 1},
        {"at 100 start\nat 50 clock\n", 2}, {"seed\n", 1},                 {"seed -3\n", 1},
        {"until soon\n", 1},                {"at 0 drop sideways\n", 1},   {"\n\nat\n", 3},
    };
    for (const Case& c : cases) {
        ScenarioError err;
        EXPECT_FALSE(parseScenario(QString::fromLatin1(c.text), &err)) << c.text;
        EXPECT_EQ(err.line, c.line) << c.text;
        EXPECT_FALSE(err.message.isEmpty());
    }
}

TEST(ScenarioRun, AGameWithoutDropsRunsOutOfTime) {
    const auto r = runScenario(*parseScenario(QStringLiteral("at 0 start\n"), nullptr));
    EXPECT_EQ(r.end, QStringLiteral("time"));
    EXPECT_EQ(r.secondsLeft, 0);
    EXPECT_EQ(r.clockText, QStringLiteral("000"));
    EXPECT_EQ(r.points, 0);
    EXPECT_EQ(r.stones, 1);
    ASSERT_FALSE(r.cues.empty());
    EXPECT_EQ(r.cues.front().name, QStringLiteral("blub"));
    EXPECT_EQ(r.cues.back().name, QStringLiteral("ende"));
    EXPECT_GE(r.endedAt, 360000);
}

TEST(ScenarioRun, AHeldDropPlaysToTheEndAndReportsEverything) {
    const auto r = runScenario(*parseScenario(QStringLiteral("at 0 drop on\nat 0 start\n"), nullptr));
    EXPECT_NE(r.end, QStringLiteral("running"));
    EXPECT_GT(r.stones, 5);
    EXPECT_GT(r.points, 0);
    const QStringList lines = formatResult(r).split(QLatin1Char('\n'));
    const int board = int(lines.indexOf(QStringLiteral("board:")));
    ASSERT_GE(board, 0);
    EXPECT_EQ(lines[board + 14 + 1], QStringLiteral("cues:"));
    EXPECT_EQ(lines[board + 1].split(QLatin1Char(' ')).size(), 9);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("end: ")));
}

TEST(ScenarioRun, UntilStopsARunningGameAndTheClockClickSwitchesFormat) {
    const auto r = runScenario(*parseScenario(QStringLiteral("at 0 start\nat 1000 clock\nuntil 65500\n"), nullptr));
    EXPECT_EQ(r.end, QStringLiteral("running"));
    EXPECT_EQ(r.clockText, clockText(r.secondsLeft, true));
}

TEST(ScenarioRun, TheSameScriptGivesTheSameGame) {
    const auto s = *parseScenario(QStringLiteral("seed 99\nat 0 start\nat 300 drop on\nuntil 40000\n"), nullptr);
    EXPECT_EQ(formatResult(runScenario(s)), formatResult(runScenario(s)));
}

} // namespace
} // namespace kadro
