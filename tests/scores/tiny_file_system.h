#pragma once
// A small tmpfs mounted over a temporary folder, for the score tests that need a file system of
// their own: a full one, or one mounted read-only. Only root may mount one; mounted() says.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>

namespace kadro::test {

class TinyFileSystem {
  public:
    // size: tmpfs's size option (a database with its write-ahead log needs more than a score file).
    explicit TinyFileSystem(const char* size = "64k") {
        if (::geteuid() != 0 || !dir_.isValid()) return;
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        mounted_ = ::mount("kadro-test", where().constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TinyFileSystem() {
        if (mounted_) ::umount2(where().constData(), MNT_DETACH);
    }
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    QString path() const { return dir_.path(); }

    // Writes a filler file until the file system is full; returns its size.
    qint64 fill() {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return -1;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) {
        }
        return filler.size();
    }
    bool freeSpace() { return QFile::remove(filePath(QStringLiteral("filler"))); }

    // Mounts it again read-only: nothing in it can be written or created, not even by root.
    bool makeReadOnly() {
        return mounted_ && ::mount("kadro-test", where().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    QByteArray where() const { return QFile::encodeName(dir_.path()); }

    QTemporaryDir dir_;
    bool mounted_ = false;
};

} // namespace kadro::test
#endif
