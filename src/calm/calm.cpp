#include "calm/calm.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QVariant>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <functional>
#include <windows.h>
#endif

#ifdef KADRO_HAVE_DBUS
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#endif

namespace kadro::calm {

namespace {
bool wanted_ = false;
constexpr int kAnswerMs = 1000; // the portal and gsettings answer in a few milliseconds
const char* const kPortalService = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";
const char* const kPortalSettings = "org.freedesktop.portal.Settings";
const char* const kAppearance = "org.freedesktop.appearance";
const char* const kReducedMotion = "reduced-motion";
} // namespace

void setWanted(bool on) { wanted_ = on; }
bool wanted() { return wanted_; }

std::optional<bool> fromPortal(const QVariant& value) {
    QVariant v = value;
#ifdef KADRO_HAVE_DBUS
    // Read wraps the value in a variant of its own, ReadOne and SettingChanged do not.
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
#endif
    bool ok = false;
    const uint n = v.toUInt(&ok);
    if (!ok || n > 1) return std::nullopt;
    return n == 1;
}

std::optional<bool> fromGnome(const QByteArray& out) {
    const QByteArray t = out.trimmed();
    if (t == "false") return true;
    if (t == "true") return false;
    return std::nullopt;
}

std::optional<bool> fromKdeGlobals(const QString& path) {
    if (path.isEmpty() || !QFile::exists(path)) return std::nullopt;
    const QSettings s(path, QSettings::IniFormat);
    const QVariant f = s.value(QStringLiteral("KDE/AnimationDurationFactor"));
    bool ok = false;
    const double factor = f.toDouble(&ok);
    if (!ok) return std::nullopt;
    return factor <= 0.0;
}

DesktopMotion::DesktopMotion(QObject* parent) : QObject(parent) {}
DesktopMotion::~DesktopMotion() {
#ifdef Q_OS_WIN
    if (windowsWatch_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(windowsWatch_.get());
#endif
}

#ifdef Q_OS_WIN
namespace {
std::optional<bool> fromWindows() {
    BOOL animations = TRUE;
    if (!::SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0)) return std::nullopt;
    return !animations;
}

// The setting's change reaches every top-level window as WM_SETTINGCHANGE.
class SettingWatch : public QAbstractNativeEventFilter {
public:
    explicit SettingWatch(std::function<void()> changed) : changed_(std::move(changed)) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG" || !message) return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_SETTINGCHANGE && msg->wParam == SPI_SETCLIENTAREAANIMATION) changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};
} // namespace

void DesktopMotion::askWindows() {
    windows_ = fromWindows();
    if (windowsWatch_ || !QCoreApplication::instance()) return;
    windowsWatch_ = std::make_unique<SettingWatch>([this] {
        windows_ = fromWindows();
        settle();
    });
    QCoreApplication::instance()->installNativeEventFilter(windowsWatch_.get());
}
#endif

bool DesktopMotion::calm() const {
#ifdef Q_OS_WIN
    if (windows_) return *windows_;
#endif
    if (portal_) return *portal_;
    if (gnome_) return *gnome_;
    return kde_.value_or(false);
}

void DesktopMotion::settle() {
    const bool now = calm();
    if (now == last_) return;
    last_ = now;
    emit changed(now);
}

void DesktopMotion::start(const QString& kdeglobals) {
#ifdef Q_OS_WIN
    Q_UNUSED(kdeglobals);
    askWindows();
    last_ = calm();
    return;
#endif
    const QString kde = !kdeglobals.isEmpty()
                            ? kdeglobals
                            : QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("kdeglobals"));
    kde_ = fromKdeGlobals(kde);
    last_ = calm();
    askPortal();
    // GNOME keeps its own setting; elsewhere gsettings only gives its default.
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP").toUpper();
    if (desktop.contains("GNOME") || desktop.contains("UNITY") || desktop.contains("CINNAMON") ||
        desktop.contains("BUDGIE") || desktop.contains("PANTHEON"))
        askGnome();
}

void DesktopMotion::askPortal() {
#ifdef KADRO_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                                                    QString::fromLatin1(kPortalSettings), QStringLiteral("Read"));
    m << QString::fromLatin1(kAppearance) << QString::fromLatin1(kReducedMotion);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(m, kAnswerMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QVariant> reply = *w;
        // No portal, an old one without the key: the fall-backs decide.
        if (reply.isError()) return;
        portal_ = fromPortal(reply.value());
        settle();
        // Its changes from now on. Without a sender's name: naming it would make Qt ask the bus
        // for its owner and wait for the answer.
        QDBusConnection::sessionBus().connect(QString(), QString::fromLatin1(kPortalPath),
                                              QString::fromLatin1(kPortalSettings), QStringLiteral("SettingChanged"),
                                              this, SLOT(portalSettingChanged(QDBusMessage)));
    });
#endif
}

void DesktopMotion::portalSettingChanged(const QDBusMessage& m) {
#ifdef KADRO_HAVE_DBUS
    const QList<QVariant> a = m.arguments();
    if (a.size() != 3 || a[0].toString() != QLatin1String(kAppearance) ||
        a[1].toString() != QLatin1String(kReducedMotion))
        return;
    portal_ = fromPortal(a[2]);
    settle();
#else
    Q_UNUSED(m);
#endif
}

void DesktopMotion::askGnome() {
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty()) return;
    auto* p = new QProcess(this);
    p->setProgram(gsettings);
    p->setArguments({QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                     QStringLiteral("enable-animations")});
    connect(p, &QProcess::finished, this, [this, p](int code, QProcess::ExitStatus status) {
        p->deleteLater();
        if (status == QProcess::NormalExit && code == 0) gnome_ = fromGnome(p->readAllStandardOutput());
        settle();
    });
    connect(p, &QProcess::errorOccurred, this, [p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) p->deleteLater();
    });
    QTimer::singleShot(kAnswerMs, p, [p] { p->kill(); });
    p->start();
}

} // namespace kadro::calm
