#include "score_file.h"

#include "platform/ini.h"
#include "score_config.h"
#include "score_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <limits>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace kadro {

namespace {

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

// The file's bytes; "" when it is missing, nothing when it cannot be read: not a regular file,
// or larger than any score file (kMaxIniFileSize), which is no file of ours and stays as it is.
std::optional<QByteArray> readAll(const QString& path) {
    FileRead file = readRegularFile(path);
    if (file.status == FileRead::Missing) return QByteArray();
    if (file.status != FileRead::Read) return std::nullopt;
    return std::move(file.bytes);
}

// The bytes' plain form: as they stand, or unscrambled in memory when they still are scrambled.
QByteArray plainForm(const QByteArray& bytes) {
    return isScrambledPlain(bytes) ? scrambledBytes(bytes) : bytes;
}

std::optional<QByteArray> readPlain(const QString& path) {
    auto bytes = readAll(path);
    if (bytes) *bytes = plainForm(*bytes);
    return bytes;
}

// Whether the value's digest part (after its text of textLength) is missing or fits the text.
bool digestFits(const QString& value, qsizetype textLength) {
    const QString digest = value.mid(textLength);
    return digest.isEmpty() || digest == hash(value.left(textLength));
}

bool allowedLine(const QString& line) {
    if (line.isEmpty()) return false;
    const QChar c = line.at(0);
    return c == u'B' || c == u'T' || c == u'A' || c == u'P' || c == u'[';
}

// The lines the line rule keeps. Reads and writes take the file's lines through it as the
// start-up does, also when the start-up could not write the filtered file back (a full disk), so
// that no value is read from, or written into, a line that the next start removes. On a file
// the start-up has filtered this changes nothing.
IniDocument keptLines(QStringList lines) {
    lines.removeIf([](const QString& line) { return !allowedLine(line); });
    return IniDocument(std::move(lines));
}

// The file's plain form with every value a write of the list sets; throws IniWriteError when
// the file cannot be read (rewriting it would throw its content away).
IniDocument listDocument(const QString& path, bool ton, bool anz, const BestList& list) {
    const auto bytes = readPlain(path);
    if (!bytes) throw IniWriteError(path);
    IniDocument doc = keptLines(decodeIniLines(*bytes));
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
    if (dataDir.isEmpty() || !QDir::isAbsolutePath(dataDir)) return {QString(), noDataFolderMessage(dataDir)};
    const QString personal = QDir(dataDir).filePath(scoreFileName());
    if (!QDir().mkpath(dataDir) || !canCreateFilesIn(dataDir)) {
        // The list already there is shown for the run all the same, and nothing is written.
        const QString shown = readRegularFile(personal).status == FileRead::Read ? personal
                              : portableCopy                                       ? portable
                                                                                   : QString();
        return {shown, noDataFolderMessage(dataDir), !shown.isEmpty()};
    }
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
    int removed = 0;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!isTemporaryFileName(file.fileName(), name)) continue;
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
    const FileRead file = readRegularFile(path);
    return file.status == FileRead::Read && hasSetupLine(file.bytes) && !hasSetupLine(scrambledBytes(file.bytes));
}

StartForm unscrambleAtStart(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) return StartForm::Missing;
    if (isPlainScoreFile(path)) return StartForm::AlreadyPlain;
    return verschl(path) ? StartForm::Unscrambled : StartForm::Failed;
}

StartSettings lesen(const QString& path, bool writeBack) {
    StartSettings out;
    if (path.isEmpty()) return out;
    const FileRead file = readRegularFile(path);
    // A file larger than any score file is no list of ours: nothing usable in it, and it stays.
    out.nix = file.status == FileRead::TooLarge;
    if (file.status != FileRead::Read) return out;
    const QByteArray& stored = file.bytes;
    const IniDocument doc = keptLines(decodeIniLines(plainForm(stored)));
    out.nix = doc.lines().isEmpty();
    // A refused write leaves the file as it was; reading goes on from the filtered lines.
    if (const QByteArray filtered = doc.toBytes(); writeBack && filtered != stored) {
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

ScoreStartUp startScoreFile(const QString& path, bool readOnly) {
    ScoreStartUp out;
    if (path.isEmpty()) return out;
    if (readOnly) {
        out.form = !QFileInfo::exists(path) ? StartForm::Missing
                   : isPlainScoreFile(path) ? StartForm::AlreadyPlain
                                            : StartForm::Failed;
        out.settings = lesen(path, false);
        return out;
    }
    removeLeftovers(path);
    out.form = unscrambleAtStart(path);
    out.settings = lesen(path);
    if (out.form == StartForm::Failed || out.settings.writeFailed) out.error = writeErrorMessage(path);
    return out;
}

BestList lesenBL(const QString& path, ScoreFlags& flags) {
    BestList list = BestList::empty();
    if (path.isEmpty()) return list;
    const FileRead file = readRegularFile(path);
    if (file.status == FileRead::TooLarge) {
        fehler(list, flags);
        return list;
    }
    const QByteArray plain = file.status == FileRead::Read ? plainForm(file.bytes) : QByteArray();
    const IniDocument ini = keptLines(decodeIniLines(plain));
    // A value that fails its digest read as UTF-8 may be a name of the original platform whose
    // Windows-1252 bytes are valid UTF-8 too; its digest tells.
    std::optional<IniDocument> ansi;
    const QString section = scoreFileSection();
    const auto value = [&](const QString& name, qsizetype textLength) {
        const QString s = ini.readString(section, name);
        if (digestFits(s, textLength)) return s;
        if (!ansi) ansi = keptLines(decodeWindows1252Lines(plain));
        const QString windows1252 = ansi->readString(section, name);
        return digestFits(windows1252, textLength) ? windows1252 : s;
    };
    for (int i = 0; i < kPlaces; ++i) {
        const int place = i + 1;

        QString s = value(key("BL", place), kNameTextLength);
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

        s = value(key("PT", place), kScoreTextLength);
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
    IniDocument doc = keptLines(decodeIniLines(*bytes));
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
