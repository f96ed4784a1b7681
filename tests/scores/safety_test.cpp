// The score file's safety (issue 11): a full disk, one replacement per save, stray copies, a link
// named KD_MRK, no usable data folder; and score files in the original platform's ANSI form.
#include "platform/ini.h"
#include "score_file_util.h"
#include "scores/score_file.h"
#include "scores/score_text.h"
#include "scores_test_util.h"
#include "tiny_file_system.h"
#include "../support/scoped_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace kadro {
namespace {

using test::ScopedEnv;
using test::readBytes;
using test::scrambled;
using test::startUp;
using test::writeBytes;

// Enters three results into an empty list and leaves the other places as BestList::empty() gives
// them, so comparing two whole lists covers filled and untouched places alike. The first numbers
// are deliberately not in order: 120, 90, 300.
BestList sampleList() {
    BestList list = BestList::empty();
    eintragen(list, 120, 60, QStringLiteral("ann"));
    eintragen(list, 90, 0, QStringLiteral("bob"));
    eintragen(list, 300, 10, QStringLiteral("cid"));
    return list;
}

// Lists a folder including names with a leading dot, which QDir leaves out without Hidden; the
// temporary files of a save have such names. System brings in dangling links as well. The result
// is sorted by name in plain character order, so "KD_MRK" comes before "filler"; a list compared
// with it has to be in that order.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives each test a temporary folder of its own, removed with the fixture. The score file is only
// named here, not created: a test that needs one writes it first.
class ScoreSafety : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // Has to stay below dir: members are initialised in the order of declaration, and this one
    // asks dir for its path.
    QString path = dir.filePath(QStringLiteral("KD_MRK"));
};

// ---------------------------------------------------------------- one replacement per save

TEST_F(ScoreSafety, ASaveIsOneFileReplacement) {
    // Counts the Commit steps, the point at which a finished temporary file takes the place of the
    // score file. Every other step adds 0.
    int replacements = 0;
    // The hook is asked at the steps of a write; true lets the step go on, false would make it
    // fail. It stays installed until the end of the test, so the writes inside startUp are counted
    // as well.
    ScopedWriteFault count([&](const QString&, WriteStep step) {
        replacements += step == WriteStep::Commit;
        return true;
    });
    ASSERT_TRUE(schreibenBL(path, true, false, sampleList()));
    EXPECT_EQ(replacements, 1);

    // Set back before each operation, so that two replacements in one call cannot be hidden by
    // none in another.
    replacements = 0;
    test::Start s = startUp(path); // unscrambles: one
    EXPECT_EQ(replacements, 1);
    replacements = 0;
    eintragen(s.list, 400, 100, QStringLiteral("dora"));
    // From here the file is plain: writeList stores the list without scrambling it, and the
    // schreiben below works on that plain file. The schreibenBL after them scrambles it again,
    // still within a single replacement.
    writeList(path, true, true, s.list);
    EXPECT_EQ(replacements, 1);
    replacements = 0;
    schreiben(path, false);
    EXPECT_EQ(replacements, 1);
    replacements = 0;
    ASSERT_TRUE(schreibenBL(path, false, true, s.list));
    EXPECT_EQ(replacements, 1);

    // Reads back the result of the whole chain: the list with the fourth entry, and the flags of
    // the last save, ton false and anz true.
    const test::Start next = startUp(path);
    EXPECT_EQ(next.list, s.list);
    EXPECT_FALSE(next.settings.ton);
    EXPECT_TRUE(next.settings.anz);
}

TEST_F(ScoreSafety, TheWholeFileIsTheSameAsWrittenValueByValue) {
    // The bytes of the one-step save are those the value-by-value accessor writes, on a file as
    // the start-up leaves it (its line filter done; see the next test for one that is not).
    const BestList list = sampleList();
    // The starting file makes both writers overwrite and add. Anz is there with another value, Ton
    // and the list keys are missing, and PT9 lies beyond the five places of the list, so it is a
    // line neither writer sets and both must treat alike.
    ASSERT_TRUE(writeBytes(path, "[Setup]\r\nPT9=1\r\nAnz=0\r\n"));
    writeList(path, false, true, list);
    const QByteArray oneStep = readBytes(path);

    const QString other = dir.filePath(QStringLiteral("other"));
    ASSERT_TRUE(writeBytes(other, "[Setup]\r\nPT9=1\r\nAnz=0\r\n"));
    // The accessor is still alive when the two files are compared below, so the comparison depends
    // on each write reaching the disk at once, without a closing step.
    IniFile ini(other);
    ini.writeBool(QStringLiteral("Setup"), QStringLiteral("Ton"), false);
    ini.writeBool(QStringLiteral("Setup"), QStringLiteral("Anz"), true);
    for (int i = 0; i < kPlaces; ++i) {
        const QString n = QString::number(i + 1);
        // A stored value is the text with its digest directly behind it, with nothing in between.
        // The digest is taken over the text alone.
        ini.writeString(QStringLiteral("Setup"), QStringLiteral("BL") + n, list.names[i] + hash(list.names[i]));
        ini.writeString(QStringLiteral("Setup"), QStringLiteral("PT") + n, list.scores[i] + hash(list.scores[i]));
    }
    EXPECT_EQ(oneStep, readBytes(other));
    ASSERT_TRUE(schreibenBL(path, false, true, list));
    // schreibenBL must give the bytes of writeList, passed through the scrambling once. The file
    // it starts from already holds the same plain list, so the save may not add a key twice.
    EXPECT_EQ(readBytes(path), scrambled(oneStep));
}

// ---------------------------------------------------------------- a full disk, through the seam

std::string stepName(const ::testing::TestParamInfo<WriteStep>& info) {
    // Indexed by the numeric value of the step, so the order here must be that of WriteStep: 0 is
    // Open, 3 is Commit. A new step needs a name at its own position. The names become part of the
    // test names, where googletest accepts letters, digits and underscores.
    static const char* const names[] = {"Open", "Write", "Flush", "Commit"};
    return names[static_cast<int>(info.param)];
}

} // namespace
// Stands outside the unnamed namespace because googletest finds it through argument-dependent
// lookup, which searches the namespace of WriteStep and does not follow into an unnamed one. The
// index 0 is a filler; stepName reads just the parameter.
void PrintTo(WriteStep step, std::ostream* os) {
    *os << stepName(::testing::TestParamInfo<WriteStep>(step, 0));
}
namespace {

// Joins the temporary folder of ScoreSafety with a parameter: the step of a write that fails.
class FailingStep : public ScoreSafety, public ::testing::WithParamInterface<WriteStep> {};

TEST_P(FailingStep, AFailedWriteKeepsTheOldFileAndReportsThePath) {
    const BestList old = sampleList();
    ASSERT_TRUE(schreibenBL(path, true, false, old));
    const QByteArray before = readBytes(path);
    // The new list differs from the old one, and so do both flags in the save below, so a write
    // that got through even in part would change the bytes compared at the end.
    BestList newer = old;
    eintragen(newer, 480, 200, QStringLiteral("eve"));

    const WriteStep failing = GetParam();
    // Fails the one step under test and lets the others pass. With Commit, for example, the
    // temporary file is opened, written and flushed before the failure, so there is a complete
    // file to clean up.
    ScopedWriteFault full([failing](const QString&, WriteStep step) { return step != failing; });
    // Caught by hand instead of with EXPECT_THROW, because the text of the message is checked too.
    // Without an exception the line after the save records the failure.
    try {
        schreibenBL(path, false, true, newer);
        ADD_FAILURE() << "no IniWriteError";
    } catch (const IniWriteError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("In %1 kann nicht geschrieben werden").arg(QDir::toNativeSeparators(path)));
    }
    // The fault is still installed, so the other ways to write meet the same failing step. verschl
    // differs from them: it reports the failure by returning false, not by throwing.
    EXPECT_THROW(writeList(path, false, true, newer), IniWriteError);
    EXPECT_THROW(schreiben(path, false), IniWriteError);
    EXPECT_FALSE(verschl(path));
    EXPECT_EQ(readBytes(path), before);
    // A failed write has to remove its own temporary file at once. Waiting for the next start to
    // clear it would leave a second name in this listing.
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("KD_MRK")});
}

// One run per step, so a failure is tried before, during and after the data is written.
INSTANTIATE_TEST_SUITE_P(EveryStep, FailingStep,
                         ::testing::Values(WriteStep::Open, WriteStep::Write, WriteStep::Flush, WriteStep::Commit),
                         stepName);

TEST_F(ScoreSafety, AStartOnAFullDiskKeepsTheListReportsOnceAndTheNextSaveIsWhole) {
    const BestList old = sampleList();
    ASSERT_TRUE(schreibenBL(path, false, true, old));
    const QByteArray before = readBytes(path);

    // Declared outside the block because it has to outlive the fault: it carries the list of the
    // failed run to the save made once there is space again.
    BestList played;
    {
        // Flush fails after the data has been handed over, which is where a full disk may first
        // show itself. The inner block ends the fault before the last save.
        ScopedWriteFault full([](const QString&, WriteStep step) { return step != WriteStep::Flush; });
        const ScoreStartUp start = startScoreFile(path);
        // Failed means that the unscrambled form could not be stored. The settings checked below
        // must nevertheless be those of the save above, ton false and anz true, and not defaults.
        EXPECT_EQ(start.form, StartForm::Failed);
        EXPECT_EQ(start.error, writeErrorMessage(path));
        EXPECT_FALSE(start.settings.ton); // read from the file all the same
        EXPECT_TRUE(start.settings.anz);
        EXPECT_FALSE(start.settings.nix);
        EXPECT_EQ(readBytes(path), before);

        ScoreFlags flags;
        // The file on disk is still scrambled at this point, as the byte comparison above shows.
        // The list must come out whole all the same, or the next save would overwrite good entries
        // with damaged ones.
        played = lesenBL(path, flags);
        EXPECT_FALSE(flags.falsch);
        EXPECT_EQ(played, old);
        eintragen(played, 333, 100, QStringLiteral("fay"));
        // The new entry now exists in memory only: the save fails and the disk keeps the old
        // bytes.
        EXPECT_THROW(writeList(path, false, true, played), IniWriteError);
        EXPECT_EQ(readBytes(path), before);
    }
    // Space again: the save writes the whole list, not a list of damaged places.
    ASSERT_TRUE(schreibenBL(path, false, true, played));
    const test::Start next = startUp(path);
    EXPECT_FALSE(next.flags.falsch);
    EXPECT_EQ(next.list, played);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("KD_MRK")});
}

// A start on a full disk could not write the filtered file back; it still holds lines the next
// start removes ("bl2", "anz" in lower case, an indented key). A later save must not put its
// values into them.
TEST_F(ScoreSafety, ASaveAfterAStartThatCouldNotFilterTheFileKeepsEveryValue) {
    const BestList old = sampleList();
    // The odd lines stand before the proper keys, so a lookup that ignores case or leading blanks
    // would meet them first: it would find "bl2=y" before the real BL2. There is no properly
    // written Ton or Anz at all.
    QByteArray file = "[Setup]\r\n ton=0\r\nanz=1\r\nbl2=y\r\n pt3=z\r\n";
    for (int i = 0; i < kPlaces; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        // The proper keys follow with valid digests. The list is therefore undamaged as soon as
        // the odd lines are ignored.
        file += "BL" + n + "=" + (old.names[i] + hash(old.names[i])).toUtf8() + "\r\n";
        file += "PT" + n + "=" + (old.scores[i] + hash(old.scores[i])).toUtf8() + "\r\n";
    }
    ASSERT_TRUE(writeBytes(path, file));

    BestList played;
    {
        // Refuses every step, so the write already stops at Open and the unfiltered file stays on
        // disk.
        ScopedWriteFault full([](const QString&, WriteStep) { return false; });
        const test::Start s = startUp(path);
        EXPECT_FALSE(s.flags.falsch);
        // The file says " ton=0" and "anz=1", but neither line survives the filter. Ton then falls
        // back to true and Anz to false, the opposite of what the raw lines say.
        EXPECT_TRUE(s.settings.ton) << "read from the filtered lines, as the next start reads them";
        EXPECT_FALSE(s.settings.anz);
        EXPECT_EQ(s.list, old);
        played = s.list;
    }
    eintragen(played, 444, 44, QStringLiteral("ida"));
    // Runs on the file that still has the odd lines, now without a fault. If the value went into "
    // ton=0", the next start would drop that line and Ton would read as true again; the check for
    // false below catches this. In the same way a list value put into "bl2" would be lost.
    schreiben(path, false);
    writeList(path, false, true, played);
    const test::Start next = startUp(path);
    EXPECT_FALSE(next.flags.falsch);
    EXPECT_FALSE(next.settings.ton);
    EXPECT_TRUE(next.settings.anz);
    EXPECT_EQ(next.list, played);
}

// ---------------------------------------------------------------- a full disk, for real

#ifdef Q_OS_LINUX
TEST(ScoreFileFullDisk, ARealFullFileSystemKeepsTheOldFileAndShowsTheMessage) {
    test::TinyFileSystem fs;
    // Mounting needs rights an ordinary test run does not have, so the test is skipped there and
    // not failed. The tests with ScopedWriteFault cover the same behaviour without a mount.
    if (!fs.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
    const QString path = fs.filePath(QStringLiteral("KD_MRK"));
    const BestList old = sampleList();
    // Has to come before the filling, as this save itself needs space.
    ASSERT_TRUE(schreibenBL(path, true, true, old));
    const QByteArray before = readBytes(path);
    // Nothing filled would mean that the writes below could succeed, and the test would no longer
    // be about a full disk.
    ASSERT_GT(fs.fill(), 0);

    // Start-up: the unscrambling cannot be written; the old file stays, the message is given.
    const ScoreStartUp start = startScoreFile(path);
    EXPECT_EQ(start.form, StartForm::Failed);
    // The path goes in without toNativeSeparators, which changes nothing on Linux.
    EXPECT_EQ(start.error, QStringLiteral("In %1 kann nicht geschrieben werden").arg(path));
    EXPECT_EQ(readBytes(path), before);
    ScoreFlags flags;
    BestList list = lesenBL(path, flags);
    EXPECT_FALSE(flags.falsch);
    EXPECT_EQ(list, old);

    // The saves of the run fail the same way.
    eintragen(list, 450, 30, QStringLiteral("gil"));
    // All three writers must fail against the real file system too, not only where a hook says so.
    // The file keeps its scrambled bytes through every attempt.
    EXPECT_THROW(writeList(path, true, true, list), IniWriteError);
    EXPECT_THROW(schreiben(path, false), IniWriteError);
    EXPECT_THROW(schreibenBL(path, true, true, list), IniWriteError);
    EXPECT_EQ(readBytes(path), before);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces. The filler is the test's own file; a temporary file left by a failed save would be a
    // third name.
    EXPECT_EQ(entries(fs.path()), (QStringList{QStringLiteral("KD_MRK"), QStringLiteral("filler")}));

    // Space again: the next save is the whole new list.
    ASSERT_TRUE(fs.freeSpace());
    ASSERT_TRUE(schreibenBL(path, true, true, list));
    const test::Start next = startUp(path);
    EXPECT_FALSE(next.flags.falsch);
    EXPECT_EQ(next.list, list);
}
#endif

// ---------------------------------------------------------------- stray copies, permissions

TEST_F(ScoreSafety, LeftoversOfKilledWritesAreRemovedAndNothingElse) {
    ASSERT_TRUE(schreibenBL(path, true, false, sampleList()));
    // The flag is used twice: as the expected answer of isTemporaryFileName for the name, and to
    // decide whether the file may still be there after the cleaning.
    struct Case {
        const char* name;
        bool removed;
    };
    // A name matches with a leading dot, the score file's name, exactly six letters or digits
    // after "kadro-", and ".tmp" as the end. So "abc123" matches, while "ab12" is too short,
    // "abc1234" too long, and "ab-123" has six characters but one of them is a hyphen.
    const Case cases[] = {
        // The program's own temporary files.
        {".KD_MRK.kadro-abc123.tmp", true},
        {".KD_MRK.kadro-Q9zZ0a.tmp", true},
        // A user's copies next to the file, the old temporary pattern among them.
        {"KD_MRK.backup", false},
        {"KD_MRK.before", false},
        {"KD_MRK.old123", false},
        {"KD_MRK.abc123", false},
        {"KD_MRK.bak", false},
        // Near misses of the pattern.
        {".KD_MRK.kadro-ab12.tmp", false},
        {".KD_MRK.kadro-abc1234.tmp", false},
        {".KD_MRK.kadro-ab-123.tmp", false},
        {".KD_MRK.kadro-abc123", false},
        {".KD_MRK.kadro-abc123.tmp.bak", false},
        {"KD_MRK.kadro-abc123.tmp", false},
        {".OTHER.kadro-abc123.tmp", false},
        {".xKD_MRK.kadro-abc123.tmp", false},
    };
    QStringList expected = {QStringLiteral("KD_MRK")};
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        ASSERT_TRUE(writeBytes(dir.filePath(name), "list"));
        // Checks the name rule by itself, before anything is deleted, so a failure shows whether
        // the pattern or the removal is at fault.
        EXPECT_EQ(isTemporaryFileName(QStringLiteral("KD_MRK"), name), c.removed) << c.name;
        if (!c.removed) expected << name;
    }
    // Only regular files: not a folder, nor a link (its target stays).
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".KD_MRK.kadro-folder.tmp")));
    const QString target = dir.filePath(QStringLiteral("target"));
    ASSERT_TRUE(writeBytes(target, "someone else's"));
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral(".KD_MRK.kadro-linked.tmp"))));
    expected << QStringLiteral(".KD_MRK.kadro-folder.tmp") << QStringLiteral(".KD_MRK.kadro-linked.tmp")
             << QStringLiteral("target");
#ifdef Q_OS_UNIX
    // Only this user's.
    const QString strange = dir.filePath(QStringLiteral(".KD_MRK.kadro-theirs.tmp"));
    ASSERT_TRUE(writeBytes(strange, "another user's"));
    // Only root can give a file away. Where that fails the file is deleted again, because as the
    // user's own it would rightly be removed and raise the count below to 3.
    if (::geteuid() == 0 && ::chown(QFile::encodeName(strange).constData(), 65534, 65534) == 0)
        expected << QStringLiteral(".KD_MRK.kadro-theirs.tmp");
    else
        QFile::remove(strange);
#endif

    // Two, for the two names marked true. The folder, the link and a file of another user have
    // matching names but do not count.
    EXPECT_EQ(removeLeftovers(path), 2);
    // The names were collected in the order of the cases, while entries returns them sorted.
    expected.sort();
    EXPECT_EQ(entries(dir.path()), expected);
    EXPECT_EQ(readBytes(target), QByteArray("someone else's"));

    // The start-up steps do it.
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral(".KD_MRK.kadro-a1b2c3.tmp")), "list"));
    // The same cleaning as part of a start. This name fits the pattern, so the file must be gone
    // afterwards without removeLeftovers being called here.
    startScoreFile(path);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral(".KD_MRK.kadro-a1b2c3.tmp"))));
}

TEST_F(ScoreSafety, TheTemporaryFileOfASaveIsHiddenAndNamedForTheProgram) {
    QStringList during;
    {
        ScopedWriteFault look([&](const QString&, WriteStep step) {
            // Looks into the folder in the middle of the save: at Flush the temporary file exists
            // and Commit has not yet renamed it. No score file existed before, so the temporary
            // file is the single entry.
            if (step == WriteStep::Flush) during = entries(dir.path());
            return true;
        });
        ASSERT_TRUE(schreibenBL(path, true, false, sampleList()));
    }
    // Stops the test on another count, since the checks below index the first entry.
    ASSERT_EQ(during.size(), 1);
    EXPECT_TRUE(during[0].startsWith(QStringLiteral(".KD_MRK.kadro-"))) << during[0].toStdString();
    EXPECT_TRUE(isTemporaryFileName(QStringLiteral("KD_MRK"), during[0])) << during[0].toStdString();
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("KD_MRK")});
}

TEST_F(ScoreSafety, ANewFileIsTheUsersAloneAnOldOneKeepsItsPermissions) {
    // A mask of the owner, group and other bits. Qt also reports what the current user may do, in
    // separate bits, and without the mask these would spoil the comparison.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                     QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(schreibenBL(path, true, false, sampleList()));
    EXPECT_EQ(QFile::permissions(path) & all, ownerOnly);
    // Each of the three writers must meet a missing file. With the file left in place they would
    // take over its permissions, and the check would say nothing about a new one.
    QFile::remove(path);
    schreiben(path, true);
    EXPECT_EQ(QFile::permissions(path) & all, ownerOnly);
    QFile::remove(path);
    writeList(path, true, false, sampleList());
    EXPECT_EQ(QFile::permissions(path) & all, ownerOnly);

    const auto shared = ownerOnly | QFile::ReadGroup | QFile::ReadOther;
    // A save puts a new file in place of the old one, so the wider permissions have to be carried
    // over to it; otherwise the file would fall back to owner only.
    ASSERT_TRUE(QFile::setPermissions(path, shared));
    ASSERT_TRUE(schreibenBL(path, true, false, sampleList()));
    EXPECT_EQ(QFile::permissions(path) & all, shared);
}

// ---------------------------------------------------------------- a link named KD_MRK

TEST_F(ScoreSafety, ALinkNamedKdMrkIsNeverWrittenThrough) {
    const QString target = dir.filePath(QStringLiteral("precious.txt"));
    // Something the start-up steps would transform: plain text (scrambled in place) and a file
    // with a [Setup] line and foreign lines (filtered).
    const QByteArray contents[] = {QByteArray("my thesis\nchapter 1\n"),
                                   QByteArray("[Setup]\r\nnotes\r\nTon=0\r\n")};
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.toStdString());
        // Removes the link of the round before, not its target. In the first round there is
        // nothing to remove.
        QFile::remove(path);
        ASSERT_TRUE(writeBytes(target, content));
        ASSERT_TRUE(QFile::link(target, path));

        const ScoreStartUp start = startScoreFile(path);
        // A start on a link reports the ordinary write error for the path, for both contents,
        // although the target itself could be written.
        EXPECT_EQ(start.error, writeErrorMessage(path));
        ScoreFlags flags;
        // What is read through the link is not checked. The list only serves as something to save.
        BestList list = lesenBL(path, flags);
        eintragen(list, 10, 300, QStringLiteral("hal"));
        EXPECT_THROW(schreiben(path, false), IniWriteError);
        EXPECT_THROW(writeList(path, true, false, list), IniWriteError);
        EXPECT_THROW(schreibenBL(path, true, false, list), IniWriteError);
        EXPECT_FALSE(verschl(path));

        // Two separate conditions: the target keeps its bytes, and the link is still a link.
        // Renaming a new file over the link would meet the first and break the second.
        EXPECT_EQ(readBytes(target), content);
        EXPECT_TRUE(QFileInfo(path).isSymLink());
    }
    // A dangling link: its target is not created.
    QFile::remove(path);
    // With the target gone the link points to nothing. Opening it for writing in the usual way
    // would create the target, so the last check asks for the target and not for the link.
    QFile::remove(target);
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_THROW(schreibenBL(path, true, false, sampleList()), IniWriteError);
    EXPECT_FALSE(QFileInfo::exists(target));
}

// ---------------------------------------------------------------- no usable data folder

TEST_F(ScoreSafety, WithoutAPathNothingIsReadOrWrittenAndNothingFails) {
    const QString cwd = QDir::currentPath();
    // Makes the test folder the current one, so that a file written under a relative name by
    // mistake would show up in the listing at the end.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const ScoreStartUp start = startScoreFile(QString());
    // A missing path is not an error here: no message, default settings, an empty list without the
    // damage flag, and writers that return without throwing. The message about it comes from
    // locateScoreFile.
    EXPECT_TRUE(start.error.isEmpty());
    EXPECT_TRUE(start.settings.ton);
    ScoreFlags flags;
    EXPECT_EQ(lesenBL(QString(), flags), BestList::empty());
    EXPECT_FALSE(flags.falsch);
    EXPECT_NO_THROW(schreiben(QString(), false));
    EXPECT_NO_THROW(writeList(QString(), true, false, sampleList()));
    EXPECT_NO_THROW(schreibenBL(QString(), true, false, sampleList()));
    EXPECT_EQ(entries(dir.path()), QStringList{});
    // The current folder belongs to the whole process, so it is put back for the tests that follow
    // and before the temporary folder is removed.
    QDir::setCurrent(cwd);
}

TEST_F(ScoreSafety, NoUsableHomeGivesNoDataFolder) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // These two names form the last two parts of the data folder, so they must be set before
    // userDataDir is asked.
    QCoreApplication::setOrganizationName(QStringLiteral("ZEL-Software"));
    QCoreApplication::setApplicationName(QStringLiteral("KALEIDROP"));
    const QByteArray home = QFile::encodeName(dir.path());
    {
        // XDG_DATA_HOME goes before HOME. It has to be unset here, or a value from the
        // surroundings would hide what HOME does.
        ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        for (const std::optional<QByteArray>& bad :
             {std::optional<QByteArray>(), std::optional<QByteArray>(""), std::optional<QByteArray>("relative/home"),
              std::optional<QByteArray>(home + "/no-such-home")}) {
            // Lives for one round of the loop and then restores the variable. A value of nullopt
            // unsets it, which is a different case from a value that cannot be used.
            ScopedEnv h("HOME", bad);
            EXPECT_EQ(userDataDir(), QString()) << (bad ? bad->toStdString() : "(unset)");
        }
        ScopedEnv h("HOME", home);
        // Neither .local nor the folders below it exist yet: userDataDir needs a usable home, but
        // only names the data folder and does not require it to be there.
        EXPECT_EQ(userDataDir(), dir.filePath(QStringLiteral(".local/share/ZEL-Software/KALEIDROP")));
    }
    ScopedEnv h("HOME", std::nullopt);
    // XDG_DATA_HOME alone is enough, even with HOME unset.
    ScopedEnv xdg("XDG_DATA_HOME", home + "/data");
    EXPECT_EQ(userDataDir(), dir.filePath(QStringLiteral("data/ZEL-Software/KALEIDROP")));
#else
    GTEST_SKIP() << "HOME decides the data folder only on XDG systems";
#endif
}

TEST_F(ScoreSafety, WithoutAUsableDataFolderTheLocationSaysSoOnce) {
    // Does not exist, so no portable score file can be found there and the answer depends on the
    // data folder alone.
    const QString noProgramDir = dir.filePath(QStringLiteral("no-such-program-dir"));
    ScoreLocation where = locateScoreFile(noProgramDir, QString());
    EXPECT_EQ(where.path, QString());
    EXPECT_EQ(where.message, QStringLiteral(u"Kein Ordner f\u00fcr die Punkteliste gefunden: Punkte und "
                                            u"Einstellungen werden nicht gespeichert."));
    // A relative data folder is refused, since it would mean a different place for each current
    // folder.
    EXPECT_EQ(locateScoreFile(noProgramDir, QStringLiteral("relative/data")).path, QString());

    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("file")), "x"));
    // The parent is a regular file, so the folder cannot be created by anyone, root included.
    // Taking away permissions would not stop root.
    const QString blocked = dir.filePath(QStringLiteral("file/data"));
    where = locateScoreFile(noProgramDir, blocked);
    EXPECT_EQ(where.path, QString());
    EXPECT_EQ(where.message, QStringLiteral(u"Der Ordner %1 f\u00fcr die Punkteliste kann nicht angelegt oder "
                                            u"beschrieben werden: Punkte und Einstellungen werden nicht gespeichert.")
                                 .arg(QDir::toNativeSeparators(blocked)));

    // Several levels are missing here, and locateScoreFile has to create them all.
    const QString data = dir.filePath(QStringLiteral("home/.local/share/kadro"));
    where = locateScoreFile(noProgramDir, data);
    EXPECT_EQ(where.path, QDir(data).filePath(QStringLiteral("KD_MRK")));
    EXPECT_TRUE(where.message.isEmpty());
    EXPECT_TRUE(QFileInfo(data).isDir());
    // The score file is not created either; finding the location only prepares its folder.
    EXPECT_EQ(entries(data), QStringList{}); // the probe is gone

    // A portable copy keeps its own file and needs no data folder.
    const QString program = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(program));
    // An existing file in the program's folder decides. The empty data folder argument, which gave
    // a message above, does no harm now.
    ASSERT_TRUE(writeBytes(QDir(program).filePath(QStringLiteral("KD_MRK")), "[Setup]\r\n"));
    where = locateScoreFile(program, QString());
    EXPECT_EQ(where.path, QDir(program).filePath(QStringLiteral("KD_MRK")));
    EXPECT_TRUE(where.message.isEmpty());
}

// ---------------------------------------------------------------- the original platform's ANSI form

TEST(IniLines, AValueThatIsNotUtf8IsReadAsWindows1252) {
    EXPECT_EQ(decodeIniLine("J\xFCrgen"), QStringLiteral(u"J\u00fcrgen"));
    // The literal is split because F and E are hexadecimal digits: written as one, the escape
    // would run on past 95 and swallow them.
    EXPECT_EQ(decodeIniLine("\x95" "FEHLER"), QStringLiteral(u"\u2022FEHLER"));
    EXPECT_EQ(decodeIniLine("J\xC3\xBCrgen \xE2\x80\xA2"), QStringLiteral(u"J\u00fcrgen \u2022")); // UTF-8 stays
    QByteArray high;
    // Starts with 0x80, which cannot begin a UTF-8 sequence, so the whole line takes the
    // Windows-1252 reading.
    for (int b = 0x80; b <= 0xFF; ++b) high += char(b);
    const QString text = decodeIniLine(high);
    // One character per byte, 128 in all. The index b - 0x80 used below rests on this.
    ASSERT_EQ(text.size(), 128);
    EXPECT_EQ(text.at(0x80 - 0x80), QChar(0x20AC));
    // 0x81 has no character in Windows-1252. It is kept as the control character of the same
    // number and not replaced, so no byte makes the decoding fail.
    EXPECT_EQ(text.at(0x81 - 0x80), QChar(0x0081));
    EXPECT_EQ(text.at(0x8A - 0x80), QChar(0x0160));
    EXPECT_EQ(text.at(0x9F - 0x80), QChar(0x0178));
    // From 0xA0 on the code page agrees with Latin-1, so each byte is its own character number.
    for (int b = 0xA0; b <= 0xFF; ++b) EXPECT_EQ(text.at(b - 0x80), QChar(b)) << b;
    // Each line on its own: a UTF-8 line beside an ANSI line.
    EXPECT_EQ(decodeIniLines("\xEF\xBB\xBFK=\xC3\xA4\r\nL=\xE4\nM=\xC3\r"),
              (QStringList{QStringLiteral(u"K=\u00e4"), QStringLiteral(u"L=\u00e4"), QStringLiteral(u"M=\u00c3")}));
}

TEST_F(ScoreSafety, AFileOfTheOriginalPlatformInWindows1252ReadsAsAValidList) {
    // What the original program wrote: the values in the ANSI code page, the digests over the
    // characters.
    BestList list = BestList::empty();
    eintragen(list, 420, 60, QStringLiteral(u"J\u00fcrgen"));
    eintragen(list, 300, 200, QStringLiteral(u"\u2022FEHLER"));
    eintragen(list, 100, 10, QStringLiteral(u"Fran\u00e7oise \u2013 \u20ac"));
    QByteArray ansi = "[Setup]\r\nTon=0\r\nAnz=1\r\n";
    // Turns the text into one byte per character. The three characters named here lie above 0xFF
    // and need their own bytes; in this list the others fit into a byte unchanged.
    const auto toAnsi = [](const QString& s) {
        QByteArray out;
        for (const QChar c : s) {
            switch (c.unicode()) {
            case 0x2022: out += '\x95'; break;
            case 0x2013: out += '\x96'; break;
            case 0x20AC: out += '\x80'; break;
            default: out += char(c.unicode()); break; // Latin-1 in this list
            }
        }
        return out;
    };
    for (int i = 0; i < kPlaces; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        // The digest is taken from the characters before they are turned into bytes. A reader that
        // took the digest over the raw bytes, or decoded them wrongly, would see a damaged list.
        ansi += "BL" + n + "=" + toAnsi(list.names[i] + hash(list.names[i])) + "\r\n";
        ansi += "PT" + n + "=" + toAnsi(list.scores[i] + hash(list.scores[i])) + "\r\n";
    }
    // Make sure that the input really holds single bytes and no UTF-8; otherwise the test would
    // pass without trying the ANSI reading.
    ASSERT_TRUE(ansi.contains("J\xFCrgen"));
    ASSERT_TRUE(ansi.contains("\x95" "FEHLER"));
    ASSERT_TRUE(writeBytes(path, scrambled(ansi)));

    const test::Start s = startUp(path);
    EXPECT_FALSE(s.flags.falsch);
    EXPECT_FALSE(s.settings.ton);
    EXPECT_TRUE(s.settings.anz);
    EXPECT_EQ(s.list, list);
    // The text is the place, a blank, and the name filled with dots to 20 characters: 6 letters
    // and 14 dots here, 7 characters and 13 dots in the next. The umlaut counts as one character,
    // which it would not if it were counted in UTF-8 bytes.
    EXPECT_EQ(s.list.names[0], QStringLiteral(u"1 J\u00fcrgen.............."));
    EXPECT_EQ(s.list.names[1], QStringLiteral(u"2 \u2022FEHLER............."));

    // Written back as UTF-8, and read the same again.
    ASSERT_TRUE(schreibenBL(path, s.settings.ton, s.settings.anz, s.list));
    // Scrambling is its own inverse, so applying it to the stored bytes shows the plain text.
    const QByteArray plain = scrambled(readBytes(path));
    EXPECT_TRUE(plain.contains(QStringLiteral(u"J\u00fcrgen").toUtf8()));
    EXPECT_FALSE(plain.contains("J\xFCrgen"));
    const test::Start again = startUp(path);
    EXPECT_FALSE(again.flags.falsch);
    EXPECT_EQ(again.list, list);
}

// The original program's bytes of a text: Latin-1 as it stands, and the few characters of the
// range 0x80 to 0x9F that these tests use.
QByteArray windows1252(const QString& s) {
    QByteArray out;
    for (const QChar c : s) {
        switch (c.unicode()) {
        case 0x20AC: out += '\x80'; break;
        case 0x2019: out += '\x92'; break;
        case 0x2022: out += '\x95'; break;
        case 0x2013: out += '\x96'; break;
        // A character above 0xFF without a case above becomes a question mark, which would no
        // longer fit the digest. A new test name with such a character needs its own case.
        default: out += char(c.unicode() <= 0xFF ? c.unicode() : '?'); break;
        }
    }
    return out;
}

TEST_F(ScoreSafety, NamesOfTheOriginalPlatformThatAreValidUtf8TooReadAsWritten) {
    struct Case {
        const char16_t* name;
        bool validUtf8; // its Windows-1252 bytes are valid UTF-8 as well
    };
    const Case cases[] = {
        {u"Ren\u00e9\u2022\u20ac", true}, // ... E9 95 80
        {u"JOS\u00c9\u2019S", true},      // ... C9 92
        {u"\u00c3\u00a4rger", true},      // C3 A4
        {u"J\u00fcrgen", false},           // FC is no UTF-8
        {u"plain", true},                  // the same in both
    };
    for (const Case& c : cases) {
        const QString user = QString::fromUtf16(c.name);
        SCOPED_TRACE(user.toStdString());
        BestList list = BestList::empty();
        eintragen(list, 250, 100, user);
        const QString value = list.names[0] + hash(list.names[0]);
        const QByteArray line = "BL1=" + windows1252(value);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Must run before hasError is asked: the decoder notes an error while it converts.
        const QString asUtf8 = utf8(line);
        ASSERT_EQ(!utf8.hasError(), c.validUtf8) << "the case is what it says: " << asUtf8.toStdString();
        // Holds the first place alone. The other places have no keys and must read as empty
        // without counting as damage, since the result is compared with the whole list.
        const QByteArray ansi = "[Setup]\r\n" + line + "\r\nPT1=" + (list.scores[0] + hash(list.scores[0])).toLatin1() + "\r\n";

        // Scrambled as the original program leaves it, and plain as a killed run leaves it.
        for (const QByteArray& stored : {scrambled(ansi), ansi}) {
            // Written anew for each form, because the start changes the file on disk.
            ASSERT_TRUE(writeBytes(path, stored));
            const test::Start s = startUp(path);
            EXPECT_FALSE(s.flags.falsch);
            EXPECT_EQ(s.list, list);
        }
        // Our own file holds the name in UTF-8, which stays the reading that counts.
        ASSERT_TRUE(schreibenBL(path, true, false, list));
        // The stored value must be the UTF-8 form even for a name whose Windows-1252 bytes are
        // valid UTF-8 too, so trying the other reading must not change what a save writes.
        EXPECT_TRUE(scrambled(readBytes(path)).contains(value.toUtf8()));
        const test::Start again = startUp(path);
        EXPECT_FALSE(again.flags.falsch);
        EXPECT_EQ(again.list, list);

        // A wrong digest is damage in either reading.
        QByteArray edited = ansi;
        // Puts one letter in front of the name and leaves the digest as it was. The digest then
        // fits neither the UTF-8 nor the Windows-1252 reading, and trying both must not let the
        // value pass.
        edited.replace("BL1=1 ", "BL1=1 X");
        ASSERT_TRUE(writeBytes(path, edited));
        EXPECT_TRUE(startUp(path).flags.falsch);
    }
}

TEST_F(ScoreSafety, TheOriginalPlatformsDamagedListReadsAsWritten) {
    BestList damaged;
    ScoreFlags unused;
    // Fills the list with the texts of the damaged state. The flag it sets is of no interest here;
    // the flag that counts is the one from the reading below.
    fehler(damaged, unused);
    QByteArray ansi = "[Setup]\r\n";
    for (int i = 0; i < kPlaces; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        QByteArray name = (damaged.names[i] + hash(damaged.names[i])).toUtf8();
        // Swaps the three UTF-8 bytes of the bullet for its single Windows-1252 byte. The digest
        // behind the text was taken over the characters, so it stays valid.
        name.replace("\xE2\x80\xA2", "\x95");
        ansi += "BL" + n + "=" + name + "\r\nPT" + n + "=" + (damaged.scores[i] + hash(damaged.scores[i])).toLatin1() + "\r\n";
    }
    ASSERT_TRUE(writeBytes(path, scrambled(ansi)));
    const test::Start s = startUp(path);
    // The flag and the shown texts are different things. These entries carry matching digests, so
    // the file is sound and falsch stays false, while showsFehler sees that the list it holds is
    // the one of an earlier damage.
    EXPECT_FALSE(s.flags.falsch);
    EXPECT_TRUE(s.list.showsFehler());
    EXPECT_EQ(s.list.names, damaged.names);
}

} // namespace
} // namespace kadro
