/*
 * Keeps finished games as rows of one SQLite file and reads them back. Store::open is the way in:
 * it checks the path before SQLite touches it, then asks the database whose it is and which schema
 * version it has, and only after that switches the journal mode and runs the outstanding schema
 * steps. From then on the methods look the connection up by the name held in the Store, and the
 * destructor closes and unregisters it. Both ways of adding games share one INSERT and one binding
 * function, and a unique index decides what counts as a duplicate. SQLite errors become short
 * reasons, handed out through an optional why pointer.
 */
#include "history/store.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <cstring>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <atomic>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kadro::history {

namespace {

// Indexed by the numeric value of Ending, so the order must follow the enumerators. The same words
// stand in the CHECK on games.ending, so a new word needs a schema step as well.
constexpr char kEndings[][12] = {"time", "topout", "maximum", "stopped", "programend", "quit"};

// The schema, step by step: step n takes a database of version n to version n + 1. A new
// version adds a step; an existing step never changes, since files of its version are out there.
const std::vector<std::vector<const char*>>& migrations() {
    // Store::open runs steps[v] from the file's version up to kSchemaVersion - 1, so a new step
    // and a raised kSchemaVersion belong together. In the second step the DELETE keeps the lowest
    // id of each group of equal games; it has to come before the unique index, which SQLite
    // refuses to build over duplicates.
    static const std::vector<std::vector<const char*>> steps = {
        // 0 -> 1: the games.
        {"CREATE TABLE games ("
         " id INTEGER PRIMARY KEY,"
         " ended_at INTEGER NOT NULL," // milliseconds since 1970, UTC
         " player TEXT NOT NULL,"
         " points INTEGER NOT NULL CHECK (points BETWEEN 0 AND 500),"
         " seconds INTEGER NOT NULL CHECK (seconds BETWEEN 0 AND 360),"
         " ending TEXT NOT NULL CHECK (ending IN ('time','topout','maximum','stopped','programend','quit')),"
         " landed INTEGER NOT NULL CHECK (landed >= 0),"
         " removed INTEGER NOT NULL CHECK (removed >= 0),"
         " struck INTEGER NOT NULL CHECK (struck >= 0),"
         " shapes INTEGER NOT NULL CHECK (shapes IN (0, 1)),"
         " calm INTEGER NOT NULL CHECK (calm IN (0, 1)))",
         "CREATE INDEX games_by_end ON games (ended_at)"},
        // 1 -> 2: the aiming guide in the look; a game is there once (imports), the best first.
        {"ALTER TABLE games ADD COLUMN aiming INTEGER NOT NULL DEFAULT 0 CHECK (aiming IN (0, 1))",
         "DELETE FROM games WHERE id NOT IN"
         " (SELECT min(id) FROM games GROUP BY ended_at, player, points, seconds, ending)",
         "DROP INDEX games_by_end",
         "CREATE UNIQUE INDEX games_once ON games (ended_at, player, points, seconds, ending)",
         "CREATE INDEX games_by_points ON games (points DESC, seconds)"},
    };
    return steps;
}

QString sqliteReason(const QSqlError& e) {
    bool ok = false;
    // An extended SQLite code keeps its primary code in the low byte: 266, a failed read, gives
    // 266 & 0xFF = 10 and lands in the I/O case. When the text is not a number, ok is false and
    // the error's own text is used below.
    const int code = e.nativeErrorCode().toInt(&ok) & 0xFF;
    if (ok) switch (code) {
        case 5: // SQLITE_BUSY
        case 6: // SQLITE_LOCKED
            return QStringLiteral("another program holds it locked");
        case 8: return QStringLiteral("it cannot be written"); // SQLITE_READONLY
        case 13: return QStringLiteral("the disk is full");     // SQLITE_FULL
        case 11:                                                // SQLITE_CORRUPT
        case 26: return QStringLiteral("it is damaged");        // SQLITE_NOTADB
        case 14: return QStringLiteral("it cannot be opened");  // SQLITE_CANTOPEN
        case 10: return QStringLiteral("reading or writing it failed (%1)").arg(e.databaseText()); // SQLITE_IOERR
        default: break;
        }
    const QString text = e.databaseText().isEmpty() ? e.driverText() : e.databaseText();
    return text.isEmpty() ? QStringLiteral("SQLite failed") : text;
}

// Runs a statement whose rows do not matter. The ROLLBACK calls pass a null why, so the reason of
// the failure that led to them is not overwritten.
bool run(QSqlDatabase& db, const QString& sql, QString* why) {
    QSqlQuery q(db);
    if (q.exec(sql)) return true;
    if (why) *why = sqliteReason(q.lastError());
    return false;
}

// Reads the first column of the first row. A statement that fails and one that yields no row both
// give nullopt, so callers need just one check.
std::optional<qint64> scalar(const QSqlDatabase& db, const QString& sql, QString* why = nullptr) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql) || !q.next()) {
        if (why) *why = sqliteReason(q.lastError());
        return std::nullopt;
    }
    const qint64 value = q.value(0).toLongLong();
    q.finish();
    return value;
}

// Qt registers connections by name, and adding a name already in use replaces the earlier
// connection. The counter gives each Store its own, starting with kadro-history-1, even when
// several are opened on the same file.
QString nextConnectionName() {
    static std::atomic<int> n{0};
    return QStringLiteral("kadro-history-%1").arg(++n);
}

// The placeholder names must match those in kInsert and in the UPDATE of Store::update. The id is
// left out: SQLite assigns it on insert, and update binds it itself.
void bindGame(QSqlQuery& q, const GameRecord& r) {
    q.bindValue(QStringLiteral(":ended_at"), r.endedAt.toMSecsSinceEpoch());
    q.bindValue(QStringLiteral(":player"), r.player);
    q.bindValue(QStringLiteral(":points"), r.points);
    q.bindValue(QStringLiteral(":seconds"), r.seconds);
    q.bindValue(QStringLiteral(":ending"), endingWord(r.ending));
    q.bindValue(QStringLiteral(":landed"), r.landed);
    q.bindValue(QStringLiteral(":removed"), r.removed);
    q.bindValue(QStringLiteral(":struck"), r.struck);
    q.bindValue(QStringLiteral(":shapes"), int(r.shapes));
    q.bindValue(QStringLiteral(":calm"), int(r.calm));
    q.bindValue(QStringLiteral(":aiming"), int(r.aiming));
}

#ifdef Q_OS_UNIX
// lstat's verdict on one path: "" for a regular file or nothing there.
QString typeRefusal(const QString& path, const char* what, qint64* size = nullptr) {
    struct stat st {};
    // lstat examines a link itself, not its target. When nothing is there, *size stays as the
    // caller set it, which is how refusal tells a missing file from an empty one.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? QString() : QStringLiteral("%1 cannot be examined (%2)").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(st.st_mode)) return QStringLiteral("%1 is a symbolic link, which is not followed").arg(QLatin1String(what));
    if (!S_ISREG(st.st_mode)) return QStringLiteral("%1 is not a regular file").arg(QLatin1String(what));
    if (size) *size = st.st_size;
    return QString();
}
#endif

} // namespace

QString endingWord(Ending e) { return QLatin1String(kEndings[int(e)]); }

// The match is exact, including case. An unknown word gives nullopt, and the caller decides what
// to make of it.
std::optional<Ending> endingFromWord(const QString& word) {
    for (int i = 0; i < int(std::size(kEndings)); ++i)
        if (word == QLatin1String(kEndings[i])) return Ending(i);
    return std::nullopt;
}

QString fileName() { return QStringLiteral("history.sqlite"); }

// A relative scoreFile is resolved against the current directory. For "/a/b/scores" the result is
// "/a/b/history.sqlite".
QString pathBeside(const QString& scoreFile) {
    if (scoreFile.isEmpty()) return QString();
    return QFileInfo(scoreFile).absoluteDir().filePath(fileName());
}

QString notKeptMessage(const QString& path, const QString& why) {
    return QStringLiteral("the game history in %1 is not kept: %2").arg(QDir::toNativeSeparators(path), why);
}

QString refusal(const QString& path) {
    if (path.isEmpty()) return QStringLiteral("there is no folder for it");
#ifdef Q_OS_UNIX
    // Still -1 after the check means that there is no file; 0 means an empty one.
    qint64 size = -1;
    if (QString r = typeRefusal(path, "the file", &size); !r.isEmpty()) return r;
    // SQLite finds these files by name beside the database and opens them itself, so they are
    // checked here, even when the database file is missing.
    for (const char* companion : {"-wal", "-shm", "-journal"})
        if (QString r = typeRefusal(path + QLatin1String(companion), "its companion file"); !r.isEmpty())
            return r + QStringLiteral(" (%1%2)").arg(fileName(), QLatin1String(companion));
    if (size < 0) return QString(); // missing
    if (size > kMaxFileSize) return QStringLiteral("it is larger than any game history (%1 bytes)").arg(size);
    // Store::open relies on this: it creates an empty file and then calls refusal on it again.
    if (size == 0) return QString(); // an empty file is an empty database
    // Its first bytes, read without blocking and without following a link put there meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return QStringLiteral("it cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    char head[16] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    // The text has 15 characters, and its terminating zero is the sixteenth byte of the header, so
    // all 16 are compared. A file shorter than that fails on n.
    if (n != ssize_t(sizeof head) || std::memcmp(head, "SQLite format 3", 16) != 0)
        return QStringLiteral("it is not an SQLite database (a file of another program, or damaged)");
    return QString();
#else
    const QFileInfo info(path);
    // Asked first because exists() follows a link: a link to a missing target would otherwise pass
    // as a missing file.
    if (info.isSymLink()) return QStringLiteral("the file is a symbolic link, which is not followed");
    if (info.exists() && !info.isFile()) return QStringLiteral("the file is not a regular file");
    if (info.exists() && info.size() > kMaxFileSize) return QStringLiteral("it is larger than any game history");
    return QString();
#endif
}

// The checks run from the outside in: path, driver, file, owner, version. Changes to an existing
// database come only after its owner and version are accepted, so a refused one keeps its
// contents.
std::unique_ptr<Store> Store::open(const QString& path, QString* why, Access access) {
    QString reason;
    const auto fail = [&](const QString& r) {
        if (why) *why = r;
        return std::unique_ptr<Store>();
    };
    if (QString r = refusal(path); !r.isEmpty()) return fail(r);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return fail(QStringLiteral("Qt's SQLite driver is missing (Debian: libqt6sql6-sqlite)"));
    const bool readOnly = access == Access::ReadOnly;
    if (!QFileInfo::exists(path)) {
        if (readOnly) return fail(QString());
#ifdef Q_OS_UNIX
        // Owner-only, as the score file; SQLite gives its companion files the same mode.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // O_EXCL fails with EEXIST when another process created the file since the exists() check.
        // That is no error here: the file is used if it passes the next check.
        if (fd < 0 && errno != EEXIST)
            return fail(QStringLiteral("it cannot be created (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (fd >= 0) ::close(fd);
        // What lies at the path now may not be what was looked at above, so it is examined again
        // before SQLite opens it.
        if (QString r = refusal(path); !r.isEmpty()) return fail(r);
#endif
    }

    std::unique_ptr<Store> store(new Store(path, nextConnectionName()));
    {
        // This handle lives in an inner block so that, on success and on each early return, it is
        // gone before the Store's destructor can unregister the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), store->connection_);
        db.setDatabaseName(path);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
        if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (!db.open()) return fail(sqliteReason(db.lastError()));
        // SQLite reads nothing from the file when it opens it; this first query does, so a damaged
        // or locked file shows here and not at db.open().
        auto appId = scalar(db, QStringLiteral("PRAGMA application_id"), &reason);
        if (!appId && readOnly) {
            // A write-ahead log on a medium that cannot be written (its shared-memory file cannot
            // be made): read as a file that nothing changes meanwhile.
            db.close();
            // Full encoding keeps a '?' or '#' in the path from being read as the start of the
            // URI's query or fragment. SQLite takes the name as a URI because of QSQLITE_OPEN_URI;
            // the new name and options need the connection closed first.
            db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
            db.setConnectOptions(options + QStringLiteral(";QSQLITE_OPEN_URI"));
            if (!db.open()) return fail(sqliteReason(db.lastError()));
            appId = scalar(db, QStringLiteral("PRAGMA application_id"), &reason);
        }
        // Each query runs only if the one before it succeeded, so reason holds the first failure
        // and testing objects covers all three.
        const auto version = appId ? scalar(db, QStringLiteral("PRAGMA user_version"), &reason) : std::nullopt;
        const auto objects = version ? scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_schema"), &reason) : std::nullopt;
        if (!objects) return fail(reason);
        // Fresh means wholly empty, like the file just created. With application id 0 and version
        // 0 but three tables, it counts as another program's and is refused below.
        const bool fresh = *appId == 0 && *version == 0 && *objects == 0;
        if (!fresh && *appId != kApplicationId)
            return fail(QStringLiteral("it is an SQLite database of another program, left as it is"));
        if (*version > kSchemaVersion)
            return fail(QStringLiteral("it was written by a newer version of KALEIDROP (history format %1; this "
                                       "version reads formats up to %2) and is left as it is for that version")
                            .arg(*version)
                            .arg(kSchemaVersion));
        if (readOnly) {
            // An empty file has version 0, so it is refused here as well: creating the tables
            // would be a write.
            if (*version < kSchemaVersion)
                return fail(QStringLiteral("it is of an older format (%1) that this version only reads once it "
                                           "has upgraded it").arg(*version));
        } else {
            // WAL: a reader never waits for the writer, a commit is one append, and a killed
            // writer's half transaction is simply not there at the next open.
            QSqlQuery mode(db);
            // SQLite reports a mode it could not switch to by answering with the mode still in
            // force, not always with an error, so the answer itself is compared.
            if (!mode.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !mode.next())
                return fail(sqliteReason(mode.lastError()));
            const bool wal = mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
            mode.finish();
            if (!wal) return fail(QStringLiteral("it cannot be written (no write-ahead log)"));
            // A commit survives the program's death (not necessarily a power cut's).
            if (!run(db, QStringLiteral("PRAGMA synchronous=NORMAL"), &reason)) return fail(reason);
            if (*version < kSchemaVersion) {
                // IMMEDIATE takes the write lock now, so a competing writer shows up here and not
                // halfway through the steps.
                if (!run(db, QStringLiteral("BEGIN IMMEDIATE"), &reason)) return fail(reason);
                bool ok = true;
                // A file of version 0 runs both steps, one of version 1 only the second. After a
                // failure ok makes the remaining statements pass by unexecuted, which keeps the
                // first reason.
                for (int v = int(*version); ok && v < kSchemaVersion; ++v)
                    for (const char* sql : migrations()[std::size_t(v)])
                        if (ok && !run(db, QString::fromLatin1(sql), &reason)) ok = false;
                ok = ok && run(db, QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId), &reason) &&
                     run(db, QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion), &reason) &&
                     run(db, QStringLiteral("COMMIT"), &reason);
                if (!ok) {
                    run(db, QStringLiteral("ROLLBACK"), nullptr);
                    return fail(reason);
                }
            }
        }
        // Every page of the games is read once: a damaged table shows here, not in the middle
        // of a game's end.
        if (!scalar(db, QStringLiteral("SELECT count(*) FROM games"), &reason)) return fail(reason);
    }
    return store;
}

// The handle must go out of scope before removeDatabase, or Qt warns that the connection is still
// in use. The same holds for queries made elsewhere through connection(): they must end before the
// Store does.
Store::~Store() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

// Gives -1 when the query fails, a value no upgraded file has.
int Store::schemaVersion() const {
    return int(scalar(QSqlDatabase::database(connection_, false), QStringLiteral("PRAGMA user_version")).value_or(-1));
}

qint64 Store::count() const {
    return scalar(QSqlDatabase::database(connection_, false), QStringLiteral("SELECT count(*) FROM games")).value_or(-1);
}

namespace {
// OR IGNORE turns a clash with the index games_once (same end, player, points, seconds and ending)
// into a skipped row instead of an error. Callers tell the two apart by the number of rows
// affected.
const QString kInsert = QStringLiteral(
    "INSERT OR IGNORE INTO games (ended_at, player, points, seconds, ending, landed, removed, struck, shapes, calm, aiming)"
    " VALUES (:ended_at, :player, :points, :seconds, :ending, :landed, :removed, :struck, :shapes, :calm, :aiming)");
}

bool Store::add(GameRecord& r, QString* why) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    q.prepare(kInsert);
    bindGame(q, r);
    // One statement is one transaction of its own.
    if (!q.exec()) {
        if (why) *why = sqliteReason(q.lastError());
        return false;
    }
    // After a skipped duplicate lastInsertId would still name an earlier insert, so r.id is set
    // only when a row was really added. The skipped case returns true too, with r.id unchanged.
    if (q.numRowsAffected() == 1) r.id = q.lastInsertId().toLongLong();
    return true;
}

// Without OR IGNORE, a change that would make this game equal to another stored one, or push a
// figure out of its range, fails with *why and leaves the row as it was. True means that the
// statement ran; it does not tell whether a row had that id.
bool Store::update(const GameRecord& r, QString* why) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE games SET ended_at = :ended_at, player = :player, points = :points, seconds = :seconds,"
                             " ending = :ending, landed = :landed, removed = :removed, struck = :struck, shapes = :shapes,"
                             " calm = :calm, aiming = :aiming WHERE id = :id"));
    bindGame(q, r);
    q.bindValue(QStringLiteral(":id"), r.id);
    if (!q.exec()) {
        if (why) *why = sqliteReason(q.lastError());
        return false;
    }
    return true;
}

// One prepared statement is bound anew for each game. Duplicates are skipped and not counted,
// whether already stored or repeated in the list: three games of which one is known give 2. An
// empty list gives 0.
int Store::addAll(const std::vector<GameRecord>& games, QString* why) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!run(db, QStringLiteral("BEGIN IMMEDIATE"), why)) return -1;
    QSqlQuery q(db);
    q.prepare(kInsert);
    int added = 0;
    for (const GameRecord& r : games) {
        bindGame(q, r);
        if (!q.exec()) {
            if (why) *why = sqliteReason(q.lastError());
            // The statement is released before the transaction ends, so that it is not still
            // active during the ROLLBACK; its error has been read by then.
            q.finish();
            run(db, QStringLiteral("ROLLBACK"), nullptr);
            return -1;
        }
        added += q.numRowsAffected() == 1 ? 1 : 0;
    }
    q.finish();
    if (!run(db, QStringLiteral("COMMIT"), why)) {
        // A COMMIT that fails, for instance on a lock, can leave the transaction open; without
        // this the next BEGIN on the connection would fail.
        run(db, QStringLiteral("ROLLBACK"), nullptr);
        return -1;
    }
    return added;
}

// Columns are read by position, so the SELECT list and the indexes below must change together.
// Games that ended in the same millisecond come in order of id. *why is written only on failure,
// so the caller should pass it in empty.
std::vector<GameRecord> Store::games(QString* why) const {
    std::vector<GameRecord> out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, ended_at, player, points, seconds, ending, landed, removed, struck, shapes,"
                               " calm, aiming FROM games ORDER BY ended_at, id"))) {
        if (why) *why = sqliteReason(q.lastError());
        return out;
    }
    while (q.next()) {
        GameRecord r;
        r.id = q.value(0).toLongLong();
        r.endedAt = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong(), Qt::UTC);
        r.player = q.value(2).toString();
        r.points = q.value(3).toInt();
        r.seconds = q.value(4).toInt();
        r.ending = endingFromWord(q.value(5).toString()).value_or(Ending::Stopped);
        r.landed = q.value(6).toInt();
        r.removed = q.value(7).toInt();
        r.struck = q.value(8).toInt();
        r.shapes = q.value(9).toInt() != 0;
        r.calm = q.value(10).toInt() != 0;
        r.aiming = q.value(11).toInt() != 0;
        out.push_back(std::move(r));
    }
    // next() returns false at the end of the rows and on an error alike; only lastError tells them
    // apart. The games read before the error are still returned.
    if (why && q.lastError().isValid()) *why = sqliteReason(q.lastError());
    return out;
}

} // namespace kadro::history
