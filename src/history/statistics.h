#pragma once
// The figures of the statistics page, from the history's database: the sums over every game,
// the recent weeks' best, the streak, the five best and the last games for the chart. Each is
// one query (the database's indexes do the work), so a history of 100,000 games is read in a
// few tens of milliseconds.
#include "history/record.h"
#include "history/store.h"

#include <QDate>
#include <vector>

namespace kadro::history {

inline constexpr int kChartGames = 50;  // the chart's games
inline constexpr int kMovingWindow = 10; // the moving average: a game and the nine before it
inline constexpr int kWeeks = 8;        // the weeks whose best is shown

struct WeekBest {
    QDate monday; // the week's Monday, in local time
    int points = 0;
    int seconds = 0; // of that game
    int games = 0;   // games that week
};

struct Statistics {
    qint64 games = 0;
    qint64 secondsPlayed = 0;
    double average = 0;   // points a game
    int best = 0;         // the most points in a game
    // The latest games in a row with more points than the average (0 when the last is not).
    int streak = 0;
    std::vector<WeekBest> weeks;     // the latest weeks with games, the latest first (at most kWeeks)
    std::vector<GameRecord> fiveBest; // most points first, fewer seconds first among equals
    std::vector<int> chart;          // the last kChartGames games' points, oldest first
    std::vector<double> moving;      // for each of those: the average of it and up to 9 before it
};

// Everything at once; false with *why when the database cannot be read.
bool readStatistics(const Store& store, Statistics& out, QString* why = nullptr);

// The same figures from a list of games (oldest first), computed the plain way: what the
// queries must agree with (tests), and for a history that is only a list.
Statistics statisticsOf(const std::vector<GameRecord>& games);

} // namespace kadro::history
