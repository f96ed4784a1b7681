// The desktop's wish over a real D-Bus: a private dbus-daemon, on which this test itself plays
// the settings portal. The answer to Read decides, a SettingChanged is followed, and a bus
// without a portal leaves the fall-back.
#include "calm/calm.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kadro;

namespace {

QString busAddress;

// org.freedesktop.portal.Settings as far as the game asks it.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint reduced = 1;
    int reads = 0;
public slots:
    QDBusVariant Read(const QString& ns, const QString& key) {
        ++reads;
        if (ns != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("reduced-motion")) return {};
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(reduced))));
    }
signals:
    void SettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);
};

// Runs the event loop until the motion reports a change, at most ms.
bool changeWithin(calm::DesktopMotion& m, int ms) {
    QEventLoop loop;
    bool changed = false;
    QObject::connect(&m, &calm::DesktopMotion::changed, &loop, [&] {
        changed = true;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return changed;
}

void portalPlays();

} // namespace

TEST(Portal, ABusWithoutThePortalLeavesTheFallBack) {
    if (busAddress.isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    calm::DesktopMotion m;
    m.start(QStringLiteral("/nonexistent/kdeglobals"));
    EXPECT_FALSE(changeWithin(m, 300));
    EXPECT_FALSE(m.calm());
}

TEST(Portal, ItsAnswerDecidesAndItsChangesAreFollowed) {
    if (busAddress.isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    portalPlays();
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
}

namespace {
// The portal's part: its own connection, which the caller closes once it is gone.
void portalPlays() {
    QDBusConnection portalBus = QDBusConnection::connectToBus(busAddress, QStringLiteral("portal"));
    ASSERT_TRUE(portalBus.isConnected());
    FakePortal portal;
    ASSERT_TRUE(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    calm::DesktopMotion m;
    m.start(QStringLiteral("/nonexistent/kdeglobals"));
    EXPECT_FALSE(m.calm()); // until the answer comes
    ASSERT_TRUE(changeWithin(m, 5000));
    EXPECT_TRUE(m.calm());
    EXPECT_EQ(portal.reads, 1);

    // The player turns the wish off in the desktop's settings while the game runs. The game
    // subscribes once the answer is in, and the bus takes that subscription in its own time:
    // the portal says it again until it is heard.
    bool heard = false;
    for (int i = 0; i < 50 && !heard; ++i) {
        emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("reduced-motion"),
                                   QDBusVariant(QVariant(uint(0))));
        heard = changeWithin(m, 100);
    }
    ASSERT_TRUE(heard);
    EXPECT_FALSE(m.calm());
    // Other settings are not this one.
    emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                               QDBusVariant(QVariant(uint(1))));
    EXPECT_FALSE(changeWithin(m, 300));

    // Anyone on the bus may send a signal of that name and path; only the portal's own counts.
    {
        QDBusConnection other = QDBusConnection::connectToBus(busAddress, QStringLiteral("other"));
        ASSERT_TRUE(other.isConnected());
        FakePortal impostor;
        ASSERT_TRUE(other.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &impostor,
                                         QDBusConnection::ExportAllSignals));
        for (int i = 0; i < 20; ++i)
            emit impostor.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("reduced-motion"),
                                         QDBusVariant(QVariant(uint(1))));
        EXPECT_FALSE(changeWithin(m, 300));
        EXPECT_FALSE(m.calm());
        other.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));

    // A burst of changes counts as one: the last word, once.
    int changes = 0;
    QObject::connect(&m, &calm::DesktopMotion::changed, [&changes] { ++changes; });
    for (int i = 0; i < 1001; ++i)
        emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("reduced-motion"),
                                   QDBusVariant(QVariant(uint(i % 2 == 0 ? 1 : 0))));
    QEventLoop loop;
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(m.calm()); // the last one said "reduce"
    EXPECT_GE(changes, 1);
    EXPECT_LE(changes, 5) << "a change for every signal of the burst";
    portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A bus of this test's own, never the desktop's, which starts no services of the machine's
    // (a real portal would answer in place of the test's).
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("bus.conf"));
    {
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type><listen>unix:tmpdir=" +
                    QFile::encodeName(dir.path()) +
                    "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                    "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                    "<allow own=\"*\"/></policy></busconfig>\n");
    }
    QProcess daemon;
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kadro-test-bus");
    if (!exe.isEmpty()) {
        daemon.start(exe, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                           QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000)) {
            busAddress = QString::fromUtf8(daemon.readLine()).trimmed();
            qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());
        }
    }
    qunsetenv("XDG_CURRENT_DESKTOP");
    const int rc = RUN_ALL_TESTS();
    daemon.terminate();
    daemon.waitForFinished(5000);
    return rc;
}

#include "portal_test.moc"
