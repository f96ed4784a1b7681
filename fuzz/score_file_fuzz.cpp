// Fuzz target: any bytes as KD_MRK through the program's whole use of the file, with writes
// failing where the input's checksum says (the fault seam of replaceFile and the folder probe):
// where the file lives (a portable copy, perhaps on a medium that cannot be written, whose list
// goes along to the user's folder), the start-up path (leftovers, unscrambling, the line filter
// with its write-back, the settings, the list), the sound setting, a result entered and the list
// saved as after a game, then the save at the end and a second start without faults. Promises:
// the list read is the damaged state or five valid places; a write fails only when a step of it
// was refused, says so, and then leaves the file as it was; what was saved reads back as saved.
#include "fuzz_check.h"
#include "platform/ini.h"
#include "scores/best_list.h"
#include "scores/score_file.h"
#include "scores/score_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>

namespace {

using namespace kadro;

struct Folders {
    QString program; // where the program lies, with the input as its portable KD_MRK
    QString data;    // the user's data folder
};

const Folders& folders() {
    // RAM-backed when possible: the file system is not under test.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/kadro-fuzz-XXXXXX")
                                 : QDir::temp().filePath(QStringLiteral("kadro-fuzz-XXXXXX")));
    static const Folders f = [] {
        Folders out{dir.filePath(QStringLiteral("program")), dir.filePath(QStringLiteral("data"))};
        QDir().mkpath(out.program);
        QDir().mkpath(out.data);
        return out;
    }();
    return f;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Which write steps fail, counted from the first step asked: one step, or (a full disk) that
// step and every one after it; or none.
struct Faults {
    int failAt = -1;
    bool sticky = false;
    int asked = 0;
    int refused = 0;

    bool allow() {
        const int n = asked++;
        const bool fail = failAt >= 0 && (n == failAt || (sticky && n > failAt));
        refused += fail ? 1 : 0;
        return !fail;
    }
};

void checkList(const BestList& list, const ScoreFlags& flags) {
    for (int i = 0; i < kPlaces; ++i) {
        KADRO_FUZZ_CHECK(list.names[i].size() == kNameTextLength);
        KADRO_FUZZ_CHECK(list.scores[i].size() == kScoreTextLength);
        KADRO_FUZZ_CHECK(list.pu[i] >= 0 && list.pu[i] <= kMaxPoints);
        KADRO_FUZZ_CHECK(list.se[i] >= 0 && list.se[i] <= kGameSeconds);
    }
    KADRO_FUZZ_CHECK(!flags.falsch || list.showsFehler());
}

struct Started {
    ScoreStartUp start;
    BestList list;
    ScoreFlags flags;
};

Started startUp(const QString& path) {
    Started s;
    s.start = startScoreFile(path);
    s.flags.nix = s.start.settings.nix;
    s.list = lesenBL(path, s.flags);
    if (s.flags.nix) fehler(s.list, s.flags);
    return s;
}

// A save under faults: it fails exactly when a step was refused or the file could not be read,
// and a failed save leaves the file's bytes as they were.
bool saved(const QString& path, Faults& faults, const std::function<void()>& save) {
    const QByteArray before = bytesOf(path);
    const bool readable = readRegularFile(path).status == FileRead::Read;
    const int refusedBefore = faults.refused;
    bool ok = true;
    try {
        save();
    } catch (const IniWriteError& e) {
        KADRO_FUZZ_CHECK(e.message() == writeErrorMessage(path));
        ok = false;
    }
    KADRO_FUZZ_CHECK(ok == (readable && faults.refused == refusedBefore));
    if (!ok) KADRO_FUZZ_CHECK(bytesOf(path) == before);
    return ok;
}

// Where the file lives, with the input as a portable copy's file and the folders' probes and
// the copy into the user's folder failing as plan says.
void locate(const QByteArray& input, std::uint32_t plan) {
    const Folders& f = folders();
    const QString portable = QDir(f.program).filePath(scoreFileName());
    const QString personal = QDir(f.data).filePath(scoreFileName());
    QFile::remove(personal);
    const bool programWritable = plan & 1;
    const bool dataWritable = plan & 2;
    Faults copy{int((plan >> 2) & 7), false}; // 4 steps of the copy; 4 to 7: no fault
    {
        ScopedWriteFault seam([&](const QString& path, WriteStep) {
            if (path.startsWith(f.program)) return programWritable;
            if (!path.startsWith(personal)) return dataWritable; // the data folder's probe
            return copy.allow();
        });
        const ScoreLocation where = locateScoreFile(f.program, f.data);
        if (programWritable) {
            KADRO_FUZZ_CHECK(where.path == portable && !where.readOnly);
        } else if (dataWritable) {
            KADRO_FUZZ_CHECK(where.path == personal && !where.readOnly);
        } else {
            KADRO_FUZZ_CHECK(where.path == portable && where.readOnly && !where.message.isEmpty());
        }
    }
    // The list goes along whole, or not at all (a failed copy, or a file that is no list).
    const bool copied = !programWritable && dataWritable && copy.refused == 0 && input.size() <= kMaxIniFileSize;
    KADRO_FUZZ_CHECK(entries(f.data) == (copied ? QStringList{scoreFileName()} : QStringList{}));
    if (copied) KADRO_FUZZ_CHECK(bytesOf(personal) == input);
    KADRO_FUZZ_CHECK(bytesOf(portable) == input);
}

std::uint32_t checksum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = QDir(folders().program).filePath(scoreFileName());
    const auto store = [&] {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(input) != input.size()) std::abort();
    };
    store();
    const std::uint32_t plan = checksum(data, size);
    locate(input, plan);

    // A file that is only read is never written, and reads as the start-up would read it.
    {
        ScopedWriteFault none([](const QString&, WriteStep) -> bool { std::abort(); });
        const ScoreStartUp readOnly = startScoreFile(path, true);
        KADRO_FUZZ_CHECK(readOnly.error.isEmpty());
        ScoreFlags flags;
        checkList(lesenBL(path, flags), flags);
        KADRO_FUZZ_CHECK(bytesOf(path) == input);
    }

    // The run, with the writes failing as the plan says (a step among the first 24, or none).
    Faults faults{(plan >> 8) % 32 < 24 ? int((plan >> 8) % 32) : -1, ((plan >> 13) & 1) != 0};
    Started s;
    bool ton = true;
    BestList list;
    {
        ScopedWriteFault seam([&](const QString&, WriteStep) { return faults.allow(); });
        s = startUp(path);
        // Every refusal is told, and so is a file too large to be ours, which is left alone.
        KADRO_FUZZ_CHECK(s.start.error.isEmpty() == (faults.refused == 0 && input.size() <= kMaxIniFileSize));
        checkList(s.list, s.flags);

        ton = s.start.settings.ton;
        if (saved(path, faults, [&] { schreiben(path, !ton); })) ton = !ton; // the sound switch
        list = s.list;
        eintragen(list, 77, 100, QStringLiteral(u"fuzz \u00e4\u2022"));
        saved(path, faults, [&] { writeList(path, ton, s.start.settings.anz, list); }); // after a game
    }
    // The end with room on the disk again, and the next start.
    if (readRegularFile(path).status != FileRead::Read) return 0; // too large: left alone
    KADRO_FUZZ_CHECK(schreibenBL(path, ton, s.start.settings.anz, list));
    const Started again = startUp(path);
    KADRO_FUZZ_CHECK(again.start.error.isEmpty());
    KADRO_FUZZ_CHECK(again.start.form == StartForm::Unscrambled);
    KADRO_FUZZ_CHECK(!again.flags.falsch);
    KADRO_FUZZ_CHECK(again.start.settings.ton == ton);
    KADRO_FUZZ_CHECK(again.start.settings.anz == s.start.settings.anz);
    KADRO_FUZZ_CHECK(again.list == list);
    return 0;
}
