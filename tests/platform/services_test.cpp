// The real desktop services' document opener, with a stand-in for the desktop's opener first
// on PATH: its exit status is the answer, and a viewer it keeps running counts as opened.
#include "platform/services.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace kadro {
namespace {

#ifndef Q_OS_WIN
// PATH belongs to the whole process, so it is saved before a test changes it and put back
// afterwards. The document, the script and its note live in one temporary directory, made afresh
// for each test.
class Opener : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldPath = qgetenv("PATH");
        document = QDir(dir.path()).filePath(QStringLiteral("KD_INFO.pdf"));
        QFile doc(document);
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write("%PDF-1.4\n");
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    // An xdg-open that notes its argument and then runs `then` (a shell command).
    void standIn(const QString& then) {
        const QString bin = QDir(dir.path()).filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(bin));
        QFile script(QDir(bin).filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Both values go in with one call to arg(), so a percent sign in the path is not taken for
        // a second place marker. printf adds no newline, which lets askedFor() be compared with
        // the path exactly.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n%2\n").arg(noted(), then).toUtf8());
        // The script has to be closed before it is run: its text is flushed, and Linux refuses to
        // execute a file still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toLocal8Bit() + ":/usr/bin:/bin");
    }
    QString noted() const { return QDir(dir.path()).filePath(QStringLiteral("asked")); }
    QString askedFor() const {
        QFile f(noted());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    QByteArray oldPath;
    QString document;
    SystemServices services;
};

TEST_F(Opener, TheOpenersExitStatusIsTheAnswer) {
    standIn(QStringLiteral("exit 0"));
    EXPECT_TRUE(services.openDocument(document));
    EXPECT_EQ(askedFor(), document);
    standIn(QStringLiteral("exit 3"));
    EXPECT_FALSE(services.openDocument(document));
}

TEST_F(Opener, NoOpenerOrNoDocumentIsARefusal) {
    qputenv("PATH", QDir(dir.path()).filePath(QStringLiteral("nothing-here")).toLocal8Bit());
    EXPECT_FALSE(services.openDocument(document));
    // This opener would succeed, so the refusal below can come only from the missing document.
    standIn(QStringLiteral("exit 0"));
    EXPECT_FALSE(services.openDocument(QDir(dir.path()).filePath(QStringLiteral("missing.pdf"))));
}

TEST_F(Opener, AViewerInTheForegroundCountsAsOpenedAndTheLoopRunsMeanwhile) {
    // exec turns the shell into the sleep itself, so the opener's own process stays alive for 4 s.
    // More than 5 ticks of 50 ms need about 300 ms of served loop.
    standIn(QStringLiteral("exec sleep 4"));
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(50);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(services.openDocument(document));
    EXPECT_LT(clock.elapsed(), 20000) << "decided within a bounded time";
    EXPECT_GT(ticks, 5) << "the event loop ran while the opener was asked";
}
#endif

} // namespace
} // namespace kadro
