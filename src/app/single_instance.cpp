#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kadro {

namespace {

const QByteArray kRaise = "raise\n";

// A file and socket name that holds only safe characters whatever the user name is.
QString safeName(const QString& user) {
    const QString base = QString::fromUtf16(kInstanceName);
    const QByteArray digest = QCryptographicHash::hash(user.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return base + QLatin1Char('-') + QString::fromLatin1(digest);
}

#ifdef Q_OS_UNIX
// A folder that only this user can write to: a directory of ours (not a link) that gives
// nobody else write access.
bool isOurs(const QString& dir, mode_t closed) {
    const QByteArray path = QFile::encodeName(dir);
    struct stat st = {};
    return !path.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & closed) == 0;
}
#endif

} // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& user) {
    const QString name = safeName(user);
    if (folder.isEmpty()) return;
#ifdef Q_OS_WIN
    // One copy per logon session: the mutex lives in the session's own namespace, and the
    // pipe (whose names are the machine's) carries the session's number.
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    const QString own = name + QStringLiteral("-%1").arg(session);
    mutexName_ = QStringLiteral("Local\\") + own;
    serverName_ = own;
    return;
#endif
    lockPath_ = QDir(folder).filePath(name + QStringLiteral(".lock"));
#ifdef Q_OS_UNIX
    // A socket in the user's own folder rather than the shared temporary one, where another
    // user could hold the name.
    serverName_ = QDir(folder).filePath(name + QStringLiteral(".sock"));
#else
    serverName_ = name;
#endif
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
#ifdef Q_OS_WIN
    if (mutex_) ::CloseHandle(static_cast<HANDLE>(mutex_));
#endif
}

QString SingleInstance::defaultFolder() {
#ifdef Q_OS_UNIX
    // Another user must not be able to hold the lock's or the socket's name, or plant a lock
    // that stops every start: the guard lives only in a folder that nobody else can write.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isOurs(runtime, S_IWGRP | S_IWOTH)) return runtime;
    // Without one (Qt's own fallback would be the shared temporary folder), a folder made here.
    // Anyone can make a folder of that name first; then it is not ours and there is no guard:
    // the game starts all the same.
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("kadro-%1").arg(::geteuid()));
    const QByteArray path = QFile::encodeName(own);
    ::mkdir(path.constData(), 0700);
    if (!isOurs(own, 0) || ::chmod(path.constData(), 0700) != 0 || !isOurs(own, 077)) return {};
    return own;
#else
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
    return dir;
#endif
}

bool SingleInstance::claim(int waitMs) {
#ifdef Q_OS_WIN
    if (mutexName_.isEmpty()) return true; // no guard wanted
    if (mutex_) return true;
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, reinterpret_cast<LPCWSTR>(mutexName_.utf16()));
    // No mutex can be made (another user's object of that name, no resources): rather than
    // refuse to start, run without the guard.
    if (!mutex) return true;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
        mutex_ = mutex;
        return true;
    }
    ::CloseHandle(mutex);
    askToRaise(waitMs);
    return false;
#endif
    if (lockPath_.isEmpty()) return true; // no folder for the guard: run without it
#ifdef Q_OS_UNIX
    // Only a regular file of this user can be a copy's lock. Anything else in its place goes:
    // another user's file, a link, a FIFO (reading it would block the start for good).
    const QByteArray path = QFile::encodeName(lockPath_);
    struct stat st = {};
    if (::lstat(path.constData(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()))
        ::unlink(path.constData());
#endif
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // Only a lock whose owner is gone counts as stale; a live copy keeps it however long it runs.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return true;
    // No lock can be made here at all (no such folder, no permission): rather than refuse to
    // start, run without the guard.
    if (lock_->error() != QLockFile::LockFailedError) return true;
    lock_.reset();
    askToRaise(waitMs);
    return false;
}

bool SingleInstance::holdsLock() const {
#ifdef Q_OS_WIN
    return mutex_ != nullptr;
#else
    return lock_ && lock_->isLocked();
#endif
}

bool SingleInstance::listen() {
    if (server_) return server_->isListening();
    if (serverName_.isEmpty()) return false;
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
#ifndef Q_OS_WIN
    // We hold the lock, so a socket of that name is a crashed copy's leftover.
    QLocalServer::removeServer(serverName_);
#endif
    if (!server_->listen(serverName_)) return false;
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                const QByteArray request = s->readAll();
                if (request.startsWith(kRaise.trimmed()) && onRaise) onRaise();
                s->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::askToRaise(int waitMs) {
    // The first copy may have the lock but not yet its socket (both started at one instant):
    // try again for a little while.
    QDeadlineTimer deadline(waitMs);
#ifdef Q_OS_WIN
    // Windows lets only the program in front hand the front on: this start, which the player
    // just made, allows the running copy to take it.
    ::AllowSetForegroundWindow(ASFW_ANY);
#endif
    do {
        QLocalSocket socket;
        socket.connectToServer(serverName_);
        if (socket.waitForConnected(200)) {
            socket.write(kRaise);
            const bool sent = socket.waitForBytesWritten(500);
            socket.waitForDisconnected(500);
            return sent;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

} // namespace kadro
