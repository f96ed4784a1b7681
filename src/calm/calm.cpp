#include "calm/calm.h"

#include "platform/ini.h"

#include <QFile>
#include <QProcess>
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
// A change of the desktop's wish takes effect this long after the portal said it; what it says
// meanwhile joins it, so a flood of changes costs one redraw per period at most.
constexpr int kSettleMs = 50;
constexpr qint64 kKdeGlobalsLimit = 256 * 1024;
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
    // Values above 1 count as no answer, so 2 leaves the decision to the fall-backs, while 0 is a
    // definite "no".
    if (!ok || n > 1) return std::nullopt;
    return n == 1;
}

// The sense is inverted: animations off means calm on. The output ends in a newline, so "false\n"
// must be trimmed before it can match.
std::optional<bool> fromGnome(const QByteArray& out) {
    const QByteArray t = out.trimmed();
    if (t == "false") return true;
    if (t == "true") return false;
    return std::nullopt;
}

std::optional<bool> fromKdeGlobals(const QString& path) {
    // Read as every file around the game: a regular file only (a FIFO there must not hang the
    // start), and no more than a settings file can hold.
    const FileRead file = readRegularFile(path, kKdeGlobalsLimit);
    if (file.status != FileRead::Read) return std::nullopt;
    bool inKde = false;
    int found = -1; // the last AnimationDurationFactor: -1 none (or not a number), 1 none wanted
    for (QByteArray line : file.bytes.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inKde = line == "[KDE]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inKde || eq < 0 || line.left(eq).trimmed() != "AnimationDurationFactor") continue;
        bool ok = false;
        const double factor = line.mid(eq + 1).trimmed().toDouble(&ok);
        found = !ok ? -1 : factor <= 0.0 ? 1 : 0;
    }
    if (found < 0) return std::nullopt;
    return found == 1;
}

DesktopMotion::DesktopMotion(QObject* parent) : QObject(parent) {
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(kSettleMs);
    connect(&settleTimer_, &QTimer::timeout, this, [this] {
        portal_ = heard_;
        settle();
    });
}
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
        follow(reply.reply().service());
    });
#endif
}

void DesktopMotion::follow(const QString& owner) {
#ifdef KADRO_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QStringList key{QString::fromLatin1(kAppearance), QString::fromLatin1(kReducedMotion)};
    if (!owner_.isEmpty())
        bus.disconnect(owner_, QString::fromLatin1(kPortalPath), QString::fromLatin1(kPortalSettings),
                       QStringLiteral("SettingChanged"), key, QString(), this, SLOT(portalSettingChanged(QDBusMessage)));
    owner_ = owner;
    if (owner_.isEmpty()) return;
    // Its changes of this one setting from now on, from the portal's own connection only: the bus
    // passes on no other sender's and no other setting's (its unique name needs no look-up, so
    // Qt waits on nothing here). Anyone may send a signal of that name.
    bus.connect(owner_, QString::fromLatin1(kPortalPath), QString::fromLatin1(kPortalSettings),
                QStringLiteral("SettingChanged"), key, QString(), this, SLOT(portalSettingChanged(QDBusMessage)));
    // A portal that starts again has a new unique name: it is asked again.
    if (!watchingOwner_) {
        watchingOwner_ = true;
        bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                    {QString::fromLatin1(kPortalService)}, QString(), this,
                    SLOT(portalOwnerChanged(QString, QString, QString)));
    }
#else
    Q_UNUSED(owner);
#endif
}

void DesktopMotion::portalOwnerChanged(const QString& name, const QString& /*before*/, const QString& now) {
    if (name != QLatin1String(kPortalService)) return;
    follow(QString());
    if (!now.isEmpty()) askPortal();
}

void DesktopMotion::portalSettingChanged(const QDBusMessage& m) {
#ifdef KADRO_HAVE_DBUS
    if (owner_.isEmpty() || m.service() != owner_) return;
    const QList<QVariant> a = m.arguments();
    if (a.size() != 3 || a[0].toString() != QLatin1String(kAppearance) ||
        a[1].toString() != QLatin1String(kReducedMotion))
        return;
    heard_ = fromPortal(a[2]);
    if (!settleTimer_.isActive()) settleTimer_.start();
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
        // A killed or failed run leaves gnome_ empty, and the settle that follows changes nothing.
        if (status == QProcess::NormalExit && code == 0) gnome_ = fromGnome(p->readAllStandardOutput());
        settle();
    });
    connect(p, &QProcess::errorOccurred, this, [p](QProcess::ProcessError e) {
        // A process that never started emits no finished, so it is released here; after other
        // errors, such as a crash, finished does it.
        if (e == QProcess::FailedToStart) p->deleteLater();
    });
    // With p as context, the timer lapses if the process object is deleted first.
    QTimer::singleShot(kAnswerMs, p, [p] { p->kill(); });
    p->start();
}

} // namespace kadro::calm
