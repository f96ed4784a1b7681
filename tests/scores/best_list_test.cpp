// The best list: ranking, the damaged state, score colours, the list view's message, closing.
#include "scores/best_list.h"
#include "scores/score_text.h"
#include "scores_test_util.h"

#include <gtest/gtest.h>

namespace kadro {
namespace {

// Checks the score table's rules on lists held in memory, comparing exact texts, numbers and
// colours. Results go through eintragen into a BestList, fehler puts a list into the damaged
// state, and pufa and mbestMessage are then asked what to show for it; beiPT is checked on its
// own. eintragen and pufa take the seconds left, whereas the list keeps the seconds used, so
// secondsLeft converts at each call: secondsLeft(300) comes back as "300" in the score text.
// listOf fills the arrays directly, so a starting state does not depend on the ranking under test.
constexpr int secondsLeft(int used) {
    return kGameSeconds - used;
}

// A list filled from (points, seconds, user) triples, best first.
BestList listOf(std::initializer_list<std::tuple<int, int, const char*>> entries) {
    // Places not given keep their blank row. The triples go in as they come, so callers must pass
    // at most kPlaces of them, already in rank order.
    BestList list = BestList::empty();
    int i = 0;
    for (const auto& [points, seconds, user] : entries) {
        list.pu[i] = points;
        list.se[i] = seconds;
        // The text counts places from 1, the arrays from 0.
        list.names[i] = nameText(i + 1, QString::fromUtf8(user));
        list.scores[i] = scoreText(points, seconds);
        ++i;
    }
    return list;
}

TEST(BestListEmpty, FivePlacesWithNumberBlankAndDots) {
    const BestList list = BestList::empty();
    for (int i = 0; i < kPlaces; ++i) {
        EXPECT_EQ(list.names[i], QString::number(i + 1) + QStringLiteral(" ....................")) << i;
        EXPECT_EQ(list.scores[i], QStringLiteral("000  000"));
        EXPECT_EQ(list.pu[i], 0);
        EXPECT_EQ(list.se[i], 0);
    }
    EXPECT_FALSE(list.showsFehler());
}

TEST(Eintragen, NoPointsLeavesTheListUntouched) {
    BestList list = listOf({{120, 300, "ann"}});
    // This text does not fit the zeros stored for the second place, so a call that rebuilt the row
    // would replace it. With no points nothing at all may be touched, not even to tidy a text.
    list.scores[1] = QStringLiteral("stale");
    const BestList before = list;
    EXPECT_EQ(eintragen(list, 0, secondsLeft(10), QStringLiteral("bob")), 0);
    EXPECT_EQ(list, before);
}

// Both calls return 1: ann enters an empty list, then bob has the same 120 points but used 250
// seconds instead of 300 and pushes ann to second. The name field is 20 characters wide, so "bob"
// is followed by 17 dots.
TEST(Eintragen, FewerSecondsForEqualPointsRanksHigher) {
    BestList list = BestList::empty();
    EXPECT_EQ(eintragen(list, 120, secondsLeft(300), QStringLiteral("ann")), 1);
    EXPECT_EQ(eintragen(list, 120, secondsLeft(250), QStringLiteral("bob")), 1);
    EXPECT_EQ(list.names[0], QStringLiteral("1 bob................."));
    EXPECT_EQ(list.names[1], QStringLiteral("2 ann................."));
    EXPECT_EQ(list.scores[0], QStringLiteral("120  250"));
    EXPECT_EQ(list.scores[1], QStringLiteral("120  300"));
    EXPECT_EQ(list.scores[2], QStringLiteral("000  000"));
    EXPECT_EQ(list.names[2], QStringLiteral("3 ...................."));
}

// When points and seconds both match an entry, that place is taken over without a shift: dora
// replaces bob at 2 and cid stays third. An insertion would have left 200 twice in pu.
TEST(Eintragen, EqualResultReplacesOnlyTheName) {
    BestList list = listOf({{300, 100, "ann"}, {200, 100, "bob"}, {100, 100, "cid"}});
    EXPECT_EQ(eintragen(list, 200, secondsLeft(100), QStringLiteral("dora")), 2);
    EXPECT_EQ(list.names[1], QStringLiteral("2 dora................"));
    EXPECT_EQ(list.pu, (std::array<int, 5>{300, 200, 100, 0, 0}));
    EXPECT_EQ(list.names[0], QStringLiteral("1 ann................."));
    EXPECT_EQ(list.names[2], QStringLiteral("3 cid................."));
}

// The fifth entry has 10 points in 10 seconds, so 10 points in 11 seconds just misses the list.
// pufa, asked about the same result, finds no place holding it and must report 0.
TEST(Eintragen, WorseThanAllFiveChangesNothingAndShowsNoMarker) {
    BestList list = listOf({{50, 10, "a"}, {40, 10, "b"}, {30, 10, "c"}, {20, 10, "d"}, {10, 10, "e"}});
    const BestList before = list;
    EXPECT_EQ(eintragen(list, 10, secondsLeft(11), QStringLiteral("zed")), 0);
    EXPECT_EQ(list, before);
    EXPECT_EQ(pufa(list, false, false, 10, secondsLeft(11)).gewinnPlace, 0);
}

// The place digit is part of the stored name, so moving an entry has to rewrite it: "1 a" becomes
// "2 a". Points, seconds and score text move along with the name, and e drops out.
TEST(Eintragen, NewBestMovesEveryEntryDownWithItsNewPlaceDigit) {
    BestList list = listOf({{50, 10, "a"}, {40, 10, "b"}, {30, 10, "c"}, {20, 10, "d"}, {10, 10, "e"}});
    EXPECT_EQ(eintragen(list, 60, secondsLeft(5), QStringLiteral("top")), 1);
    const QString names[] = {
        QStringLiteral("1 top................."), QStringLiteral("2 a..................."),
        QStringLiteral("3 b..................."), QStringLiteral("4 c..................."),
        QStringLiteral("5 d...................")};
    for (int i = 0; i < kPlaces; ++i)
        EXPECT_EQ(list.names[i], names[i]);
    EXPECT_EQ(list.pu, (std::array<int, 5>{60, 50, 40, 30, 20}));
    EXPECT_EQ(list.se, (std::array<int, 5>{5, 10, 10, 10, 10}));
    EXPECT_EQ(list.scores[4], QStringLiteral("020  010"));
}

// 40 points in 9 seconds beat b's 40 in 10, so the new entry takes place 2. Entries from there on
// move down one and the one with 10 points is lost.
TEST(Eintragen, EntersInTheMiddleAndDropsTheFifth) {
    BestList list = listOf({{50, 10, "a"}, {40, 10, "b"}, {30, 10, "c"}, {20, 10, "d"}, {10, 10, "e"}});
    EXPECT_EQ(eintragen(list, 40, secondsLeft(9), QStringLiteral("new")), 2);
    EXPECT_EQ(list.pu, (std::array<int, 5>{50, 40, 40, 30, 20}));
    EXPECT_EQ(list.se, (std::array<int, 5>{10, 9, 10, 10, 10}));
    EXPECT_EQ(list.names[1], QStringLiteral("2 new................."));
    EXPECT_EQ(list.names[2], QStringLiteral("3 b..................."));
}

// The first call inserts at place 1; the next two meet an equal result and only write the name
// again. Without the rule for equal results, 70 would fill three places.
TEST(Eintragen, RepeatedCallsForOneResultEnterItOnce) {
    BestList list = listOf({{50, 10, "a"}});
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(eintragen(list, 70, secondsLeft(200), QStringLiteral("me")), 1);
    EXPECT_EQ(list.pu, (std::array<int, 5>{70, 50, 0, 0, 0}));
    EXPECT_EQ(list.names[1], QStringLiteral("2 a..................."));
}

TEST(Eintragen, LongUserNameIsCutToSeventeenAndDots) {
    BestList list = BestList::empty();
    // Of these 25 letters 17 are kept, and three dots still fill the field to 20.
    eintragen(list, 5, secondsLeft(5), QStringLiteral("abcdefghijklmnopqrstuvwxy"));
    EXPECT_EQ(list.names[0], QStringLiteral("1 abcdefghijklmnopq..."));
    // One point more puts this result first, so names[0] now shows what a null name gives: the
    // same dots as a blank place.
    eintragen(list, 6, secondsLeft(5), QString());
    EXPECT_EQ(list.names[0], QStringLiteral("1 ...................."));
}

TEST(Fehler, DamagedEntriesAreOrdinaryEntriesWithZeroPoints) {
    BestList list = listOf({{50, 10, "a"}});
    ScoreFlags flags;
    fehler(list, flags);
    EXPECT_TRUE(flags.falsch);
    EXPECT_TRUE(flags.einmal);
    EXPECT_TRUE(list.showsFehler());
    for (int i = 0; i < kPlaces; ++i) {
        EXPECT_EQ(list.names[i], QString::number(i + 1) + QStringLiteral(u" \u2022FEHLER............."));
        EXPECT_EQ(list.scores[i], QStringLiteral("000  000"));
        EXPECT_EQ(list.pu[i], 0);
        EXPECT_EQ(list.se[i], 0);
    }
    // Damaged rows hold zero points, so a single point already ranks first. The rows below move
    // down with new digits, like any other entries, and keep their text.
    EXPECT_EQ(eintragen(list, 1, secondsLeft(360), QStringLiteral("me")), 1);
    EXPECT_EQ(list.names[1], QStringLiteral(u"2 \u2022FEHLER............."));
    EXPECT_EQ(list.names[4], QStringLiteral(u"5 \u2022FEHLER............."));
}

TEST(Pufa, ScoreColoursAndTheMarker) {
    BestList damaged = BestList::empty();
    ScoreFlags flags;
    fehler(damaged, flags);
    const BestList filled = listOf({{300, 100, "a"}, {200, 100, "b"}, {100, 100, "c"}});
    const TColor G = kListTextColour, Y = kEmptyScoreColour, W = kNewResultColour, B = kDamagedTextColour;
    using Colours = std::array<TColor, 5>;
    struct Case {
        const char* what;
        const BestList& list;
        bool listView;
        bool einmal;
        int punkte;
        int used; // seconds of the current result
        Colours colours;
        int gewinn;
    };
    // The damage colour B needs the list view, einmal and a damaged list together; with one of
    // them missing the list view is all G. The result view gives Y to places with zero points and
    // W to the place that equals the current result: 200 points in 100 seconds match the second
    // row. A result of 0 points and 0 seconds also equals the blank rows, yet must get no marker.
    const Case cases[] = {
        {"list view, damaged", damaged, true, true, 0, 0, {B, B, B, B, B}, 0},
        {"list view, damage already seen", damaged, true, false, 0, 0, {G, G, G, G, G}, 0},
        {"list view, einmal without damage", filled, true, true, 200, 100, {G, G, G, G, G}, 0},
        {"result view, entered second", filled, false, false, 200, 100, {G, W, G, Y, Y}, 2},
        {"result view, not entered", filled, false, false, 50, 100, {G, G, G, Y, Y}, 0},
        {"result view, no points", filled, false, false, 0, 0, {G, G, G, Y, Y}, 0},
        {"result view, damaged list", damaged, false, true, 0, 0, {Y, Y, Y, Y, Y}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScoreColours out = pufa(c.list, c.listView, c.einmal, c.punkte, secondsLeft(c.used));
        EXPECT_EQ(out.scores, c.colours);
        EXPECT_EQ(out.gewinnPlace, c.gewinn);
    }
}

// The damage message needs three things at once: a damaged list, no points and the damage flag.
// Each later line changes just one of them and must get the ordinary heading.
TEST(Mbest, DamageMessageOnlyBeforeAnyPointsWhileTheDamageIsNew) {
    BestList damaged = BestList::empty();
    ScoreFlags flags;
    fehler(damaged, flags);
    EXPECT_EQ(mbestMessage(damaged, 0, true), QStringLiteral(u"Die Datei KD_MRK ist besch\u00e4digt"));
    EXPECT_EQ(mbestMessage(damaged, 5, true), QStringLiteral("Punkteliste vor diesem Spiel"));
    EXPECT_EQ(mbestMessage(damaged, 0, false), QStringLiteral("Punkteliste vor diesem Spiel"));
    EXPECT_EQ(mbestMessage(BestList::empty(), 0, true), QStringLiteral("Punkteliste vor diesem Spiel"));
}

TEST(BeiPT, ClosingClearsAResultAndTellsWhetherOneIsPending) {
    struct Case {
        bool view;
        int punkte;
        int punkteAfter;
        bool geradeeben;
    };
    // With view false the points are cleared, with view true they are kept. geradeeben is true
    // exactly when the points left afterwards are 0, so only {true, 50} gives false.
    const Case cases[] = {
        {false, 50, 0, true}, {false, 0, 0, true}, {true, 50, 50, false}, {true, 0, 0, true}};
    for (const Case& c : cases) {
        const PanelClosed out = beiPT(c.view, c.punkte);
        EXPECT_EQ(out.punkte, c.punkteAfter) << c.view << " " << c.punkte;
        EXPECT_EQ(out.geradeeben, c.geradeeben) << c.view << " " << c.punkte;
    }
}

} // namespace
} // namespace kadro
