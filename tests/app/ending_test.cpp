// The ways out of the program and the notices around them, in virtual time: an end asked for
// while a wait runs, the display notice (its close request, a second start, the busy cursor),
// the information notice and the pause, a minimise that no window manager carries out, and the
// first E while a landing's waits run.
#include "app_fixture.h"
#include "controls/pict_btn.h"
#include "landing.h"
#include "window/borderless.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <memory>

namespace kadro {
namespace {

class Ending : public AppFixture {
protected:
    void startGame() {
        start();
        // The end leaves the loop, as the program's does; waits inside handlers run on.
        app->exitLoop = [this](int code) {
            exitCode = code;
            loop.stop();
        };
        handOver();
        f2().startClick();
        loop.runUntil(loop.now() + 3000, [&] { return f2().Timer1->interval() > 0; });
    }
    // Runs until the stone in play has landed (its points reach `landed`), then `at` ms more,
    // and acts there: inside the landing's waits, since events on the loop's queue run in them.
    void atLanding(int landed, int at, const std::function<void()>& act) {
        struct Watch {
            qint64 landedAt = -1;
            bool done = false;
        };
        auto w = std::make_shared<Watch>();
        std::function<void()> step;
        step = [this, w, landed, at, act, &step] {
            if (w->done) return;
            if (w->landedAt < 0 && f2().points() >= landed) w->landedAt = loop.now();
            if (w->landedAt >= 0 && loop.now() >= w->landedAt + at) {
                w->done = true;
                act();
                return;
            }
            loop.post(loop.now() + 1, step);
        };
        loop.post(loop.now() + 1, step);
        loop.runUntil(loop.now() + 5000, [&] { return w->done; });
        w->done = true; // a step still queued does nothing
        ASSERT_GE(w->landedAt, 0) << "the stone landed";
    }
    int cursor() { return app->screenCursor().number(); }
    QStringList cuesSince(qint64 t) const {
        QStringList names;
        for (const auto& p : sound.played())
            if (p.at >= t) names << p.name;
        return names;
    }
};

TEST_F(Ending, EscDuringALandingEndsWithTheGameAsItStood) {
    for (const bool onNotice : {false, true})
        for (const int at : {5, 150, 300, 400}) {
            SCOPED_TRACE(::testing::Message() << (onNotice ? "on the information notice, " : "on the game screen, ")
                                              << at << " ms into the landing");
            startGame();
            const int created = f2().stonesCreated();
            const int landed = dropOntoItsOwnColour(f2());
            if (onNotice) {
                // The notice comes while the stone falls: the game pauses, the fall goes on.
                loop.runUntil(loop.now() + 2000, [&] { return f2().Timer2->interval() > 0; });
                f2().Myminimize();
                app->form4().FormShow(&f2());
            }
            qint64 endedAt = -1;
            atLanding(landed, at, [&] {
                endedAt = loop.now();
                if (onNotice)
                    app->form4().FormKeyPress(QChar(27));
                else
                    f2().FormKeyPress(QChar(27));
            });
            ASSERT_TRUE(app->endRequested());
            EXPECT_EQ(f2().points(), landed) << "no removal counted after the end";
            EXPECT_EQ(cuesSince(endedAt), QStringList()) << "no cue after the end";
            EXPECT_EQ(f2().stonesCreated(), created) << "no next stone";
            app->shutdown();
            EXPECT_TRUE(listHas(f2(), landed)) << "the result as it stood is stored";
            app.reset();
        }
}

TEST_F(Ending, AnEndDuringTheInformationRequestsWaitDropsTheRequest) {
    struct Case {
        const char* what;
        bool gameScreen;
        std::function<void()> ask, end;
    };
    const auto displayChange = [this] {
        app->displayModeSeen(QSize(1920, 1080), 24);
        app->displayModeSeen(QSize(1280, 1024), 24);
    };
    const auto infoButton = [this] { f2().ifo->mouse.up(Qt::LeftButton, {}); };
    const Case cases[] = {
        {"Esc on the start screen during its Info", false, [this] { f1().FarbButton3Click(); },
         [this] { f1().FormKeyPress(QChar(27)); }},
        {"Esc on the game screen during its key I", true, [this] { f2().FormKeyUp('I'); },
         [this] { f2().FormKeyPress(QChar(27)); }},
        {"Esc on the game screen during its information button", true, infoButton,
         [this] { f2().FormKeyPress(QChar(27)); }},
        {"E on the game screen during its information button", true, infoButton, [this] { f2().FormKeyUp('E'); }},
        {"a display change during the start screen's Info", false, [this] { f1().FarbButton3Click(); }, displayChange},
        {"a display change during the game screen's information button", true, infoButton, displayChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        if (c.gameScreen)
            handOver();
        else
            run(400);
        desktop.openSucceeds = false; // a request that went out would show the notice
        loop.post(loop.now() + 100, c.end);
        c.ask();
        run(1000);
        EXPECT_EQ(desktop.openRequests, 0);
        EXPECT_TRUE(app->form4().isHidden()) << "no notice";
        EXPECT_EQ(cursor(), 0);
        app.reset();
    }
}

TEST_F(Ending, TheDisplayNoticeEndsTheBusyCursor) {
    // During the request's wait, and after the request while the cursor's timer runs.
    for (const int at : {100, 500}) {
        SCOPED_TRACE(at);
        start();
        run(400);
        loop.post(loop.now() + at, [&] {
            app->displayModeSeen(QSize(1920, 1080), 24);
            app->displayModeSeen(QSize(1280, 1024), 24);
            EXPECT_FALSE(f3().isHidden());
            EXPECT_EQ(cursor(), 0) << "the normal cursor over the notice";
        });
        f1().FarbButton3Click();
        run(2000);
        EXPECT_EQ(cursor(), 0);
        EXPECT_FALSE(f3().isHidden());
        app.reset();
    }
}

TEST_F(Ending, ClosingTheDisplayNoticeEndsAsEnterDoes) {
    start();
    handOver();
    landOneStone();
    f2().setPoints(50);
    app->displayModeSeen(QSize(1920, 1080), 24);
    app->displayModeSeen(QSize(1280, 1024), 24);
    ASSERT_FALSE(f3().isHidden());
    sound.clear();
    f3().close(); // the desktop's close request, Alt+F4
    EXPECT_TRUE(app->endRequested());
    EXPECT_TRUE(f3().isHidden());
    EXPECT_EQ(cues().value(0), QStringLiteral("blub"));
    app->shutdown();
    EXPECT_FALSE(isPlainScoreFile(ini)) << "written and scrambled";
    restart();
    EXPECT_TRUE(listHas(f2(), 50));
}

TEST_F(Ending, ASecondStartWhileTheDisplayNoticeIsUpRaisesTheNotice) {
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "after the hand-over" : "on the start screen");
        start();
        if (handedOver) {
            handOver();
            f2().startClick();
        } else {
            run(100);
        }
        app->displayModeSeen(QSize(1920, 1080), 24);
        app->displayModeSeen(QSize(1280, 1024), 24);
        app->bringToFront();
        EXPECT_FALSE(f3().isHidden());
        EXPECT_TRUE(f1().isHidden());
        EXPECT_TRUE(f2().isHidden()) << "no frozen game screen";
        app.reset();
    }
}

TEST_F(Ending, TheInformationNoticeKeepsTheGamePausedUntilItCloses) {
    start();
    handOver();
    f2().startClick();
    run(1500);
    desktop.openSucceeds = false;
    f2().ifo->mouse.up(Qt::LeftButton, {});
    TForm4& n = app->form4();
    ASSERT_TRUE(n.jetztda());
    const int seconds = f2().secondsLeft();
    const auto stillPaused = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_TRUE(f2().paused());
        EXPECT_EQ(f2().Timer1->interval(), 0);
        EXPECT_EQ(f2().Timer4->interval(), 0) << "no laser";
        run(3000);
        EXPECT_EQ(f2().secondsLeft(), seconds) << "the clock stands";
        EXPECT_TRUE(f2().laser->isHidden());
    };

    // Another program takes the focus and gives it back.
    app->activationChanged(false);
    app->activationChanged(true);
    stillPaused("a focus round trip");

    // Minimised with the application and restored: the notice comes back with its screen.
    minimieren();
    EXPECT_TRUE(n.isMinimized());
    f2().setWindowState(f2().windowState() & ~Qt::WindowMinimized);
    EXPECT_FALSE(n.isMinimized());
    EXPECT_FALSE(n.isHidden());
    EXPECT_TRUE(n.jetztda());
    stillPaused("a minimise and restore");

    // The list opened and closed with the mouse meanwhile (the notice is modeless).
    f2().bestMouseUp();
    ASSERT_TRUE(f2().panelVisible());
    f2().PTMouseUp();
    ASSERT_FALSE(f2().panelVisible());
    stillPaused("the list opened and closed");

    n.ausMouseUp();
    EXPECT_FALSE(f2().paused());
    run(1000);
    EXPECT_EQ(f2().secondsLeft(), seconds - 1);
}

TEST_F(Ending, AMinimiseNoWindowManagerCarriesOutResumesTheGame) {
    for (const bool stillShown : {true, false}) {
        SCOPED_TRACE(stillShown ? "the window stays" : "the window went");
        start();
        app->minimize = [this] { f2().setWindowState(f2().windowState() | Qt::WindowMinimized); };
        handOver();
        f2().stillShown = [stillShown] { return stillShown; };
        f2().startClick();
        run(1500);
        sound.clear();
        f2().FormKeyUp('M');
        ASSERT_TRUE(f2().paused());
        const int seconds = f2().secondsLeft();
        run(TForm2::kMinimiseCheckMs + 50);
        EXPECT_EQ(f2().paused(), !stillShown);
        EXPECT_EQ(f2().isMinimized(), !stillShown);
        EXPECT_EQ(cues(), QStringList{QStringLiteral("blub")}) << "the M's cue alone: nothing was restored";
        run(2000);
        EXPECT_EQ(f2().secondsLeft() < seconds, stillShown);
        app.reset();
    }
}

TEST_F(Ending, TheFirstEDuringTheFirstLandingsWaitsShowsTheEndPanel) {
    // The stone has come to rest and counts: a result is pending from that moment on.
    for (const int at : {0, 100, 279}) {
        SCOPED_TRACE(at);
        startGame();
        const int landed = f2().points() + 1;
        f2().setDrop(true);
        atLanding(landed, at, [&] {
            f2().setDrop(false);
            f2().FormKeyUp('E');
        });
        run(500);
        EXPECT_FALSE(app->endRequested());
        EXPECT_TRUE(f2().endAnnounced());
        EXPECT_EQ(f2().panelMessage(), QStringLiteral("• • • • •  Programmende  • • • • •"));
        EXPECT_TRUE(listHas(f2(), landed));
        f2().FormKeyUp('E');
        EXPECT_TRUE(app->endRequested()) << "the second E ends";
        app.reset();
    }
}

TEST_F(Ending, EnterOnTheStartScreenHandsOverWithoutStartingAGame) {
    // Enter pressed on the start screen and let go once the game screen has the focus: its
    // release belongs to the hand-over. Whether a game started used to depend on how quickly the
    // window manager gave the game screen the focus; the next Enter then stopped that game, and
    // E, with no result pending, ended the program at once.
    const auto key = [](QWidget& w, QEvent::Type type) {
        QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(&w, &e);
    };
    start();
    run(400);
    key(f1(), QEvent::KeyPress);
    run(500);
    ASSERT_TRUE(f2().isVisible());
    key(f2(), QEvent::KeyRelease);
    EXPECT_FALSE(f2().running());
    // An Enter of the game screen's own starts the game.
    key(f2(), QEvent::KeyPress);
    key(f2(), QEvent::KeyRelease);
    EXPECT_TRUE(f2().running());
}

} // namespace
} // namespace kadro
