// One copy per user: the lock, the request to come to the front, a crashed copy's leftovers.
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace kadro {
namespace {

TEST(SingleInstance, ALaterCopyAsksTheFirstToComeToTheFront) {
    QTemporaryDir dir;
    SingleInstance first(dir.path(), QStringLiteral("tester"));
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    int raised = 0;
    first.onRaise = [&] { ++raised; };

    // The later copy runs in its own thread here, as it would in its own process: it blocks
    // while the first copy's loop serves it.
    bool secondRuns = true;
    QThread* t = QThread::create([&] {
        SingleInstance second(dir.path(), QStringLiteral("tester"));
        secondRuns = second.claim(2000);
    });
    t->start();
    QDeadlineTimer deadline(5000);
    while (!t->isFinished() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t->wait();
    delete t;
    QDeadlineTimer more(1000);
    while (raised == 0 && !more.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(secondRuns);
    EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, OtherUsersAreNotInTheWay) {
    QTemporaryDir dir;
    SingleInstance a(dir.path(), QStringLiteral("anna"));
    SingleInstance b(dir.path(), QStringLiteral("bert"));
    EXPECT_TRUE(a.claim());
    EXPECT_TRUE(b.claim(100));
    EXPECT_NE(a.lockPath(), b.lockPath());
    EXPECT_NE(a.serverName(), b.serverName());
}

TEST(SingleInstance, ALockLeftByACrashedCopyDoesNotBlockTheNextStart) {
    QTemporaryDir dir;
    SingleInstance probe(dir.path(), QStringLiteral("tester"));
    // A process that has ended: its id is free.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 pid = gone.processId() ? gone.processId() : 999999;
    QFile lock(probe.lockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nkadro\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    EXPECT_TRUE(probe.claim(100));
}

TEST(SingleInstance, NamesAreSafeWhateverTheUserIsCalled) {
    QTemporaryDir dir;
    SingleInstance odd(dir.path(), QStringLiteral("../../etc/ x"));
    EXPECT_TRUE(odd.lockPath().startsWith(dir.path() + QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(odd.lockPath()).fileName().startsWith(QStringLiteral("89C5D18B-ZEL-20260725-B725-90BC23AD500B-")));
    EXPECT_EQ(QFileInfo(odd.lockPath()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
}

} // namespace
} // namespace kadro
