// The start screen in virtual time: its layout, the glide, the hand-over, its keys and cues,
// and what every early end leaves of the score file.
#include "app_fixture.h"
#include "controls/farb_button.h"
#include "platform/services.h"
#include "platform/sharp.h"
#include "platform/sim_loop.h"
#include "platform/sound.h"
#include "resources/assets.h"
#include "scores/score_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kadro {
namespace {

// Runs the start screen and the game screen behind it through a fixture whose clock moves only
// when a test calls run, so positions, cues and timer steps can be checked to the millisecond. A
// test calls start, lets time pass, sends keys or clicks to f1() or f2(), and reads back widgets,
// recorded cues, messages and the bytes of the score file. The fixture's desktop, sound and exit
// code outlive one run of the program, so tests that loop over cases drop app and reset those
// values between passes. The last test needs no screen and steps an animated cursor on a bare
// simulated loop.
class StartScreen : public AppFixture {};

// Each window has its caption when it is first shown: a desktop never sees the start screen
// under the application title, however long the game screen's set-up after it takes.
TEST_F(StartScreen, EveryWindowIsShownWithItsOwnCaption) {
    // Notes the title each window carries at its first Show event; a title put right later is not
    // taken up, so a late caption still fails the test.
    struct FirstShown : QObject {
        QHash<QObject*, QString> titles;
        bool eventFilter(QObject* o, QEvent* e) override {
            // Child widgets get Show events as well, so isWindow sorts them out; isWidgetType
            // comes first because the casts are valid only for widgets.
            if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
                !titles.contains(o))
                titles.insert(o, static_cast<QWidget*>(o)->windowTitle());
            // False passes the event on, so the screens behave as they would without the filter.
            return false;
        }
    } shown;
    // Set on the application before start, as the start screen is already shown inside that call.
    qApp->installEventFilter(&shown);
    start({0, 0, 1920, 1040}, true, false);
    handOver();
    qApp->removeEventFilter(&shown);
    // A window that was never shown yields an empty string here, so these lines also prove that
    // both were shown.
    EXPECT_EQ(shown.titles.value(&f1()), QStringLiteral(" KALEIDROP") + QChar(0x00A0));
    EXPECT_EQ(shown.titles.value(&f2()), QStringLiteral("KALEIDROP"));
}

TEST_F(StartScreen, LaysOutItsControlsAndStartsInTheBottomLeftCorner) {
    start({0, 0, 1920, 1040}, true, false);
    EXPECT_EQ(f1().size(), QSize(594, 407));
    // The first step of the glide is made as the screen is shown.
    EXPECT_EQ(f1().pos(), QPoint(20, 624));
    EXPECT_EQ(f1().windowTitle(), QStringLiteral(" KALEIDROP") + QChar(0x00A0));
    EXPECT_EQ(f2().windowTitle(), QStringLiteral("KALEIDROP"));
    // The row runs 1, 3, 2 from left to right, each button 119 pixels after the one before: 113 of
    // width and a gap of 6.
    EXPECT_EQ(f1().FarbButton1->geometry(), QRect(124, 317, 113, 40));
    EXPECT_EQ(f1().FarbButton3->geometry(), QRect(243, 317, 113, 40));
    EXPECT_EQ(f1().FarbButton2->geometry(), QRect(362, 317, 113, 40));
    EXPECT_FALSE(f1().FarbButton3->isHidden());
    EXPECT_EQ(f1().hig->geometry(), f1().rect());
    EXPECT_EQ(f1().Image1->x(), (594 - f1().Image1->width()) / 2);
    // The grey logo lies exactly over the coloured one, as the inactive look swaps the two by
    // hiding one and showing the other; the pair of sound pictures works alike.
    EXPECT_EQ(f1().grauco->pos(), f1().Image1->pos());
    EXPECT_EQ(f1().notok->geometry(), f1().noton->geometry());
    // Sound is off in this file: the picture for "off" shows.
    EXPECT_FALSE(f1().noton->isHidden());
    EXPECT_TRUE(f1().notok->isHidden());
    EXPECT_EQ(f1().Label1->caption(), QStringLiteral("Version ") + GetVersion());
    EXPECT_EQ(f1().Label1->x(), (594 - f1().Label1->width()) / 2);
    EXPECT_TRUE(f1().Label3->isHidden());
    // Every cursor is there, the busy cursor animated.
    for (int n = 95; n <= 101; ++n) EXPECT_TRUE(app->shared().cursors.has(n)) << n;
    ASSERT_NE(app->shared().cursors.animation(101), nullptr);
    EXPECT_EQ(app->shared().cursors.animation(101)->steps(), 8);
    EXPECT_TRUE(messages.isEmpty());
    // The game screen waits at 1 x 1.
    EXPECT_EQ(f2().size(), QSize(1, 1));
    EXPECT_TRUE(f2().isHidden());
}

TEST_F(StartScreen, OnAScreenWithTwoDevicePixelsToAPixelTheCursorsAreTheirTwins) {
    for (const bool twice : {false, true}) {
        // Chosen before start, since the cursor table examined below is filled during it. The
        // switch is not part of app, so it is put back by hand before the next pass.
        sharp::setTwinsWanted(twice);
        start({0, 0, 1920, 1040}, true, false);
        const QSize size = twice ? QSize(64, 64) : QSize(32, 32);
        for (int n = 95; n <= 100; ++n) EXPECT_EQ(app->shared().cursors.get(n).pixmap().size(), size) << n;
        const CursorAnimation* busy = app->shared().cursors.animation(101);
        ASSERT_NE(busy, nullptr);
        EXPECT_EQ(busy->steps(), 8);
        for (const QCursor& c : busy->frames) EXPECT_EQ(c.pixmap().size(), size);
        sharp::setTwinsWanted(false);
        app.reset();
    }
}

TEST_F(StartScreen, WithoutTheDocumentTheRowHasTwoButtons) {
    start({0, 0, 1920, 1040}, false);
    EXPECT_TRUE(f1().FarbButton3->isHidden());
    // The two buttons left keep the spacing of 119 pixels (184 to 303) and close up around the gap
    // where the third stood.
    EXPECT_EQ(f1().FarbButton1->x(), 184);
    EXPECT_EQ(f1().FarbButton2->x(), 303);
    EXPECT_EQ(f1().FarbButton1->y(), 317);
}

TEST_F(StartScreen, ALowScreenGetsTheTallerWindowWithItsNotice) {
    // unscaled: the program runs scaled down to fit and its work area looks this high to it;
    // the notice still goes by the screen as it is.
    struct Case {
        int height;
        // 0 stands for a program that is not scaled down; then height alone decides.
        int unscaled;
        int windowHeight;
        bool notice;
    };
    // The limit lies between 999 and 1000 and is tried from both sides, first on the work area and
    // then on the unscaled screen. A height of 1010 alone would give the 407 pixel window, but
    // with 768 unscaled it gives 450 and the notice.
    for (const Case c : {Case{999, 0, 450, true}, Case{1000, 0, 407, false}, Case{1010, 768, 450, true},
                         Case{1010, 999, 450, true}, Case{1010, 1000, 407, false}}) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.unscaled);
        // The desktop keeps its value from one case to the next, so a case without an unscaled
        // height has to clear it.
        if (c.unscaled)
            desktop.unscaled = QRect(0, 0, 1366, c.unscaled);
        else
            desktop.unscaled.reset();
        start({0, 0, 1920, c.height});
        EXPECT_EQ(f1().height(), c.windowHeight);
        EXPECT_EQ(!f1().Label3->isHidden(), c.notice);
        if (c.notice) {
            EXPECT_EQ(f1().Label3->y(), 386);
        }
        app.reset();
    }
}

TEST_F(StartScreen, GlidesToTheMiddleThenTheLogoMoves) {
    // Without the start cue, which holds everything up while it plays.
    start({0, 0, 1920, 1040}, true, false);
    // The first step is made while the screen is shown.
    EXPECT_EQ(f1().pos(), QPoint(20, 624));
    EXPECT_FALSE(f1().logoRunning());
    // Each step takes 10 ms and moves the window by 20 to the right and 9 up. From the corner at
    // (0, 633) the step made in start leads to (20, 624), and 32 more lead to (660, 336).
    run(32 * 10);
    EXPECT_EQ(f1().pos(), QPoint(660, 336));
    EXPECT_TRUE(f1().gliding());
    run(10);
    // The last step is no full one: it lands on the middle, (1920 - 594) / 2 = 663 and (1040 -
    // 407) / 2 = 316 rounded down. The same step ends the glide and sets the logo going.
    EXPECT_EQ(f1().pos(), QPoint(663, 316));
    EXPECT_FALSE(f1().gliding());
    EXPECT_TRUE(f1().logoRunning());
    const int frame = f1().logoFrame();
    run(assets::kLogoFrameMs);
    EXPECT_NE(f1().logoFrame(), frame);
    // A click stops it, the next starts it again.
    f1().Image1Click();
    EXPECT_FALSE(f1().logoRunning());
    f1().Image1Click();
    EXPECT_TRUE(f1().logoRunning());
}

TEST_F(StartScreen, OnlyTheLeftButtonClicksTheLogo) {
    start({0, 0, 1920, 1040}, true, false);
    // Still within the glide, which lasts 330 ms: the logo does not run by itself yet, so if it
    // moves, a click did it.
    run(50);
    const QPointF inside(20, 20);
    const auto clickWith = [&](Qt::MouseButton b) {
        // A press lists its own button among those held, a release no longer does, as with real
        // mouse events.
        QMouseEvent press(QEvent::MouseButtonPress, inside, f1().Image1->mapToGlobal(inside), b, b, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, f1().Image1->mapToGlobal(inside), b, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(f1().Image1, &press);
        QApplication::sendEvent(f1().Image1, &release);
    };
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        clickWith(b);
        EXPECT_FALSE(f1().logoRunning()) << b;
    }
    clickWith(Qt::LeftButton);
    EXPECT_TRUE(f1().logoRunning());
}

TEST_F(StartScreen, ALogoClickedDuringTheGlideKeepsMoving) {
    start({0, 0, 1920, 1040}, true, false);
    run(50);
    f1().Image1Click();
    EXPECT_TRUE(f1().logoRunning());
    // This passes the end of the glide, which starts the logo by itself; that start must not act
    // as a second click and stop a logo already running.
    run(400);
    EXPECT_FALSE(f1().gliding());
    EXPECT_TRUE(f1().logoRunning());
}

TEST_F(StartScreen, WeiterHandsOverAndTheGameScreenUnfolds) {
    start();
    run(400);
    // Worked out from the full width, because the window itself is still 1 pixel wide before the
    // hand-over.
    const QPoint place((1920 - f2().fullWidth()) / 2, 10);
    // Drops the start cue, so that the list compared below holds only what the hand-over plays.
    sound.clear();
    f1().FormKeyPress(QChar(13));
    EXPECT_TRUE(f1().isHidden());
    EXPECT_FALSE(f2().isHidden());
    EXPECT_EQ(f2().pos(), place);
    EXPECT_TRUE(app->shared().flags.hier);
    EXPECT_EQ(f1().Image1, nullptr) << "decorations released";
    EXPECT_EQ(f1().hig, nullptr);
    // The unfolding overshoots: after 360 ms the window is 1009 high, and the next step brings it
    // back to 1000 and plays the closing cue. Checking just before and just after pins that cue to
    // the last step.
    run(36 * 10);
    EXPECT_EQ(f2().height(), 1009);
    EXPECT_FALSE(cues().contains(QStringLiteral("ee")));
    run(10);
    EXPECT_EQ(f2().size(), QSize(654, 1000));
    EXPECT_EQ(f2().pos(), place);
    EXPECT_EQ(cues(), (QStringList{QStringLiteral("blub"), QStringLiteral("ee")}));
    EXPECT_EQ(app->visibleScreen(), &f2());
    // The start screen's keys no longer reach anything released.
    f1().FormKeyPress(QChar(13));
    f1().Image1Click();
    f1().setActiveLook(false);
    // Gives a wrongly restarted timer the time to show itself in the size.
    run(100);
    EXPECT_EQ(f2().size(), QSize(654, 1000));
}

TEST_F(StartScreen, WeiterDuringTheGlideStillUnfoldsTheWholeGameScreen) {
    // From the moment the screen is shown to 320 ms, the last step before the glide ends at 330.
    for (const int at : {0, 10, 50, 320}) {
        SCOPED_TRACE(at);
        start({0, 0, 1920, 1040}, true, false);
        run(at);
        ASSERT_TRUE(f1().gliding());
        f1().FormKeyUp('W');
        run(1000);
        EXPECT_EQ(f2().size(), QSize(654, 1000));
        // The end of the glide would start the logo, so a glide cut short by the hand-over must
        // not get that far.
        EXPECT_FALSE(f1().logoRunning());
        EXPECT_EQ(f1().Timery->interval(), 0);
        app.reset();
    }
}

TEST_F(StartScreen, CuesOfEachWayOut) {
    using L = QStringList;
    struct Case {
        const char* what;
        std::function<void(TForm1&)> act;
        bool soundOn;
        L cues; // after the start cue
    };
    // The button and its key sound the same, Esc is silent, and a close request plays only the
    // parting cue.
    const Case cases[] = {
        {"Abbruch", [](TForm1& f) { f.FarbButton2Click(); }, true, L{"blub", "aus"}},
        {"key A", [](TForm1& f) { f.FormKeyUp('A'); }, true, L{"blub", "aus"}},
        {"Esc", [](TForm1& f) { f.FormKeyPress(QChar(27)); }, true, L{}},
        {"Abbruch with sound off", [](TForm1& f) { f.FarbButton2Click(); }, false, L{}},
        {"a close request", [](TForm1& f) { f.close(); }, true, L{"aus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sound.clear();
        // A value no case expects, so that the 0 below must come from this case's own ending.
        exitCode = -1;
        start({0, 0, 1920, 1040}, true, c.soundOn);
        run(500);
        QStringList startCues = cues();
        EXPECT_EQ(startCues, c.soundOn ? L{"start"} : L{});
        // Separates the start cue, checked above, from the cues of the way out.
        sound.clear();
        c.act(f1());
        EXPECT_EQ(exitCode, 0);
        EXPECT_TRUE(app->endRequested());
        // The way out has only asked for the end; shutdown finishes it. Cues, file and count are
        // read afterwards, and the count of 1 shows that the two together store the file just
        // once.
        app->shutdown();
        EXPECT_EQ(cues(), c.cues);
        EXPECT_EQ(readAll(ini), stored) << "the score file is back in its stored form";
        EXPECT_EQ(f1().scoreFileStores(), 1);
        app.reset();
    }
}

TEST_F(StartScreen, AnEndWithoutAWordFromThePlayerStoresTheFileOnce) {
    // A termination signal ends the loop; nothing on the start screen ran.
    start();
    run(100);
    app->shutdown();
    EXPECT_EQ(readAll(ini), stored);
    EXPECT_EQ(f1().scoreFileStores(), 1);
    // A repeated shutdown must find the work done and leave the file alone.
    app->shutdown();
    EXPECT_EQ(f1().scoreFileStores(), 1);
}

TEST_F(StartScreen, AfterTheHandOverTheGameScreenSavesTheList) {
    start();
    run(400);
    f1().FarbButton1Click();
    run(500);
    app->shutdown();
    // Once the game screen has taken over, writing the file is its task; the start screen must not
    // store it as well.
    EXPECT_EQ(f1().scoreFileStores(), 0);
    EXPECT_TRUE(isPlainScoreFile(ini) == false) << "the list was written and scrambled";
    ScoreFlags flags;
    // The list has to be unscrambled before lesenBL can read it, and the result also confirms that
    // the file was in its scrambled form.
    ASSERT_EQ(unscrambleAtStart(ini), StartForm::Unscrambled);
    lesenBL(ini, flags);
    EXPECT_FALSE(flags.falsch);
}

TEST_F(StartScreen, AStoredListIsReadAsItWasWritten) {
    start();
    EXPECT_FALSE(app->shared().flags.falsch);
    EXPECT_EQ(f2().bestList(), BestList::empty());
}

TEST_F(StartScreen, AListThatCanOnlyBeReadIsShownAndNeverWritten) {
    BestList list = BestList::empty();
    eintragen(list, 222, 100, QStringLiteral("ro"));
    ini = QDir(dir.path()).filePath(QStringLiteral("KD_MRK"));
    ASSERT_TRUE(schreibenBL(ini, false, false, list));
    iniReadOnly = true;
    start({0, 0, 1920, 1040}, true, true, false);
    // start was asked for sound, so the setting can only be off because the file written above
    // says so.
    EXPECT_FALSE(app->shared().ton) << "the settings are read";
    EXPECT_EQ(f2().bestList(), list);
    handOver();
    TForm2& g = f2();
    // Keys, a started game with the drop held and a shutdown give the game screen its occasions to
    // save; the file must still be the same byte for byte.
    g.FormKeyUp('L');
    g.startClick();
    g.setDrop(true);
    run(3000);
    g.FormKeyUp('E');
    g.FormKeyUp('E');
    app->shutdown();
    EXPECT_EQ(readAll(ini), stored);
}

TEST_F(StartScreen, TheSoundPicturesComeBackToTheirPlace) {
    start();
    const QRect place = f1().noton->geometry();
    // Pressing shifts both pictures by (2, 2) and releasing shifts them back. Repeating it exposes
    // drift: without the way back they would end up 6 pixels off.
    for (int i = 0; i < 3; ++i) {
        f1().notonMouseDown();
        EXPECT_EQ(f1().noton->pos(), place.topLeft() + QPoint(2, 2));
        EXPECT_EQ(f1().notok->pos(), f1().noton->pos());
        f1().notonMouseUp();
    }
    EXPECT_EQ(f1().noton->geometry(), place);
    EXPECT_EQ(f1().notok->geometry(), place);
    // Three toggles: the sound is off now, and the picture says so.
    EXPECT_FALSE(app->shared().ton);
    EXPECT_FALSE(f1().noton->isHidden());
    EXPECT_TRUE(f1().notok->isHidden());
}

TEST_F(StartScreen, KeyIMovesThePointerToTheButtonAndAsksForTheDocument) {
    for (const bool withDocument : {true, false}) {
        SCOPED_TRACE(withDocument);
        // The desktop outlives app, so the count would otherwise carry over into the second pass.
        desktop.openRequests = 0;
        start({0, 0, 1920, 1040}, withDocument);
        run(400);
        f1().FormKeyUp('I');
        // The request goes out in both passes: whether the document exists is not for the key to
        // decide.
        EXPECT_EQ(desktop.openRequests, 1);
        EXPECT_EQ(desktop.lastOpened, f1().infoPath());
        // A point on the button, in screen coordinates. With the window at (663, 316) and the
        // button at (243, 317) it is (956, 653). Without the document the button is hidden, but
        // its position still counts.
        EXPECT_EQ(desktop.cursor,
                  QPoint(f1().x() + f1().FarbButton3->x() + 50, f1().y() + f1().FarbButton3->y() + 20));
        app.reset();
        // Takes away the document of the first pass, so that the second really runs without one.
        QFile::remove(QDir(dir.path()).filePath(QStringLiteral("KD_INFO.pdf")));
    }
}

TEST_F(StartScreen, InactiveLookGreysTheScreenAndActiveBringsItBack) {
    start();
    run(400);
    // Goes through the application, as a change of focus would, and not through the form's own
    // setActiveLook.
    app->activationChanged(false);
    EXPECT_TRUE(f1().Image1->isHidden());
    EXPECT_FALSE(f1().grauco->isHidden());
    EXPECT_EQ(f1().Label1->textColor(), TColor(0x808080));
    EXPECT_EQ(f1().FarbButton1->colour(), TColor(0x8B8B8B));
    EXPECT_EQ(f1().FarbButton2->colour(), TColor(0x8B8B8B));
    EXPECT_EQ(f1().Image2->picture(), app->shared().blckTemplate);
    app->activationChanged(true);
    EXPECT_FALSE(f1().Image1->isHidden());
    EXPECT_TRUE(f1().grauco->isHidden());
    EXPECT_EQ(f1().Label1->textColor(), TColor(0x5D5D5D));
    EXPECT_EQ(f1().FarbButton1->colour(), TColor(0x00D500));
    EXPECT_EQ(f1().FarbButton2->colour(), TColor(0x6C6CFF));
    EXPECT_EQ(f1().FarbButton3->colour(), TColor(0xFE83A2));
    EXPECT_NE(f1().Image2->picture(), app->shared().blckTemplate);
}

TEST_F(StartScreen, TheBusyCursorNeedsNoFileAndLeavesOtherCopiesFilesAlone) {
    // The busy cursor file of another copy (an earlier version, another login of this user),
    // which that copy may be about to read back.
    const QDir tmp(qEnvironmentVariable("TMPDIR"));
    const QString others = tmp.filePath(QStringLiteral("kadro-busy-Ab12Cd.ani"));
    QFile planted(others);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write(assets::animatedCursorData());
    planted.close();
    start();
    EXPECT_TRUE(messages.isEmpty());
    const CursorAnimation* busy = app->shared().cursors.animation(101);
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->frames.size(), 8);
    app->shutdown();
    EXPECT_EQ(readAll(others), assets::animatedCursorData());
    // Hidden and system entries are listed too, so a leftover of any kind shows. The planted file
    // must be the only one, which requires a temporary folder that was empty before.
    EXPECT_EQ(tmp.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(others).fileName()});
}

TEST_F(StartScreen, ATemporaryFolderThatCannotBeWrittenDoesNotMatter) {
    // A temporary "folder" that is a file: nothing can be created in it, not even by root.
    const QString notAFolder = QDir(dir.path()).filePath(QStringLiteral("not-a-folder"));
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Set before start, so that the whole start runs with the unusable folder.
    qputenv("TMPDIR", notAFolder.toLocal8Bit());
    start();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_NE(app->shared().cursors.animation(101), nullptr);
}

TEST_F(StartScreen, ABusyCursorThatCannotBeReadIsReportedAndTheStartGoesOn) {
    start();
    const QByteArray good = assets::animatedCursorData();
    // Nothing at all, a real cursor cut off halfway, and a header with no data behind it.
    for (const QByteArray& bad : {QByteArray(), good.left(good.size() / 2), QByteArray("RIFF....ACONanih")}) {
        // Cleared for each pass, so that every bad input must bring exactly one message.
        messages.clear();
        f1().lad(bad);
        EXPECT_EQ(messages, QStringList{QStringLiteral("FEHLER")}) << bad.size() << " bytes";
    }
    // The cursor registered at the start stays.
    EXPECT_NE(app->shared().cursors.animation(101), nullptr);
    run(400);
    f1().FarbButton1Click();
    run(500);
    EXPECT_EQ(f2().size(), QSize(654, 1000));
}

TEST(ScreenCursor, AnAnimatedCursorStepsAtItsRates) {
    SimLoop loop;
    CursorTable table;
    CursorAnimation a;
    // The three frames look alike; the test follows the step number, not the picture.
    for (int i = 0; i < 3; ++i) a.frames << QCursor(Qt::ArrowCursor);
    // Each frame has its own duration, so the changes fall at 100, 150 and 350 ms, the last one
    // back to the first frame.
    a.ms = {100, 50, 200};
    table.setAnimated(101, a);
    ScreenCursor cursor(loop);
    // Keeps the steps inside this object, so the application's cursor is left as it is.
    cursor.setApplyToApplication(false);
    cursor.set(table, 101);
    EXPECT_EQ(cursor.step(), 0);
    // runUntil takes a point in time, not a span: one millisecond before a change and the change
    // itself are checked in turn.
    loop.runUntil(99);
    EXPECT_EQ(cursor.step(), 0);
    loop.runUntil(100);
    EXPECT_EQ(cursor.step(), 1);
    loop.runUntil(150);
    EXPECT_EQ(cursor.step(), 2);
    loop.runUntil(349);
    EXPECT_EQ(cursor.step(), 2);
    loop.runUntil(350);
    EXPECT_EQ(cursor.step(), 0);
    cursor.reset();
    // Long enough for several rounds of the animation, so a timer that survived the reset would
    // have moved the step.
    loop.runUntil(1000);
    EXPECT_EQ(cursor.number(), 0);
    EXPECT_EQ(cursor.step(), 0);
}

} // namespace
} // namespace kadro
