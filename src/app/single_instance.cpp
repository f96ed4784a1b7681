#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace kadro {

namespace {

const QByteArray kRaise = "raise\n";

// A file and socket name that holds only safe characters whatever the user name is.
QString safeName(const QString& user) {
    const QString base = QString::fromUtf16(kInstanceName);
    const QByteArray digest = QCryptographicHash::hash(user.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return base + QLatin1Char('-') + QString::fromLatin1(digest);
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& user) {
    const QString name = safeName(user);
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
}

QString SingleInstance::defaultFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
    return dir;
}

bool SingleInstance::claim(int waitMs) {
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

bool SingleInstance::listen() {
    if (server_) return server_->isListening();
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket of that name is a crashed copy's leftover.
    QLocalServer::removeServer(serverName_);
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
