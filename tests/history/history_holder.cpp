// Test helper: another program holding the history's write lock. Opens the database, begins
// an immediate transaction, prints "held" and waits until it is killed.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kadro_history_holder <file>\n");
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!db.open()) return 1;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")) ||
        !q.exec(QStringLiteral("INSERT INTO games (ended_at, player, points, seconds, ending, landed, removed, struck,"
                               " shapes, calm) VALUES (1, 'holder', 1, 1, 'time', 1, 0, 0, 0, 0)"))) {
        std::fprintf(stderr, "cannot take the lock\n");
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (;;) QThread::sleep(60);
}
