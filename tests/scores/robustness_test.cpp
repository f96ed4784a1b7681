// The score file under abuse: a writer killed at random moments, and thousands of corrupted
// files fed through the start-up reading.
#include "platform/ini.h"
#include "score_file_util.h"
#include "score_generations.h"
#include "scores/score_file.h"
#include "scores/score_text.h"
#include "scores_test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace kadro {
namespace {

using test::readBytes;
using test::startUp;
using test::writeBytes;

constexpr int kKills = 200; // KADRO_KILLS=N runs N (the closing note's figure: 1000)
constexpr int kLongestLifeMs = 25; // a kill falls at a random moment up to this long after start

using Generations = std::array<int, 2 * kPlaces>;

int killCount() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KADRO_KILLS", &ok);
    return ok && n > 0 ? n : kKills;
}

// Checks that the file is whole: unscrambled (or already plain) it is exactly the section and
// the twelve keys, it reads without damage, and its list is entry for entry either the one it
// held before or one list the killed writer (started at generation first) wrote: every one of
// the ten values from the same write. A mix of two writes fails.
struct KillStats {
    int plain = 0;     // killed while the file was plain
    int unchanged = 0; // no write had finished
    int mixed = 0;     // values from more than one write (must stay 0)
};

Generations expectWholeFile(const QString& path, const Generations& before, int first, KillStats& stats) {
    const StartForm form = unscrambleAtStart(path);
    if (form == StartForm::AlreadyPlain) ++stats.plain;
    EXPECT_TRUE(form == StartForm::Unscrambled || form == StartForm::AlreadyPlain);
    const QStringList lines = decodeIniLines(readBytes(path));
    EXPECT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.value(0), QStringLiteral("[Setup]"));

    const StartSettings settings = lesen(path);
    EXPECT_FALSE(settings.nix);
    ScoreFlags flags;
    const BestList list = lesenBL(path, flags);
    EXPECT_FALSE(flags.falsch);
    const auto now = test::generationsOf(list);
    EXPECT_TRUE(now.has_value());
    if (!now) return before;
    if (*now == before) {
        ++stats.unchanged;
        return before;
    }
    const bool oneWrite = std::adjacent_find(now->begin(), now->end(), std::not_equal_to<>()) == now->end();
    if (!oneWrite) ++stats.mixed;
    EXPECT_TRUE(oneWrite) << "a list mixed from two writes";
    EXPECT_GE(now->front(), first) << "neither the old list nor one the writer wrote";
    return *now;
}

TEST(ScoreFileCrash, AKilledWriterLeavesTheOldOrTheNewListNeverAMix) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KD_MRK"));
    ASSERT_TRUE(schreibenBL(path, true, false, test::generationList(0)));

    std::mt19937 rng(1207);
    std::uniform_int_distribution<int> life(0, kLongestLifeMs);
    Generations values{};
    KillStats stats;
    int next = 1;
    const int kills = killCount();
    for (int kill = 0; kill < kills; ++kill) {
        QProcess writer;
        writer.start(QStringLiteral(KADRO_SCORE_WRITER), {path, QString::number(next)});
        ASSERT_TRUE(writer.waitForStarted(10000)) << writer.errorString().toStdString();
        ASSERT_TRUE(writer.waitForReadyRead(10000));
        QThread::msleep(static_cast<unsigned long>(life(rng)));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit)
            << "the writer stopped by itself: " << writer.readAllStandardError().toStdString();

        SCOPED_TRACE(kill);
        values = expectWholeFile(path, values, next, stats);
        if (::testing::Test::HasFailure()) return;
        next = values.front() + 1; // later generations of the killed writer are on disk nowhere
    }
    EXPECT_EQ(stats.mixed, 0);
    // The file stays the user's alone; a next start removes what killed writes left behind.
#ifndef Q_OS_WIN // Windows keeps no such permission bits: the user's folder guards the file
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
#endif
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    removeLeftovers(path);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("KD_MRK")});
    RecordProperty("kills", kills);
    RecordProperty("files_in_directory", static_cast<int>(left.size()));
    RecordProperty("kills_while_plain", stats.plain);
    RecordProperty("kills_before_a_write", stats.unchanged);
    RecordProperty("kills_between_values", stats.mixed);
    RecordProperty("last_generation", values.front());
    std::printf("kills %d: unchanged %d, while plain %d, mixed %d, last generation %d, files left %d\n", kills,
                stats.unchanged, stats.plain, stats.mixed, values.front(), static_cast<int>(left.size()));
}

// A damaged or foreign file must read as some list: the damaged state, or places that are
// valid entries. Writing that list must give a file that reads back as written.
struct MutationStats {
    int damaged = 0;
    int plain = 0; // recognised as a plain file
};

void expectSaneReading(const QString& path, bool writeBack, const QString& what, MutationStats& stats) {
    SCOPED_TRACE(what.toStdString());
    test::Start s = startUp(path);
    stats.damaged += s.flags.falsch ? 1 : 0;
    stats.plain += s.form == StartForm::AlreadyPlain ? 1 : 0;
    for (int i = 0; i < kPlaces; ++i) {
        EXPECT_EQ(s.list.names[i].size(), kNameTextLength);
        EXPECT_EQ(s.list.scores[i].size(), kScoreTextLength);
        EXPECT_GE(s.list.pu[i], 0);
        EXPECT_LE(s.list.pu[i], kMaxPoints);
        EXPECT_GE(s.list.se[i], 0);
        EXPECT_LE(s.list.se[i], kGameSeconds);
    }
    EXPECT_TRUE(!s.flags.falsch || s.list.showsFehler());
    if (!writeBack) return;

    eintragen(s.list, 77, 100, QStringLiteral("mutant"));
    ASSERT_NO_THROW(schreibenBL(path, s.settings.ton, s.settings.anz, s.list));
    const test::Start again = startUp(path);
    EXPECT_EQ(again.form, StartForm::Unscrambled);
    EXPECT_FALSE(again.flags.falsch);
    EXPECT_EQ(again.settings.ton, s.settings.ton);
    EXPECT_EQ(again.settings.anz, s.settings.anz);
    EXPECT_EQ(again.list, s.list);
}

class Mutator {
  public:
    explicit Mutator(unsigned seed) : rng_(seed) {}

    QByteArray mutate(QByteArray bytes) {
        const int steps = pick(1, 3);
        for (int s = 0; s < steps; ++s) {
            switch (pick(0, 5)) {
            case 0:
                flipBytes(bytes);
                break;
            case 1:
                bytes.truncate(pick(0, static_cast<int>(bytes.size())));
                break;
            case 2:
                insertLine(bytes);
                break;
            case 3:
                removeLine(bytes);
                break;
            case 4:
                duplicateLine(bytes);
                break;
            default:
                bytes.insert(pick(0, static_cast<int>(bytes.size())), randomBytes(pick(1, 8)));
                break;
            }
        }
        return bytes;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  private:
    QByteArray randomBytes(int n) {
        QByteArray out(n, '\0');
        for (char& c : out)
            c = static_cast<char>(pick(0, 255));
        return out;
    }

    void flipBytes(QByteArray& bytes) {
        if (bytes.isEmpty()) return;
        const int n = pick(1, 4);
        for (int i = 0; i < n; ++i) {
            const int at = pick(0, static_cast<int>(bytes.size()) - 1);
            bytes[at] = static_cast<char>(bytes[at] ^ pick(1, 255));
        }
    }

    // Offsets just after a line end (and 0).
    QList<int> lineStarts(const QByteArray& bytes) {
        QList<int> starts{0};
        for (int i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n') starts << i + 1;
        return starts;
    }

    void insertLine(QByteArray& bytes) {
        static const QByteArray lines[] = {
            "[Setup]",
            "[Other]",
            "BL3=3 ....................",
            "PT1=999  999",
            "Ton=abc",
            "Anz=-7",
            "PT2=",
            "BL1==",
            "",
            "B",
            QByteArray(5000, 'B'),
            QByteArray("P\0T1=1", 6),
            "BL1=\xC3\x28",
            "PT4=500  3600000",
            "[Setup",
            "=value",
        };
        const QList<int> starts = lineStarts(bytes);
        const int at = starts[pick(0, static_cast<int>(starts.size()) - 1)];
        const QByteArray line =
            pick(0, 3) == 0 ? randomBytes(pick(0, 40)) : lines[pick(0, std::size(lines) - 1)];
        bytes.insert(at, line + (pick(0, 1) ? "\r\n" : "\n"));
    }

    void removeLine(QByteArray& bytes) {
        const QList<int> starts = lineStarts(bytes);
        const int i = pick(0, static_cast<int>(starts.size()) - 1);
        const int end = i + 1 < starts.size() ? starts[i + 1] : static_cast<int>(bytes.size());
        bytes.remove(starts[i], end - starts[i]);
    }

    void duplicateLine(QByteArray& bytes) {
        const QList<int> starts = lineStarts(bytes);
        const int i = pick(0, static_cast<int>(starts.size()) - 1);
        const int end = i + 1 < starts.size() ? starts[i + 1] : static_cast<int>(bytes.size());
        bytes.insert(end, bytes.mid(starts[i], end - starts[i]));
    }

    std::mt19937 rng_;
};

TEST(ScoreFileMutation, CorruptedFilesReadAsADamagedOrAValidList) {
    // The reader is under test, not the disk: a RAM-backed directory keeps the run short.
    const QString shm = QStringLiteral("/dev/shm");
    QTemporaryDir dir = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()
                            ? QTemporaryDir(shm + QStringLiteral("/kadro-mutation-XXXXXX"))
                            : QTemporaryDir();
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("KD_MRK"));

    BestList list = BestList::empty();
    eintragen(list, 420, 60, QStringLiteral(u"J\u00fcrgen \U0001F600"));
    eintragen(list, 300, 200, QStringLiteral("ann"));
    eintragen(list, 120, 10, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    ASSERT_TRUE(schreibenBL(path, false, true, list));
    const QByteArray scrambledFile = readBytes(path);
    const QByteArray plainFile = test::scrambled(scrambledFile);

    // The same inputs on every run; --gtest_random_seed=N picks another set.
    Mutator mutator(20240607u + static_cast<unsigned>(::testing::UnitTest::GetInstance()->random_seed()));
    MutationStats stats;
    constexpr int kCases = 4000;
    for (int n = 0; n < kCases; ++n) {
        const bool scramble = mutator.pick(0, 1) == 1;
        const QByteArray bytes = mutator.mutate(scramble ? scrambledFile : plainFile);
        ASSERT_TRUE(writeBytes(path, bytes));
        expectSaneReading(path, n % 10 == 0, QStringLiteral("case %1").arg(n), stats);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "input (hex): " << bytes.toHex().toStdString();
            return;
        }
    }
    RecordProperty("damaged", stats.damaged);
    RecordProperty("read_as_plain", stats.plain);
}

} // namespace
} // namespace kadro
