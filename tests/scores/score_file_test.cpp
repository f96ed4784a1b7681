// The score file: scrambling, start-up reading, the damage rules, writing, location.
#include "platform/ini.h"
#include "score_file_util.h"
#include "scores/score_config.h"
#include "scores/score_file.h"
#include "scores/score_text.h"
#include "scores_test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace kadro {
namespace {

using test::readBytes;
using test::writeBytes;

using test::scrambled;
using test::Start;
using test::startUp;

// Exercises the score file's life on real files in a temporary folder made anew for each test.
// Most tests put known bytes at path or let schreiben and schreibenBL write them, then read back
// with startUp, lesen or lesenBL and compare settings, list, flags and often the exact bytes on
// disk. The cycle they share is that a finished run leaves the file scrambled, start-up turns it
// plain in place, and only schreibenBL scrambles it again. The last tests cover refused writes and
// the choice between a file beside the program and one in the user's folder.
class ScoreFileTest : public ::testing::Test {
  protected:
    // Must stay declared before path, whose initialiser calls it; members are built in declaration
    // order. Its destructor removes the folder with whatever a test left there.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("KD_MRK"));

    // The plain form of what the program would write for list (not scrambled).
    static QByteArray plainFile(bool ton, bool anz, const BestList& list) {
        // Order of keys, CRLF line ends and the 1/0 form all matter, because tests compare this
        // result with the file byte by byte. The QByteArray around the first choice is needed, as
        // two plain string literals cannot be added.
        QByteArray out =
            "[Setup]\r\nTon=" + QByteArray(ton ? "1" : "0") + "\r\nAnz=" + (anz ? "1" : "0") + "\r\n";
        for (int i = 0; i < kPlaces; ++i) {
            const QByteArray n = QByteArray::number(i + 1);
            // The digest follows its text with no separator and is computed over the UTF-16 text
            // before the conversion to UTF-8. Places count from 1 in the file and from 0 in the
            // arrays, so names[0] becomes BL1.
            out += "BL" + n + "=" + (list.names[i] + hash(list.names[i])).toUtf8() + "\r\n";
            out += "PT" + n + "=" + (list.scores[i] + hash(list.scores[i])).toUtf8() + "\r\n";
        }
        return out;
    }

    // Entries go in out of order on purpose: eintragen sorts them by points, so the list holds cid
    // with 300, ann with 120, bob with 90 and two empty places.
    BestList sampleList() const {
        BestList list = BestList::empty();
        eintragen(list, 120, 60, QStringLiteral("ann"));
        eintragen(list, 90, 0, QStringLiteral("bob"));
        eintragen(list, 300, 10, QStringLiteral("cid"));
        return list;
    }

    // Works only while the file is scrambled, as after schreibenBL. On a plain file the same XOR
    // would produce noise.
    QStringList plainLines() const { return decodeIniLines(scrambled(readBytes(path))); }
};

TEST_F(ScoreFileTest, FirstStartWithoutFileThenANormalEnd) {
    const Start s = startUp(path);
    EXPECT_EQ(s.form, StartForm::Missing);
    EXPECT_TRUE(s.settings.ton);
    EXPECT_FALSE(s.settings.anz);
    EXPECT_EQ(s.list, BestList::empty());
    EXPECT_FALSE(s.flags.nix || s.flags.falsch || s.flags.einmal);
    // Reading the defaults must not create the file; it first appears with the write below.
    EXPECT_FALSE(QFileInfo::exists(path));

    EXPECT_TRUE(schreibenBL(path, s.settings.ton, s.settings.anz, s.list));
    EXPECT_FALSE(isPlainScoreFile(path));
    EXPECT_EQ(scrambled(readBytes(path)), plainFile(true, false, BestList::empty()));
    // Hidden files are listed too, so a temporary file left by the write would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("KD_MRK")});
}

TEST_F(ScoreFileTest, ARunWritesTheSoundSettingAtOnceAndTheListAtTheEnd) {
    Start s = startUp(path);
    schreiben(path, false);
    EXPECT_TRUE(isPlainScoreFile(path));
    // The sound setting goes out alone and unscrambled. The missing Anz and list keys are added by
    // schreibenBL at the end of the run.
    EXPECT_EQ(readBytes(path), QByteArray("[Setup]\r\nTon=0\r\n"));
    eintragen(s.list, 250, 100, QStringLiteral("ann"));
    ASSERT_TRUE(schreibenBL(path, false, true, s.list));

    const Start next = startUp(path);
    EXPECT_EQ(next.form, StartForm::Unscrambled);
    EXPECT_FALSE(next.settings.ton);
    EXPECT_TRUE(next.settings.anz);
    EXPECT_EQ(next.list, s.list);
    EXPECT_FALSE(next.flags.falsch);
    // No scrambled() here: startUp has already turned the file on disk into its plain form and
    // leaves it so for the rest of the run.
    EXPECT_EQ(readBytes(path), plainFile(false, true, s.list));
}

TEST_F(ScoreFileTest, ScramblingTwiceRestoresTheBytes) {
    // 3000 bytes make two full blocks and one of 952. As 37 is odd, any 256 bytes between two
    // multiples of 256 take on every value, and i / 256 shifts the pattern from one such stretch
    // to the next.
    QByteArray bytes(3000, '\0'); // several 1024-byte blocks and every byte value
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 37 + i / 256) & 0xFF);
    ASSERT_TRUE(writeBytes(path, bytes));
    ASSERT_TRUE(verschl(path));
    // The round trip alone would also succeed if the key restarted with each block. This
    // comparison would not: 1024 leaves a remainder of 2 when divided by 14, so the second block
    // has to start at key byte 2.
    EXPECT_EQ(readBytes(path), scrambled(bytes));
    ASSERT_TRUE(verschl(path));
    EXPECT_EQ(readBytes(path), bytes);
}

TEST_F(ScoreFileTest, ByteFourteenMeetsTheSameKeyByteAsByteZero) {
    // Zero bytes XORed with the key give the key itself, so the output shows which key byte met
    // which position. 29 is twice 14 plus one, just enough to reach the start of the third round
    // at index 28.
    ASSERT_TRUE(writeBytes(path, QByteArray(29, '\0')));
    ASSERT_TRUE(verschl(path));
    const QByteArray out = readBytes(path);
    ASSERT_EQ(out.size(), 29);
    EXPECT_EQ(out[14], out[0]);
    EXPECT_EQ(out[28], out[0]);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(static_cast<std::uint8_t>(out[i]), scrambleKey()[i]) << i;
}

TEST_F(ScoreFileTest, ScramblingKeepsTheFilesPermissionsAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(writeBytes(path, "[Setup]\r\n"));
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, perms));
    ASSERT_TRUE(verschl(path));
    // The mask is needed because permissions() also reports the rights of the current user as
    // separate bits, which would make a plain comparison fail.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              perms);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("KD_MRK")});
}

TEST_F(ScoreFileTest, ScramblingAMissingFileOrADirectoryChangesNothing) {
    EXPECT_FALSE(verschl(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(unscrambleAtStart(path), StartForm::Missing);
    // A folder of the same name exists but cannot be opened as a file, so verschl must report
    // failure and leave it in place.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("KD_MRK")));
    EXPECT_FALSE(verschl(path));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(ScoreFileTest, RecognisesThePlainForm) {
    const QByteArray listFile = plainFile(true, false, sampleList());
    struct Case {
        const char* what;
        QByteArray bytes;
        bool plain;
    };
    // What decides is a [Setup] line anywhere in the file, compared without regard to case,
    // surrounding blanks or a byte-order mark. A file lacking it counts as not plain, even
    // readable text, and start-up will then unscramble it.
    const Case cases[] = {
        {"written by the program", listFile, true},
        {"its scrambled form", scrambled(listFile), false},
        {"section in other case, byte-order mark, LF", "\xEF\xBB\xBF[setup]\nTon=1\n", true},
        {"blanks around the section", "  [ Setup ]  \r\nTon=1\r\n", true},
        {"a key above the section", "Ton=1\r\n[Setup]\r\n", true},
        {"scrambled with blank lines first", scrambled("\r\n\r\n; x\r\n[Setup]\r\nTon=1\r\n"), false},
        {"foreign text", "hello\r\nworld\r\n", false},
        {"other section only", "[Other]\r\nTon=1\r\n", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeBytes(path, c.bytes));
        EXPECT_EQ(isPlainScoreFile(path), c.plain) << c.what;
    }
}

TEST_F(ScoreFileTest, AKilledRunsPlainFileIsReadAsItStands) {
    const BestList list = sampleList();
    ASSERT_TRUE(schreibenBL(path, false, true, list));
    ASSERT_TRUE(verschl(path)); // the next run unscrambles ...
    schreiben(path, false);     // ... changes the sound setting and is killed

    // The form has to be recognised before anything is XORed: applying the key to this plain file
    // would scramble it and lose the list.
    const Start s = startUp(path);
    EXPECT_EQ(s.form, StartForm::AlreadyPlain);
    EXPECT_FALSE(s.settings.ton);
    EXPECT_TRUE(s.settings.anz);
    EXPECT_EQ(s.list, list);
    EXPECT_FALSE(s.flags.falsch || s.flags.nix);
}

TEST_F(ScoreFileTest, AForeignFileIsUnscrambledIntoNoiseAndGivesDefaults) {
    ASSERT_TRUE(writeBytes(path, "hello\r\nworld\r\nTon=0\r\n"));
    const Start s = startUp(path);
    EXPECT_EQ(s.form, StartForm::Unscrambled);
    // The Ton=0 in the file has no effect, since without a [Setup] line the text is XORed before
    // it is read. The default, sound on, remains.
    EXPECT_TRUE(s.settings.ton);
    EXPECT_FALSE(s.settings.anz);
    // Either result is right, depending on the noise: an empty list when the keys are simply
    // missing, or the FEHLER list when no line survives the filter.
    EXPECT_TRUE(s.list == BestList::empty() || s.list.showsFehler());
}

TEST_F(ScoreFileTest, AnEditedNameWithItsOldDigestIsDamagedWithoutTheDigestItPasses) {
    const BestList list = sampleList();
    ASSERT_TRUE(writeBytes(path, plainFile(true, false, list)));
    const QString original = list.names[0];                           // "1 cid..."
    const QString edited = QStringLiteral("1 eve") + original.mid(5); // same width
    // Only the name text is replaced, so the ten digits behind it still belong to "1 cid...". The
    // equal width keeps the digest at its usual position.
    const QByteArray withOldDigest = plainFile(true, false, list).replace(original.toUtf8(), edited.toUtf8());

    ASSERT_TRUE(writeBytes(path, withOldDigest));
    ScoreFlags flags;
    BestList read = lesenBL(path, flags);
    EXPECT_TRUE(flags.falsch);
    EXPECT_TRUE(flags.einmal);
    EXPECT_TRUE(read.showsFehler());
    // One bad name costs the whole list: the points 300, 120 and 90 of the untouched PT values are
    // gone as well.
    EXPECT_EQ(read.pu, (std::array<int, 5>{}));

    QByteArray noDigest = withOldDigest;
    // Cuts the digest off and leaves the bare 22-character name. A value without a digest is taken
    // unchecked, so the edit now gets through and the points survive.
    noDigest.replace((edited + hash(original)).toUtf8(), edited.toUtf8());
    ASSERT_TRUE(writeBytes(path, noDigest));
    // Starts the second read with clear flags, so that falsch from the first cannot be mistaken
    // for its result.
    flags = {};
    read = lesenBL(path, flags);
    EXPECT_FALSE(flags.falsch);
    EXPECT_EQ(read.names[0], edited);
    EXPECT_EQ(read.pu, list.pu);
}

TEST_F(ScoreFileTest, ScoreValuesOutOfRangeOrNotNumbersAreDamaged) {
    struct Case {
        const char* score;
        bool digest;
        bool damaged;
    };
    // 500 points and 360 seconds are the last values allowed; 501 or 361 is damage even with a
    // matching digest. Without a digest the form is still checked: "12" fails, while the short
    // "007  05" is accepted.
    const Case cases[] = {
        {"500  360", true, false}, {"501  000", true, true},   {"000  361", true, true},
        {"abc  000", true, true},  {"-01  000", true, true},   {"12", false, true},
        {"007  05", false, false}, {"100  100", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        const QString v = QString::fromLatin1(c.score);
        ASSERT_TRUE(writeBytes(path, "[Setup]\r\nPT3=" + (c.digest ? v + hash(v) : v).toUtf8() + "\r\n"));
        ScoreFlags flags;
        const BestList read = lesenBL(path, flags);
        EXPECT_EQ(flags.falsch, c.damaged);
        EXPECT_EQ(read.showsFehler(), c.damaged);
        if (!c.damaged) {
            // An accepted short value is stored in its full form, so "007  05" must come back as
            // "007  005". PT3 is index 2.
            EXPECT_EQ(read.scores[2], scoreText(read.pu[2], read.se[2]));
        }
    }
    // A wrong digest.
    ASSERT_TRUE(writeBytes(path, "[Setup]\r\nPT1=100  1000000000000\r\n"));
    ScoreFlags flags;
    // "100  100" is a valid score, as the last case above shows, so only the ten zeros standing in
    // the digest's place can raise falsch.
    lesenBL(path, flags);
    EXPECT_TRUE(flags.falsch);
}

TEST_F(ScoreFileTest, AFileOfBlankLinesIsEmptiedAndReportedDamaged) {
    ASSERT_TRUE(writeBytes(path, scrambled("\r\n\r\n   \r\n\r\n")));
    const Start s = startUp(path);
    // Unscrambling gives only blank lines, the filter drops them all, and lesen reports nix.
    // startUp hands that on to the flags and calls fehler, which is why the list shows the error
    // although no value was there to fail a check.
    EXPECT_TRUE(s.settings.nix);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_TRUE(s.flags.falsch);
    EXPECT_TRUE(s.list.showsFehler());
}

TEST_F(ScoreFileTest, TheLineFilterDropsForeignLinesAndTheLowerCaseClockKey) {
    ASSERT_TRUE(writeBytes(
        path, "[Setup]\r\nanz=1\r\n\r\n; comment\r\n BL1=x\r\nTon=0\r\nbl2=y\r\nPT9=1\nAnz=0\r\n"));
    // lesen changes the file as well as reading it: the lines that pass the filter are written
    // back.
    StartSettings s = lesen(path);
    EXPECT_FALSE(s.nix);
    EXPECT_FALSE(s.ton);
    EXPECT_FALSE(s.anz);
    // Key names count with their exact case and from the first column, so anz, bl2 and the
    // indented BL1 go. PT9 stays although there are only five places, and its bare LF becomes
    // CRLF.
    EXPECT_EQ(readBytes(path), QByteArray("[Setup]\r\nTon=0\r\nPT9=1\r\nAnz=0\r\n"));

    ASSERT_TRUE(writeBytes(path, "[Setup]\r\nanz=1\r\n"));
    s = lesen(path);
    EXPECT_FALSE(s.anz);
    // A Ton value that is neither 0 nor 1 falls back to the default, sound on.
    ASSERT_TRUE(writeBytes(path, "[Setup]\r\nAnz=1\r\nTon=x\r\n"));
    s = lesen(path);
    EXPECT_TRUE(s.anz);
    EXPECT_TRUE(s.ton);
}

TEST_F(ScoreFileTest, MissingListKeysGiveEmptyPlaces) {
    ASSERT_TRUE(writeBytes(path, "[Setup]\r\nTon=1\r\nBL1=\r\n"));
    ScoreFlags flags;
    // An empty BL1 and keys that are absent altogether are treated alike, as free places and not
    // as damage.
    EXPECT_EQ(lesenBL(path, flags), BestList::empty());
    EXPECT_FALSE(flags.falsch);
}

TEST_F(ScoreFileTest, UncheckedShortValuesAreWidenedSoTheirWrittenFormPasses) {
    ASSERT_TRUE(writeBytes(path, "[Setup]\r\nBL1=1 Bob\r\nPT1=007  05\r\n"));
    ScoreFlags flags;
    const BestList read = lesenBL(path, flags);
    ASSERT_FALSE(flags.falsch);
    EXPECT_EQ(read.names[0], QStringLiteral("1 Bob................."));
    EXPECT_EQ(read.scores[0], QStringLiteral("007  005"));
    EXPECT_EQ(read.pu[0], 7);
    EXPECT_EQ(read.se[0], 5);

    // The write adds digests, and values with a digest are checked at the next start. Had the
    // short texts been kept as read, the program could reject its own file.
    ASSERT_TRUE(schreibenBL(path, true, false, read));
    const Start s = startUp(path);
    EXPECT_FALSE(s.flags.falsch);
    EXPECT_EQ(s.list, read);
}

TEST_F(ScoreFileTest, UserNamesSurviveTheFile) {
    struct Case {
        QString user;
        QString name; // the name text read back at the next start
    };
    // The name field has 20 UTF-16 code units. Longer names keep 17 and get three dots, shorter
    // ones are filled with dots; the emoji counts as two. In the last case CR and LF turn into
    // question marks, giving 3 + 2 + 12 = 17 units and three dots.
    const Case cases[] = {
        {QStringLiteral("abcdefghijklmnopqrstuvwxy"), QStringLiteral("1 abcdefghijklmnopq...")},
        {QStringLiteral(u"J\u00fcrgen \U0001F600 \u00c5sa"),
         QStringLiteral(u"1 J\u00fcrgen \U0001F600 \u00c5sa.......")},
        {QStringLiteral(u"\u738b\u5c0f\u660e"), QStringLiteral(u"1 \u738b\u5c0f\u660e.................")},
        {QStringLiteral("Eve\r\nPT1=500  000"), QStringLiteral("1 Eve??PT1=500  000...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        QFile::remove(path);
        BestList list = BestList::empty();
        eintragen(list, 10, 300, c.user);
        ASSERT_TRUE(schreibenBL(path, true, false, list));

        const QStringList lines = plainLines();
        EXPECT_EQ(lines.size(), 13); // the section and twelve keys: nothing injected
        // A line break kept from the last user name would start a second PT1 line here and could
        // replace the real score.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const QString& l) { return l.startsWith(QStringLiteral("PT1=")); }),
                  1);
        EXPECT_TRUE(scrambled(readBytes(path)).contains(c.name.toUtf8()));

        const Start s = startUp(path);
        EXPECT_FALSE(s.flags.falsch);
        EXPECT_EQ(s.list.names[0], c.name);
        EXPECT_EQ(s.list.pu[0], 10);
        // eintragen was given 300 and the list holds 60, the difference from the 360-second limit.
        EXPECT_EQ(s.list.se[0], 60);
    }
}

TEST_F(ScoreFileTest, ARefusedWriteRaisesTheErrorAndCreatesNothing) {
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("file")), "x"));
    // A regular file stands where the path needs a folder, so opening fails for every user,
    // including one whom permissions do not stop.
    const QString bad = dir.filePath(QStringLiteral("file/KD_MRK"));
    try {
        schreibenBL(bad, true, false, BestList::empty());
        // Without this the test would pass silently if nothing were thrown. The catch is written
        // out because the path inside the error is checked too.
        ADD_FAILURE() << "no IniWriteError";
    } catch (const IniWriteError& e) {
        EXPECT_EQ(e.path(), bad);
    }
    EXPECT_THROW(schreiben(bad, true), IniWriteError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file")});
}

TEST_F(ScoreFileTest, ARefusedWriteOfTheListLeavesTheFilePlain) {
    ASSERT_TRUE(writeBytes(path, "[Setup]\r\nTon=1\r\n"));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    if (QFileInfo(path).isWritable()) GTEST_SKIP() << "this user may write read-only files";
    // The error must come before the scrambling step; otherwise a failed save could leave a
    // scrambled file in the middle of a run.
    EXPECT_THROW(schreibenBL(path, false, false, BestList::empty()), IniWriteError);
    EXPECT_EQ(readBytes(path), QByteArray("[Setup]\r\nTon=1\r\n"));
    EXPECT_FALSE(verschl(path));
}

TEST_F(ScoreFileTest, TheFileLivesWithTheUserUnlessTheProgramKeepsAPortableOne) {
    // What lies next to the program before the start, and where the file is then.
    enum class Beside { Nothing, File, Link, Folder };
    enum class Where { Program, User };
    struct Case {
        const char* what;
        const char* program; // the program's folder, inside the test's folder
        Beside beside;
        Where where;
    };
    const Case cases[] = {
        {"an installed copy", "usr/games", Beside::Nothing, Where::User},
        {"a portable copy", "portable", Beside::File, Where::Program},
        // The file an earlier version wrote next to the program of a build folder stays in use.
        {"an old build folder", "build/play/bin", Beside::File, Where::Program},
        // Only a regular file makes a portable copy: a link is never written through.
        {"a link beside the program", "linked", Beside::Link, Where::User},
        {"a folder of that name", "odd", Beside::Folder, Where::User},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh root for each case, so that a folder made for one cannot influence where the
        // next one finds its file.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString program = root.filePath(QString::fromLatin1(c.program));
        const QString data = root.filePath(QStringLiteral("home/.local/share/ZEL-Software/KALEIDROP"));
        ASSERT_TRUE(QDir().mkpath(program));
        const QString beside = QDir(program).filePath(QStringLiteral("KD_MRK"));
        bool made = true;
        if (c.beside == Beside::File) made = writeBytes(beside, "[Setup]\r\nTon=0\r\n");
        // The link's target does not exist. Writing through the link would create it outside the
        // program's folder.
        if (c.beside == Beside::Link) made = QFile::link(root.filePath(QStringLiteral("elsewhere")), beside);
        if (c.beside == Beside::Folder) made = QDir().mkpath(beside);
        ASSERT_TRUE(made);

        const ScoreLocation where = locateScoreFile(program, data);
        EXPECT_TRUE(where.message.isEmpty());
        EXPECT_EQ(where.path, c.where == Where::Program ? beside : QDir(data).filePath(QStringLiteral("KD_MRK")));
        // The user's folder is made only when it is used; nothing else is left anywhere.
        EXPECT_EQ(QFileInfo(data).isDir(), c.where == Where::User);
        // Only the folder is prepared; the score file itself appears with the first write.
        if (c.where == Where::User) {
            EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
        }
        // QDir::System is needed for the link case, because Qt leaves broken links out of a
        // listing without it.
        EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  c.beside == Beside::Nothing ? QStringList{} : QStringList{QStringLiteral("KD_MRK")});
    }
}

TEST_F(ScoreFileTest, APortableFileInAFolderThatCannotBeWrittenGoesAlongToTheUsersFile) {
    const QString program = dir.filePath(QStringLiteral("cdrom"));
    const QString data = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(program));
    const QString beside = QDir(program).filePath(QStringLiteral("KD_MRK"));
    const QByteArray list = "[Setup]\r\nTon=0\r\nPT1=123 045\r\n";
    ASSERT_TRUE(writeBytes(beside, list));
    // Without write permission the folder can still be entered and its file read, as on a
    // read-only medium.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const bool rootLike = QFileInfo(program).isWritable();
    if (!rootLike) {
        const QString personal = QDir(data).filePath(QStringLiteral("KD_MRK"));
        ScoreLocation where = locateScoreFile(program, data);
        EXPECT_EQ(where.path, personal);
        // The copy is byte for byte. PT1 has a single blank between its numbers here, so any
        // reading and rewriting on the way would be likely to show.
        EXPECT_EQ(readBytes(personal), list);
        EXPECT_EQ(QFileInfo(personal).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);
        // The user's file, once there, is the one that counts: it is not copied over again.
        ASSERT_TRUE(writeBytes(personal, "[Setup]\r\nTon=1\r\n"));
        where = locateScoreFile(program, data);
        EXPECT_EQ(readBytes(personal), QByteArray("[Setup]\r\nTon=1\r\n"));
        EXPECT_EQ(readBytes(beside), list);
    }
    // Write permission has to return before the test ends, or the temporary folder could not be
    // removed. The skip comes after it because GTEST_SKIP leaves the function at once.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (rootLike) GTEST_SKIP() << "this user may write folders without write permission";
}

} // namespace
} // namespace kadro
