// One copy per user: the lock, the request to come to the front, a crashed copy's leftovers.
#include "app/single_instance.h"
#include "../support/scoped_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Another user's account, for what only root can simulate: files and folders of another user.
uid_t nobody() {
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : 65534;
}

bool asRoot() { return ::geteuid() == 0; }

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// The environment the guard's folder is chosen from, put back afterwards: a shared temporary
// folder of the test's own (sticky and open to all, as /tmp) and the runtime folder.
class GuardFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        tmp = dir.filePath(QStringLiteral("tmp"));
        ASSERT_EQ(::mkdir(native(tmp).constData(), 0700), 0);
        ASSERT_EQ(::chmod(native(tmp).constData(), 01777), 0);
        tmpEnv.emplace("TMPDIR", native(tmp));
        runtimeEnv.emplace("XDG_RUNTIME_DIR", std::nullopt);
    }
    void TearDown() override {
        runtimeEnv.reset();
        tmpEnv.reset();
    }
    // The folder the program makes for itself when it has no runtime folder of its own.
    QString own() const { return QDir(tmp).filePath(QStringLiteral("kadro-%1").arg(::geteuid())); }

    QTemporaryDir dir;
    QString tmp;
    std::optional<test::ScopedEnv> tmpEnv, runtimeEnv;
};

struct RuntimeCase {
    const char* what;
    bool needsRoot;
    // Makes the runtime folder at path (or leaves it out) and returns XDG_RUNTIME_DIR's value.
    std::function<QString(const QString& path)> make;
    bool used; // the runtime folder is the guard's; otherwise the program's own folder is
};

TEST_F(GuardFolder, TheRuntimeFolderServesOnlyWhenNoOtherUserCanWriteIt) {
    const auto folder = [](mode_t mode, uid_t owner = ::geteuid()) {
        return [mode, owner](const QString& path) {
            ::mkdir(native(path).constData(), 0700);
            ::chmod(native(path).constData(), mode);
            if (owner != ::geteuid()) {
                EXPECT_EQ(::chown(native(path).constData(), owner, owner), 0);
            }
            return path;
        };
    };
    const RuntimeCase cases[] = {
        {"a private folder", false, folder(0700), true},
        {"others may read, not write", false, folder(0755), true},
        {"others may write", false, folder(0777), false},
        {"the group may write", false, folder(0770), false},
        {"unset", false, [](const QString&) { return QString(); }, false},
        {"a relative path", false, [](const QString&) { return QStringLiteral("runtime"); }, false},
        {"a link to a private folder",
         false,
         [&](const QString& path) {
             const QString target = path + QStringLiteral("-target");
             ::mkdir(native(target).constData(), 0700);
             EXPECT_EQ(::symlink(native(target).constData(), native(path).constData()), 0);
             return path;
         },
         false},
        {"another user's folder", true, folder(0700, nobody()), false},
    };
    int n = 0;
    for (const RuntimeCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !asRoot()) continue; // files of another user need root to make
        const QString runtime = c.make(dir.filePath(QStringLiteral("runtime-%1").arg(++n)));
        qputenv("XDG_RUNTIME_DIR", native(runtime));
        const QString chosen = SingleInstance::defaultFolder();
        EXPECT_EQ(chosen, c.used ? runtime : own());
        if (c.used) continue;
        struct stat st = {};
        ASSERT_EQ(::lstat(native(own()).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
}

TEST_F(GuardFolder, AFolderOfItsNameThatIsNotTheProgramsOwnMeansNoGuard) {
    struct Planted {
        const char* what;
        bool needsRoot;
        std::function<void(const QByteArray& path)> make;
    };
    const QByteArray elsewhere = native(dir.filePath(QStringLiteral("elsewhere")));
    ASSERT_EQ(::mkdir(elsewhere.constData(), 0700), 0);
    const Planted planted[] = {
        {"a file", false, [](const QByteArray& p) { QFile f(QFile::decodeName(p)); EXPECT_TRUE(f.open(QIODevice::WriteOnly)); }},
        {"a link to a private folder", false, [&](const QByteArray& p) { EXPECT_EQ(::symlink(elsewhere.constData(), p.constData()), 0); }},
        {"another user's folder", true, [](const QByteArray& p) {
             EXPECT_EQ(::mkdir(p.constData(), 0777), 0);
             EXPECT_EQ(::chmod(p.constData(), 0777), 0);
             EXPECT_EQ(::chown(p.constData(), nobody(), nobody()), 0);
         }},
    };
    for (const Planted& p : planted) {
        SCOPED_TRACE(p.what);
        if (p.needsRoot && !asRoot()) continue;
        p.make(native(own()));
        EXPECT_EQ(SingleInstance::defaultFolder(), QString());
        // Without a folder the program runs without the guard: the start is never refused.
        SingleInstance unguarded(SingleInstance::defaultFolder(), QStringLiteral("tester"));
        EXPECT_TRUE(unguarded.claim(100));
        EXPECT_FALSE(unguarded.holdsLock());
        EXPECT_FALSE(unguarded.listen());
        QFile::remove(own());
        ::rmdir(native(own()).constData());
    }
    // Its own folder, opened up meanwhile, is closed again and used.
    ASSERT_EQ(::mkdir(native(own()).constData(), 0700), 0);
    ASSERT_EQ(::chmod(native(own()).constData(), 0755), 0);
    EXPECT_EQ(SingleInstance::defaultFolder(), own());
    EXPECT_EQ(QFileInfo(own()).permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup), QFile::Permissions());
}

TEST(SingleInstance, ALockThatIsNotACopysOwnFileIsNeverOurs) {
    // What a live copy's lock holds, with PID 1 (always alive) in place of its process id.
    QTemporaryDir dir;
    SingleInstance real(dir.path(), QStringLiteral("tester"));
    ASSERT_TRUE(real.claim(100));
    QByteArray content = [&] {
        QFile f(real.lockPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(content.isEmpty());
    content = "1" + content.mid(content.indexOf('\n'));
    const QString target = dir.filePath(QStringLiteral("target"));
    {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(content);
    }
    struct Planted {
        const char* what;
        bool needsRoot;
        std::function<void(const QByteArray& path)> make;
    };
    const Planted planted[] = {
        // A FIFO would block the reading of the lock, and the start with it, for good.
        {"a FIFO", false, [](const QByteArray& p) { EXPECT_EQ(::mkfifo(p.constData(), 0600), 0); }},
        {"a link to a live copy's lock", false,
         [&](const QByteArray& p) { EXPECT_EQ(::symlink(native(target).constData(), p.constData()), 0); }},
        {"another user's lock naming a live process", true, [&](const QByteArray& p) {
             QFile f(QFile::decodeName(p));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(content);
             f.close();
             EXPECT_EQ(::chown(p.constData(), nobody(), nobody()), 0);
         }},
    };
    for (const Planted& p : planted) {
        SCOPED_TRACE(p.what);
        if (p.needsRoot && !asRoot()) continue;
        QTemporaryDir folder;
        SingleInstance copy(folder.path(), QStringLiteral("tester"));
        p.make(native(copy.lockPath()));
        bool claimed = false;
        QThread* t = QThread::create([&] { claimed = copy.claim(100); });
        t->start();
        // A claim that blocks is the fault; the thread is then left behind.
        if (!t->wait(5000)) {
            ADD_FAILURE() << "the claim blocks";
            return;
        }
        delete t;
        EXPECT_TRUE(claimed);
        EXPECT_TRUE(copy.holdsLock());
        EXPECT_TRUE(QFileInfo(copy.lockPath()).isFile() && !QFileInfo(copy.lockPath()).isSymLink());
    }
    // A link's target stays as it was.
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), content);
}

} // namespace
} // namespace kadro
