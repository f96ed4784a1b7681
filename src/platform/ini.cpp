#include "ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QRandomGenerator>
#include <windows.h>
#endif

namespace kadro {

namespace {

WriteFaultHook& faultHook() {
    static WriteFaultHook hook;
    return hook;
}

// False when the test seam makes this step fail.
bool stepAllowed(const QString& path, WriteStep step) {
    const WriteFaultHook& hook = faultHook();
    return !hook || hook(path, step);
}

// The temporary file's name around its six random letters or digits.
const QLatin1String kTemporaryPrefix(".");
const QLatin1String kTemporaryInfix(".kadro-");
const QLatin1String kTemporarySuffix(".tmp");
constexpr int kTemporaryRandom = 6;

#ifdef Q_OS_UNIX
// Whether the data reached the file system: a failed sync (a full disk, a quota, an I/O error) is
// a failed write. EINVAL and the like only say that this file system cannot sync; they are no
// loss of data.
bool synced(int fd) {
    return ::fsync(fd) == 0 || (errno != EIO && errno != ENOSPC && errno != EDQUOT);
}

bool writeWhole(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

// Up to limit + 1 bytes of the open file: enough to tell a file larger than limit.
std::optional<QByteArray> readUpTo(int fd, qint64 limit) {
    QByteArray bytes;
    char block[8192];
    while (bytes.size() <= limit) {
        const qint64 want = std::min<qint64>(qint64(sizeof block), limit + 1 - bytes.size());
        const ssize_t n = ::read(fd, block, size_t(want));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(block, n);
    }
    return bytes;
}

// The new file's owner, group and mode as the old one's; a new file is the user's alone.
bool takeOverAttributes(int fd, const struct stat* old) {
    if (!old) return ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    struct stat made {};
    if (::fstat(fd, &made) != 0) return false;
    // The owner first: a change of owner may clear mode bits.
    if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) && ::fchown(fd, old->st_uid, old->st_gid) != 0)
        return false;
    return ::fchmod(fd, old->st_mode & 07777) == 0;
}
#elif defined(Q_OS_WIN)
// What the Linux rules say of links Windows says of its links (symbolic links, junctions) and of
// its shortcuts: a shortcut "KD_MRK.lnk" is what Explorer shows as "KD_MRK". Reading follows one
// to a regular file, writing never writes through one.
QString shortcutBeside(const QString& path) {
    const QString lnk = path + QLatin1String(".lnk");
    // Qt takes a name ending in .lnk for a shortcut whether or not the file is there.
    const DWORD attributes = ::GetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(lnk).utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return QFileInfo(lnk).isShortcut() ? lnk : QString();
}

bool isLinkLike(const QFileInfo& info) {
    return info.isSymLink() || info.isJunction() || info.isShortcut();
}

// A file the user marked read-only (its attribute) stays as it is.
bool markedReadOnly(const QString& path) {
    const DWORD attributes = ::GetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// temporaryFileName(path) with its Xs made random letters or digits.
QString randomTemporaryName(const QString& path) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = temporaryFileName(path);
    const qsizetype from = name.size() - kTemporarySuffix.size() - kTemporaryRandom;
    for (qsizetype i = from; i < from + kTemporaryRandom; ++i)
        name[i] = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name;
}

LPCWSTR native(const QString& nativePath) {
    return reinterpret_cast<LPCWSTR>(nativePath.utf16());
}
#else
// Whether the data reached the file system: a failed flush is a failed write. Qt 6.4's
// QSaveFile::commit() does not tell a failed final flush.
bool flushedAndSynced(QSaveFile& file) {
    return file.flush();
}
#endif

// The Windows-1252 characters of the bytes 0x80 to 0x9F; the five unassigned ones map to the C1
// control characters of the same number.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

// The file's lines, or nothing when it cannot be read (or is too large to be read). A missing
// file is an empty list.
std::optional<QStringList> loadLines(const QString& path) {
    const FileRead file = readRegularFile(path);
    if (file.status == FileRead::Missing) return QStringList{};
    if (file.status != FileRead::Read) return std::nullopt;
    return decodeIniLines(file.bytes);
}

// The section name of a "[name]" line.
std::optional<QString> sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'[')) return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

struct KeyLine {
    QString key;
    QString value;
};

std::optional<KeyLine> keyOf(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return std::nullopt;
    const QString key = line.left(eq).trimmed();
    if (key.isEmpty() || key.startsWith(u';')) return std::nullopt;
    return KeyLine{key, line.mid(eq + 1).trimmed()};
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Line index of the first key of that name in a section of that name, or -1.
qsizetype findKey(const QStringList& lines, const QString& section, const QString& key) {
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto s = sectionOf(lines.at(i))) {
            inSection = sameName(*s, section);
            continue;
        }
        if (!inSection) continue;
        if (const auto k = keyOf(lines.at(i)); k && sameName(k->key, key)) return i;
    }
    return -1;
}

// Where a new key of the section goes: after the section's last non-blank line. -1 when the
// section is not in the file.
qsizetype insertionPoint(const QStringList& lines, const QString& section) {
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size() && header < 0; ++i) {
        const auto s = sectionOf(lines.at(i));
        if (s && sameName(*s, section)) header = i;
    }
    if (header < 0) return -1;
    qsizetype last = header;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        if (sectionOf(lines.at(i))) break;
        if (!lines.at(i).trimmed().isEmpty()) last = i;
    }
    return last + 1;
}

QString oneLine(QString s) {
    s.replace(u'\r', u'?');
    s.replace(u'\n', u'?');
    return s;
}

std::optional<int> parseInteger(const QString& s) {
    if (s.isEmpty()) return std::nullopt;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const bool sign = i == 0 && (c == u'+' || c == u'-') && s.size() > 1;
        if (!sign && (c < u'0' || c > u'9')) return std::nullopt;
    }
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

QString writeErrorMessage(const QString& path) {
    return QCoreApplication::translate("Scores", "In %1 kann nicht geschrieben werden").arg(QDir::toNativeSeparators(path));
}

QString decodeIniLine(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

namespace {

QStringList decodeLines(const QByteArray& file, QString (*decode)(const QByteArray&)) {
    // CR and LF are the same bytes in both encodings and never part of a UTF-8 sequence, so the
    // bytes are split first and each line is decoded on its own.
    const QByteArray bytes = file.startsWith("\xEF\xBB\xBF") ? file.mid(3) : file;
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n') continue;
        lines.append(decode(bytes.mid(start, i - start)));
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.append(decode(bytes.mid(start)));
    return lines;
}

} // namespace

QStringList decodeIniLines(const QByteArray& file) {
    return decodeLines(file, decodeIniLine);
}

QStringList decodeWindows1252Lines(const QByteArray& file) {
    return decodeLines(file, fromWindows1252);
}

QByteArray encodeIniLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

FileRead readRegularFile(const QString& path, qint64 limit) {
    FileRead out;
    if (path.isEmpty()) return out;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat seen {};
    if (::lstat(name.constData(), &seen) != 0) {
        if (errno != ENOENT) out.status = FileRead::Refused;
        return out;
    }
    // A link is followed; what is not a link must still be no link when it is opened.
    const bool link = S_ISLNK(seen.st_mode);
    if (link && ::stat(name.constData(), &seen) != 0) {
        if (errno != ENOENT) out.status = FileRead::Refused;
        return out;
    }
    out.status = FileRead::Refused;
    if (!S_ISREG(seen.st_mode)) return out;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW));
    if (fd < 0) return out;
    struct stat opened {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        if (opened.st_size > limit)
            out.status = FileRead::TooLarge;
        else
            bytes = readUpTo(fd, limit);
    }
    ::close(fd);
    if (bytes) {
        out.status = bytes->size() > limit ? FileRead::TooLarge : FileRead::Read;
        if (out.status == FileRead::Read) out.bytes = std::move(*bytes);
    }
    return out;
#else
    QFileInfo info(path);
#ifdef Q_OS_WIN
    if (!info.exists() && !info.isSymLink()) {
        const QString shortcut = shortcutBeside(path);
        if (shortcut.isEmpty()) return out;
        info = QFileInfo(QFileInfo(shortcut).symLinkTarget());
        out.status = FileRead::Refused;
        if (info.filePath().isEmpty()) return out;
    }
#endif
    if (!info.exists()) return out;
    out.status = FileRead::Refused;
    QFile file(info.filePath());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return out;
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) return out;
    out.status = bytes.size() > limit ? FileRead::TooLarge : FileRead::Read;
    if (out.status == FileRead::Read) out.bytes = std::move(bytes);
    return out;
#endif
}

bool canCreateFilesIn(const QString& dir) {
    if (dir.isEmpty()) return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".kadro-probe-XXXXXX")));
    return stepAllowed(probe.fileTemplate(), WriteStep::Open) && probe.open();
}

QString temporaryFileName(const QString& path) {
    const QFileInfo file(path);
    return file.dir().filePath(kTemporaryPrefix + file.fileName() + kTemporaryInfix +
                               QString(kTemporaryRandom, u'X') + kTemporarySuffix);
}

bool isTemporaryFileName(const QString& fileName, const QString& name) {
    const QString head = kTemporaryPrefix + fileName + kTemporaryInfix;
    if (name.size() != head.size() + kTemporaryRandom + kTemporarySuffix.size()) return false;
    if (!name.startsWith(head) || !name.endsWith(kTemporarySuffix)) return false;
    for (const QChar c : QStringView(name).mid(head.size(), kTemporaryRandom))
        if (!(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z')) return false;
    return true;
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) throw IniWriteError(path);
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::lstat(name.constData(), &old) == 0;
    if (!exists && errno != ENOENT) throw IniWriteError(path);
    // A link named like the file is not ours to follow: its target may be anything. A file the
    // user marked read-only stays untouched, although renaming over it would work.
    if (exists && (!S_ISREG(old.st_mode) || ::access(name.constData(), W_OK) != 0)) throw IniWriteError(path);

    if (!stepAllowed(path, WriteStep::Open)) throw IniWriteError(path);
    QByteArray temporary = QFile::encodeName(temporaryFileName(path));
    const int fd = ::mkostemps(temporary.data(), int(kTemporarySuffix.size()), O_CLOEXEC);
    if (fd < 0) throw IniWriteError(path);
    bool open = true;
    const auto fail = [&] {
        if (open) ::close(fd);
        ::unlink(temporary.constData());
        throw IniWriteError(path);
    };
    // The file holds user names: a new one is the user's alone; an old one keeps its owner and
    // its permissions.
    if (!takeOverAttributes(fd, exists ? &old : nullptr)) fail();
    if (!stepAllowed(path, WriteStep::Write) || !writeWhole(fd, bytes)) fail();
    if (!stepAllowed(path, WriteStep::Flush) || !synced(fd)) fail();
    open = false;
    if (::close(fd) != 0) fail();
    if (!stepAllowed(path, WriteStep::Commit) || ::rename(temporary.constData(), name.constData()) != 0) fail();
#elif defined(Q_OS_WIN)
    // As on Unix: a temporary of the program's own name (the start-up's clean-up knows it),
    // written, flushed to the disk and moved over the file in one step.
    const QFileInfo info(path);
    // A link or a shortcut named like the file is not ours to follow: its target may be anything.
    if (isLinkLike(info) || !shortcutBeside(path).isEmpty()) throw IniWriteError(path);
    const bool exists = info.exists();
    // A file the user marked read-only stays untouched, although moving over it would work.
    if (exists && (!info.isFile() || !info.isWritable() || markedReadOnly(path))) throw IniWriteError(path);

    if (!stepAllowed(path, WriteStep::Open)) throw IniWriteError(path);
    QString temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = QDir::toNativeSeparators(randomTemporaryName(path));
        // Made new, never opened if it is there: nobody else's file is written.
        file = ::CreateFileW(native(temporary), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) throw IniWriteError(path);
    bool open = true;
    const auto fail = [&] {
        if (open) ::CloseHandle(file);
        ::DeleteFileW(native(temporary));
        throw IniWriteError(path);
    };
    const auto writeWhole = [&] {
        const char* p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            DWORD written = 0;
            const DWORD want = DWORD(std::min<qsizetype>(left, 1 << 20));
            if (!::WriteFile(file, p, want, &written, nullptr) || written == 0) return false;
            p += written;
            left -= written;
        }
        return true;
    };
    if (!stepAllowed(path, WriteStep::Write) || !writeWhole()) fail();
    if (!stepAllowed(path, WriteStep::Flush) || !::FlushFileBuffers(file)) fail();
    open = false;
    if (!::CloseHandle(file)) fail();
    if (!stepAllowed(path, WriteStep::Commit) ||
        !::MoveFileExW(native(temporary), native(QDir::toNativeSeparators(path)),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail();
#else
    // Elsewhere QSaveFile writes the temporary file, under a name of its own.
    const QFileInfo info(path);
    // A link named like the file is not ours to follow: its target may be anything.
    if (info.isSymLink()) throw IniWriteError(path);
    const bool exists = info.exists();
    // A file the user marked read-only stays untouched, although renaming over it would work.
    if (exists && (!info.isFile() || !info.isWritable())) throw IniWriteError(path);

    QSaveFile file(path);
    if (!stepAllowed(path, WriteStep::Open) || !file.open(QIODevice::WriteOnly)) throw IniWriteError(path);
    const auto fail = [&] {
        file.cancelWriting();
        throw IniWriteError(path);
    };
    // The file holds user names: a new one is the user's alone.
    if (!exists && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) fail();
    if (!stepAllowed(path, WriteStep::Write) || file.write(bytes) != bytes.size()) fail();
    if (!stepAllowed(path, WriteStep::Flush) || !flushedAndSynced(file)) fail();
    if (!stepAllowed(path, WriteStep::Commit)) fail();
    if (!file.commit()) throw IniWriteError(path);
#endif
}

ScopedWriteFault::ScopedWriteFault(WriteFaultHook hook) : previous_(std::move(faultHook())) {
    faultHook() = std::move(hook);
}

ScopedWriteFault::~ScopedWriteFault() {
    faultHook() = std::move(previous_);
}

IniWriteError::IniWriteError(const QString& path)
    : std::runtime_error(writeErrorMessage(path).toStdString()), path_(path) {}

QString IniWriteError::message() const {
    return writeErrorMessage(path_);
}

QString IniDocument::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const qsizetype i = findKey(lines_, section, key);
    return i < 0 ? defaultValue : keyOf(lines_.at(i))->value;
}

int IniDocument::readInteger(const QString& section, const QString& key, int defaultValue) const {
    return parseInteger(readString(section, key)).value_or(defaultValue);
}

bool IniDocument::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniDocument::valueExists(const QString& section, const QString& key) const {
    return findKey(lines_, section, key) >= 0;
}

void IniDocument::writeString(const QString& section, const QString& key, const QString& value) {
    const QString sec = oneLine(section);
    const QString name = oneLine(key);
    const QString val = oneLine(value);

    if (const qsizetype i = findKey(lines_, sec, name); i >= 0) {
        lines_[i] = keyOf(lines_.at(i))->key + u'=' + val;
    } else if (const qsizetype at = insertionPoint(lines_, sec); at >= 0) {
        lines_.insert(at, name + u'=' + val);
    } else {
        lines_.append(u'[' + sec + u']');
        lines_.append(name + u'=' + val);
    }
}

void IniDocument::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniDocument::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const auto lines = loadLines(path_);
    return lines ? IniDocument(*lines).readString(section, key, defaultValue) : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    return parseInteger(readString(section, key)).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    const auto lines = loadLines(path_);
    return lines && IniDocument(*lines).valueExists(section, key);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    auto loaded = loadLines(path_);
    // Rewriting a file we could not read would throw its content away.
    if (!loaded) throw IniWriteError(path_);
    IniDocument doc(std::move(*loaded));
    doc.writeString(section, key, value);
    replaceFile(path_, doc.toBytes());
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace kadro
