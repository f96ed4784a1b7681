#include "services.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
#include <lmcons.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace kadro {

SystemServices::SystemServices() = default;
SystemServices::~SystemServices() = default;

QRect SystemServices::workArea() const {
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

QPoint SystemServices::cursorPos() const { return QCursor::pos(); }

void SystemServices::setCursorPos(QPoint p) { QCursor::setPos(p); }

QString SystemServices::userName() const {
#ifdef Q_OS_WIN
    wchar_t buf[UNLEN + 1];
    DWORD n = UNLEN + 1;
    if (GetUserNameW(buf, &n) && n > 0) return QString::fromWCharArray(buf, int(n) - 1);
    return {};
#else
    // The account's login name, as the system knows the signed-in user.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
#endif
}

bool SystemServices::openDocument(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString SystemServices::programPath() const { return QCoreApplication::applicationFilePath(); }

QString SystemServices::tempDir() {
    if (!temp_) temp_ = std::make_unique<QTemporaryDir>();
    return temp_->isValid() ? temp_->path() : QString();
}

FakeServices::FakeServices() = default;
FakeServices::~FakeServices() = default;

QString FakeServices::tempDir() {
    if (!temp_) temp_ = std::make_unique<QTemporaryDir>();
    return temp_->path();
}

} // namespace kadro
