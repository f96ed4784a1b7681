// One copy per logon session on Windows: the named mutex, the request to come to the front
// through the pipe, a copy that ended (the end of a killed copy: tests/windows/wine_e2e.py).
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace kadro {
namespace {

// The test's own name, so that a game running on the same desktop is not in the way.
QString tester(const char* who) {
    return QStringLiteral("kadro-test-%1-%2").arg(QLatin1String(who)).arg(QCoreApplication::applicationPid());
}

TEST(SingleInstanceWindows, ALaterCopyAsksTheFirstToComeToTheFront) {
    QTemporaryDir dir;
    SingleInstance first(dir.path(), tester("a"));
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.holdsLock());
    ASSERT_TRUE(first.listen());
    int raised = 0;
    first.onRaise = [&] { ++raised; };

    bool secondRuns = true;
    QThread* t = QThread::create([&] {
        SingleInstance second(dir.path(), tester("a"));
        secondRuns = second.claim(5000);
    });
    t->start();
    QDeadlineTimer deadline(20000);
    while (!t->isFinished() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t->wait();
    delete t;
    QDeadlineTimer more(5000);
    while (raised == 0 && !more.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(secondRuns);
    EXPECT_EQ(raised, 1);
}

TEST(SingleInstanceWindows, TheMutexGoesWithTheCopyThatHeldIt) {
    QTemporaryDir dir;
    {
        SingleInstance first(dir.path(), tester("b"));
        ASSERT_TRUE(first.claim());
        SingleInstance second(dir.path(), tester("b"));
        EXPECT_FALSE(second.claim(100));
        EXPECT_FALSE(second.holdsLock());
    }
    SingleInstance next(dir.path(), tester("b"));
    EXPECT_TRUE(next.claim(100));
    EXPECT_TRUE(next.holdsLock());
}

TEST(SingleInstanceWindows, OtherUsersAndNoGuardAreNotInTheWay) {
    QTemporaryDir dir;
    SingleInstance a(dir.path(), tester("anna"));
    SingleInstance b(dir.path(), tester("bert"));
    EXPECT_TRUE(a.claim());
    EXPECT_TRUE(b.claim(100));
    EXPECT_NE(a.serverName(), b.serverName());
    // Without a folder the program runs without the guard, as on Linux.
    SingleInstance none(QString(), tester("anna"));
    EXPECT_TRUE(none.claim(100));
    EXPECT_FALSE(none.holdsLock());
}

} // namespace
} // namespace kadro
