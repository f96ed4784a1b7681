#pragma once
// Helpers of the history tests: a game record of known values, a file's bytes, raw SQL on a
// database beside the store's own connection.
#include "history/record.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <atomic>

namespace kadro::history::test {

inline GameRecord game(int points, int seconds, qint64 endedMs, Ending e = Ending::TopOut) {
    GameRecord r;
    r.endedAt = QDateTime::fromMSecsSinceEpoch(endedMs, Qt::UTC);
    r.player = QStringLiteral("Ada");
    r.points = points;
    r.seconds = seconds;
    r.ending = e;
    r.landed = points / 2 + 1;
    r.removed = points / 3;
    r.struck = points / 50;
    return r;
}

inline QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Runs SQL statements on the file through a connection of its own; false at the first that fails.
inline bool rawSql(const QString& path, const QStringList& statements, QString* error = nullptr) {
    static std::atomic<int> n{0};
    const QString name = QStringLiteral("raw-%1").arg(++n);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString& s : statements) {
            if (!ok) break;
            QSqlQuery q(db);
            ok = q.exec(s);
            if (!ok && error) *error = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace kadro::history::test
