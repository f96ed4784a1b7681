#include "score_file.h"

#include "platform/ini.h"
#include "score_config.h"
#include "score_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <limits>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace kadro {

namespace {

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

QByteArray scrambledBytes(QByteArray bytes) {
    qint64 position = 0;
    scramble(bytes.data(), bytes.size(), position);
    return bytes;
}

// True when bytes are the scrambled form of a plain file.
bool isScrambledPlain(const QByteArray& bytes) {
    return !hasSetupLine(bytes) && hasSetupLine(scrambledBytes(bytes));
}

// The file's bytes; "" when it is missing, nothing when it cannot be read.
std::optional<QByteArray> readAll(const QString& path) {
    QFile file(path);
    if (!file.exists()) return QByteArray();
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// The file's plain form: as it stands, or unscrambled in memory when it still is scrambled.
std::optional<QByteArray> readPlain(const QString& path) {
    auto bytes = readAll(path);
    if (bytes && isScrambledPlain(*bytes)) *bytes = scrambledBytes(*bytes);
    return bytes;
}

IniDocument plainDocument(const QString& path) {
    return IniDocument::fromBytes(readPlain(path).value_or(QByteArray()));
}

// The file's plain form with every value a write of the list sets; throws IniWriteError when
// the file cannot be read (rewriting it would throw its content away).
IniDocument listDocument(const QString& path, bool ton, bool anz, const BestList& list) {
    const auto bytes = readPlain(path);
    if (!bytes) throw IniWriteError(path);
    IniDocument doc = IniDocument::fromBytes(*bytes);
    const QString section = scoreFileSection();
    doc.writeBool(section, QStringLiteral("Ton"), ton);
    doc.writeBool(section, QStringLiteral("Anz"), anz);
    for (int i = 0; i < kPlaces; ++i) {
        const QString name = storedNameText(list.names[i]);
        doc.writeString(section, key("BL", i + 1), name + hash(name));
        doc.writeString(section, key("PT", i + 1), list.scores[i] + hash(list.scores[i]));
    }
    return doc;
}

// A probe file tells more than permission bits (ACLs, read-only mounts, sandboxes).
bool canCreateFilesIn(const QString& dir) {
    if (dir.isEmpty()) return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".kadro-probe-XXXXXX")));
    return probe.open();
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

QString userDataDir() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Qt puts the data folder under $XDG_DATA_HOME when that is absolute, else under $HOME, and
    // takes "/" for a missing HOME.
    if (!QDir::isAbsolutePath(qEnvironmentVariable("XDG_DATA_HOME"))) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || !QDir::isAbsolutePath(home) || !QFileInfo(home).isDir()) return QString();
    }
#endif
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString noDataFolderMessage(const QString& dataDir) {
    const QString where =
        dataDir.isEmpty()
            ? QCoreApplication::translate("Scores", "Kein Ordner für die Punkteliste gefunden")
            : QCoreApplication::translate("Scores", "Der Ordner %1 für die Punkteliste kann nicht angelegt oder beschrieben werden")
                  .arg(QDir::toNativeSeparators(dataDir));
    return where + QCoreApplication::translate("Scores", ": Punkte und Einstellungen werden nicht gespeichert.");
}

ScoreLocation locateScoreFile(const QString& programDir, const QString& dataDir) {
    const QString portable = programDir.isEmpty() ? QString() : QDir(programDir).filePath(scoreFileName());
    const QFileInfo there(portable);
    const bool portableCopy = !portable.isEmpty() && there.isFile() && !there.isSymLink();
    if (portableCopy && canCreateFilesIn(programDir)) return {portable, QString()};
    if (dataDir.isEmpty() || !QDir::isAbsolutePath(dataDir) || !QDir().mkpath(dataDir) || !canCreateFilesIn(dataDir))
        return {QString(), noDataFolderMessage(dataDir)};
    const QString personal = QDir(dataDir).filePath(scoreFileName());
    // A portable copy on a medium that cannot be written: its list goes along, written in one
    // step like every other write of the file. Should the copy fail, the game starts afresh.
    if (portableCopy && !QFileInfo::exists(personal) && !QFileInfo(personal).isSymLink()) {
        if (const auto bytes = readAll(portable)) {
            try {
                replaceFile(personal, *bytes);
            } catch (const IniWriteError&) {
            }
        }
    }
    return {personal, QString()};
}

int removeLeftovers(const QString& path) {
    if (path.isEmpty()) return 0;
    const QFileInfo file(path);
    const QDir dir = file.absoluteDir();
    static const QRegularExpression tail(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QStringList names = dir.entryList({file.fileName() + QStringLiteral(".??????")},
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!tail.match(name.mid(file.fileName().size())).hasMatch()) continue;
        const QFileInfo leftover(dir.filePath(name));
        if (leftover.isSymLink() || !leftover.isFile()) continue;
#ifdef Q_OS_UNIX
        if (leftover.ownerId() != ::getuid()) continue;
#endif
        if (QFile::remove(leftover.filePath())) ++removed;
    }
    return removed;
}

bool verschl(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || info.isSymLink() || !info.isFile() || !info.isWritable()) return false;
    const auto bytes = readAll(path);
    if (!bytes) return false;
    try {
        replaceFile(path, scrambledBytes(*bytes));
    } catch (const IniWriteError&) {
        return false;
    }
    return true;
}

bool isPlainScoreFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.read(kRecognitionLimit);
    return hasSetupLine(bytes) && !hasSetupLine(scrambledBytes(bytes));
}

StartForm unscrambleAtStart(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) return StartForm::Missing;
    if (isPlainScoreFile(path)) return StartForm::AlreadyPlain;
    return verschl(path) ? StartForm::Unscrambled : StartForm::Failed;
}

StartSettings lesen(const QString& path) {
    StartSettings out;
    if (path.isEmpty()) return out;
    const auto stored = readAll(path);
    if (!stored || (stored->isEmpty() && !QFileInfo::exists(path))) return out;
    const QByteArray plain = isScrambledPlain(*stored) ? scrambledBytes(*stored) : *stored;
    QStringList lines = decodeIniLines(plain);
    lines.removeIf([](const QString& line) { return !allowedLine(line); });
    out.nix = lines.isEmpty();
    const IniDocument doc(lines);
    // A refused write leaves the file as it was; reading goes on from the filtered lines.
    if (const QByteArray filtered = doc.toBytes(); filtered != *stored) {
        try {
            replaceFile(path, filtered);
        } catch (const IniWriteError&) {
            out.writeFailed = true;
        }
    }
    out.ton = doc.readBool(scoreFileSection(), QStringLiteral("Ton"), true);
    out.anz = doc.readBool(scoreFileSection(), QStringLiteral("anz"), false);
    return out;
}

ScoreStartUp startScoreFile(const QString& path) {
    ScoreStartUp out;
    if (path.isEmpty()) return out;
    removeLeftovers(path);
    out.form = unscrambleAtStart(path);
    out.settings = lesen(path);
    if (out.form == StartForm::Failed || out.settings.writeFailed) out.error = writeErrorMessage(path);
    return out;
}

BestList lesenBL(const QString& path, ScoreFlags& flags) {
    BestList list = BestList::empty();
    if (path.isEmpty()) return list;
    const IniDocument ini = plainDocument(path);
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
    if (path.isEmpty()) return;
    const auto bytes = readPlain(path);
    if (!bytes) throw IniWriteError(path);
    IniDocument doc = IniDocument::fromBytes(*bytes);
    doc.writeBool(scoreFileSection(), QStringLiteral("Ton"), ton);
    replaceFile(path, doc.toBytes());
}

void writeList(const QString& path, bool ton, bool anz, const BestList& list) {
    if (path.isEmpty()) return;
    replaceFile(path, listDocument(path, ton, anz, list).toBytes());
}

bool schreibenBL(const QString& path, bool ton, bool anz, const BestList& list) {
    if (path.isEmpty()) return true;
    replaceFile(path, scrambledBytes(listDocument(path, ton, anz, list).toBytes()));
    return true;
}

QString storedNameText(const QString& nameText) {
    // Cleaned again after the cut, which may split a surrogate pair.
    return cleanName(cleanName(nameText).leftJustified(kNameTextLength, u'.', true));
}

} // namespace kadro
