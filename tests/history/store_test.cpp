// The history's database: a new file, an older one upgraded, a newer one refused, and every
// kind of file that must not be used at that path, with the game's recording going on as usual.
#include "history/recorder.h"
#include "history/store.h"
#include "history_test_util.h"
#include "../scores/tiny_file_system.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kadro::history {
namespace {

using test::bytesOf;
using test::game;
using test::rawSql;
using test::writeBytes;

constexpr qint64 kDay = 86400000;
constexpr qint64 kJan2027 = 1798761600000; // 2027-01-01 00:00 UTC

// The schema of version 1, as that version wrote it.
const QStringList kVersion1 = {
    QStringLiteral("CREATE TABLE games (id INTEGER PRIMARY KEY, ended_at INTEGER NOT NULL, player TEXT NOT NULL,"
                   " points INTEGER NOT NULL CHECK (points BETWEEN 0 AND 500),"
                   " seconds INTEGER NOT NULL CHECK (seconds BETWEEN 0 AND 360),"
                   " ending TEXT NOT NULL CHECK (ending IN ('time','topout','maximum','stopped','programend','quit')),"
                   " landed INTEGER NOT NULL CHECK (landed >= 0), removed INTEGER NOT NULL CHECK (removed >= 0),"
                   " struck INTEGER NOT NULL CHECK (struck >= 0), shapes INTEGER NOT NULL CHECK (shapes IN (0, 1)),"
                   " calm INTEGER NOT NULL CHECK (calm IN (0, 1)))"),
    QStringLiteral("CREATE INDEX games_by_end ON games (ended_at)"),
    QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId),
    QStringLiteral("PRAGMA user_version=1"),
};

TEST(HistoryStore, ANewFileIsCreatedOwnerOnlyInWalModeAtTheCurrentVersion) {
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName());
    QString why;
    auto store = Store::open(path, &why);
    ASSERT_TRUE(store) << why.toStdString();
    EXPECT_EQ(store->schemaVersion(), kSchemaVersion);
    EXPECT_EQ(store->count(), 0);
    // The helper derives the other figures from the points: 120 points give 61 landed, 40 removed
    // and 2 struck. With shapes and aiming set and calm left off, flags stored in each other's
    // place would show.
    GameRecord r = game(120, 200, kJan2027);
    r.shapes = true;
    r.aiming = true;
    ASSERT_TRUE(store->add(r, &why)) << why.toStdString();
    // The store writes the new row's id back into the record it was given.
    EXPECT_GT(r.id, 0);
    const auto games = store->games();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_TRUE(games[0].sameGame(r));
    EXPECT_EQ(games[0].landed, r.landed);
    EXPECT_TRUE(games[0].shapes);
    EXPECT_FALSE(games[0].calm);
    EXPECT_TRUE(games[0].aiming);
    // Two QDateTime values are equal when they mean the same moment, whatever their time zone, so
    // the UTC form needs a check of its own.
    EXPECT_EQ(games[0].endedAt.timeSpec(), Qt::UTC);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    // The store must be closed before the raw bytes are read: SQLite moves the write-ahead log
    // into the main file when the last connection closes.
    store.reset();
    EXPECT_TRUE(bytesOf(path).startsWith("SQLite format 3"));
    // The write-ahead log is recorded in the file's header (bytes 18 and 19 are 2).
    EXPECT_EQ(bytesOf(path).mid(18, 2), QByteArray("\x02\x02"));
}

TEST(HistoryStore, AnOlderFileIsUpgradedKeepingItsGamesOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName());
    // Version 1 has no column for aiming and no unique key, so its table accepts the double that
    // the upgrade has to drop.
    QStringList v1 = kVersion1;
    for (int i = 0; i < 3; ++i)
        v1 << QStringLiteral("INSERT INTO games (ended_at, player, points, seconds, ending, landed, removed, struck,"
                             " shapes, calm) VALUES (%1, 'Bo', %2, 100, 'time', 5, 4, 1, 1, 0)")
                  .arg(kJan2027 + (i == 2 ? 0 : i) * kDay) // the third is a double of the first
                  .arg(100 + i);
    // Only the points change here, as the digits 102 occur nowhere else in that statement. The
    // third row then equals the first in each column but its id.
    v1.last().replace(QStringLiteral("102"), QStringLiteral("100"));
    QString error;
    ASSERT_TRUE(rawSql(path, v1, &error)) << error.toStdString();

    QString why;
    auto store = Store::open(path, &why);
    ASSERT_TRUE(store) << why.toStdString();
    EXPECT_EQ(store->schemaVersion(), kSchemaVersion);
    const auto games = store->games();
    // Three rows went in and two come out, in the order of their ends: 100 points on the first
    // day, 101 on the second.
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].points, 100);
    EXPECT_EQ(games[1].points, 101);
    EXPECT_TRUE(games[0].shapes);
    EXPECT_FALSE(games[0].aiming); // the look had no aiming guide then
    EXPECT_EQ(games[0].ending, Ending::Time);
    // The upgraded file takes new games as a new one does, and refuses a double.
    GameRecord again = games[0];
    // Without its id the record can be recognised as a double only by what it says. Of the two
    // games passed to addAll one is new, so it returns 1 and the count goes from 2 to 3.
    again.id = 0;
    EXPECT_EQ(store->addAll({again, game(7, 30, kJan2027 + 5 * kDay)}, &why), 1);
    EXPECT_EQ(store->count(), 3);
}

TEST(HistoryStore, ANewerFileIsRefusedAndLeftAsItIs) {
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName());
    {
        QString why;
        auto store = Store::open(path, &why);
        GameRecord r = game(50, 60, kJan2027);
        ASSERT_TRUE(store && store->add(r, &why));
    }
    // The file is a genuine one of the current format with only its version number raised. Leaving
    // WAL mode puts everything into the one file, so comparing its bytes before and after covers
    // the whole database.
    ASSERT_TRUE(rawSql(path, {QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion + 1),
                              QStringLiteral("PRAGMA journal_mode=DELETE")}));
    const QByteArray before = bytesOf(path);
    // Reading alone is refused too, since a later format may mean something else by its columns.
    for (const auto access : {Store::Access::ReadWrite, Store::Access::ReadOnly}) {
        QString why;
        EXPECT_FALSE(Store::open(path, &why, access));
        EXPECT_TRUE(why.contains(QStringLiteral("newer version of KALEIDROP"))) << why.toStdString();
        EXPECT_TRUE(why.contains(QStringLiteral("format %1").arg(kSchemaVersion + 1))) << why.toStdString();
    }
    EXPECT_EQ(bytesOf(path), before);
}

// What may lie at the history's path, and what the game does with it: refuse it, say so once,
// leave it and the score file beside it as they are, and play on.
struct Hostile {
    const char* name;
    std::function<bool(const QString& dir, const QString& path)> make;
    const char* says; // a part of the one message
};

TEST(HistoryStore, HostileFilesAreRefusedOnceAndLeftAsTheyAre) {
    const QByteArray sqliteHead("SQLite format 3\0", 16);
    const std::vector<Hostile> cases = {
        {"a link to another file",
         [](const QString& d, const QString& p) {
             // The link's target has contents of its own, compared again at the end, so a write
             // that went through the link would show.
             return writeBytes(d + QStringLiteral("/elsewhere"), "precious") &&
                    QFile::link(d + QStringLiteral("/elsewhere"), p);
         },
         "symbolic link"},
        {"a dangling link", [](const QString& d, const QString& p) { return QFile::link(d + QStringLiteral("/nowhere"), p); },
         "symbolic link"},
        {"a FIFO", [](const QString&, const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         "not a regular file"},
        {"a folder", [](const QString&, const QString& p) { return QDir().mkdir(p); }, "not a regular file"},
        {"a huge file",
         [](const QString&, const QString& p) {
             // The explicit length keeps the zero byte that ends SQLite's 16-byte signature. The
             // file thus begins like a database, and is one byte larger than the limit.
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.write(QByteArray("SQLite format 3\0", 16)) == 16 &&
                    f.resize(kMaxFileSize + 1);
         },
         "larger than any game history"},
        {"a text file", [](const QString&, const QString& p) { return writeBytes(p, "my notes\n"); }, "not an SQLite database"},
        {"a few bytes", [](const QString&, const QString& p) { return writeBytes(p, "SQLite"); }, "not an SQLite database"},
        {"another program's database",
         [](const QString&, const QString& p) {
             return rawSql(p, {QStringLiteral("CREATE TABLE mail (id INTEGER PRIMARY KEY, body TEXT)"),
                               QStringLiteral("INSERT INTO mail (body) VALUES ('hello')")});
         },
         "another program"},
        {"a damaged database",
         [&](const QString&, const QString& p) {
             if (!rawSql(p, {QStringLiteral("PRAGMA page_size=512"), QStringLiteral("PRAGMA journal_mode=DELETE")}))
                 return false;
             {
                 QString why;
                 auto s = Store::open(p, &why);
                 if (!s) return false;
                 // Each game ends a millisecond after the one before, so none is taken for a
                 // double and all 200 fill the pages that are damaged next.
                 for (int i = 0; i < 200; ++i) {
                     GameRecord r = game(i % 500, 100, kJan2027 + i);
                     if (!s->add(r, &why)) return false;
                 }
             }
             // With the log folded into the main file, no intact copy of the pages is left beside
             // it to hide the damage.
             if (!rawSql(p, {QStringLiteral("PRAGMA journal_mode=DELETE")})) return false;
             QByteArray b = bytesOf(p);
             // Bytes 1024, 1031, 1038 and so on are overwritten. SQLite's header, the first 100
             // bytes, stays whole, so the file still passes for a database of this program and
             // must be refused for its contents.
             for (qsizetype i = 1024; i < b.size(); i += 7) b[i] = char(0xA5);
             return writeBytes(p, b);
         },
         "damaged"},
        {"a companion log that is a link",
         [](const QString& d, const QString& p) {
             // Here there is no database yet, only a link at the name SQLite would give its
             // write-ahead log. Creating the database without looking at that name could lead
             // writes into the link's target.
             return writeBytes(d + QStringLiteral("/elsewhere"), "precious") &&
                    QFile::link(d + QStringLiteral("/elsewhere"), p + QStringLiteral("-wal"));
         },
         "symbolic link"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName());
        const QString scores = dir.filePath(QStringLiteral("KD_MRK"));
        ASSERT_TRUE(writeBytes(scores, "[Setup]\r\nTon=1\r\n"));
        ASSERT_TRUE(c.make(dir.path(), path));
        QStringList before;
        // Names, sizes and times of change are noted. The Hidden and System filters bring in
        // dotted names, dangling links and FIFOs as well, and a journal or log left behind would
        // appear as an extra entry.
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            before << f.fileName() + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ') +
                          QString::number(f.lastModified().toMSecsSinceEpoch());
        // In the cases that make no such file the helper returns no bytes, both here and after the
        // run, so the comparison holds for them too.
        const QByteArray elsewhere = bytesOf(dir.filePath(QStringLiteral("elsewhere")));

        QStringList told;
        QElapsedTimer clock;
        clock.start();
        {
            // The recorder is destroyed at the end of this block, before the messages are counted,
            // so anything it said on closing would be counted as well.
            Recorder recorder(path, [&](const QString& m) { told << m; });
            // Three games meet the same obstacle, yet only one message may come of it.
            for (int g = 1; g <= 3; ++g) recorder.record(g, game(10 * g, 30, kJan2027 + g));
            // The flush must fail because the games are still unwritten, and the problem stays
            // readable after the message has been given.
            EXPECT_FALSE(recorder.flush());
            EXPECT_FALSE(recorder.problem().isEmpty());
        }
        // Nothing here blocks: a FIFO is never opened.
        EXPECT_LT(clock.elapsed(), 30000);
        ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(told[0].contains(QLatin1String(c.says))) << told[0].toStdString();
        // The message has to name the file, so that the player can find what lies there.
        EXPECT_TRUE(told[0].contains(path)) << told[0].toStdString();

        QStringList after;
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            after << f.fileName() + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ') +
                         QString::number(f.lastModified().toMSecsSinceEpoch());
        EXPECT_EQ(after, before);
        EXPECT_EQ(bytesOf(scores), QByteArray("[Setup]\r\nTon=1\r\n"));
        EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("elsewhere"))), elsewhere);
    }
}

// A lock held by another program, a full disk: the games wait in memory and are written once
// the database can be written again; told once meanwhile.
TEST(HistoryStore, ALockHeldByAnotherProgramIsWaitedForBrieflyAndTheGamesFollowLater) {
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName());
    QStringList told;
    Recorder recorder(path, [&](const QString& m) { told << m; });
    // The first game creates the database and its table. The holder needs both, as it inserts a
    // row into games to keep the lock.
    recorder.record(1, game(10, 30, kJan2027));
    ASSERT_TRUE(recorder.flush());

    QProcess holder;
    holder.start(QStringLiteral(KADRO_HISTORY_HOLDER), {path});
    // The holder prints its word only after its insert has succeeded, so from here on the write
    // lock is certainly taken.
    ASSERT_TRUE(holder.waitForReadyRead(20000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readAllStandardOutput().trimmed(), QByteArray("held"));

    // Games 2 to 4 end while the lock is held. The time each one takes is printed for the reader
    // and not tested.
    for (int g = 2; g <= 4; ++g) {
        QElapsedTimer waited;
        waited.start();
        recorder.record(g, game(10 * g, 30, kJan2027 + g));
        std::printf("a game's end with the database locked: %lld ms\n", static_cast<long long>(waited.elapsed()));
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("another program holds it locked"))) << told[0].toStdString();

    // Killing the holder drops its open transaction, so its own row never reaches the table and
    // the count at the end is 1 + 3 = 4.
    holder.kill();
    holder.waitForFinished(10000);
    EXPECT_TRUE(recorder.flush());
    // Catching up is silent: the one message from the time of the lock remains the only one.
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(recorder.store()->count(), 4);
}

TEST(HistoryStore, AFullDiskKeepsTheGamesWaitingUntilThereIsRoom) {
    kadro::test::TinyFileSystem fs("1m");
    if (!fs.mounted()) GTEST_SKIP() << "needs root for a file system of its own";
    const QString path = fs.filePath(fileName());
    QStringList told;
    Recorder recorder(path, [&](const QString& m) { told << m; });
    // The database is made while there is still room, so that what fails later is adding to it and
    // not creating it.
    recorder.record(1, game(10, 30, kJan2027));
    ASSERT_TRUE(recorder.flush());
    fs.fill();
    // A small record may still fit into space the database already has, so games are added until
    // the first message. If that comes at game 9, the loop leaves g at 10 and g - 1 is the number
    // of games recorded, the waiting one included.
    int g = 2;
    for (; g < 400 && told.isEmpty(); ++g) recorder.record(g, game(g % 500, 30, kJan2027 + g));
    ASSERT_EQ(told.size(), 1);
    // The wording may name the full disk or only the failed write, and either is accepted.
    EXPECT_TRUE(told[0].contains(QStringLiteral("full")) || told[0].contains(QStringLiteral("writing")))
        << told[0].toStdString();
    ASSERT_TRUE(fs.freeSpace());
    EXPECT_TRUE(recorder.flush());
    // All the games must be there after the flush, those written before the disk was full and
    // those that waited.
    EXPECT_EQ(recorder.store()->count(), g - 1);
}

TEST(HistoryStore, AReadOnlyFileSystemKeepsNothingAndSaysSoOnce) {
    kadro::test::TinyFileSystem fs("1m");
    if (!fs.mounted()) GTEST_SKIP() << "needs root for a file system of its own";
    const QString path = fs.filePath(fileName());
    {
        Recorder recorder(path, {});
        // This game is written while the file system still takes writes, so there is a history to
        // read once it no longer does.
        recorder.record(1, game(10, 30, kJan2027));
        ASSERT_TRUE(recorder.flush());
    }
    ASSERT_TRUE(fs.makeReadOnly());
    const QByteArray before = bytesOf(path);
    QStringList told;
    {
        Recorder recorder(path, [&](const QString& m) { told << m; });
        // Two games are refused here; the recorder's scope closes before the check, so the single
        // message covers its destruction too.
        recorder.record(1, game(20, 30, kJan2027 + 1));
        recorder.record(2, game(30, 30, kJan2027 + 2));
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(bytesOf(path), before);
    // It is still read for the statistics.
    QString why;
    auto store = Store::open(path, &why, Store::Access::ReadOnly);
    ASSERT_TRUE(store) << why.toStdString();
    // Only the game from before the change is there; the two later ones were not kept.
    EXPECT_EQ(store->count(), 1);
}

TEST(HistoryStore, NoFolderKeepsNothingAndSaysSoOnce) {
    QStringList told;
    Recorder recorder(pathBeside(QString()), [&](const QString& m) { told << m; });
    recorder.record(1, game(10, 30, kJan2027));
    recorder.record(2, game(10, 30, kJan2027 + 1));
    // The second game meets the same problem and adds no message.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("no folder")));
}

TEST(HistoryStore, AResultThatChangesAfterItsEntryRewritesItsGame) {
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName());
    Recorder recorder(path, {});
    // The game number, not the contents, decides what is rewritten. Number 1 comes three times
    // with different end times and its points go from 100 to 102; one record with 102 remains, and
    // number 2 gets its own.
    recorder.record(1, game(100, 360, kJan2027, Ending::Time));
    recorder.record(1, game(100, 360, kJan2027 + 5, Ending::Time)); // entered again: the same game
    recorder.record(1, game(102, 360, kJan2027 + 9, Ending::Time)); // a pair removed after the clock
    recorder.record(2, game(40, 50, kJan2027 + 20));
    const auto games = recorder.store()->games();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].points, 102);
    EXPECT_EQ(games[1].points, 40);
}

} // namespace
} // namespace kadro::history
