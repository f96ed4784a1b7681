// What the desktop's settings say about animations, each read on its own, and the wish as a
// whole where there is no session bus at all.
#include "calm/calm.h"

#include <QCoreApplication>
#include <QDBusVariant>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kadro;

namespace {

QString kdeglobals(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("kdeglobals"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

} // namespace

TEST(DesktopWish, ThePortalsReducedMotion) {
    EXPECT_EQ(calm::fromPortal(QVariant(uint(1))), true);
    EXPECT_EQ(calm::fromPortal(QVariant(uint(0))), false);
    // Read wraps the value once more.
    EXPECT_EQ(calm::fromPortal(QVariant::fromValue(QDBusVariant(QVariant(uint(1))))), true);
    EXPECT_EQ(calm::fromPortal(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(uint(0))))))),
              false);
    // Values the portal does not define say nothing.
    for (const QVariant& v : {QVariant(uint(2)), QVariant(QStringLiteral("reduce")), QVariant()})
        EXPECT_EQ(calm::fromPortal(v), std::nullopt) << v.toString().toStdString();
}

TEST(DesktopWish, GnomesEnableAnimations) {
    EXPECT_EQ(calm::fromGnome("false\n"), true);
    EXPECT_EQ(calm::fromGnome("true\n"), false);
    for (const QByteArray& out : {QByteArray(), QByteArray("No such schema"), QByteArray("'false'")})
        EXPECT_EQ(calm::fromGnome(out), std::nullopt) << out.constData();
}

TEST(DesktopWish, KdesAnimationSpeed) {
    QTemporaryDir dir;
    EXPECT_EQ(calm::fromKdeGlobals(kdeglobals(dir, "[KDE]\nAnimationDurationFactor=0\n")), true);
    EXPECT_EQ(calm::fromKdeGlobals(kdeglobals(dir, "[General]\nName=x\n[KDE]\nAnimationDurationFactor=0.5\n")), false);
    EXPECT_EQ(calm::fromKdeGlobals(kdeglobals(dir, "[KDE]\nLookAndFeelPackage=org.kde.breeze\n")), std::nullopt);
    EXPECT_EQ(calm::fromKdeGlobals(kdeglobals(dir, "[KDE]\nAnimationDurationFactor=fast\n")), std::nullopt);
    EXPECT_EQ(calm::fromKdeGlobals(dir.filePath(QStringLiteral("missing"))), std::nullopt);
    // A FIFO or a folder in its place says nothing, and keeps nothing waiting.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(calm::fromKdeGlobals(fifo), std::nullopt);
    EXPECT_EQ(calm::fromKdeGlobals(dir.path()), std::nullopt);
    EXPECT_EQ(calm::fromKdeGlobals(QString()), std::nullopt);
}

TEST(DesktopWish, WithoutASessionBusTheFallBacksDecideAtOnce) {
    // main() points the session bus at nothing: no wait, no wish, unless KDE's file has one.
    QTemporaryDir dir;
    calm::DesktopMotion none;
    none.start(dir.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(none.calm());
    calm::DesktopMotion kde;
    kde.start(kdeglobals(dir, "[KDE]\nAnimationDurationFactor=0\n"));
    EXPECT_TRUE(kde.calm());
    QCoreApplication::processEvents();
    EXPECT_TRUE(kde.calm());
}

int main(int argc, char** argv) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kadro-test-bus");
    qunsetenv("XDG_CURRENT_DESKTOP"); // gsettings is not asked
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
