#include "quit_on_signal.h"
#include "platform/ini.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QRandomGenerator>
#include <QString>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <atomic>
#include <cstdio>
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kadro {

#ifdef Q_OS_UNIX
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int signalPipe[2] = {-1, -1};
std::atomic<bool> orderly{false};   // the main loop runs: the first signal ends it in order
std::atomic<int> signalCount{0};    // termination signals so far
std::atomic<bool> endingNow{false}; // a handler is ending the process
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the handler may only use lock-free atomics");

// A path ready for the handler: no allocation, no Qt there.
struct Path {
    char text[PATH_MAX] = {};
    bool set(const QString& path) {
        const QByteArray bytes = QFile::encodeName(path);
        text[0] = 0;
        if (bytes.isEmpty() || bytes.size() >= qsizetype(sizeof text)) return false;
        std::memcpy(text, bytes.constData(), std::size_t(bytes.size()) + 1);
        return true;
    }
    bool empty() const { return text[0] == 0; }
};

// The score file as the start-up found it, and how to tell that it has been replaced since.
struct KeptFile {
    Path path;
    Path temporary; // beside it, named as the file's other temporaries, which a start removes
    char bytes[kKeptScoreFileLimit];
    long size = 0;
    struct stat seen = {};
    std::atomic<bool> armed{false};
};
KeptFile kept;
Path lockFile, socketFile;

bool writeAll(int fd, const char* data, long n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, std::size_t(n));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= w;
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Async-signal-safe: the kept bytes go back in one replacement, as every write of the file,
// unless the file is untouched or something that is no regular file has taken its place.
void putBackScoreFile() {
    if (!kept.armed.load()) return;
    struct stat now = {};
    if (::lstat(kept.path.text, &now) == 0) {
        if (!S_ISREG(now.st_mode) || sameFile(now, kept.seen)) return;
    } else if (errno != ENOENT) {
        return;
    }
    const int fd = ::open(kept.temporary.text, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    bool ok = writeAll(fd, kept.bytes, kept.size);
    if (ok && ::geteuid() == 0) ok = ::fchown(fd, kept.seen.st_uid, kept.seen.st_gid) == 0;
    ok = ok && ::fchmod(fd, kept.seen.st_mode & 07777) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(kept.temporary.text, kept.path.text) != 0) ::unlink(kept.temporary.text);
}

[[noreturn]] void endAtOnce(int status, bool putBack) {
    if (putBack) putBackScoreFile();
    if (!lockFile.empty()) ::unlink(lockFile.text);
    if (!socketFile.empty()) ::unlink(socketFile.text);
    ::_exit(status);
}

void onSignal(int sig) {
    const int saved = errno;
    const int count = signalCount.fetch_add(1) + 1;
    if (!orderly.load() || count > 1) {
        // One handler ends the process; a signal that meets it under way on another thread
        // leaves it to finish.
        if (endingNow.exchange(true)) {
            errno = saved;
            return;
        }
        const bool startUp = !orderly.load();
        endAtOnce(startUp ? 0 : kSignalExitBase + sig, startUp);
    }
    // The orderly end: wake the event loop.
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[0], &c, 1);
    errno = saved;
}

} // namespace

void catchTerminationSignals() {
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        signalPipe[0] = signalPipe[1] = -1;
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // One handler at a time on a thread, whichever of the signals comes.
    for (int s : kSignals) sigaddset(&sa.sa_mask, s);
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals) sigaction(s, &sa, nullptr);
}

void keepOnEarlyEnd(const QString& scoreFile) {
    kept.armed = false;
    if (!kept.path.set(scoreFile)) return;
    // Never blocks (a FIFO in its place), never follows a link, reads a regular file only.
    const int fd = ::open(kept.path.text, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    bool ok = ::fstat(fd, &kept.seen) == 0 && S_ISREG(kept.seen.st_mode) && kept.seen.st_size <= kKeptScoreFileLimit;
    long got = 0;
    while (ok && got < kept.seen.st_size) {
        const ssize_t r = ::read(fd, kept.bytes + got, std::size_t(kept.seen.st_size - got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) ok = false;
        else got += r;
    }
    ::close(fd);
    if (!ok) return;
    kept.size = got;
    // The saves' own temporary name, so a start's clean-up knows it and no user file shares it.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString temporary = temporaryFileName(scoreFile);
    for (qsizetype i = temporary.lastIndexOf(QStringLiteral(".kadro-")); i >= 0 && i < temporary.size(); ++i)
        if (temporary[i] == u'X')
            temporary[i] = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    if (kept.temporary.set(temporary)) kept.armed = true;
}

void removeOnEarlyEnd(const QString& lock, const QString& socket) {
    lockFile.set(lock);
    socketFile.set(socket);
}

void quitOnTerminationSignals(QObject* parent, std::function<void()> beforeQuit) {
    if (signalPipe[1] < 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [notifier, beforeQuit] {
        char c;
        while (::read(signalPipe[1], &c, 1) > 0) {
        }
        notifier->setEnabled(false);
        if (beforeQuit) beforeQuit();
        // Every loop ends, as at any other end: also one of a message box that is open.
        QCoreApplication::exit(0);
    });
}

void startOrderlyEnds() {
    orderly = true;
    kept.armed = false;
}

bool terminationSignalled() { return signalCount.load() > 0; }
#elif defined(Q_OS_WIN)
// Windows has no termination signals: a logoff or a shutdown asks every top-level window
// (WM_QUERYENDSESSION) and then tells it (WM_ENDSESSION) that the session ends; once the answer
// to the second has gone back, the system may end the process at any moment. So the whole
// orderly end, the save included, runs while that message is handled, and the process ends
// there, before anything else can run.
namespace {

std::atomic<bool> orderly{false};
std::atomic<bool> sessionEnding{false};
std::function<void()> beforeEnd;  // the program's own end (the animations stop at their next wait)
std::function<void()> finishEnd;  // the rest of the end: the save, the closing cue

class SessionEndFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        if (type != "windows_generic_MSG" || !message) return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            // Nothing keeps the session: the game is saved when it ends.
            if (result) *result = TRUE;
            return true;
        }
        if (msg->message != WM_ENDSESSION || !msg->wParam) return false;
        // Each window hears it; the first one ends the program.
        if (sessionEnding.exchange(true)) {
            if (result) *result = 0;
            return true;
        }
        if (orderly.load()) {
            if (beforeEnd) beforeEnd();
            if (finishEnd) finishEnd();
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::ExitProcess(0);
    }
};

} // namespace

void catchTerminationSignals() {}
void keepOnEarlyEnd(const QString&) {}
void removeOnEarlyEnd(const QString&, const QString&) {}
void quitOnTerminationSignals(QObject* parent, std::function<void()> beforeQuit) {
    static SessionEndFilter filter;
    beforeEnd = std::move(beforeQuit);
    if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(&filter);
    Q_UNUSED(parent);
}
void finishOnSessionEnd(std::function<void()> finish) { finishEnd = std::move(finish); }
void startOrderlyEnds() { orderly = true; }
bool terminationSignalled() { return sessionEnding.load(); }
#else
void catchTerminationSignals() {}
void keepOnEarlyEnd(const QString&) {}
void removeOnEarlyEnd(const QString&, const QString&) {}
void quitOnTerminationSignals(QObject*, std::function<void()>) {}
void startOrderlyEnds() {}
bool terminationSignalled() { return false; }
#endif

} // namespace kadro
