#pragma once
// INI accessor with the rules of the classic profile-string functions that the score file
// relies on:
//  - sections and key names are matched without regard to case;
//  - a key that is written again keeps its line (and the spelling of its name there);
//  - a new key is appended after the last line of its section; a missing section is appended
//    at the end of the file, so a new file starts with its section line;
//  - lines end in CR LF; text is stored as UTF-8;
//  - integer reads fall back to the default when the key is missing or not a number, and a
//    boolean is an integer other than 0.
// The file is never kept open: every read loads it, every write rewrites it. A write replaces
// the file atomically (a temporary file in the same directory, flushed, renamed over it), so a
// crash leaves either the old or the new file, never a torn one.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kadro {

// Raised when the file system refuses a write. what() holds the message shown to the player.
class IniWriteError : public std::runtime_error {
  public:
    explicit IniWriteError(const QString& path);
    // The path of the file that could not be written.
    const QString& path() const noexcept { return path_; }
    // "In <path> kann nicht geschrieben werden".
    QString message() const;

  private:
    QString path_;
};

// Decodes file bytes as the accessor reads them (UTF-8, a leading byte-order mark dropped) and
// splits them at CR LF, LF or a lone CR; a final line end adds no empty line.
QStringList decodeIniLines(const QByteArray& bytes);
// The lines as the accessor writes them: UTF-8, every line ended by CR LF.
QByteArray encodeIniLines(const QStringList& lines);

class IniFile {
  public:
    explicit IniFile(QString path);

    const QString& path() const noexcept { return path_; }

    // The value of key in section with surrounding blanks removed; defaultValue when the key
    // (or the file) is missing. A key present with an empty value reads as "".
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A decimal integer (optional sign); defaultValue when missing, empty, not a number or out of range.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    bool valueExists(const QString& section, const QString& key) const;

    // Each write rewrites the whole file. Line breaks inside section, key or value would split
    // the line and inject text into the file, so they are stored as '?'.
    // Throws IniWriteError when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Stores "1" or "0".
    void writeBool(const QString& section, const QString& key, bool value);

  private:
    QString path_;
};

} // namespace kadro
