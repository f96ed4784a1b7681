// The game screen as a window, in virtual time: pause and resume with the focus, minimise and
// restore, the end in one or two steps, the display-change notice, and the tool tips.
#include "app_fixture.h"
#include "controls/farb_button.h"
#include "controls/pict_btn.h"
#include "window/hint_window.h"

#include <QApplication>

namespace kadro {
namespace {

// Drives the whole program on a loop whose clock moves only as the tests run it. A test first
// brings the game to a known point, through start, handOver and then startClick with
// untilShuttling or landOneStone. It then calls the handlers for keys, mouse, activation or
// display mode directly, and reads the outcome from timer intervals, widget state and the best
// list. Where a result must outlive the program, restart comes before the second look at the list.
// Tests that loop over cases reset app at the end of each pass, so that the next start builds a
// new one.
class GameWindow : public AppFixture {
protected:
    // Compares the points alone, so an equal score already in the list satisfies it too. The list
    // is fetched anew on each call, which lets the same check serve before and after a restart.
    bool hasResult(int points) {
        const BestList& l = f2().bestList();
        return std::find(l.pu.begin(), l.pu.end(), points) != l.pu.end();
    }
    // Runs until a stone shuttles in the lane.
    void untilShuttling() {
        // A timer at rest reads interval 0 here, so a value above 0 means the lane is moving. The
        // wait gives up after 3000 ms of virtual time without reporting it; a test that needs the
        // stone notices only through its own expectations.
        loop.runUntil(loop.now() + 3000, [&] { return f2().Timer1->interval() > 0; });
    }
};

TEST_F(GameWindow, LosingTheFocusPausesAndGreysAndComingBackResumesFromTheSameSecond) {
    start();
    handOver();
    f2().startClick();
    untilShuttling();
    run(2500);
    const int seconds = f2().secondsLeft();
    // No loop time passes between the held drop key and the loss of focus, so the stone has not
    // begun to fall and the pause has to clear the request itself.
    f2().setDrop(true);
    app->activationChanged(false);
    EXPECT_TRUE(f2().paused());
    EXPECT_FALSE(f2().dropRequested()) << "a held drop key is let go with the focus";
    // Timer2 is left out on purpose of this check: it runs during a fall, and a fall goes on while
    // the game is paused, as the next test shows.
    for (Timer* t : {f2().Timer1.get(), f2().Timer3.get(), f2().Timer4.get(), f2().Timer5.get()})
        EXPECT_EQ(t->interval(), 0);
    EXPECT_EQ(f2().color(), TColor(0x70C060));
    EXPECT_EQ(f2().oben->picture().pixelColor(5, 5), toQColor(0x70C060));
    // klein and kleing swap: the first is shown while the game is active, the second while it is
    // paused.
    EXPECT_TRUE(f2().klein->isHidden());
    EXPECT_FALSE(f2().kleing->isHidden());
    const QPoint stone = f2().stein->pos();
    run(5000);
    EXPECT_EQ(f2().secondsLeft(), seconds);
    EXPECT_EQ(f2().stein->pos(), stone);

    app->activationChanged(true);
    EXPECT_FALSE(f2().paused());
    EXPECT_EQ(f2().color(), TColor(0x008000));
    EXPECT_FALSE(f2().klein->isHidden());
    EXPECT_TRUE(f2().kleing->isHidden());
    // The pause put these intervals to 0, so resuming has to set the working values again: 10 ms
    // for the lane and 1000 ms for the clock.
    EXPECT_EQ(f2().Timer1->interval(), 10);
    EXPECT_EQ(f2().Timer3->interval(), 1000);
    // One full clock interval after the resume gives exactly one tick; the 5000 ms spent paused
    // must not be made up for.
    run(1000);
    EXPECT_EQ(f2().secondsLeft(), seconds - 1);
    EXPECT_NE(f2().stein->pos(), stone);
}

TEST_F(GameWindow, AFallingStoneStillLandsWhileThePlayerIsAway) {
    start();
    handOver();
    f2().startClick();
    untilShuttling();
    const int created = f2().stonesCreated();
    f2().setDrop(true);
    // The focus may go only once the fall has begun, otherwise this would be the plain pause of
    // the test before. The wait can also end at its time limit, hence the ASSERT after it.
    loop.runUntil(loop.now() + 2000, [&] { return f2().Timer2->interval() > 0; });
    ASSERT_GT(f2().Timer2->interval(), 0);
    app->activationChanged(false);
    run(3000);
    // The count was taken before the fall, so the one extra stone is the successor made by the
    // landing. Timer1 at 0 shows that it does not shuttle yet.
    EXPECT_EQ(f2().stonesCreated(), created + 1) << "the stone landed and the next one waits";
    EXPECT_EQ(f2().Timer1->interval(), 0);
}

TEST_F(GameWindow, WithTheListOpenTheGameStaysPausedUntilThePanelCloses) {
    start();
    handOver();
    f2().startClick();
    untilShuttling();
    f2().FormKeyUp('B');
    ASSERT_TRUE(f2().panelVisible());
    // Two reasons to pause overlap here, the open list and the lost focus. Regaining the focus may
    // lift only its own; the second B closes the panel and with it the last reason.
    app->activationChanged(false);
    app->activationChanged(true);
    EXPECT_TRUE(f2().paused());
    EXPECT_EQ(f2().Timer1->interval(), 0);
    f2().FormKeyUp('B');
    EXPECT_FALSE(f2().panelVisible());
    EXPECT_FALSE(f2().paused());
    EXPECT_EQ(f2().Timer1->interval(), 10);
}

TEST_F(GameWindow, MinimiseWithTheKeyAndRestore) {
    int minimised = 0;
    start();
    // The hook belongs to the app object, which start creates, so it can only be set afterwards.
    // The counter minimises no window, so the test calls Myminimize and MyRestore itself to bring
    // about the pause and the resume.
    app->minimize = [&] { ++minimised; };
    handOver();
    f2().startClick();
    untilShuttling();
    // Earlier cues are dropped so that the first one recorded belongs to the key. value(0) on an
    // empty list gives an empty string, so a missing cue fails the comparison and does not crash.
    sound.clear();
    f2().FormKeyUp('M');
    EXPECT_EQ(minimised, 1);
    EXPECT_EQ(cues().value(0), QStringLiteral("blub"));
    f2().Myminimize();
    EXPECT_TRUE(f2().paused());
    const int seconds = f2().secondsLeft();
    run(3000);
    EXPECT_EQ(f2().secondsLeft(), seconds);
    f2().MyRestore();
    EXPECT_FALSE(f2().paused());
    run(1000);
    EXPECT_EQ(f2().secondsLeft(), seconds - 1);
}

TEST_F(GameWindow, TheEndButtonTwiceEntersTheResultAndEnds) {
    start();
    handOver();
    landOneStone();
    ASSERT_TRUE(f2().running());
    const int points = f2().points();
    ASSERT_GT(points, 0);
    // With a result pending, the first press only announces the end: it stops the game, enters the
    // result and moves this same button onto the panel. The second press therefore goes to the
    // same widget at its new place.
    f2().aus->mouse.up(Qt::LeftButton, {});
    EXPECT_FALSE(app->endRequested());
    EXPECT_FALSE(f2().running());
    EXPECT_EQ(f2().panelMessage(), QStringLiteral("• • • • •  Programmende  • • • • •"));
    EXPECT_EQ(f2().aus->parentWidget(), f2().Panel1);
    // The button's right edge stands 15 pixels from the panel's right edge, and its top 15 pixels
    // from the panel's top.
    EXPECT_EQ(f2().aus->pos(), QPoint(f2().Panel1->width() - f2().aus->width() - 15, 15));
    EXPECT_TRUE(f2().PT->isHidden());
    EXPECT_FALSE(f2().start->isEnabled());
    EXPECT_TRUE(f2().laser->isHidden());
    EXPECT_TRUE(hasResult(points));
    f2().aus->mouse.up(Qt::LeftButton, {});
    EXPECT_TRUE(app->endRequested());
    restart();
    EXPECT_TRUE(hasResult(points)) << "the result is in the file at the next start";
}

TEST_F(GameWindow, TheResultOnTheEndPanelIsInTheFileWhileThePanelIsUp) {
    start();
    handOver();
    landOneStone();
    const int points = f2().points();
    ASSERT_GT(points, 0);
    f2().FormKeyUp('E');
    ASSERT_EQ(f2().panelMessage(), QStringLiteral("• • • • •  Programmende  • • • • •"));
    // As a program killed now would leave it: no end handler has run.
    ScoreFlags flags;
    // The file is read directly, without shutdown or restart, so that nothing done on the way out
    // can have written the result.
    const BestList onDisk = lesenBL(ini, flags);
    EXPECT_FALSE(flags.falsch);
    EXPECT_NE(std::find(onDisk.pu.begin(), onDisk.pu.end(), points), onDisk.pu.end());
}

TEST_F(GameWindow, EveryWayOutOfAPendingResultSavesIt) {
    struct Case {
        const char* what;
        std::function<void(TForm2&)> act;
    };
    // Each entry is a complete way to the end. The letter keys need a second key because the first
    // one only opens the end panel; Esc and a close request must save and end in one step.
    const Case cases[] = {
        {"E, then Enter on the end panel", [](TForm2& f) { f.FormKeyUp('E'); f.FormKeyUp(vk::Enter); }},
        {"A twice", [](TForm2& f) { f.FormKeyUp('A'); f.FormKeyUp('A'); }},
        {"Esc", [](TForm2& f) { f.FormKeyPress(QChar(27)); }},
        {"a close request", [](TForm2& f) { f.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        handOver();
        landOneStone();
        // A fixed score gives every case the same number to look for, whatever the landed stone
        // brought.
        f2().setPoints(50);
        c.act(f2());
        EXPECT_TRUE(app->endRequested());
        restart();
        EXPECT_TRUE(hasResult(50));
        app.reset();
    }
}

TEST_F(GameWindow, TheEndDuringALandingLeavesTheStoneDrawnUnderThePanel) {
    // At every moment of the landing's waits (120 + 160 ms).
    for (const int at : {0, 50, 119, 120, 200, 279}) {
        SCOPED_TRACE(at);
        start();
        handOver();
        landOneStone();
        ASSERT_TRUE(f2().running());
        // The next stone falls into column 4; the end comes while it lands.
        f2().stein->move(f2().PlatzX(4), f2().stein->y());
        f2().setDrop(true);
        // Runs at once, before the loop moves the stone, so the falling stone is not counted yet.
        // Only values from 1 to 99 count as lying stones; 0 and values from 100 up are left out,
        // as in the count after the end.
        const int landedBefore = [&] {
            int n = 0;
            for (const auto& col : f2().board())
                for (int c : col) n += c > 0 && c < 100;
            return n;
        }();
        // The end comes `at` ms after the landing began: a watcher on the loop's queue, which
        // also runs inside the landing's waits.
        bool falling = false, ended = false;
        qint64 landedAt = -1;
        // The lambda posts itself again every millisecond, so it needs a named std::function that
        // it can refer to. Once ended is set it posts no more.
        std::function<void()> watch = [&] {
            if (ended) return;
            if (f2().Timer2->interval() > 0) falling = true;
            // A landing shows as Timer2 going above 0 and then back to 0. Without the falling
            // flag, the 0 before the fall would already pass for a landing. With at = 0 the end
            // comes in this same call.
            if (falling && landedAt < 0 && f2().Timer2->interval() == 0) landedAt = loop.now();
            if (landedAt >= 0 && loop.now() >= landedAt + at) {
                ended = true;
                f2().setDrop(false);
                f2().PEnde();
                return;
            }
            loop.post(loop.now() + 1, watch);
        };
        loop.post(loop.now() + 1, watch);
        loop.runUntil(loop.now() + 5000, [&] { return ended; });
        ASSERT_TRUE(ended);
        ASSERT_TRUE(f2().endAnnounced());
        // Longer than the 280 ms of waits, so even an end at moment 0 leaves the landing time to
        // finish before the board is read.
        run(500);
        int landed = 0, col4 = -1;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 14; ++y) {
                const int c = f2().board()[std::size_t(x)][std::size_t(y)];
                if (c > 0 && c < 100) {
                    ++landed;
                    // y grows downwards, so the last match kept is the lowest lying cell of the
                    // column.
                    if (x == f2().fallColumn()) col4 = y;
                }
            }
        // A stone fills as many cells as it is wide, so exactly that many must be new: the
        // interrupted landing neither loses the stone nor enters it twice.
        EXPECT_EQ(landed, landedBefore + f2().stoneWidth());
        ASSERT_GE(col4, 0);
        // The board picture shows the stone in that cell (not the empty board colour).
        const QImage& board = f2().Feld->picture();
        // Cells are 48 pixels wide and high, and the added 24 goes to the middle. Column 4, row 13
        // gives x = 192 + 31 = 223 and y = 672 + 36 = 708. The comparison pixel below is the
        // middle of column 1, row 1.
        const QColor centre = board.pixelColor(48 * f2().fallColumn() + 6 + 1 + 24, 48 * (col4 + 1) + 12 + 24);
        EXPECT_NE(centre, board.pixelColor(48 * 1 + 6 + 1 + 24, 48 * 2 + 12 + 24)) << "drawn";
        EXPECT_EQ(f2().panelMessage(), QStringLiteral("• • • • •  Programmende  • • • • •"));
        f2().PEnde();
        EXPECT_TRUE(app->endRequested()) << "the second press still ends";
        app.reset();
    }
}

TEST_F(GameWindow, TheEndBeforeAnyStoneLandedIsAtOnce) {
    start();
    handOver();
    f2().startClick();
    untilShuttling();
    // No stone has landed, so there is no result to announce and one key ends the program without
    // the panel step.
    f2().FormKeyUp('E');
    EXPECT_TRUE(app->endRequested());
    EXPECT_TRUE(f2().isHidden());
}

TEST_F(GameWindow, EscEndsWithoutTheClosingCue) {
    start();
    handOver();
    sound.clear();
    f2().FormKeyPress(QChar(27));
    // The shutdown is run as well, so that a cue played on the way out would be recorded too.
    app->shutdown();
    EXPECT_FALSE(cues().contains(QStringLiteral("aus")));
}

TEST_F(GameWindow, ADraggedPanelComesHomeWhenItOpensAgain) {
    start();
    handOver();
    f2().FormKeyUp('B');
    const QPoint home = f2().Panel1->pos();
    f2().Panel1->move(home + QPoint(-40, 70));
    // Closes the panel at the place it was dragged to; the next B opens it again, and only that
    // opening has to bring it back.
    f2().FormKeyUp('B');
    f2().FormKeyUp('B');
    EXPECT_EQ(f2().Panel1->pos(), home);
}

TEST_F(GameWindow, TheDisplayNoticesTextStandsCentredInItsFrame) {
    start();
    // The four lines keep their breaks and one left edge; the block they make has as much room
    // on the left as on the right.
    const Label* lines[] = {f3().Label5, f3().Label1, f3().Label2, f3().Label3};
    int right = 0;
    for (const Label* l : lines) {
        EXPECT_EQ(l->x(), lines[0]->x()) << l->caption().toStdString();
        // QRect::right() is the last column inside the rectangle, so one more gives the true edge.
        right = std::max(right, l->geometry().right() + 1);
    }
    // One pixel of difference is allowed because the space left over may be odd: 245 pixels, for
    // instance, split into 122 and 123.
    EXPECT_LE(std::abs(lines[0]->x() - (f3().width() - right)), 1) << lines[0]->x() << " " << right;
    EXPECT_EQ(f3().Label5->caption(), QStringLiteral("Die Bildschirmeinstellung"));
    EXPECT_EQ(f3().Label3->caption(), QStringLiteral("beendet werden!"));
    const int tops[] = {131, 174, 217, 260};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i]->y(), tops[i]);
}

TEST_F(GameWindow, ADisplayChangeBeforeTheHandOverShowsTheNoticeAndEndsInOrder) {
    start();
    run(100);
    const BestList before = f2().bestList();
    sound.clear();
    // The first report only sets the mode that later ones are compared with, so it shows no
    // notice.
    app->displayModeSeen(QSize(1920, 1080), 24);
    app->displayModeSeen(QSize(1920, 1080), 24); // the same mode again is no change
    EXPECT_TRUE(f3().isHidden());
    app->displayModeSeen(QSize(1280, 1024), 24);
    EXPECT_FALSE(f3().isHidden());
    EXPECT_TRUE(f1().isHidden());
    EXPECT_TRUE(f2().isHidden());
    EXPECT_EQ(f3().size(), QSize(545, 350));
    // The place is worked out from the 1920 by 1040 area and not from the new mode: 1375 / 2 gives
    // 687 and 690 / 2 gives 345.
    EXPECT_EQ(f3().pos(), QPoint((1920 - 545) / 2, (1040 - 350) / 2));
    EXPECT_TRUE(f3().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(cues(), QStringList{QStringLiteral("error")});
    for (Timer* t : {f2().Timer1.get(), f2().Timer2.get(), f2().Timer3.get(), f2().Timer4.get(), f2().Timer5.get(),
                     f2().Timer6.get(), f2().Timer7.get()})
        EXPECT_FALSE(t->enabled());
    // Keys other than Enter and Esc do nothing.
    f3().FormKeyPress(QChar('x'));
    f3().FormKeyPress(QChar(' '));
    EXPECT_FALSE(app->endRequested());
    f3().FormKeyPress(QChar(13));
    EXPECT_TRUE(app->endRequested());
    app->shutdown();
    EXPECT_FALSE(isPlainScoreFile(ini)) << "written and scrambled";
    restart();
    EXPECT_EQ(f2().bestList().pu, before.pu);
    EXPECT_FALSE(app->shared().flags.falsch);
}

TEST_F(GameWindow, ADisplayChangeDuringAGameKeepsItsResult) {
    start();
    handOver();
    landOneStone();
    f2().setPoints(50);
    app->displayModeSeen(QSize(1920, 1080), 24);
    // The size stays the same and only the depth goes from 24 to 16, which must count as a change
    // as well.
    app->displayModeSeen(QSize(1920, 1080), 16);
    ASSERT_FALSE(f3().isHidden());
    f3().FormKeyPress(QChar(27));
    EXPECT_TRUE(app->endRequested());
    restart();
    EXPECT_TRUE(hasResult(50));
}

TEST_F(GameWindow, ASecondDisplayChangeEndsAtOnce) {
    start();
    handOver();
    app->displayModeSeen(QSize(1920, 1080), 24);
    app->displayModeSeen(QSize(1280, 1024), 24);
    ASSERT_FALSE(app->endRequested());
    // The first call set the reference and the second put up the notice. This further change ends
    // the program although nobody has answered the notice.
    app->displayModeSeen(QSize(1024, 768), 24);
    EXPECT_TRUE(app->endRequested());
}

TEST(HintWindow, PlacedFivePixelsBelowThePlatformsPlaceOnTheTipColour) {
    struct Case {
        QPoint pointer;
        QPoint expected; // before the five pixels
    };
    const QRect screen(0, 0, 1920, 1080);
    const QSize tip(120, 30);
    // The first tip fits and stands at pointer + (2, 16). The second would reach 1902 + 120 =
    // 2022, past 1920, so it goes left of the pointer to 1778. The third would reach 1086 + 30 =
    // 1116, past 1080, so it goes above to 1032.
    for (const Case& c : {Case{{100, 100}, {102, 116}}, Case{{1900, 100}, {1900 + 2 - 4 - 120, 116}},
                          Case{{100, 1070}, {102, 1070 + 16 - 24 - 30}}}) {
        EXPECT_EQ(TMyHintWindow::platformPlace(c.pointer, tip, screen), c.expected);
    }
    QFont f = QApplication::font();
    TMyHintWindow hint(f);
    hint.showTip(QStringLiteral("Programm beenden"), QPoint(300, 300));
    const QPoint at = hint.pos();
    // Right of the pointer by 2 and below it by 16, as the platform places it; then 5 lower.
    EXPECT_EQ(at, QPoint(300 + 2, 300 + 16 + 5));
    const QImage face = hint.grab().toImage();
    EXPECT_EQ(face.pixelColor(0, 0), toQColor(TMyHintWindow::kColour));
    // Text starts 2 pixels in: the first two columns and rows are all tip colour.
    for (int i = 0; i < face.width(); ++i) EXPECT_EQ(face.pixelColor(i, 1), toQColor(TMyHintWindow::kColour));
    // Painting again does not move it.
    hint.repaint();
    hint.repaint();
    // The five pixels belong to the showing alone; added on each paint, they would have lowered
    // the tip by ten here.
    EXPECT_EQ(hint.pos(), at);
}

} // namespace
} // namespace kadro
