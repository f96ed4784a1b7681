// The INI accessor: the profile-string rules the score file relies on.
#include "platform/ini.h"
#include "scores_test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kadro {
namespace {

using test::readBytes;
using test::writeBytes;

// Runs IniFile against a real file in a temporary folder and checks both the values read and the
// exact bytes written. Tests plant content with writeBytes, or let the first write create the
// file, and then use the same ini object. Since the file is also changed behind that object's
// back, reads must reflect what is on disk now. The members are initialised in the order declared,
// and path needs dir while ini needs path, so that order must stay.
class IniFileTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("KD_MRK"));
    IniFile ini{path};
    const QString setup = QStringLiteral("Setup");
};

// The first write has to create the file and the section; the second must find that section and
// add its key below, not start another.
TEST_F(IniFileTest, NewFileStartsWithItsSectionAndEndsLinesWithCrLf) {
    ini.writeBool(setup, QStringLiteral("Ton"), true);
    ini.writeBool(setup, QStringLiteral("Anz"), false);
    EXPECT_EQ(readBytes(path), QByteArray("[Setup]\r\nTon=1\r\nAnz=0\r\n"));
    // Nothing but the file is left in the directory (no temporary files).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("KD_MRK")});
}

TEST_F(IniFileTest, KeysAndSectionsMatchWithoutCase) {
    ASSERT_TRUE(writeBytes(path, "[setup]\r\nTON=5\r\n"));
    EXPECT_EQ(ini.readInteger(setup, QStringLiteral("ton"), 0), 5);
    EXPECT_TRUE(ini.valueExists(QStringLiteral("SETUP"), QStringLiteral("Ton")));
    ini.writeInteger(setup, QStringLiteral("Ton"), 7);
    // The key keeps its line and its spelling there; no second key appears.
    EXPECT_EQ(readBytes(path), QByteArray("[setup]\r\nTON=7\r\n"));
}

// A write turns every line ending into CRLF, even on lines it does not otherwise change. The
// rewritten line also loses the spaces around its equals sign: "B = 2" becomes "B=9".
TEST_F(IniFileTest, RewrittenKeyKeepsItsLineAndOtherLinesStay) {
    ASSERT_TRUE(writeBytes(path, "; note\n[Setup]\nA=1\nB = 2\nC=3\n"));
    ini.writeString(setup, QStringLiteral("b"), QStringLiteral("9"));
    EXPECT_EQ(readBytes(path), QByteArray("; note\r\n[Setup]\r\nA=1\r\nB=9\r\nC=3\r\n"));
}

TEST_F(IniFileTest, NewKeyIsAppendedAtTheEndOfItsSection) {
    ASSERT_TRUE(writeBytes(path, "[One]\r\nA=1\r\n\r\n[Two]\r\nB=2\r\n"));
    // The new key goes after A=1 and before the blank line, so the gap between the sections
    // survives.
    ini.writeString(QStringLiteral("one"), QStringLiteral("C"), QStringLiteral("3"));
    // A section that does not exist yet is added at the end of the file, with no blank line before
    // it.
    ini.writeString(QStringLiteral("Three"), QStringLiteral("D"), QStringLiteral("4"));
    EXPECT_EQ(readBytes(path), QByteArray("[One]\r\nA=1\r\nC=3\r\n\r\n[Two]\r\nB=2\r\n[Three]\r\nD=4\r\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("Two"), QStringLiteral("C"), QStringLiteral("none")),
              QStringLiteral("none"));
}

// All three line endings occur in one file, and the last line has none, which must not cost its
// value.
TEST_F(IniFileTest, ReadsLinesEndedByCrLfLfOrCr) {
    ASSERT_TRUE(writeBytes(path, "[Setup]\rA=1\nB=2\r\nC=3"));
    EXPECT_EQ(ini.readString(setup, QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(setup, QStringLiteral("B")), QStringLiteral("2"));
    EXPECT_EQ(ini.readString(setup, QStringLiteral("C")), QStringLiteral("3"));
}

TEST_F(IniFileTest, StringReadsTrimAndTellMissingFromEmpty) {
    // The line is split at its first equals sign, so the value "a = b" keeps its own. Of the two
    // Name keys the first one counts, and "Empty=" exists, so it reads as empty and not as the
    // default.
    ASSERT_TRUE(writeBytes(path, "X=outside\r\n[Setup]\r\n  Name  =  a = b  \r\nEmpty=\r\nName=second\r\n"));
    EXPECT_EQ(ini.readString(setup, QStringLiteral("name")), QStringLiteral("a = b"));
    EXPECT_EQ(ini.readString(setup, QStringLiteral("Empty"), QStringLiteral("d")), QString());
    EXPECT_EQ(ini.readString(setup, QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
    // A key above every section belongs to none.
    EXPECT_EQ(ini.readString(setup, QStringLiteral("X"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsNotCreated) {
    EXPECT_EQ(ini.readInteger(setup, QStringLiteral("Ton"), 42), 42);
    EXPECT_TRUE(ini.readBool(setup, QStringLiteral("Ton"), true));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileTest, IntegerAndBooleanReadsFallBackToTheDefault) {
    struct Case {
        const char* value; // nullptr: the key is missing
        int integer;       // read with default 77
        bool boolean;      // read with default true
    };
    // The whole trimmed text must be a decimal number that fits an int: "12abc", "1 2" and "0x10"
    // give the default, and 99999999999 does too instead of wrapping. For booleans 0 is false and
    // other numbers are true, so "2" reads as true.
    const Case cases[] = {
        {nullptr, 77, true}, {"", 77, true},    {"abc", 77, true},         {"12abc", 77, true},
        {" 42 ", 42, true},  {"-3", -3, true},  {"+4", 4, true},           {"0", 0, false},
        {"1", 1, true},      {"2", 2, true},    {"99999999999", 77, true}, {"-", 77, true},
        {"0x10", 77, true},  {"1 2", 77, true},
    };
    for (const Case& c : cases) {
        const QByteArray body =
            c.value ? QByteArray("[Setup]\r\nK=") + c.value + "\r\n" : QByteArray("[Setup]\r\n");
        ASSERT_TRUE(writeBytes(path, body));
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        EXPECT_EQ(ini.readInteger(setup, QStringLiteral("K"), 77), c.integer);
        EXPECT_EQ(ini.readBool(setup, QStringLiteral("K"), true), c.boolean);
    }
    // The table reads with default true, where a fallback looks the same as a stored 1. This read
    // with default false shows that the caller's default is what comes back.
    ASSERT_TRUE(writeBytes(path, "[Setup]\r\nK=x\r\n"));
    EXPECT_FALSE(ini.readBool(setup, QStringLiteral("K"), false));
}

TEST_F(IniFileTest, ValuesAreUtf8AndLineBreaksCannotInjectLines) {
    const QString name = QStringLiteral(u"J\u00fcrgen \u00c5ngstr\u00f6m \U0001F600");
    ini.writeString(setup, QStringLiteral("Name"), name);
    EXPECT_TRUE(readBytes(path).contains(name.toUtf8()));
    EXPECT_EQ(ini.readString(setup, QStringLiteral("Name")), name);

    // Each CR and each LF becomes its own question mark, so "\r\n" turns into two. Written as it
    // is, this value would have added a Ton key and a section of its own.
    ini.writeString(setup, QStringLiteral("Evil"), QStringLiteral("x\r\nTon=0\n[Other]\rA=1"));
    EXPECT_FALSE(ini.valueExists(setup, QStringLiteral("Ton")));
    EXPECT_EQ(ini.readString(setup, QStringLiteral("Evil")), QStringLiteral("x??Ton=0?[Other]?A=1"));
    // One line each for the section, Name and Evil.
    EXPECT_EQ(readBytes(path).count("\r\n"), 3);
}

TEST_F(IniFileTest, RefusedWriteRaisesTheErrorWithThePath) {
    // A regular file where a directory should be: refused for every user, root included.
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("plain")), "x"));
    const QString inside = dir.filePath(QStringLiteral("plain/KD_MRK"));
    // Two different obstacles: a path whose parent is a plain file, and a path that is itself a
    // folder.
    const QString paths[] = {inside, dir.path()};
    for (const QString& p : paths) {
        SCOPED_TRACE(p.toStdString());
        IniFile bad(p);
        try {
            bad.writeBool(setup, QStringLiteral("Ton"), true);
            // Without this a write that fails silently would pass, because the checks in the
            // handler would not run.
            ADD_FAILURE() << "no IniWriteError";
        } catch (const IniWriteError& e) {
            EXPECT_EQ(e.path(), p);
            // The message shows the path with native separators, while path() returns it as it was
            // given.
            const QString text =
                QStringLiteral("In %1 kann nicht geschrieben werden").arg(QDir::toNativeSeparators(p));
            EXPECT_EQ(e.message(), text);
            EXPECT_EQ(QString::fromUtf8(e.what()), text);
        }
    }
}

TEST_F(IniFileTest, ReadOnlyFileIsLeftAlone) {
    ASSERT_TRUE(writeBytes(path, "[Setup]\r\nTon=1\r\n"));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Root is not bound by permission bits, so the write would succeed there and the test could
    // prove nothing.
    if (QFileInfo(path).isWritable()) GTEST_SKIP() << "this user may write read-only files";
    EXPECT_THROW(ini.writeBool(setup, QStringLiteral("Ton"), false), IniWriteError);
    EXPECT_EQ(readBytes(path), QByteArray("[Setup]\r\nTon=1\r\n"));
}

} // namespace
} // namespace kadro
