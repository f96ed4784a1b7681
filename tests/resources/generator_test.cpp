// kadro-assets itself: it writes every listed file, the same bytes on every run.
#include "kadro_asset_list.h"
#include "resources/assets.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int runGenerator(const QStringList& args, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KADRO_ASSETS_EXE), args);
    if (!p.waitForFinished(120000)) return -1;
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QStringList kFontArgs = {"--rounded", KADRO_ROUNDED_FONT, "--mono", KADRO_MONO_FONT};

} // namespace

TEST(Generator, WritesEveryListedFileAsEmbedded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("out/nested");
    QString log;
    ASSERT_EQ(runGenerator(QStringList{out} + kFontArgs, &log), 0) << log.toStdString();
    QStringList written = QDir(out).entryList(QDir::Files);
    written.sort();
    QStringList listed;
    for (std::string_view f : kadro::assets::kAssetFiles)
        listed << QString::fromLatin1(f.data(), qsizetype(f.size()));
    listed.sort();
    EXPECT_EQ(written, listed);
    // Same program, same fonts, same bytes (the document carries its creation time, so it is
    // only checked to be there).
    for (const QString& name : listed) {
        const QByteArray bytes = readFile(QDir(out).filePath(name));
        EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
        const QString base = name.section('.', 0, 0);
        if (name.endsWith(".wav")) {
            EXPECT_EQ(bytes, kadro::assets::sound(base)) << name.toStdString();
        }
        const bool twin = base.endsWith("@2x");
        if (name.endsWith(".cur")) {
            EXPECT_EQ(bytes, kadro::assets::cursorData(twin ? base.chopped(3) : base, twin)) << name.toStdString();
        }
        if (name.endsWith(".ani")) {
            EXPECT_EQ(bytes, kadro::assets::animatedCursorData(twin)) << name.toStdString();
        }
        if (name.startsWith("ICON")) {
            EXPECT_EQ(bytes, readFile(":/icons/" + name)) << name.toStdString();
        } else if (name.endsWith("@2x.png")) {
            const QImage img(QDir(out).filePath(name));
            EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32), kadro::assets::bitmapTwin(base.chopped(3)))
                << name.toStdString();
        } else if (name.endsWith(".png")) {
            const QImage img(QDir(out).filePath(name));
            EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32), kadro::assets::bitmap(base))
                << name.toStdString();
        }
    }
}

TEST(Generator, RefusesBadArguments) {
    EXPECT_EQ(runGenerator({}), 2);
    EXPECT_EQ(runGenerator({"--bogus"}), 2);
    EXPECT_EQ(runGenerator({"a", "b"}), 2);
    EXPECT_EQ(runGenerator({"a", "--rounded"}), 2);
}

TEST(Generator, FailsWhenItCannotWrite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file where the output directory should be.
    const QString blocker = dir.filePath("file");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(runGenerator(QStringList{blocker} + kFontArgs), 1);
}
