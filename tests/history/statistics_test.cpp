// The statistics' arithmetic, on a history of known games: the queries against the plain sums
// over the list, the streak, the weeks in local time, the five best, the moving average; and the
// page itself, in both languages, with its chart (screenshots beside the test's build).
#include "history/statistics.h"
#include "history/stats_window.h"
#include "history/store.h"
#include "history_test_util.h"
#include "language/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace kadro::history {
namespace {

using test::game;

constexpr qint64 kHour = 3600000, kDay = 24 * kHour;
// Monday, 2026-11-02, 12:00 UTC.
constexpr qint64 kMonday = 1793620800000;

std::unique_ptr<Store> storeWith(const QTemporaryDir& dir, const std::vector<GameRecord>& games) {
    QString why;
    auto store = Store::open(dir.filePath(fileName()), &why);
    EXPECT_TRUE(store) << why.toStdString();
    if (store) {
        EXPECT_EQ(store->addAll(games, &why), int(games.size())) << why.toStdString();
    }
    return store;
}

TEST(HistoryStatistics, SumsStreakWeeksAndTheFiveBestOfAKnownHistory) {
    // Ten weeks, a game a day with points that rise and fall; the last four above the average.
    std::vector<GameRecord> games;
    for (int d = 0; d < 70; ++d) games.push_back(game((d * 37) % 300, 100 + d % 200, kMonday + d * kDay));
    for (int i = 0; i < 4; ++i) games.push_back(game(400 + i, 200, kMonday + 70 * kDay + i * kHour));
    games.push_back(game(400, 150, kMonday + 70 * kDay + 5 * kHour)); // as many points, fewer seconds
    QTemporaryDir dir;
    auto store = storeWith(dir, games);
    ASSERT_TRUE(store);
    Statistics s;
    QString why;
    ASSERT_TRUE(readStatistics(*store, s, &why)) << why.toStdString();

    qint64 points = 0, seconds = 0;
    for (const GameRecord& g : games) {
        points += g.points;
        seconds += g.seconds;
    }
    EXPECT_EQ(s.games, 75);
    EXPECT_EQ(s.secondsPlayed, seconds);
    EXPECT_DOUBLE_EQ(s.average, double(points) / 75);
    EXPECT_EQ(s.best, 403);
    EXPECT_EQ(s.streak, 5);

    ASSERT_EQ(s.fiveBest.size(), 5u);
    EXPECT_EQ(s.fiveBest[0].points, 403);
    EXPECT_EQ(s.fiveBest[3].points, 400);
    EXPECT_EQ(s.fiveBest[3].seconds, 150); // the faster of the two 400s first
    EXPECT_EQ(s.fiveBest[4].seconds, 200);
    EXPECT_EQ(s.fiveBest[0].endedAt, games[73].endedAt);

    // The latest week holds only the last five games (its Monday is day 70).
    ASSERT_EQ(s.weeks.size(), std::size_t(kWeeks));
    EXPECT_EQ(s.weeks[0].monday, QDate(2027, 1, 11));
    EXPECT_EQ(s.weeks[0].games, 5);
    EXPECT_EQ(s.weeks[0].points, 403);
    for (std::size_t w = 1; w < s.weeks.size(); ++w) {
        EXPECT_EQ(s.weeks[w].monday, s.weeks[w - 1].monday.addDays(-7));
        EXPECT_EQ(s.weeks[w].games, 7);
        int best = 0;
        for (const GameRecord& g : games)
            if (g.endedAt.toLocalTime().date() >= s.weeks[w].monday &&
                g.endedAt.toLocalTime().date() < s.weeks[w].monday.addDays(7))
                best = std::max(best, g.points);
        EXPECT_EQ(s.weeks[w].points, best) << s.weeks[w].monday.toString(Qt::ISODate).toStdString();
    }

    ASSERT_EQ(s.chart.size(), std::size_t(kChartGames));
    ASSERT_EQ(s.moving.size(), std::size_t(kChartGames));
    EXPECT_EQ(s.chart.front(), games[25].points);
    EXPECT_EQ(s.chart.back(), 400);
    double last10 = 0;
    for (std::size_t i = games.size() - kMovingWindow; i < games.size(); ++i) last10 += games[i].points;
    EXPECT_DOUBLE_EQ(s.moving.back(), last10 / kMovingWindow);
    double first = 0;
    for (std::size_t i = 16; i <= 25; ++i) first += games[i].points;
    EXPECT_DOUBLE_EQ(s.moving.front(), first / kMovingWindow);

    // The plain computation over the list says the same.
    const Statistics plain = statisticsOf(store->games());
    EXPECT_EQ(plain.games, s.games);
    EXPECT_EQ(plain.secondsPlayed, s.secondsPlayed);
    EXPECT_DOUBLE_EQ(plain.average, s.average);
    EXPECT_EQ(plain.streak, s.streak);
    EXPECT_EQ(plain.chart, s.chart);
    EXPECT_EQ(plain.moving, s.moving);
    ASSERT_EQ(plain.weeks.size(), s.weeks.size());
    for (std::size_t w = 0; w < s.weeks.size(); ++w) EXPECT_EQ(plain.weeks[w].points, s.weeks[w].points);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(plain.fiveBest[i].sameGame(s.fiveBest[i]));
}

TEST(HistoryStatistics, FewGamesAndNone) {
    QTemporaryDir dir;
    auto store = storeWith(dir, {});
    Statistics s;
    ASSERT_TRUE(readStatistics(*store, s));
    EXPECT_EQ(s.games, 0);
    EXPECT_TRUE(s.chart.empty() && s.fiveBest.empty() && s.weeks.empty());
    EXPECT_EQ(s.streak, 0);

    QTemporaryDir dir2;
    auto three = storeWith(dir2, {game(10, 60, kMonday), game(30, 60, kMonday + kHour), game(20, 60, kMonday + 2 * kHour)});
    ASSERT_TRUE(readStatistics(*three, s));
    EXPECT_DOUBLE_EQ(s.average, 20);
    EXPECT_EQ(s.streak, 0); // the last game is only at the average
    EXPECT_EQ(s.chart, (std::vector<int>{10, 30, 20}));
    EXPECT_EQ(s.moving, (std::vector<double>{10, 20, 20}));
    ASSERT_EQ(s.weeks.size(), 1u);
    EXPECT_EQ(s.weeks[0].points, 30);
    EXPECT_EQ(s.weeks[0].games, 3);
}

// The page as the player sees it, in German and in English: its texts, and its chart drawn in
// the game's colours (the bars in the list's green, the line in the heading's yellow).
TEST(HistoryPage, TheFiguresAndTheChartInBothLanguages) {
    std::vector<GameRecord> games;
    for (int i = 0; i < 60; ++i) games.push_back(game(40 + (i * 53) % 200 + i, 60 + i, kMonday + i * 9 * kHour));
    QTemporaryDir dir;
    auto store = storeWith(dir, games);
    ASSERT_TRUE(store);
    const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/shots-history_page");
    QDir().mkpath(shots);

    for (const char* lang : {"de", "en"}) {
        SCOPED_TRACE(lang);
        QTranslator catalogue;
        const bool english = QByteArray(lang) == "en";
        if (english) {
            ASSERT_TRUE(language::loadCatalogue(catalogue, QStringLiteral("en")));
            QCoreApplication::installTranslator(&catalogue);
        }
        {
            StatsWindow page;
            openStatistics(page, store.get(), QString(), nullptr);
            const QStringList texts = page.texts();
            const QString all = texts.join(QLatin1Char('\n'));
            EXPECT_TRUE(all.contains(english ? QStringLiteral("Games") : QStringLiteral("Spiele"))) << all.toStdString();
            EXPECT_TRUE(all.contains(english ? QStringLiteral("The five best") : QStringLiteral("Die fünf Besten")))
                << all.toStdString();
            EXPECT_TRUE(texts.contains((english ? QStringLiteral("Games: ") : QStringLiteral("Spiele: ")) +
                                       QLocale::system().toString(60)));
            // Every figure is a text a screen reader reads; the chart tells its points.
            Chart* chart = page.findChild<Chart*>();
            ASSERT_TRUE(chart);
            EXPECT_TRUE(chart->accessibleDescription().contains(QLocale::system().toString(games.back().points)));
            EXPECT_FALSE(chart->accessibleName().isEmpty());

            const QImage shot = page.grab().toImage();
            shot.save(shots + QStringLiteral("/statistics-%1.png").arg(QLatin1String(lang)));
            const QImage plot = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int bars = 0, line = 0;
            for (int y = 0; y < plot.height(); ++y)
                for (int x = 0; x < plot.width(); ++x) {
                    const QRgb c = plot.pixel(x, y);
                    bars += c == qRgb(0xA6, 0xFF, 0xA6);
                    line += c == qRgb(0xF4, 0xEB, 0x79);
                }
            EXPECT_GT(bars, 2000);
            EXPECT_GT(line, 200);
        }
        if (english) QCoreApplication::removeTranslator(&catalogue);
    }
}

TEST(HistoryPage, AHistoryThatIsNotKeptSaysSo) {
    StatsWindow page;
    openStatistics(page, nullptr, QStringLiteral("the file is not a regular file"), nullptr);
    EXPECT_TRUE(page.texts().contains(QStringLiteral("Der Spielverlauf wird nicht geführt.")));
}

} // namespace
} // namespace kadro::history
