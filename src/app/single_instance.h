#pragma once
// One copy of the game per user. The first copy holds a lock file in a folder that only the
// user can write (the runtime folder) and listens on a local socket there; a later copy finds
// the lock taken, asks the running copy through the socket to come to the front, and ends.
//
// A crashed copy leaves its lock file behind; the lock records the owner's process id, so the
// next start sees the owner is gone and takes the lock over.
//
// On Windows the lock is a named mutex of the user's logon session instead of a file: the system
// closes it with the last copy that held it, however that copy ended, so nothing is ever left
// behind; the channel is a named pipe of the user's.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace kadro {

// The name the lock and the channel are built from, and the user they belong to.
inline constexpr char16_t kInstanceName[] = u"89C5D18B-ZEL-20260725-B725-90BC23AD500B";

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // folder: where the lock file lives (defaultFolder(); "" runs without the guard); user:
    // the account name.
    SingleInstance(const QString& folder, const QString& user);
    ~SingleInstance() override;

    // Takes the lock. True for the first copy, which then calls listen() once its
    // application object exists. False when another copy holds it: that copy has been asked
    // to come to the front (as far as it could be reached within waitMs). Needs no
    // application object, so a second copy opens no display.
    bool claim(int waitMs = 3000);
    // Serves the requests of later starts (needs the application's event loop).
    bool listen();

    // Called in the first copy when a later start asks it to come to the front.
    std::function<void()> onRaise;

    // Whether this copy holds the lock (false also when it runs without the guard).
    bool holdsLock() const;
    QString lockPath() const { return lockPath_; }
    QString serverName() const { return serverName_; }

    // A folder that no other user can write: the user's runtime folder (XDG_RUNTIME_DIR) when
    // it is one, otherwise "kadro-<uid>" in the temporary folder, made and checked here (ours,
    // 0700, not a link); "" when neither is.
    static QString defaultFolder();

private:
    bool askToRaise(int waitMs);

    QString lockPath_;
    QString serverName_;
#ifdef Q_OS_WIN
    QString mutexName_;
    void* mutex_ = nullptr; // the mutex's handle while this copy holds it
#endif
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace kadro
