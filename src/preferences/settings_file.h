#pragma once
// The text of the settings file KALEIDROP.conf, read and written without QSettings.
//
// The file is an INI file in the form that QSettings' IniFormat gives it, so that a file written
// by earlier builds is read as it is and a file written here reads back in those builds:
//  - a key "Group/Name" is the line "Name=..." under "[Group]"; a key without a group lies under
//    "[General]" (a group of that name is written "[%General]"); further slashes in the name are
//    written as backslashes;
//  - characters of a group or a name other than letters, digits, '_', '-' and '.' are written as
//    %XX (up to U+00FF) or %UXXXX;
//  - a value is text: C escapes (\n, \t, \", \\, \xHH ...), in double quotes when it holds ';', ',',
//    '=' or starts or ends with a blank; ';' outside quotes starts a comment and ',' separates the
//    items of a list; a value starting with '@' is a typed value of QSettings (@Variant(...),
//    @ByteArray(...)), and a text starting with '@' is written with two;
//  - lines end in LF (CR LF and a lone CR are read too), text is UTF-8.
// What this program does not understand (typed values, lists, comments, keys of newer versions)
// stays in the file as it is: a change rewrites only its own line.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kadro {

class SettingsDocument {
public:
    // Why bytes are not read as a settings file: the line (from 1) that is not of the form, or 0
    // for bytes that are not UTF-8 text.
    struct Rejected {
        int line = 0;
    };
    // The document of bytes, or where they are not of the form: every line blank, a comment (';'
    // or '#'), a "[group]" or a "name=value" with a name; all of it UTF-8 without NUL.
    static std::optional<SettingsDocument> parse(const QByteArray& bytes, Rejected* why = nullptr);

    QByteArray toBytes() const;

    // The value of key as text (escapes and quotes undone); nullopt when the key is missing or
    // its value is no single text (a list, a typed value of QSettings).
    std::optional<QString> text(const QString& key) const;
    bool contains(const QString& key) const;
    // Sets key to the text (escaped as the file needs). The key's line keeps its place; a new
    // key goes after the last line of its group, a new group at the end.
    void setText(const QString& key, const QString& value);
    // False when there was no such key.
    bool remove(const QString& key);
    // Every key in the file, in its order.
    QStringList keys() const;

    // The parts of the form, for tests and the reader.
    static QString escapedName(const QString& name);
    static QString unescapedName(const QString& name);
    static QString escapedValue(const QString& value);
    // The items of a value as written after '=' (one item unless it holds an unquoted ',').
    static QStringList unescapedValue(const QString& written);

private:
    struct Line {
        QString text;    // the line as it stands in the file
        QString group;   // the group it belongs to (header lines: their own group)
        QString name;    // an entry's name (unescaped, backslashes as slashes); empty otherwise
        bool header = false;
    };
    static std::pair<QString, QString> split(const QString& key);
    std::vector<Line>::const_iterator find(const QString& key) const;
    std::vector<Line> lines_;
};

} // namespace kadro
