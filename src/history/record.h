#pragma once
// One played game as the history keeps it. Qt Core only: the game screen fills it in, the
// store (store.h) keeps it, the statistics page and the CSV files read it.
#include <QDateTime>
#include <QString>
#include <optional>

namespace kadro::history {

// How a game ended. The words are what the database, the CSV files and kadro-sim's ends use.
enum class Ending {
    Time,       // the clock ran out ("time")
    TopOut,     // a stone came to rest in the top row ("topout")
    Maximum,    // 500 points ("maximum")
    Stopped,    // the player stopped it ("stopped")
    ProgramEnd, // the end button or key with a result pending: the "Programmende" panel ("programend")
    Quit,       // the program ended while it ran: Esc, a termination signal, a logout ("quit")
};
QString endingWord(Ending e);
std::optional<Ending> endingFromWord(const QString& word);

struct GameRecord {
    qint64 id = 0;      // the database's row; 0 before it is stored
    QDateTime endedAt;  // UTC, to the millisecond
    QString player;     // the name the best list enters
    int points = 0;     // 0..500
    int seconds = 0;    // seconds played, 0..360
    Ending ending = Ending::Stopped;
    int landed = 0;     // stones that came to rest
    int removed = 0;    // cells removed (each worth its points)
    int struck = 0;     // rows struck by the laser
    bool shapes = false; // the look: shapes on the stones
    bool calm = false;   // calm effects
    bool aiming = false; // the aiming guide

    // The same game, whatever its row: what a second import of it must not double.
    bool sameGame(const GameRecord& o) const {
        return endedAt == o.endedAt && player == o.player && points == o.points && seconds == o.seconds &&
               ending == o.ending;
    }
};

inline constexpr int kMaxPoints = 500;
inline constexpr int kMaxSeconds = 360;

} // namespace kadro::history
