// The history as a CSV file and back: every field through the round trip, no game twice, a
// malformed file refused at its line with nothing added; and the real program doing both
// without a display.
#include "history/csv.h"
#include "history/store.h"
#include "history/transfer.h"
#include "history_test_util.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kadro::history {
namespace {

using test::bytesOf;
using test::game;
using test::writeBytes;

// Midnight UTC on 1 January 2027, in milliseconds since 1970. The first game is played at exactly
// this moment, which is why its CSV row has to begin with 2027-01-01T00:00:00.000Z.
constexpr qint64 kJan2027 = 1798761600000;

// Twelve games computed from their index alone, so two calls give equal lists and their CSV can be
// compared byte for byte. The modulo keeps the points at 500 or below, since the import refuses
// 501: for i = 6, 582 becomes 81.
std::vector<GameRecord> someGames() {
    std::vector<GameRecord> games;
    // Names that put CSV quoting and encoding to the test: a comma, quotation marks, a line break,
    // letters beyond ASCII, and no name at all.
    const char* names[] = {"Ada", "Lovelace, Ada", "\"Bo\" the 2nd", "two\nlines", "Jürgen Größ", ""};
    for (int i = 0; i < 12; ++i) {
        // The games lie one hour and 123 ms apart, so their times rise with the index and carry
        // milliseconds that a file rounded to seconds would lose.
        GameRecord g = game((i * 97) % 501, (i * 31) % 361, kJan2027 + i * 3600123, Ending(i % 6));
        g.player = QString::fromUtf8(names[i % 6]);
        g.shapes = i % 2;
        g.calm = i % 3 == 0;
        g.aiming = i % 4 == 0;
        games.push_back(g);
    }
    return games;
}

TEST(HistoryCsv, ARoundTripKeepsEveryFieldAndAddsNoGameTwice) {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("a/history.sqlite")), to = dir.filePath(QStringLiteral("b/history.sqlite"));
    QDir().mkpath(dir.filePath(QStringLiteral("a")));
    QDir().mkpath(dir.filePath(QStringLiteral("b")));
    const auto games = someGames();
    {
        // The inner scope destroys the store before the export opens the same file by its path.
        QString why;
        auto store = Store::open(from, &why);
        ASSERT_TRUE(store) << why.toStdString();
        ASSERT_EQ(store->addAll(games, &why), int(games.size()));
    }
    const QString csv = dir.filePath(QStringLiteral("games.csv"));
    const Transfer out = exportHistory(from, csv);
    ASSERT_EQ(out.exitCode, 0) << out.message.toStdString();
    EXPECT_TRUE(out.message.contains(QStringLiteral("12 Spiele"))) << out.message.toStdString();
    const QByteArray bytes = bytesOf(csv);
    EXPECT_TRUE(bytes.startsWith(csvHeader() + "\r\n"));
    // Game 0 has 0 points, 0 seconds and the ending with value 0, which is written as the word
    // "time".
    EXPECT_TRUE(bytes.contains("\r\n2027-01-01T00:00:00.000Z,Ada,0,0,time,"));
    EXPECT_TRUE(bytes.contains(",\"Lovelace, Ada\","));
    // A quotation mark inside a quoted field is doubled, so the name's opening mark turns into
    // three: one that opens the field and two for the mark itself.
    EXPECT_TRUE(bytes.contains(",\"\"\"Bo\"\" the 2nd\","));
    // The line break within a name stays a bare \n, while records end with \r\n.
    EXPECT_TRUE(bytes.contains(",\"two\nlines\","));
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    const Transfer in = importHistory(to, csv);
    ASSERT_EQ(in.exitCode, 0) << in.message.toStdString();
    EXPECT_TRUE(in.message.contains(QStringLiteral("12 Spiele hinzugefügt, 0 waren schon da"))) << in.message.toStdString();
    QString why;
    auto store = Store::open(to, &why);
    ASSERT_TRUE(store) << why.toStdString();
    const auto back = store->games();
    ASSERT_EQ(back.size(), games.size());
    // Games are compared by position, so the store has to give them back in the order of
    // someGames(), which is ascending by time.
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(back[i].sameGame(games[i])) << back[i].player.toStdString();
        // The remaining fields are compared one at a time, so a failure names the field that was
        // lost.
        EXPECT_EQ(back[i].landed, games[i].landed);
        EXPECT_EQ(back[i].removed, games[i].removed);
        EXPECT_EQ(back[i].struck, games[i].struck);
        EXPECT_EQ(back[i].shapes, games[i].shapes);
        EXPECT_EQ(back[i].calm, games[i].calm);
        EXPECT_EQ(back[i].aiming, games[i].aiming);
    }
    // Lets go of the open store before the next imports open the same path.
    store.reset();
    // Again, and a file with one more game: only that one is added.
    EXPECT_TRUE(importHistory(to, csv).message.contains(QStringLiteral("0 Spiele hinzugefügt, 12 waren schon da")));
    std::vector<GameRecord> more = games;
    // 99 hours after the first game, far beyond the twelfth at about 11 hours, so it cannot pass
    // for one already stored.
    more.push_back(game(499, 360, kJan2027 + 99 * 3600000, Ending::Time));
    ASSERT_TRUE(writeBytes(csv, toCsv(more)));
    EXPECT_TRUE(importHistory(to, csv).message.contains(QStringLiteral("1 Spiele hinzugefügt, 12 waren schon da")));
    // An export of a history that is not there yet is the header alone.
    EXPECT_EQ(exportHistory(dir.filePath(QStringLiteral("none.sqlite")), csv).exitCode, 0);
    EXPECT_EQ(bytesOf(csv), csvHeader() + "\r\n");
}

TEST(HistoryCsv, AMalformedFileIsRefusedAtItsLineAndAddsNothing) {
    const QByteArray head = csvHeader() + "\r\n";
    // A valid row with its 11 fields. Put before a bad row, it shows whether rows already read are
    // kept when a later one fails.
    const QByteArray good = "2027-01-03T17:44:00.194Z,Ada,120,200,time,40,20,2,0,1,0\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        int line;
        // A piece of the expected message, either its German wording or the field or value it
        // complains of.
        const char* says;
    } cases[] = {
        {"no header", good, 1, "Kopfzeile"},
        {"another header", "when,who,points\r\n" + good, 1, "Kopfzeile"},
        {"an empty file", "", 1, "Kopfzeile"},
        {"too few fields", head + good + "2027-01-03T17:45:00.000Z,Ada,120\r\n", 3, "3 Felder statt 11"},
        {"too many fields", head + "2027-01-03T17:45:00.000Z,Ada,1,1,time,1,0,0,0,0,0,9\r\n", 2, "12 Felder"},
        {"points beyond 500", head + "2027-01-03T17:45:00.000Z,Ada,501,1,time,1,0,0,0,0,0\r\n", 2, "501"},
        {"negative seconds", head + "2027-01-03T17:45:00.000Z,Ada,5,-1,time,1,0,0,0,0,0\r\n", 2, "seconds"},
        {"a word for a number", head + good + QByteArray(good).replace("40,20", "forty,20"), 3, "landed"},
        {"an unknown end", head + "2027-01-03T17:45:00.000Z,Ada,5,1,crashed,1,0,0,0,0,0\r\n", 2, "crashed"},
        {"a switch of 2", head + "2027-01-03T17:45:00.000Z,Ada,5,1,time,1,0,0,2,0,0\r\n", 2, "shapes"},
        {"no time", head + ",Ada,5,1,time,1,0,0,0,0,0\r\n", 2, "ISO 8601"},
        {"a time without its zone", head + "2027-01-03T17:45:00,Ada,5,1,time,1,0,0,0,0,0\r\n", 2, "ISO 8601"},
        {"a quote never closed", head + good + "2027-01-03T17:45:00.000Z,\"Ada,5,1,time,1,0,0,0,0,0\r\n", 3, "nicht geschlossen"},
        {"a quote inside a field", head + "2027-01-03T17:45:00.000Z,A\"da,5,1,time,1,0,0,0,0,0\r\n", 2, "mitten"},
        {"a line after a multi-line name", head + "2027-01-03T17:45:00.000Z,\"a\nb\",5,1,time,1,0,0,0,0,0\r\nx\r\n", 4, "1 Felder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName()), csv = dir.filePath(QStringLiteral("in.csv"));
        {
            QString why;
            auto store = Store::open(path, &why);
            GameRecord g = game(7, 7, kJan2027);
            // One game is stored beforehand, so the count at the end can tell an untouched history
            // from one that was emptied or added to.
            ASSERT_TRUE(store && store->add(g, &why));
        }
        ASSERT_TRUE(writeBytes(csv, c.bytes));
        const Transfer t = importHistory(path, csv);
        EXPECT_EQ(t.exitCode, 1);
        EXPECT_TRUE(t.message.contains(QStringLiteral("in.csv, Zeile %1: ").arg(c.line))) << t.message.toStdString();
        EXPECT_TRUE(t.message.contains(QString::fromUtf8(c.says))) << t.message.toStdString();
        QString why;
        EXPECT_EQ(Store::open(path, &why)->count(), 1);
    }
    // What is not a file to read at all.
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName());
    EXPECT_EQ(importHistory(path, dir.filePath(QStringLiteral("missing.csv"))).exitCode, 1);
    // A directory in place of the CSV file.
    EXPECT_EQ(importHistory(path, dir.path()).exitCode, 1);
}

// The program itself: no display, the history in the user's data folder.
TEST(HistoryCsv, TheProgramExportsAndImportsWithoutADisplay) {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With both displays and the platform choice gone from the environment, the program cannot
    // lean on the desktop session that runs the test.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Sends the program's data folder into the temporary directory, so the test neither reads nor
    // changes the history of whoever runs it.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // Runs the program to its end and returns its exit code. The error output is read here because
    // the process object is gone once the lambda returns.
    const auto run = [&](const QStringList& args, QByteArray* err = nullptr) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KADRO_EXE), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        if (err) *err = p.readAllStandardError();
        return p.exitCode();
    };
    const QString csv = dir.filePath(QStringLiteral("games.csv"));
    ASSERT_TRUE(writeBytes(csv, toCsv(someGames())));
    EXPECT_EQ(run({QStringLiteral("--import-history"), csv}), 0);
    const QString history = dir.filePath(QStringLiteral("data/ZEL-Software/KALEIDROP/history.sqlite"));
    ASSERT_TRUE(QFileInfo::exists(history));
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    EXPECT_EQ(run({QStringLiteral("--export-history"), out}), 0);
    // Byte for byte the same file as the one imported, so the order of the games has to survive as
    // well as their fields.
    EXPECT_EQ(bytesOf(out), toCsv(someGames()));
    ASSERT_TRUE(writeBytes(csv, csvHeader() + "\r\n2027-01-03T17:45:00.000Z,Ada,5,1,time\r\n"));
    QByteArray err;
    EXPECT_EQ(run({QStringLiteral("--import-history"), csv}, &err), 1);
    EXPECT_TRUE(err.contains("games.csv, Zeile 2: 5 Felder statt 11")) << err.toStdString();
    // A missing file name gives 2, apart from the 1 for a file that was refused.
    EXPECT_EQ(run({QStringLiteral("--export-history")}, &err), 2);
}

} // namespace
} // namespace kadro::history
