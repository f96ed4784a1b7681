/*
 * Computes the figures of the statistics page in two ways: statisticsOf from a list in memory,
 * readStatistics by queries on the store's database connection. Both use mondayOf to group games
 * into weeks and movingAverages to fill the chart with its averages, so these rules have one
 * place. A change to the limits, the order among equals or the streak has to be made in both. The
 * list must be oldest first, because its end is taken as the latest game.
 */
#include "history/statistics.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <map>

namespace kadro::history {

namespace {

// The order of the best list: more points, then fewer seconds, then the earlier game.
bool better(const GameRecord& a, const GameRecord& b) {
    if (a.points != b.points) return a.points > b.points;
    if (a.seconds != b.seconds) return a.seconds < b.seconds;
    return a.endedAt < b.endedAt;
}

// Qt numbers the days from Monday 1 to Sunday 7, so a Wednesday goes back 2 days and a Sunday 6.
// The day is taken in local time: a game late on Sunday in UTC can belong to the next week here.
QDate mondayOf(const QDateTime& utc) {
    const QDate d = utc.toLocalTime().date();
    return d.addDays(1 - d.dayOfWeek());
}

// points may begin with games that are not shown; they count towards the averages alone. For i =
// 12 the window is games 3 to 12; for i = 4 it is games 0 to 4, and the sum is divided by 5.
void movingAverages(const std::vector<int>& points, std::size_t firstShown, Statistics& s) {
    for (std::size_t i = firstShown; i < points.size(); ++i) {
        const std::size_t from = i + 1 >= std::size_t(kMovingWindow) ? i + 1 - kMovingWindow : 0;
        double sum = 0;
        for (std::size_t j = from; j <= i; ++j) sum += points[j];
        s.moving.push_back(sum / double(i - from + 1));
        s.chart.push_back(points[i]);
    }
}

} // namespace

Statistics statisticsOf(const std::vector<GameRecord>& games) {
    Statistics s;
    s.games = qint64(games.size());
    if (games.empty()) return s;
    qint64 sum = 0;
    for (const GameRecord& g : games) {
        sum += g.points;
        s.secondsPlayed += g.seconds;
        s.best = std::max(s.best, g.points);
    }
    s.average = double(sum) / double(games.size());
    // Strictly above the average over all games, counted from the latest back: 10, 40, 40 has the
    // average 30 and a streak of 2, while equal results give 0.
    for (auto g = games.rbegin(); g != games.rend() && g->points > s.average; ++g) ++s.streak;

    std::map<QDate, WeekBest> weeks;
    const QDate latest = mondayOf(games.back().endedAt);
    for (const GameRecord& g : games) {
        const QDate monday = mondayOf(g.endedAt);
        // With 8 weeks, a Monday 49 days before the latest one still counts and one 56 days before
        // does not. Weeks without games get no entry, so there can be fewer than 8.
        if (monday.daysTo(latest) >= 7 * kWeeks) continue;
        WeekBest& w = weeks[monday];
        w.monday = monday;
        ++w.games;
        // The first game of a week must be taken as it is: one with 0 points in 120 seconds would
        // not beat the starting values of 0 and 0.
        if (w.games == 1 || g.points > w.points || (g.points == w.points && g.seconds < w.seconds)) {
            w.points = g.points;
            w.seconds = g.seconds;
        }
    }
    for (auto w = weeks.rbegin(); w != weeks.rend(); ++w) s.weeks.push_back(w->second);

    std::vector<GameRecord> sorted = games;
    std::stable_sort(sorted.begin(), sorted.end(), better);
    sorted.resize(std::min<std::size_t>(sorted.size(), 5));
    s.fiveBest = sorted;

    std::vector<int> points;
    for (const GameRecord& g : games) points.push_back(g.points);
    // The sizes are unsigned, so the comparison keeps a short list from wrapping below zero. With
    // 60 games the chart starts at index 10, and its first average covers games 1 to 10.
    movingAverages(points, points.size() > std::size_t(kChartGames) ? points.size() - kChartGames : 0, s);
    return s;
}

// When a later query fails, out can already hold some of the figures; openStatistics throws them
// away then.
bool readStatistics(const Store& store, Statistics& out, QString* why) {
    out = Statistics();
    // false: look up the existing connection without opening it.
    QSqlDatabase db = QSqlDatabase::database(store.connection(), false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const auto failed = [&] {
        if (why) *why = q.lastError().text();
        return false;
    };
    if (!q.exec(QStringLiteral("SELECT count(*), total(seconds), avg(points), max(points), max(ended_at) FROM games")) ||
        !q.next())
        return failed();
    out.games = q.value(0).toLongLong();
    // On an empty table avg and max give NULL, so the remaining values are not read.
    if (out.games == 0) return true;
    out.secondsPlayed = q.value(1).toLongLong();
    out.average = q.value(2).toDouble();
    out.best = q.value(3).toInt();
    const qint64 latest = q.value(4).toLongLong();
    q.finish();

    // The streak: the latest games, newest first, as long as they are above the average.
    if (!q.exec(QStringLiteral("SELECT points FROM games ORDER BY ended_at DESC, id DESC"))) return failed();
    while (q.next() && q.value(0).toDouble() > out.average) ++out.streak;
    // The loop stops at the first game not above the average; finish() gives up the unread rows,
    // so the SELECT does not stay active in SQLite.
    q.finish();

    // The latest weeks: only games from the Monday kWeeks - 1 weeks before the latest game's.
    const QDate latestMonday = mondayOf(QDateTime::fromMSecsSinceEpoch(latest, Qt::UTC));
    // 49 days before the latest Monday, at local midnight: the same limit as in statisticsOf.
    // Going back by calendar days keeps it at midnight across a change of the clocks.
    const qint64 from = QDateTime(latestMonday.addDays(-7 * (kWeeks - 1)), QTime(0, 0)).toUTC().toMSecsSinceEpoch();
    q.prepare(QStringLiteral("SELECT ended_at, points, seconds FROM games WHERE ended_at >= :from ORDER BY ended_at"));
    q.bindValue(QStringLiteral(":from"), from);
    if (!q.exec()) return failed();
    std::map<QDate, WeekBest> weeks;
    while (q.next()) {
        const QDate monday = mondayOf(QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong(), Qt::UTC));
        const int points = q.value(1).toInt(), seconds = q.value(2).toInt();
        WeekBest& w = weeks[monday];
        w.monday = monday;
        ++w.games;
        if (w.games == 1 || points > w.points || (points == w.points && seconds < w.seconds)) {
            w.points = points;
            w.seconds = seconds;
        }
    }
    q.finish();
    for (auto w = weeks.rbegin(); w != weeks.rend(); ++w) out.weeks.push_back(w->second);

    if (!q.exec(QStringLiteral("SELECT ended_at, player, points, seconds, ending FROM games"
                               " ORDER BY points DESC, seconds, ended_at LIMIT 5")))
        return failed();
    while (q.next()) {
        // Just the columns selected are filled; the id, the counts and the look's switches keep
        // their defaults.
        GameRecord r;
        r.endedAt = QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong(), Qt::UTC);
        r.player = q.value(1).toString();
        r.points = q.value(2).toInt();
        r.seconds = q.value(3).toInt();
        r.ending = endingFromWord(q.value(4).toString()).value_or(Ending::Stopped);
        out.fiveBest.push_back(r);
    }
    q.finish();

    // The chart's games and the nine before the first of them, for its moving average.
    q.prepare(QStringLiteral("SELECT points FROM games ORDER BY ended_at DESC, id DESC LIMIT :n"));
    // 50 + 10 - 1 = 59 rows at most.
    q.bindValue(QStringLiteral(":n"), kChartGames + kMovingWindow - 1);
    if (!q.exec()) return failed();
    std::vector<int> points;
    while (q.next()) points.push_back(q.value(0).toInt());
    q.finish();
    // The query takes the newest games, but the averages and the chart run from old to new.
    std::reverse(points.begin(), points.end());
    // With all 59 rows the chart starts at index 9; with 20 games it starts at 0.
    const std::size_t shown = std::min<std::size_t>(points.size(), kChartGames);
    movingAverages(points, points.size() - shown, out);
    return true;
}

} // namespace kadro::history
