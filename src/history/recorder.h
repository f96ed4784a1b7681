#pragma once
// The program's side of the history: each game's result as the game screen enters it. A game
// whose result changes after it was first entered (points of a removal that ends after the
// clock) is rewritten, not added again.
//
// What cannot be written now (another program holds the database, the disk is full) is kept in
// memory and written with the next game or at the end, so it is lost only with the program.
// What makes the history unusable (see Store) is told once, through tell; the game plays on.
// Writes happen where the result is entered, once a game: each is one short SQLite
// transaction, and a locked database is waited for at most kBusyTimeoutMs.
#include "history/record.h"
#include "history/store.h"

#include <functional>
#include <memory>
#include <vector>

namespace kadro::history {

class Recorder {
public:
    // path: the history file ("" keeps nothing, and says so once when the first game ends);
    // tell: where the one message goes (standard error in the program).
    Recorder(QString path, std::function<void(const QString&)> tell);
    ~Recorder();

    // The result of game number `game` of this run (a count the game screen keeps), now. A
    // later call for the same game with another result rewrites it.
    void record(int game, GameRecord r);
    // Writes what waits; true when nothing is left waiting.
    bool flush();

    const QString& path() const { return path_; }
    // Why the history is not kept, once it has been found; "" while it is.
    const QString& problem() const { return problem_; }
    // The store, when it is open (the statistics page reads it); nullptr otherwise.
    Store* store();

private:
    bool ensureOpen();
    void told(const QString& why);

    struct Pending {
        int game = 0;
        GameRecord record;
    };
    QString path_;
    std::function<void(const QString&)> tell_;
    std::unique_ptr<Store> store_;
    std::vector<Pending> pending_;
    int lastGame_ = 0;       // the game whose row is lastId_
    qint64 lastId_ = 0;
    GameRecord last_;
    QString problem_;
    bool told_ = false;
    bool refused_ = false; // the file is not ours to open: never tried again this run
};

} // namespace kadro::history
