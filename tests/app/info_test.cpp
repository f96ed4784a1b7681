// The information document in virtual time: the request with its busy cursor, the failure path
// on both screens, and the information notice.
#include "app_fixture.h"
#include "controls/farb_button.h"
#include "controls/pict_btn.h"

namespace kadro {
namespace {

// Checks what follows when the program asks the desktop to open the information document. The
// desktop of the fixture records each request and answers as the test sets it, through
// openSucceeds or onOpen, after start and before the click or key. A success leaves the screens as
// they are. A refusal through a button removes the information buttons, halts the logo or the game
// and puts up the notice, form4. Closing the notice lets things go on unless another reason to
// pause remains, while Esc on it ends the program.
class InfoDocument : public AppFixture {
protected:
    // The tests read 101 while the request is busy and 0 once the normal cursor is back.
    int cursor() { return app->screenCursor().number(); }
};

TEST_F(InfoDocument, TheBusyCursorEnds777MsAfterTheRequestButNotBeforeItsAnswer) {
    struct Case {
        int answerMs;  // how long the desktop takes to answer
        int cursorMs;  // when the cursor is back, from the request
    };
    // The cursor returns at the later of 777 ms and the answer: an answer after 100 ms still waits
    // until 777, one after 1000 ms ends it at 1000.
    for (const Case c : {Case{100, 777}, Case{1000, 1000}}) {
        SCOPED_TRACE(c.answerMs);
        start();
        run(400);
        qint64 asked = -1;
        int duringRequest = -1;
        // Runs inside the click handler, and the pauses move the virtual clock there. Splitting
        // off the last millisecond lets the cursor be read just before the answer; in the slow
        // case that is at 999 ms, long after 777, and it must still be busy.
        desktop.onOpen = [&](const QString&) {
            asked = loop.now();
            loop.pause(c.answerMs - 1);
            duringRequest = cursor();
            loop.pause(1);
            return true;
        };
        sound.clear();
        f1().FarbButton3Click();
        EXPECT_EQ(cues().value(0), QStringLiteral("blub"));
        EXPECT_EQ(duringRequest, 101);
        EXPECT_EQ(desktop.lastOpened, f1().infoPath());
        if (c.answerMs < 777) {
            // Looks one millisecond before the due time, at 776, and then at 777, which pins the
            // moment exactly.
            loop.runUntil(asked + c.cursorMs - 1);
            EXPECT_EQ(cursor(), 101);
            loop.runUntil(asked + c.cursorMs);
        } else {
            // A late answer: the cursor goes as soon as it has come.
            EXPECT_EQ(loop.now(), asked + c.cursorMs);
        }
        EXPECT_EQ(cursor(), 0);
        // Success changes nothing else.
        EXPECT_FALSE(f1().FarbButton3->isHidden());
        EXPECT_TRUE(f1().infoThere());
        EXPECT_TRUE(app->form4().isHidden());
        app.reset();
    }
}

TEST_F(InfoDocument, ARefusalOnTheStartScreenRemovesBothButtonsAndShowsTheNotice) {
    start();
    run(400);
    ASSERT_TRUE(f1().logoRunning());
    desktop.openSucceeds = false;
    f1().FarbButton3Click();
    EXPECT_EQ(cursor(), 0) << "the busy cursor ends with the refusal";
    EXPECT_FALSE(f1().infoThere());
    EXPECT_TRUE(f1().FarbButton3->isHidden());
    EXPECT_EQ(f1().FarbButton1->x(), 184);
    EXPECT_EQ(f1().FarbButton2->x(), 303);
    // The refusal came on the start screen, yet the game screen, not shown so far, must lose its
    // button too.
    EXPECT_TRUE(f2().ifo->isHidden());
    EXPECT_FALSE(f1().logoRunning());
    TForm4& n = app->form4();
    EXPECT_FALSE(n.isHidden());
    EXPECT_TRUE(n.jetztda());
    EXPECT_EQ(n.size(), QSize(354, 213));
    // The notice is centred on the window that asked: 240 / 2 = 120 to the right and 194 / 2 = 97
    // down.
    EXPECT_EQ(n.pos(), QPoint(f1().x() + (594 - 354) / 2, f1().y() + (407 - 213) / 2));
    EXPECT_EQ(n.Label2->caption(),
              QStringLiteral("Die Info-Datei konnte nicht geöffnet werden. Der zugehörige Button wurde entfernt."));
    n.ausMouseUp();
    EXPECT_TRUE(n.isHidden());
    EXPECT_FALSE(n.jetztda());
    EXPECT_TRUE(f1().logoRunning()) << "the logo moves again";
    // The hand-over shows the game screen without its information button.
    f1().FarbButton1Click();
    run(500);
    EXPECT_TRUE(f2().ifo->isHidden());
}

TEST_F(InfoDocument, MissingAtStartTheKeyIStillAsksAndTellsTheButtonIsGone) {
    // The false starts the program with the document missing, so the button is gone from the
    // beginning. The key must still send a request, and the two other buttons stand where a
    // refusal would have put them.
    start({0, 0, 1920, 1040}, false);
    run(400);
    desktop.openSucceeds = false;
    f1().FormKeyUp('I');
    EXPECT_EQ(desktop.openRequests, 1);
    EXPECT_FALSE(app->form4().isHidden());
    EXPECT_EQ(f1().FarbButton1->x(), 184);
    EXPECT_EQ(f1().FarbButton2->x(), 303);
}

TEST_F(InfoDocument, ARefusalDuringAGamePausesItUntilTheNoticeCloses) {
    start();
    handOver();
    f2().startClick();
    run(1500);
    desktop.openSucceeds = false;
    f2().ifo->mouse.up(Qt::LeftButton, {});
    EXPECT_TRUE(f2().paused());
    EXPECT_TRUE(f2().laser->isHidden());
    for (QWidget* w : std::initializer_list<QWidget*>{f2().Label6, f2().Label7, f2().ell}) EXPECT_TRUE(w->isHidden());
    EXPECT_TRUE(f2().ifo->isHidden());
    TForm4& n = app->form4();
    // Centred on the game window this time: 300 / 2 = 150 and 787 / 2 = 393, rounded down.
    EXPECT_EQ(n.pos(), QPoint(f2().x() + (654 - 354) / 2, f2().y() + (1000 - 213) / 2));
    const int seconds = f2().secondsLeft();
    run(3000);
    EXPECT_EQ(f2().secondsLeft(), seconds);
    n.ausMouseUp();
    EXPECT_FALSE(f2().paused());
    EXPECT_FALSE(f2().laser->isHidden());
    for (QWidget* w : std::initializer_list<QWidget*>{f2().Label6, f2().Label7, f2().ell}) EXPECT_FALSE(w->isHidden());
    // The clock goes on from the second at which the notice stopped it, with one tick for one full
    // interval.
    run(1000);
    EXPECT_EQ(f2().secondsLeft(), seconds - 1);
}

TEST_F(InfoDocument, ClosingTheNoticeOverTheOpenListKeepsThePause) {
    start();
    handOver();
    f2().FormKeyUp('B');
    ASSERT_TRUE(f2().panelVisible());
    desktop.openSucceeds = false;
    f2().ifo->mouse.up(Qt::LeftButton, {});
    // The open list and the notice both hold the pause. Closing the notice may lift only its own,
    // so the game screen stays paused under the list.
    app->form4().ausMouseUp();
    EXPECT_TRUE(f2().paused());
    // No game runs: laser and clock stay hidden.
    EXPECT_TRUE(f2().laser->isHidden());
    EXPECT_TRUE(f2().Label6->isHidden());
}

TEST_F(InfoDocument, TheGameScreensKeyIAloneTakesNoFailurePath) {
    start();
    handOver();
    desktop.openSucceeds = false;
    // The key only sends the request and leaves a refusal without effect; the same refusal through
    // the ifo button hides that button and brings the notice.
    f2().FormKeyUp('I');
    EXPECT_EQ(desktop.openRequests, 1);
    // The pointer is set 20 pixels right of and below the button's corner, in screen coordinates.
    EXPECT_EQ(desktop.cursor, QPoint(f2().x() + f2().ifo->x() + 20, f2().y() + f2().ifo->y() + 20));
    EXPECT_FALSE(f2().ifo->isHidden());
    EXPECT_TRUE(app->form4().isHidden());
    EXPECT_TRUE(f1().infoThere());
}

TEST_F(InfoDocument, EscOnTheNoticeEndsSilently) {
    // Before the hand-over the score file goes back to its stored form.
    start();
    run(400);
    desktop.openSucceeds = false;
    f1().FarbButton3Click();
    sound.clear();
    app->form4().FormKeyPress(QChar(27));
    EXPECT_TRUE(app->endRequested());
    app->shutdown();
    EXPECT_TRUE(cues().isEmpty());
    EXPECT_EQ(readAll(ini), stored);
    // Exactly one store over the whole end: the shutdown after Esc must not store the file a
    // second time.
    EXPECT_EQ(f1().scoreFileStores(), 1);
    app.reset();

    // After it the sound is stored as off.
    start();
    handOver();
    desktop.openSucceeds = false;
    f2().ifo->mouse.up(Qt::LeftButton, {});
    sound.clear();
    app->form4().FormKeyPress(QChar(27));
    EXPECT_TRUE(app->endRequested());
    app->shutdown();
    EXPECT_TRUE(cues().isEmpty());
    // The setting is read back by a new start, which shows that it was written and not just
    // changed in memory.
    restart();
    EXPECT_FALSE(app->shared().ton);
}

TEST_F(InfoDocument, OtherKeysOnTheNoticeDoNothing) {
    start();
    run(400);
    desktop.openSucceeds = false;
    f1().FarbButton3Click();
    // Enter is among the keys without effect here, unlike on the display-change notice, where it
    // ends the program.
    for (const QChar c : {QChar(13), QChar('x'), QChar(' ')}) app->form4().FormKeyPress(c);
    EXPECT_FALSE(app->endRequested());
    EXPECT_FALSE(app->form4().isHidden());
}

TEST_F(InfoDocument, TheNoticeIsDraggedOnlyWithinItsWindow) {
    start();
    handOver();
    desktop.openSucceeds = false;
    f2().ifo->mouse.up(Qt::LeftButton, {});
    TForm4& n = app->form4();
    const QRect owner = f2().geometry();
    const QPoint home(f2().x() + (654 - 354) / 2, f2().y() + (1000 - 213) / 2);
    struct Case {
        QPoint by;
        QPoint expected;
    };
    // The first two drags go far beyond the window and must stop at its corners: the top left, and
    // 654 - 354 = 300 right with 1000 - 213 = 787 down. The third stays inside and moves the
    // notice by exactly the pointer's way.
    const Case cases[] = {
        {{-2000, -2000}, owner.topLeft()},
        {{2000, 2000}, {owner.x() + owner.width() - n.width(), owner.y() + owner.height() - n.height()}},
        {{10, -5}, home + QPoint(10, -5)},
    };
    for (const Case& c : cases) {
        // Each case starts from home again, since the drag before has moved the notice. The
        // pointer must be set before higMouseDown, as the drag is measured from where it stands
        // then.
        n.move(home);
        desktop.cursor = home + QPoint(50, 50);
        n.higMouseDown();
        desktop.cursor += c.by;
        n.higMouseMove();
        n.higMouseUp();
        EXPECT_EQ(n.pos(), c.expected) << c.by.x();
    }
}

} // namespace
} // namespace kadro
