#include "ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <optional>

namespace kadro {

namespace {

QString writeErrorText(const QString& path) {
    return QStringLiteral("In %1 kann nicht geschrieben werden").arg(QDir::toNativeSeparators(path));
}

// The file's lines, or nothing when it cannot be read. A missing file is an empty list.
std::optional<QStringList> loadLines(const QString& path) {
    QFile file(path);
    if (!file.exists()) return QStringList{};
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return decodeIniLines(bytes);
}

void saveLines(const QString& path, const QStringList& lines) {
    // A file the user marked read-only stays untouched, although renaming over it would work.
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable()) throw IniWriteError(path);

    const QByteArray bytes = encodeIniLines(lines);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw IniWriteError(path);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throw IniWriteError(path);
    }
    if (!file.commit()) throw IniWriteError(path);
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

QStringList decodeIniLines(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

QByteArray encodeIniLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

IniWriteError::IniWriteError(const QString& path)
    : std::runtime_error(writeErrorText(path).toStdString()), path_(path) {}

QString IniWriteError::message() const {
    return writeErrorText(path_);
}

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const auto lines = loadLines(path_);
    if (!lines) return defaultValue;
    const qsizetype i = findKey(*lines, section, key);
    return i < 0 ? defaultValue : keyOf(lines->at(i))->value;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    return parseInteger(readString(section, key)).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    const auto lines = loadLines(path_);
    return lines && findKey(*lines, section, key) >= 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    auto loaded = loadLines(path_);
    // Rewriting a file we could not read would throw its content away.
    if (!loaded) throw IniWriteError(path_);
    QStringList& lines = *loaded;
    const QString sec = oneLine(section);
    const QString name = oneLine(key);
    const QString val = oneLine(value);

    if (const qsizetype i = findKey(lines, sec, name); i >= 0) {
        lines[i] = keyOf(lines.at(i))->key + u'=' + val;
    } else if (const qsizetype at = insertionPoint(lines, sec); at >= 0) {
        lines.insert(at, name + u'=' + val);
    } else {
        lines.append(u'[' + sec + u']');
        lines.append(name + u'=' + val);
    }
    saveLines(path_, lines);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace kadro
