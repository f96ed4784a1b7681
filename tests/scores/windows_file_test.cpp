// The score file's rules on Windows: its links are shortcuts ("KD_MRK.lnk", what Explorer shows
// as "KD_MRK") and a file is read-only by its attribute; the saves' temporaries have the one
// name that the start-up's clean-up knows.
#include "platform/ini.h"
#include "scores/score_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <windows.h>

namespace kadro {
namespace {

// A file that can't be opened gives "(missing)", so a failed comparison tells it apart from an
// empty file.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// ASSERT_TRUE needs a void function and leaves only this helper, so the calling test runs on after
// a failed open. The file is closed on return, before the caller touches the path again.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The pointer leads into the static string, so it holds only until the next call: use it at once,
// and never take two in one expression.
LPCWSTR native(const QString& path) {
    static QString kept;
    kept = QDir::toNativeSeparators(path);
    return reinterpret_cast<LPCWSTR>(kept.utf16());
}

TEST(ScoreFileWindows, AFileMarkedReadOnlyStaysAsItIs) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KD_MRK"));
    put(path, "[Setup]\r\nTon=1\r\n");
    ASSERT_TRUE(::SetFileAttributesW(native(path), FILE_ATTRIBUTE_READONLY));
    EXPECT_THROW(replaceFile(path, "new"), IniWriteError);
    EXPECT_EQ(contents(path), QByteArray("[Setup]\r\nTon=1\r\n"));
    // The attribute bars the write only; reading still has to succeed.
    EXPECT_EQ(readRegularFile(path).status, FileRead::Read);
    ::SetFileAttributesW(native(path), FILE_ATTRIBUTE_NORMAL);
}

TEST(ScoreFileWindows, AShortcutNamedLikeTheFileIsReadThroughButNeverWrittenThrough) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("thesis.txt"));
    put(target, "my thesis\r\n");
    const QString path = dir.filePath(QStringLiteral("KD_MRK"));
    // On Windows QFile::link makes a shortcut, so the folder holds KD_MRK.lnk and no plain KD_MRK.
    ASSERT_TRUE(QFile::link(target, path + QStringLiteral(".lnk")));
    const FileRead read = readRegularFile(path);
    EXPECT_EQ(read.status, FileRead::Read);
    EXPECT_EQ(read.bytes, QByteArray("my thesis\r\n"));
    EXPECT_THROW(replaceFile(path, "[Setup]\r\n"), IniWriteError);
    EXPECT_EQ(contents(target), QByteArray("my thesis\r\n"));
    // The refused save must not leave a plain file beside the shortcut either.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ScoreFileWindows, SavesLeaveNoTemporaryAndTheCleanUpKnowsTheirName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KD_MRK"));
    // The first save creates the file, the next two replace it; Ton=2 is from the last.
    for (int i = 0; i < 3; ++i) replaceFile(path, QByteArray("[Setup]\r\nTon=") + QByteArray::number(i) + "\r\n");
    EXPECT_EQ(contents(path), QByteArray("[Setup]\r\nTon=2\r\n"));
    // QDir::Hidden also lists a temporary that carries the hidden attribute.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("KD_MRK")});
    // What a killed save leaves, beside the player's own copies.
    put(dir.filePath(QStringLiteral(".KD_MRK.kadro-ab12CD.tmp")), "half");
    put(dir.filePath(QStringLiteral(".KD_MRK.kadro-Zz9900.tmp")), "");
    put(dir.filePath(QStringLiteral("KD_MRK.backup")), "mine");
    put(dir.filePath(QStringLiteral("KD_MRK.ab12CD")), "mine too");
    // Counts the two .tmp files, the empty one included.
    EXPECT_EQ(removeLeftovers(path), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("KD_MRK"), QStringLiteral("KD_MRK.ab12CD"), QStringLiteral("KD_MRK.backup")}));
}

} // namespace
} // namespace kadro
