#include "score_file.h"

#include "platform/ini.h"
#include "score_config.h"
#include "score_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <limits>

namespace kadro {

namespace {

constexpr qint64 kBlockSize = 1024;
// The start-up check looks at no more than this; a score file is a few hundred bytes.
constexpr qint64 kRecognitionLimit = 1 << 20;

QString key(const char* prefix, int place) {
    return QLatin1String(prefix) + QString::number(place);
}

void scramble(char* data, qint64 n, qint64& position) {
    const auto& k = scrambleKey();
    for (qint64 i = 0; i < n; ++i, ++position)
        data[i] = static_cast<char>(static_cast<std::uint8_t>(data[i]) ^ k[position % kScrambleKeyLength]);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Whether the bytes hold a "[Setup]" section line (blanks around it and the letter case do not
// matter, as for the accessor).
bool hasSetupLine(const QByteArray& bytes) {
    const QByteArray wanted = scoreFileSection().toLatin1().toLower();
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start <= bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        qsizetype b = start;
        while (b < end && isBlank(bytes[b]))
            ++b;
        if (b < end && bytes[b] == '[') {
            qsizetype close = b + 1;
            while (close < end && bytes[close] != ']')
                ++close;
            if (bytes.mid(b + 1, close - b - 1).trimmed().toLower() == wanted) return true;
        }
        start = end + 1;
    }
    return false;
}

// Replaces the file with bytes through a temporary file in its directory; false when refused.
bool replaceFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable()) return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool allowedLine(const QString& line) {
    if (line.isEmpty()) return false;
    const QChar c = line.at(0);
    return c == u'B' || c == u'T' || c == u'A' || c == u'P' || c == u'[';
}

// Digits of a score field; text that is not a number gives the largest Integer, as out of range.
int numberOr(const QString& s) {
    constexpr int kNotANumber = std::numeric_limits<int>::max();
    if (s.isEmpty()) return kNotANumber;
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return kNotANumber;
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    return ok ? v : kNotANumber;
}

} // namespace

QString scoreFileName() {
    return QStringLiteral("KD_MRK");
}

QString scoreFileSection() {
    return QStringLiteral("Setup");
}

QString scoreFilePath(const QString& programDir, const QString& dataDir) {
    // A probe file tells more than permission bits (ACLs, read-only mounts, sandboxes).
    QTemporaryFile probe(QDir(programDir).filePath(QStringLiteral(".kadro-probe-XXXXXX")));
    if (!programDir.isEmpty() && probe.open()) return QDir(programDir).filePath(scoreFileName());
    QDir().mkpath(dataDir);
    return QDir(dataDir).filePath(scoreFileName());
}

bool verschl(const QString& path) {
    QFile in(path);
    if (!in.exists()) return false;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isWritable()) return false;
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;

    char block[kBlockSize];
    qint64 position = 0; // runs on across blocks: byte n meets key byte n mod 14
    for (;;) {
        const qint64 n = in.read(block, kBlockSize);
        if (n == 0) break;
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        scramble(block, n, position);
        if (out.write(block, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    in.close(); // before the rename: an open file cannot be replaced everywhere
    return out.commit();
}

bool isPlainScoreFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.read(kRecognitionLimit);
    if (!hasSetupLine(bytes)) return false;
    QByteArray unscrambled = bytes;
    qint64 position = 0;
    scramble(unscrambled.data(), unscrambled.size(), position);
    return !hasSetupLine(unscrambled);
}

StartForm unscrambleAtStart(const QString& path) {
    if (!QFileInfo::exists(path)) return StartForm::Missing;
    if (isPlainScoreFile(path)) return StartForm::AlreadyPlain;
    return verschl(path) ? StartForm::Unscrambled : StartForm::Failed;
}

StartSettings lesen(const QString& path) {
    StartSettings out;
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        const bool read = file.error() == QFileDevice::NoError;
        file.close();
        if (read) {
            QStringList lines = decodeIniLines(bytes);
            lines.removeIf([](const QString& line) { return !allowedLine(line); });
            out.nix = lines.isEmpty();
            // A refused write leaves the file as it was; reading goes on from it.
            const QByteArray filtered = encodeIniLines(lines);
            if (filtered != bytes) replaceFile(path, filtered);
        }
    }
    const IniFile ini(path);
    out.ton = ini.readBool(scoreFileSection(), QStringLiteral("Ton"), true);
    out.anz = ini.readBool(scoreFileSection(), QStringLiteral("anz"), false);
    return out;
}

BestList lesenBL(const QString& path, ScoreFlags& flags) {
    BestList list = BestList::empty();
    const IniFile ini(path);
    const QString section = scoreFileSection();
    for (int i = 0; i < kPlaces; ++i) {
        const int place = i + 1;

        QString s = ini.readString(section, key("BL", place));
        if (s.isEmpty()) s = QString::number(place) + u' ' + auf20(QStringLiteral("."));
        const QString name = s.left(kNameTextLength);
        const QString nameDigest = s.mid(kNameTextLength);
        if (!nameDigest.isEmpty() && nameDigest != hash(name)) {
            fehler(list, flags);
            return list;
        }
        // An unchecked value is brought to full width, so that it is written back with a
        // digest that the next start accepts.
        list.names[i] = nameDigest.isEmpty() ? storedNameText(name) : name;

        s = ini.readString(section, key("PT", place));
        if (s.isEmpty()) s = scoreText(0, 0);
        const QString scoreDigest = s.mid(kScoreTextLength);
        const QString score = s.left(kScoreTextLength);
        list.scores[i] = score;
        if (!scoreDigest.isEmpty() && scoreDigest != hash(score)) {
            fehler(list, flags);
            return list;
        }

        const int pu = numberOr(score.left(3));
        const int se = numberOr(score.mid(5, 3));
        if (pu < 0 || pu > kMaxPoints || se < 0 || se > kGameSeconds) {
            fehler(list, flags);
            return list;
        }
        list.pu[i] = pu;
        list.se[i] = se;
        if (scoreDigest.isEmpty()) list.scores[i] = scoreText(pu, se);
    }
    return list;
}

void schreiben(const QString& path, bool ton) {
    IniFile ini(path);
    ini.writeBool(scoreFileSection(), QStringLiteral("Ton"), ton);
}

void writeList(const QString& path, bool ton, bool anz, const BestList& list) {
    {
        IniFile ini(path);
        const QString section = scoreFileSection();
        ini.writeBool(section, QStringLiteral("Ton"), ton);
        ini.writeBool(section, QStringLiteral("Anz"), anz);
        for (int i = 0; i < kPlaces; ++i) {
            const QString name = storedNameText(list.names[i]);
            ini.writeString(section, key("BL", i + 1), name + hash(name));
            ini.writeString(section, key("PT", i + 1), list.scores[i] + hash(list.scores[i]));
        }
    }
}

bool schreibenBL(const QString& path, bool ton, bool anz, const BestList& list) {
    writeList(path, ton, anz, list);
    return verschl(path);
}

QString storedNameText(const QString& nameText) {
    // Cleaned again after the cut, which may split a surrogate pair.
    return cleanName(cleanName(nameText).leftJustified(kNameTextLength, u'.', true));
}

} // namespace kadro
