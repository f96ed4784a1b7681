// Termination signals in a child process of the test: during the start-up (a step that blocks
// for good), once the main loop runs, and a second signal while the first end waits.
#include "app/quit_on_signal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kadro {
namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode = 0600) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(native(path).constData(), mode), 0);
}

// Replaces the file with a new one (a new inode), as every write of the score file does.
void replaceWith(const QString& path, const QByteArray& bytes) {
    writeFile(path + QStringLiteral(".new"), bytes);
    ASSERT_EQ(::rename(native(path + QStringLiteral(".new")).constData(), native(path).constData()), 0);
}

ino_t inode(const QString& path) {
    struct stat st = {};
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A step that never returns: opening a FIFO that nobody writes.
[[noreturn]] void blockForGood(const QString& fifo) {
    ::open(native(fifo).constData(), O_RDONLY);
    ::_exit(99);
}

class Termination : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fifo = dir.filePath(QStringLiteral("never"));
        ASSERT_EQ(::mkfifo(native(fifo).constData(), 0600), 0);
        ini = dir.filePath(QStringLiteral("KD_MRK"));
    }
    void TearDown() override {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }

    // Runs body in a child process; body tells when it is ready by calling ready().
    void spawn(const std::function<void(const std::function<void()>& ready)>& body) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            body([w = fds[1]] {
                const char c = 1;
                [[maybe_unused]] const auto n = ::write(w, &c, 1);
            });
            ::_exit(98);
        }
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        const bool isReady = ::poll(&p, 1, 10000) == 1;
        ::close(fds[0]);
        ASSERT_TRUE(isReady) << "the child never got ready";
    }

    // The child's wait status once it has ended within ms, or -1 when it still runs.
    int endedWithin(int ms) {
        for (int waited = 0; waited <= ms; waited += 10) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return status;
            }
            ::usleep(10 * 1000);
        }
        return -1;
    }

    QTemporaryDir dir;
    QString fifo, ini;
    pid_t child = -1;
};

TEST_F(Termination, DuringTheStartUpASignalEndsAStepThatBlocksAndPutsBackTheScoreFile) {
    struct Case {
        const char* what;
        std::function<void(const QString& ini)> change; // what the start-up did to the file
        QByteArray after;                                // the file's bytes after the end
        bool sameInode;                                  // the file is not written again
    };
    const QByteArray stored = QByteArray("\x1f\x8b stored form \x01\x02", 18);
    const Case cases[] = {
        {"unscrambled", [](const QString& p) { replaceWith(p, "[Setup]\r\nTon=1\r\n"); }, stored, false},
        {"removed", [](const QString& p) { QFile::remove(p); }, stored, false},
        {"untouched", [](const QString&) {}, stored, true},
        {"a FIFO in its place", [](const QString& p) {
             QFile::remove(p);
             ::mkfifo(native(p).constData(), 0600);
         }, QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(ini);
        writeFile(ini, stored, 0640);
        const ino_t before = inode(ini);
        const QString lock = dir.filePath(QStringLiteral("guard.lock"));
        const QString sock = dir.filePath(QStringLiteral("guard.sock"));
        writeFile(lock, "4242\n");
        writeFile(sock, "");
        spawn([&](const std::function<void()>& ready) {
            catchTerminationSignals();
            keepOnEarlyEnd(ini);
            removeOnEarlyEnd(lock, sock);
            c.change(ini);
            ready();
            blockForGood(fifo);
        });
        ASSERT_EQ(::kill(child, SIGTERM), 0);
        const int status = endedWithin(5000);
        ASSERT_NE(status, -1) << "the signal did not end the start-up";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
        EXPECT_FALSE(QFile::exists(lock));
        EXPECT_FALSE(QFile::exists(sock));
        if (c.after.isEmpty()) {
            struct stat st = {};
            ASSERT_EQ(::lstat(native(ini).constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "what took the file's place stays";
        } else {
            EXPECT_EQ(readAll(ini), c.after);
            struct stat st = {};
            ASSERT_EQ(::lstat(native(ini).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file keeps its mode";
            if (c.sameInode) {
                EXPECT_EQ(inode(ini), before) << "an untouched file is not written";
            }
        }
        // Nothing of the replacement is left beside the file.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("KD_MRK.*")}, QDir::AllEntries | QDir::System),
                  QStringList());
        QFile::remove(ini);
    }
}

TEST_F(Termination, OnceTheLoopRunsASignalEndsItInOrderAndLeavesTheFileToTheEnd) {
    writeFile(ini, "stored");
    spawn([&](const std::function<void()>& ready) {
        catchTerminationSignals();
        keepOnEarlyEnd(ini);
        int argc = 1;
        char name[] = "kadro";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        quitOnTerminationSignals(&app);
        replaceWith(ini, "[Setup]\r\n");
        startOrderlyEnds();
        ready();
        const int rc = QCoreApplication::exec();
        ::_exit(rc == 0 && terminationSignalled() ? 42 : 1);
    });
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    const int status = endedWithin(5000);
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << "wait status " << status;
    // The orderly end decides what the file becomes; the handler does not touch it.
    EXPECT_EQ(readAll(ini), QByteArray("[Setup]\r\n"));
}

TEST_F(Termination, ASecondSignalEndsAtOnceWhateverTheFirstEndWaitsFor) {
    for (const int second : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(second);
        spawn([&](const std::function<void()>& ready) {
            catchTerminationSignals();
            startOrderlyEnds();
            ready();
            // The first signal's end waits for something that never comes.
            blockForGood(fifo);
        });
        ASSERT_EQ(::kill(child, SIGTERM), 0);
        EXPECT_EQ(endedWithin(200), -1) << "the first signal asks for an orderly end only";
        ASSERT_EQ(::kill(child, second), 0);
        const int status = endedWithin(5000);
        ASSERT_NE(status, -1) << "the second signal did not end the program";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kSignalExitBase + second) << "wait status " << status;
    }
}

} // namespace
} // namespace kadro
