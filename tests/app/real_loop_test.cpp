// An end asked for while waits run, on the real event loop (offscreen, in real time). There the
// end ends every nested loop at once (QCoreApplication::exit), and a wait begun after it returns
// at once: whatever an animation or a request would still do after its waits happens in no time
// unless it learns that the program is ending. Virtual time waits on instead, so these faults
// show only here.
#include "app/app.h"
#include "app/quit_on_signal.h"
#include "controls/pict_btn.h"
#include "landing.h"
#include "platform/qt_loop.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "scores/score_file.h"
#include "../support/scoped_env.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>

namespace kadro {
namespace {

class RealLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("tmp")));
        tmp.emplace("TMPDIR", QDir(dir.path()).filePath(QStringLiteral("tmp")).toLocal8Bit());
        loop.setGrid(10); // as the program runs it
    }
    void TearDown() override {
        app.reset();
        tmp.reset();
    }

    // The program's windows as it starts them, ending through the real loop's exit.
    void start() {
        desktop.program = QDir(dir.path()).filePath(QStringLiteral("kadro"));
        QFile doc(QDir(dir.path()).filePath(QStringLiteral("KD_INFO.pdf")));
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write("%PDF-1.4\n");
        doc.close();
        const QString ini = QDir(dir.path()).filePath(QStringLiteral("KD_MRK"));
        QFile::remove(ini);
        writeList(ini, true, false, BestList::empty());
        ASSERT_TRUE(verschl(ini));
        sound.clear();
        desktop.openRequests = 0;
        app = std::make_unique<App>(loop, sound, desktop, ini);
        app->exitLoop = [](int code) { QCoreApplication::exit(code); };
        app->screenCursor().setApplyToApplication(false);
        app->start(1207);
    }
    // "Weiter" at once (it ends the glide), until the game screen has unfolded.
    void handOver() {
        app->form1().FarbButton1Click();
        ASSERT_TRUE(serveUntil([&] { return f2().isVisible() && f2().width() == f2().fullWidth(); }, 5000));
    }
    void startGame() {
        start();
        handOver();
        f2().startClick();
        ASSERT_TRUE(serveUntil([&] { return f2().Timer1->interval() > 0; }, 3000));
    }

    // Serves the loop until done() holds, checked every millisecond; false after timeoutMs.
    static bool serveUntil(const std::function<bool()>& done, int timeoutMs) {
        QEventLoop wait;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        poll.setTimerType(Qt::PreciseTimer);
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            if (done() || clock.elapsed() > timeoutMs) wait.quit();
        });
        poll.start(1);
        if (!done()) wait.exec();
        return done();
    }
    // The program's own loop, as main runs it, until the program ends it; 99 when it has not
    // ended after timeoutMs.
    static int runProgram(int timeoutMs) {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(timeoutMs);
        return QApplication::exec();
    }

    // A game whose stone lands on its own colour, ended by end() `at` ms into the landing (on the
    // information notice when onNotice): the game ends as it stood then.
    void endDuringALanding(bool onNotice, int at, const std::function<void()>& end) {
        startGame();
        const int created = f2().stonesCreated();
        const int landed = dropOntoItsOwnColour(f2());
        if (onNotice) {
            // The notice comes while the stone falls: the game pauses, the fall goes on.
            ASSERT_TRUE(serveUntil([&] { return f2().Timer2->interval() > 0; }, 3000));
            f2().Myminimize();
            app->form4().FormShow(&f2());
        }
        // The end `at` ms after the landing, from a timer that also runs inside its waits. On a
        // loaded machine it may come later than meant: what counts is the game as it stood
        // at the end, with the landing still under way.
        qint64 landedAt = -1, endedAt = -1;
        int pointsAtEnd = -1, stonesAtEnd = -1;
        QTimer watch;
        watch.setTimerType(Qt::PreciseTimer);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (landedAt < 0 && f2().points() >= landed) landedAt = loop.now();
            if (landedAt < 0 || loop.now() < landedAt + at) return;
            watch.stop();
            endedAt = loop.now();
            pointsAtEnd = f2().points();
            stonesAtEnd = f2().stonesCreated();
            end();
        });
        watch.start(1);
        ASSERT_EQ(runProgram(10000), 0) << "the end ends the program";
        ASSERT_GE(endedAt, 0);
        ASSERT_EQ(stonesAtEnd, created) << "the end came during the landing";
        EXPECT_EQ(f2().points(), pointsAtEnd) << "no removal counted after the end";
        EXPECT_EQ(cuesSince(endedAt), QStringList()) << "no cue after the end";
        EXPECT_EQ(f2().stonesCreated(), created) << "no next stone";
        app->shutdown();
        EXPECT_TRUE(listHas(f2(), pointsAtEnd)) << "the result as it stood is stored";
        EXPECT_FALSE(listHas(f2(), landed + 6));
    }

    TForm2& f2() { return app->form2(); }
    QStringList cuesSince(qint64 t) const {
        QStringList names;
        for (const auto& p : sound.played())
            if (p.at >= t) names << p.name;
        return names;
    }

    QTemporaryDir dir;
    std::optional<test::ScopedEnv> tmp;
    QtLoop loop;
    // Cues are noted, not played: a synchronous one would hold the real loop for its length.
    RecordingSound sound{loop};
    FakeServices desktop;
    std::unique_ptr<App> app;
};

TEST_F(RealLoop, EscDuringALandingEndsWithTheGameAsItStood) {
    for (const bool onNotice : {false, true})
        for (const int at : {5, 150, 300, 400}) {
            SCOPED_TRACE(::testing::Message() << (onNotice ? "on the information notice, " : "on the game screen, ")
                                              << at << " ms into the landing");
            endDuringALanding(onNotice, at, [&] {
                if (onNotice)
                    app->form4().FormKeyPress(QChar(27));
                else
                    f2().FormKeyPress(QChar(27));
            });
            app.reset();
        }
}

// A termination signal (a logout) ends as Esc does. One signal a process: a second would end it
// at once.
TEST_F(RealLoop, ATerminationSignalDuringALandingEndsWithTheGameAsItStood) {
    catchTerminationSignals();
    quitOnTerminationSignals(qApp, [this] { app->endNow(); });
    startOrderlyEnds();
    endDuringALanding(false, 150, [] { ::raise(SIGTERM); });
}

TEST_F(RealLoop, EscDuringTheInformationRequestsWaitDropsTheRequest) {
    for (const bool gameScreen : {false, true}) {
        SCOPED_TRACE(gameScreen ? "the game screen's key I" : "the start screen's Info");
        start();
        if (gameScreen) handOver();
        Form& screen = gameScreen ? static_cast<Form&>(f2()) : app->form1();
        QTimer::singleShot(0, [&] {
            // Esc 100 ms into the request's 300 ms wait.
            QTimer::singleShot(100, Qt::PreciseTimer, [&] { screen.simulateKeyDown(0, QChar(27)); });
            if (gameScreen)
                f2().FormKeyUp('I');
            else
                app->form1().FarbButton3Click();
        });
        ASSERT_EQ(runProgram(5000), 0) << "Esc ends the program";
        EXPECT_EQ(desktop.openRequests, 0) << "no viewer opens after the game has gone";
        app.reset();
    }
}

} // namespace
} // namespace kadro
