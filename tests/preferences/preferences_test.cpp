// The program's own settings file: off by default, kept across runs, and never the user's real
// configuration in a test.
#include "preferences/preferences.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kadro;

TEST(Preferences, ShapesAreOffUntilSwitchedAndKeptAcrossRuns) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZEL-Software/KALEIDROP.conf"));
    EXPECT_FALSE(Preferences(path).shapes());
    EXPECT_FALSE(QFile::exists(path)); // reading writes nothing
    ASSERT_TRUE(Preferences(path).setShapes(true));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(Preferences(path).shapes()); // the next run
    ASSERT_TRUE(Preferences(path).setShapes(false));
    EXPECT_FALSE(Preferences(path).shapes());
}

TEST(Preferences, NoFileKeepsNothingAndAnUnwritableOneSaysSo) {
    Preferences none;
    EXPECT_FALSE(none.setShapes(true));
    EXPECT_FALSE(none.shapes());
    QTemporaryDir dir;
    // A folder where the file should be.
    const QString path = dir.filePath(QStringLiteral("KALEIDROP.conf"));
    ASSERT_TRUE(QDir().mkpath(path));
    Preferences blocked(path);
    EXPECT_FALSE(blocked.setShapes(true));
    EXPECT_FALSE(blocked.shapes());
}

TEST(Preferences, TheUsersFileLiesInTheConfigurationFolder) {
    QStandardPaths::setTestModeEnabled(true);
    const QString path = Preferences::defaultPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/ZEL-Software/KALEIDROP.conf"))) << path.toStdString();
    EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    QStandardPaths::setTestModeEnabled(false);
}
