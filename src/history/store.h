#pragma once
// The game history: an SQLite database (Qt SQL's SQLite driver) beside the score file,
// "history.sqlite", one row a game.
//
// Nothing at that path is taken on trust. Before SQLite sees the file (or its "-wal" and "-shm"
// companions) its type is checked without following a link: a link, a FIFO, a device or a folder
// is refused and never opened, so nothing blocks and no other file is written through it; a
// file larger than kMaxFileSize, or one that does not begin as an SQLite database does, is
// refused and left as it is. A database of another program (another application id, or tables
// without ours) is refused as well, and so is one written by a newer version of the game (a
// higher PRAGMA user_version): the message says so, and the file stays for that version.
//
// The file is in WAL mode; every change is one transaction, so a process killed at any moment
// leaves every game that was committed and no part of one that was not. A database another
// program holds locked is waited for at most kBusyTimeoutMs (SQLite's busy handler), then the
// write fails and says so; the caller keeps what it could not write (see Recorder).
#include "history/record.h"

#include <QString>
#include <memory>
#include <vector>

namespace kadro::history {

QString fileName(); // "history.sqlite"
// The history's place for a score file at scoreFile: the same folder; "" for "".
QString pathBeside(const QString& scoreFile);

inline constexpr int kSchemaVersion = 2;
inline constexpr qint64 kMaxFileSize = qint64(256) << 20; // 100,000 games take about 10 MiB
inline constexpr int kBusyTimeoutMs = 250;
// PRAGMA application_id of the game's history files ("KDRH").
inline constexpr int kApplicationId = 0x4B445248;

// Why the file at path must not be opened at all (a link, not a regular file, too large, not an
// SQLite file, a companion file that is not a regular file); "" when it may be, or is missing.
QString refusal(const QString& path);

class Store {
public:
    enum class Access { ReadWrite, ReadOnly };
    // Opens the history at path, creating it (owner-only) when missing, upgrading an older
    // schema in one transaction. nullptr with *why set when it cannot be used; ReadOnly neither
    // creates nor upgrades nor writes (a missing file gives nullptr and why "").
    static std::unique_ptr<Store> open(const QString& path, QString* why, Access access = Access::ReadWrite);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const QString& path() const { return path_; }
    int schemaVersion() const;
    qint64 count() const;

    // Stores a new game in one transaction and sets r.id. False with *why on failure (the
    // database unchanged).
    bool add(GameRecord& r, QString* why);
    // Rewrites the stored game r.id (a result that changed after it was first entered).
    bool update(const GameRecord& r, QString* why);
    // Adds the games not already there (GameRecord::sameGame), all in one transaction: the
    // number added, or -1 with *why (nothing added).
    int addAll(const std::vector<GameRecord>& games, QString* why);
    // Every game, oldest first.
    std::vector<GameRecord> games(QString* why = nullptr) const;

    // The connection's name for Qt SQL (the statistics query through it).
    const QString& connection() const { return connection_; }

private:
    Store(QString path, QString connection) : path_(std::move(path)), connection_(std::move(connection)) {}
    QString path_;
    QString connection_;
};

// The message for a failed open or write, for standard error: "the game history in PATH is
// not kept: REASON".
QString notKeptMessage(const QString& path, const QString& why);

} // namespace kadro::history
