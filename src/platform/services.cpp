#include "services.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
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

QRect SystemServices::unscaledWorkArea() const { return unscaled_.value_or(workArea()); }

QPoint SystemServices::cursorPos() const { return QCursor::pos(); }

void SystemServices::setCursorPos(QPoint p) {
    // Wayland gives no client the pointer; Qt would only warn each time.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    QCursor::setPos(p);
}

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

#ifdef Q_OS_WIN
bool SystemServices::openDocument(const QString& path) {
    // The shell's "open", maximised; a result above 32 means the request was taken.
    const auto r = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open",
                                                           reinterpret_cast<LPCWSTR>(path.utf16()), nullptr,
                                                           nullptr, SW_SHOWMAXIMIZED));
    return r > 32;
}
#else
bool SystemServices::openDocument(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    // xdg-open tells a refusal (no program for the type, no such file) only by its exit
    // status, which Qt's desktop services do not pass on: run it and wait for it, with the
    // event loop running. A desktop without an opener of its own runs the viewer in the
    // foreground, so an opener still running after a while has opened the document.
    auto* opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({QFileInfo(path).absoluteFilePath()});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop wait;
    bool finished = false, started = true;
    QObject::connect(opener, &QProcess::finished, &wait, [&] {
        finished = true;
        wait.quit();
    });
    QObject::connect(opener, &QProcess::errorOccurred, &wait, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            started = false;
            wait.quit();
        }
    });
    QTimer::singleShot(kOpenDecisionMs, &wait, &QEventLoop::quit);
    opener->start();
    wait.exec();
    if (!started) {
        delete opener;
        return false;
    }
    if (finished) {
        const bool ok = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
        delete opener;
        return ok;
    }
    // Still running: the viewer itself. It stays when the game ends (a QProcess would kill
    // it), so the process object is let go of once it ends, and never before.
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return true;
}
#endif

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
