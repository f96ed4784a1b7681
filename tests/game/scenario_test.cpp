// The scenario runner: its script, whole games in virtual time, its report.
#include "game/scenario.h"

#include <QBuffer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kadro {
namespace {

// Blank lines and comments, whether on their own line or after a command, yield no command, and
// seed and until go into their own fields, so the script leaves four commands. Two may share a
// time: at 100 the drop on stays ahead of the drop off, in script order.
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
    // The -1 makes a lost until fail the comparison instead of reading an empty optional.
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

// The limit is inclusive, for at as well as until: 400000 passes and 400001 fails.
TEST(ScenarioScript, TimesAreBoundedBy400Seconds) {
    ScenarioError err;
    const auto ok = parseScenario(QStringLiteral("at 400000 start\nuntil 400000\n"), &err);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->commands[0].at, kScenarioTimeLimit);
    // The bad line is the last in each text, so the number of newlines is its line number. The
    // values go from one past the limit, through the largest signed 64-bit number, to one that no
    // 64-bit integer holds, so neither wrapping nor a failed conversion may let a time through.
    const char* tooLate[] = {
        "at 0 start\nat 400001 start\n",       "until 400001\n",
        "at 0 start\nat 9223372036854775807 start\n", "at 0 start\nuntil 9223372036854775807\n",
        "at 0 start\nat 99999999999999999999 start\n", "at 0 start\nat -1 start\n",
    };
    for (const char* text : tooLate) {
        EXPECT_FALSE(parseScenario(QString::fromLatin1(text), &err)) << text;
        EXPECT_EQ(err.line, QByteArray(text).count('\n')) << text;
    }
    ASSERT_FALSE(parseScenario(QStringLiteral("at 0 start\nat 400001 start\n"), &err));
    EXPECT_EQ(err.message, QStringLiteral("time 400001 is beyond the limit of 400000 ms"));
}

TEST(ScenarioScript, LinesAndScriptsAreBoundedInLength) {
    ScenarioError err;
    // "at 0 start #" has 12 characters, so the padding brings the line to exactly the limit of
    // 1000. The comment counts towards the length although it does nothing.
    const QString longest = QStringLiteral("at 0 start #") + QString(kScenarioLineLimit - 12, u'x');
    EXPECT_TRUE(parseScenario(longest, &err));
    EXPECT_TRUE(scenarioText((QStringLiteral("at 0 start\n") + longest).toUtf8(), &err));
    // Characters, not bytes: 1000 two-byte characters are a line within the limit.
    EXPECT_TRUE(scenarioText(QByteArray("#") + QString(kScenarioLineLimit - 1, QChar(0xE4)).toUtf8(), &err));

    const QString tooLong = longest + u'x';
    EXPECT_FALSE(parseScenario(QStringLiteral("at 0 start\n") + tooLong, &err));
    EXPECT_EQ(err.line, 2);
    EXPECT_EQ(err.message, QStringLiteral("the line is longer than 1000 characters"));
    // A further line after the long one shows that the error names the line at fault and not the
    // last one read.
    EXPECT_FALSE(scenarioText((QStringLiteral("at 0 start\n") + tooLong + QStringLiteral("\nat 5 start")).toUtf8(), &err));
    EXPECT_EQ(err.line, 2);

    // Each line has 11 bytes, and 95325 of them make 1048575, one short of the limit. The loop
    // therefore stops at 95326 lines, and the cut to the limit keeps a lone "a" of the last one.
    // It is still accepted, as scenarioText checks lengths and leaves the commands to
    // parseScenario.
    QByteArray big;
    while (big.size() <= kScenarioSizeLimit) big += "at 0 clock\n";
    EXPECT_TRUE(scenarioText(big.left(kScenarioSizeLimit), &err));
    EXPECT_FALSE(scenarioText(big, &err));
    // 1048576 / 11 + 1 = 95326, the line in which the limit is crossed.
    EXPECT_EQ(err.line, kScenarioSizeLimit / 11 + 1);
    EXPECT_EQ(err.message, QStringLiteral("the script is longer than 1048576 bytes"));
}

// A device that never ends, like /dev/zero or `yes`.
class EndlessDevice : public QIODevice {
  public:
    explicit EndlessDevice(QByteArray pattern) : pattern_(std::move(pattern)) { open(QIODevice::ReadOnly); }
    // A sequential device has no fixed size to check beforehand, so the limits have to take effect
    // during reading.
    bool isSequential() const override { return true; }
    // Bytes handed to QIODevice, which may run ahead of what the reader has taken because
    // QIODevice fills a buffer of its own.
    qint64 served = 0;

  protected:
    qint64 readData(char* data, qint64 max) override {
        // Counting from served carries the pattern on across calls: after 16 bytes of an 11-byte
        // pattern the next call begins at index 5. The pattern must not be empty, or the remainder
        // would divide by zero.
        for (qint64 i = 0; i < max; ++i) data[i] = pattern_[(served + i) % pattern_.size()];
        served += max;
        // The request is met in full, so the reader never sees an end or an error and has to stop
        // by itself.
        return max;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray pattern_;
};

TEST(ScenarioScript, EndlessInputEndsAtTheLimits) {
    ScenarioError err;
    EndlessDevice zeros(QByteArray(1, '\0'));
    EXPECT_FALSE(readScenarioText(zeros, &err));
    EXPECT_EQ(err.line, 1);
    EXPECT_LE(zeros.served, 1 << 17); // stops within the first chunks

    EndlessDevice lines(QByteArrayLiteral("at 0 clock\n"));
    EXPECT_FALSE(readScenarioText(lines, &err));
    EXPECT_EQ(err.message, QStringLiteral("the script is longer than 1048576 bytes"));
    // The extra 131072 bytes leave room for reading in chunks and for buffering.
    EXPECT_LE(lines.served, kScenarioSizeLimit + (1 << 17));

    QBuffer script;
    // The data has to be set before opening, since QBuffer ignores setData while it is open.
    script.setData("seed 5\nat 10 start\n");
    script.open(QIODevice::ReadOnly);
    const auto text = readScenarioText(script, &err);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("seed 5\nat 10 start\n"));
}

// The program itself: bad input ends with a message naming the line and exit code 2.
TEST(ScenarioProgram, BoundlessInputGivesExitCode2) {
    // Empty args mean that input goes to the program's standard input; otherwise the args name
    // what it reads. The message is a part of the expected error output.
    struct Case {
        const char* what;
        QStringList args;
        QByteArray input;
        const char* message;
    };
    // The oversized input is built from 95335 newlines, each replaced by an 11-byte line: 1048685
    // bytes, 109 over the limit.
    QList<Case> cases = {
        {"a time near 2^63", {}, "at 0 start\nat 9223372036854775807 start\n", "line 2: time"},
        {"a time beyond 400 s", {}, "until 400001\n", "line 1: time 400001"},
        {"standard input beyond the size", {}, QByteArray(kScenarioSizeLimit / 11 + 10, '\n').replace("\n", "at 0 clock\n"),
         "the script is longer"},
    };
    // Not every platform has this device, so the case is added only where it exists.
    if (QFileInfo::exists(QStringLiteral("/dev/zero")))
        cases.append({"/dev/zero", {QStringLiteral("/dev/zero")}, {}, "line 1: the line is longer"});
    for (const Case& c : cases) {
        QProcess sim;
        sim.start(QStringLiteral(KADRO_SIM), c.args);
        ASSERT_TRUE(sim.waitForStarted(10000)) << c.what;
        if (c.args.isEmpty()) {
            sim.write(c.input);
            // Closing the channel gives the program its end of input; without it, a program
            // reading to the end would wait until the time limit below.
            sim.closeWriteChannel();
        }
        ASSERT_TRUE(sim.waitForFinished(30000)) << c.what;
        EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit) << c.what;
        EXPECT_EQ(sim.exitCode(), 2) << c.what;
        const QByteArray err = sim.readAllStandardError();
        EXPECT_TRUE(err.contains(c.message)) << c.what << ": " << err.toStdString();
        EXPECT_TRUE(sim.readAllStandardOutput().isEmpty()) << c.what;
    }
}

// With no drop the first stone stays in play for the whole game, hence one stone and no points.
// The clock starts at 360 seconds, so the end cannot come before 360000 ms of virtual time.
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

// The drop is already held when the game starts, as both commands come at 0 in this order. How the
// game ends is left open; it only has to end without an until.
TEST(ScenarioRun, AHeldDropPlaysToTheEndAndReportsEverything) {
    const auto r = runScenario(*parseScenario(QStringLiteral("at 0 drop on\nat 0 start\n"), nullptr));
    EXPECT_NE(r.end, QStringLiteral("running"));
    EXPECT_GT(r.stones, 5);
    EXPECT_GT(r.points, 0);
    const QStringList lines = formatResult(r).split(QLatin1Char('\n'));
    const int board = int(lines.indexOf(QStringLiteral("board:")));
    // indexOf gives -1 for a missing heading, so this must stop the test before the lines are
    // indexed from it.
    ASSERT_GE(board, 0);
    // The 14 board rows, y 0 to 13, stand between the two headings, each with 9 columns.
    EXPECT_EQ(lines[board + 14 + 1], QStringLiteral("cues:"));
    EXPECT_EQ(lines[board + 1].split(QLatin1Char(' ')).size(), 9);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("end: ")));
}

TEST(ScenarioRun, UntilStopsARunningGameAndTheClockClickSwitchesFormat) {
    const auto r = runScenario(*parseScenario(QStringLiteral("at 0 start\nat 1000 clock\nuntil 65500\n"), nullptr));
    EXPECT_EQ(r.end, QStringLiteral("running"));
    // The expected text comes from the reported seconds, so the test fixes the minutes format (245
    // would read 4:05) and not the exact second at which the run stops.
    EXPECT_EQ(r.clockText, clockText(r.secondsLeft, true));
}

TEST(ScenarioReport, EveryFieldByteForByte) {
    // Negative and many-digit numbers, a text beyond ASCII (as UTF-8), no cues after one.
    ScenarioResult r;
    r.end = QStringLiteral("time");
    r.points = 1234567;
    r.secondsLeft = -5;
    r.clockText = QStringLiteral("0:07");
    r.stones = 61;
    // The board is indexed by column and then row, but printed row by row: [0][0] opens the first
    // line and [8][13] closes the last.
    r.board[0][0] = 7;
    r.board[8][13] = -1;
    // Only the time and the name of a cue reach the report; the other two values do not.
    r.cues = {{0, QStringLiteral("blub"), false, 100}, {359999, QStringLiteral("st\u00f6\u00df"), false, 100}};
    std::string expected = "end: time\npoints: 1234567\nseconds_left: -5\nclock_text: 0:07\nstones: 61\nboard:\n"
                           "7 0 0 0 0 0 0 0 0\n";
    for (int y = 1; y < 13; ++y) expected += "0 0 0 0 0 0 0 0 0\n";
    expected += "0 0 0 0 0 0 0 0 -1\ncues:\n0 blub\n359999 st\xc3\xb6\xc3\x9f\n";
    EXPECT_EQ(formatReport(r), expected);
    EXPECT_EQ(formatResult(r).toStdString(), expected);
}

// Both runs share one process and one parsed script, so state left over from the first would show
// in the second.
TEST(ScenarioRun, TheSameScriptGivesTheSameGame) {
    const auto s = *parseScenario(QStringLiteral("seed 99\nat 0 start\nat 300 drop on\nuntil 40000\n"), nullptr);
    EXPECT_EQ(formatResult(runScenario(s)), formatResult(runScenario(s)));
}

// Several scripts in one run: each report exactly as that script alone gives it, "---" between.
struct SimRun {
    // Stays -1 if the program does not start, does not finish in time or crashes, which matches
    // neither of the codes 0 and 2 that the tests expect.
    int code = -1;
    QByteArray out, err;
};

SimRun runSim(const QStringList& args, const QByteArray& input = {}) {
    QProcess sim;
    sim.start(QStringLiteral(KADRO_SIM), args);
    SimRun r;
    if (!sim.waitForStarted(10000)) return r;
    sim.write(input);
    // Done for empty input too, so that a script read from "-" meets an end.
    sim.closeWriteChannel();
    if (!sim.waitForFinished(60000)) return r;
    r.code = sim.exitStatus() == QProcess::NormalExit ? sim.exitCode() : -1;
    r.out = sim.readAllStandardOutput();
    r.err = sim.readAllStandardError();
    return r;
}

TEST(ScenarioProgram, SeveralScriptsGiveEachReportAsAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray scripts[] = {
        "seed 99\nat 0 start\nat 300 drop on\nuntil 40000\n",
        "at 0 start\nat 1000 clock\nuntil 65500\n",
        "seed 7\nat 0 drop on\nat 0 start\nat 9000 start\nat 9010 start\nuntil 30000\n",
    };
    QStringList paths;
    for (const QByteArray& s : scripts) {
        // The file object closes at the end of each pass, which flushes the script to disk before
        // a program opens it.
        QFile f(dir.filePath(QStringLiteral("s%1.txt").arg(paths.size())));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(s);
        paths << f.fileName();
    }
    QByteArray expected;
    for (int i = 0; i < 3; ++i) {
        const SimRun alone = runSim({paths[i]});
        ASSERT_EQ(alone.code, 0) << alone.err.toStdString();
        // Ties the program to the library: its output must be the report that runScenario gives in
        // this process.
        EXPECT_EQ(alone.out, formatResult(runScenario(*parseScenario(QString::fromLatin1(scripts[i]), nullptr))).toUtf8());
        // The separator goes before the second and third report only, so none leads or trails.
        expected += (i ? "---\n" : "") + alone.out;
    }
    // The last one from standard input.
    const SimRun all = runSim({paths[0], paths[1], QStringLiteral("-")}, scripts[2]);
    EXPECT_EQ(all.code, 0) << all.err.toStdString();
    EXPECT_EQ(all.out, expected);
}

// A bad script among several: the message names it and the line, and no script runs.
TEST(ScenarioProgram, ABadScriptAmongSeveralRunsNone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    // The valid script comes before the bad one, so the empty output checked below shows that all
    // scripts are examined before the first one runs.
    const QString good = write(QStringLiteral("good.txt"), "at 0 start\nuntil 1000\n");
    const QString bad = write(QStringLiteral("bad.txt"), "at 0 start\nat 5 jump\n");
    // The first case expects the path before the line number, as a line alone would not tell which
    // script is meant. Standard input can be read only once, so naming it twice is refused.
    struct Case {
        const char* what;
        QStringList args;
        QByteArray message;
    } cases[] = {
        {"a bad second script", {good, bad}, (bad + QStringLiteral(": line 2: ")).toUtf8()},
        {"a missing file", {good, dir.filePath(QStringLiteral("none.txt"))}, "cannot open"},
        {"standard input twice", {QStringLiteral("-"), good, QStringLiteral("-")}, "standard input"},
    };
    for (const Case& c : cases) {
        const SimRun r = runSim(c.args);
        EXPECT_EQ(r.code, 2) << c.what;
        EXPECT_TRUE(r.err.contains(c.message)) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.what;
    }
}

} // namespace
} // namespace kadro
