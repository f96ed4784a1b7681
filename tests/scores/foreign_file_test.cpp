// The score file's place taken by what is no score file of ours: a FIFO or another file that is
// not a regular one, a file far too large, a data folder that cannot be written, and (as root)
// files of other modes and owners, which a save must keep as they are.
#include "platform/ini.h"
#include "score_file_util.h"
#include "scores/score_file.h"
#include "scores/score_text.h"
#include "scores_test_util.h"
#include "tiny_file_system.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kadro {
namespace {

using test::readBytes;
using test::scrambled;
using test::startUp;
using test::writeBytes;

BestList sampleList() {
    BestList list = BestList::empty();
    eintragen(list, 120, 60, QStringLiteral("ann"));
    eintragen(list, 300, 10, QStringLiteral("cid"));
    return list;
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every write of a run; each must be refused with the usual message and change nothing.
void expectEveryWriteRefused(const QString& path) {
    BestList list = sampleList();
    const auto refused = [&](const std::function<void()>& write) {
        try {
            write();
        } catch (const IniWriteError& e) {
            EXPECT_EQ(e.message(), writeErrorMessage(path));
            return true;
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { schreiben(path, false); })) << "the sound setting";
    EXPECT_TRUE(refused([&] { writeList(path, true, false, list); })) << "the list after a game";
    EXPECT_TRUE(refused([&] { schreibenBL(path, true, false, list); })) << "the list at the end";
    EXPECT_TRUE(refused([&] { IniFile(path).writeBool(QStringLiteral("Setup"), QStringLiteral("Ton"), false); }));
    EXPECT_FALSE(verschl(path));
}

#ifdef Q_OS_UNIX
// Opens the other end of a FIFO whenever a reader waits in open() for it, so that a test of
// code that (wrongly) opens the FIFO ends instead of hanging; tells whether it ever had to.
class FifoRescue {
  public:
    explicit FifoRescue(const QString& fifo) : fifo_(QFile::encodeName(fifo)), thread_([this] { watch(); }) {}
    ~FifoRescue() {
        {
            const std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    FifoRescue(const FifoRescue&) = delete;
    FifoRescue& operator=(const FifoRescue&) = delete;
    bool rescued() const { return rescued_; }

  private:
    void watch() {
        std::unique_lock<std::mutex> lock(m_);
        while (!done_) {
            // A writer's non-blocking open succeeds only while a reader has the FIFO open.
            const int fd = ::open(fifo_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                rescued_ = true;
                ::close(fd);
            }
            cv_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
        }
    }

    QByteArray fifo_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> rescued_{false};
    std::thread thread_;
};

// A listening Unix socket at path (closed with the object).
struct Socket {
    explicit Socket(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path) return;
        std::copy(name.begin(), name.end(), address.sun_path);
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd = -1;
};

TEST(ForeignScoreFile, WhatIsNoRegularFileIsNeverOpenedAndReadsAsNotWritable) {
    enum class Kind { Fifo, LinkToFifo, LinkToDevice, Socket, Folder };
    struct Case {
        const char* what;
        Kind kind;
    };
    const Case cases[] = {
        {"a FIFO", Kind::Fifo},
        {"a link to a FIFO", Kind::LinkToFifo},
        {"a link to a device that never ends", Kind::LinkToDevice},
        {"a socket", Kind::Socket},
        {"a folder", Kind::Folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KD_MRK"));
        const QString fifo = c.kind == Kind::LinkToFifo ? dir.filePath(QStringLiteral("elsewhere")) : path;
        std::unique_ptr<Socket> socket;
        switch (c.kind) {
        case Kind::Fifo:
        case Kind::LinkToFifo:
            ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            if (c.kind == Kind::LinkToFifo) {
                ASSERT_TRUE(QFile::link(fifo, path));
            }
            break;
        case Kind::LinkToDevice: ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); break;
        case Kind::Socket:
            socket = std::make_unique<Socket>(path);
            ASSERT_GE(socket->fd, 0);
            break;
        case Kind::Folder: ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("KD_MRK"))); break;
        }
        const QStringList before = entries(dir.path());
        std::optional<FifoRescue> rescue;
        if (c.kind == Kind::Fifo || c.kind == Kind::LinkToFifo) rescue.emplace(fifo);

        // The start-up steps: the usual message, the defaults, an empty list that is not damaged.
        const ScoreStartUp start = startScoreFile(path);
        EXPECT_EQ(start.form, StartForm::Failed);
        EXPECT_EQ(start.error, writeErrorMessage(path));
        EXPECT_TRUE(start.settings.ton);
        EXPECT_FALSE(start.settings.anz);
        EXPECT_FALSE(start.settings.nix);
        ScoreFlags flags;
        EXPECT_EQ(lesenBL(path, flags), BestList::empty());
        EXPECT_FALSE(flags.falsch);
        EXPECT_FALSE(isPlainScoreFile(path));
        EXPECT_EQ(readRegularFile(path).status, FileRead::Refused);
        EXPECT_FALSE(IniFile(path).valueExists(QStringLiteral("Setup"), QStringLiteral("Ton")));

        // Every save refuses it; nothing is made or replaced.
        expectEveryWriteRefused(path);
        EXPECT_EQ(entries(dir.path()), before);
        if (rescue) {
            EXPECT_FALSE(rescue->rescued()) << "a read waited in open() for a writer of the FIFO";
        }

        // Neither is it a portable copy's file.
        const QString data = dir.filePath(QStringLiteral("data"));
        const ScoreLocation where = locateScoreFile(dir.path(), data);
        EXPECT_EQ(where.path, QDir(data).filePath(QStringLiteral("KD_MRK")));
        EXPECT_FALSE(where.readOnly);
    }
}
#endif

// A score file is under 1 KiB; a file of more than 64 KiB is none of ours.
QByteArray paddedTo(qint64 size, const QByteArray& head, char lead) {
    QByteArray bytes = head;
    const QByteArray line = QByteArray(1, lead) + QByteArray(78, 'x') + "\r\n";
    while (bytes.size() + line.size() < size) bytes += line;
    bytes += QByteArray(1, lead) + QByteArray(size - bytes.size() - 1, 'y');
    return bytes;
}

TEST(ForeignScoreFile, AFileLargerThanAnyScoreFileIsLeftAloneAndReadsAsDamaged) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KD_MRK"));
    ASSERT_TRUE(schreibenBL(path, false, true, sampleList()));
    const QByteArray list = scrambled(readBytes(path));

    // Lines the line filter keeps ("B..."), scrambled and plain: one byte over the limit.
    for (const QByteArray& large : {scrambled(paddedTo(kMaxIniFileSize + 1, list, 'B')),
                                    paddedTo(kMaxIniFileSize + 1, list, 'B'), QByteArray(1 << 24, '\0')}) {
        SCOPED_TRACE(large.size());
        ASSERT_TRUE(writeBytes(path, large));
        EXPECT_EQ(readRegularFile(path).status, FileRead::TooLarge);
        const test::Start s = startUp(path);
        EXPECT_EQ(s.form, StartForm::Failed);
        EXPECT_TRUE(s.settings.nix);
        EXPECT_TRUE(s.settings.ton); // the defaults, not the file's
        EXPECT_FALSE(s.settings.anz);
        EXPECT_TRUE(s.flags.falsch);
        EXPECT_TRUE(s.list.showsFehler());
        EXPECT_EQ(startScoreFile(path).error, writeErrorMessage(path));
        expectEveryWriteRefused(path);
        EXPECT_EQ(readBytes(path), large);
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("KD_MRK")});
    }

    // At the limit it is read, filtered and written as any other.
    const QByteArray atLimit = paddedTo(kMaxIniFileSize, list, ';');
    ASSERT_EQ(atLimit.size(), kMaxIniFileSize);
    ASSERT_TRUE(writeBytes(path, scrambled(atLimit)));
    const test::Start s = startUp(path);
    EXPECT_EQ(s.form, StartForm::Unscrambled);
    EXPECT_FALSE(s.flags.falsch);
    EXPECT_FALSE(s.settings.ton);
    EXPECT_EQ(s.list, sampleList());
    EXPECT_EQ(readBytes(path), list);
}

// A data folder that cannot be written: the list in it is shown for the run, nothing is written.
TEST(ForeignScoreFile, AReadOnlyDataFolderStillShowsItsList) {
    QTemporaryDir program;
#ifdef Q_OS_LINUX
    test::TinyFileSystem fs;
#endif
    QTemporaryDir plain;
    QString data = plain.filePath(QStringLiteral("KALEIDROP"));
#ifdef Q_OS_LINUX
    if (fs.mounted()) data = fs.filePath(QStringLiteral("KALEIDROP"));
#endif
    ASSERT_TRUE(QDir().mkpath(data));
    const QString path = QDir(data).filePath(QStringLiteral("KD_MRK"));
    ASSERT_TRUE(schreibenBL(path, false, true, sampleList()));
    const QByteArray stored = readBytes(path);

    bool readOnly = false;
#ifdef Q_OS_LINUX
    if (fs.mounted()) readOnly = fs.makeReadOnly();
#endif
    if (!readOnly) {
        readOnly = QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner) && !QFileInfo(data).isWritable();
        if (!readOnly) GTEST_SKIP() << "needs root to mount a read-only file system, or a user bound by permissions";
    }
    const ScoreLocation where = locateScoreFile(program.path(), data);
    EXPECT_EQ(where.path, path);
    EXPECT_TRUE(where.readOnly);
    EXPECT_EQ(where.message, noDataFolderMessage(data));

    const test::Start s = startUp(path);
    EXPECT_FALSE(s.flags.falsch);
    EXPECT_FALSE(s.settings.ton);
    EXPECT_TRUE(s.settings.anz);
    EXPECT_EQ(s.list, sampleList());
    EXPECT_EQ(readBytes(path), stored);

    // Without a list there it is the old answer: no path.
    const ScoreLocation none = locateScoreFile(program.path(), QDir(data).filePath(QStringLiteral("sub")));
    EXPECT_TRUE(none.path.isEmpty());
    EXPECT_FALSE(none.readOnly);
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

#ifdef Q_OS_UNIX
// As root every file can be replaced; the new file must keep the old one's mode and owner.
TEST(ForeignScoreFile, ASaveKeepsTheFilesModeAndOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    struct Case {
        const char* what;
        mode_t mode;
        uid_t uid;
        gid_t gid;
    };
    const Case cases[] = {
        {"nobody may read or write it", 0000, 0, 0},
        {"another user's", 0600, 65534, 65534},
        {"another user's, read by a group", 0640, 65534, 0},
        {"root's, read by another group", 0604, 0, 65534},
    };
    const std::pair<const char*, std::function<void(const QString&)>> writes[] = {
        {"the start-up", [](const QString& p) { EXPECT_EQ(startScoreFile(p).form, StartForm::Unscrambled); }},
        {"the sound setting", [](const QString& p) { schreiben(p, true); }},
        {"the list after a game", [](const QString& p) { writeList(p, true, false, sampleList()); }},
        {"the list at the end", [](const QString& p) { schreibenBL(p, true, false, sampleList()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KD_MRK"));
        const QByteArray name = QFile::encodeName(path);
        ASSERT_TRUE(schreibenBL(path, false, false, BestList::empty()));
        ASSERT_EQ(::chown(name.constData(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        for (const auto& [what, write] : writes) {
            SCOPED_TRACE(what);
            write(path);
            struct stat st {};
            ASSERT_EQ(::stat(name.constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            EXPECT_EQ(st.st_uid, c.uid);
            EXPECT_EQ(st.st_gid, c.gid);
        }
        EXPECT_EQ(startUp(path).list, sampleList());
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("KD_MRK")});
    }
}

// Another user may write the file (mode 0666) but cannot give a new file its owner: the save is
// refused and the file left as it is, rather than replaced by one of that user's.
TEST(ForeignScoreFile, AFileWhoseOwnerCannotBeKeptIsLeftAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KD_MRK"));
    ASSERT_TRUE(schreibenBL(path, true, false, BestList::empty()));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QByteArray before = readBytes(path);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As nobody: 0 refused, 1 written, 2 something else failed, 3 the folder is out of reach.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        if (::access(QFile::encodeName(dir.path()).constData(), W_OK | X_OK) != 0) ::_exit(3);
        try {
            writeList(path, false, true, sampleList());
        } catch (const IniWriteError&) {
            ::_exit(0);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "the temporary folder is out of another user's reach";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written as another user";
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(QFileInfo(path).ownerId(), 0u);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("KD_MRK")});
}
#endif

} // namespace
} // namespace kadro
