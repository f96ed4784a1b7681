// Fuzz target: any bytes as KD_MRK through the program's whole start-up path (leftovers,
// unscrambling, the line filter with its write-back, the settings, the list), then a result
// entered and the list saved as after a game and at the end, then a second start. Promises:
// the list read is the damaged state or five valid places; what was saved reads back as saved.
#include "fuzz_check.h"
#include "scores/best_list.h"
#include "scores/score_file.h"
#include "scores/score_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>

namespace {

using namespace kadro;

const QString& scoreFile() {
    // RAM-backed when possible: the file system is not under test.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/kadro-fuzz-XXXXXX")
                                 : QDir::temp().filePath(QStringLiteral("kadro-fuzz-XXXXXX")));
    static const QString path = dir.filePath(QStringLiteral("KD_MRK"));
    return path;
}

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString& path = scoreFile();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Started s = startUp(path);
    KADRO_FUZZ_CHECK(s.start.error.isEmpty()); // a writable folder: every start-up write works
    checkList(s.list, s.flags);

    eintragen(s.list, 77, 100, QStringLiteral(u"fuzz \u00e4\u2022"));
    writeList(path, s.start.settings.ton, s.start.settings.anz, s.list); // after a game
    KADRO_FUZZ_CHECK(schreibenBL(path, s.start.settings.ton, s.start.settings.anz, s.list)); // at the end

    const Started again = startUp(path);
    KADRO_FUZZ_CHECK(again.start.form == StartForm::Unscrambled);
    KADRO_FUZZ_CHECK(!again.flags.falsch);
    KADRO_FUZZ_CHECK(again.start.settings.ton == s.start.settings.ton);
    KADRO_FUZZ_CHECK(again.start.settings.anz == s.start.settings.anz);
    KADRO_FUZZ_CHECK(again.list == s.list);
    return 0;
}
