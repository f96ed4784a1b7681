#pragma once
// INI accessor with the rules of the classic profile-string functions that the score file
// relies on:
//  - sections and key names are matched without regard to case;
//  - a key that is written again keeps its line (and the spelling of its name there);
//  - a new key is appended after the last line of its section; a missing section is appended
//    at the end of the file, so a new file starts with its section line;
//  - lines end in CR LF; text is written as UTF-8; a line that is not valid UTF-8 is read as
//    Windows-1252 (the ANSI form of the original platform);
//  - integer reads fall back to the default when the key is missing or not a number, and a
//    boolean is an integer other than 0.
// The file is never kept open: every read loads it, every write rewrites it. A write replaces
// the file in one step (replaceFile), so a crash leaves either the old or the new file, never a
// torn one. IniDocument does the same edits in memory, so that many values can go into the file
// with one replacement.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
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

// "In <path> kann nicht geschrieben werden" (the path in the platform's separators).
QString writeErrorMessage(const QString& path);

// Decodes one line's bytes: UTF-8 when they are valid UTF-8, otherwise Windows-1252 (its five
// unassigned bytes become the C1 control characters of the same number, as on Windows).
QString decodeIniLine(const QByteArray& bytes);
// Decodes file bytes as the accessor reads them (a leading UTF-8 byte-order mark dropped, each
// line decoded by decodeIniLine) and splits them at CR LF, LF or a lone CR; a final line end
// adds no empty line.
QStringList decodeIniLines(const QByteArray& bytes);
// The same lines, each read as Windows-1252 whether or not it is valid UTF-8: a name of the
// original platform can be both ("René•€" ends in the bytes E9 95 80), and its
// digest then tells which reading is the one it was written in.
QStringList decodeWindows1252Lines(const QByteArray& bytes);
// The lines as the accessor writes them: UTF-8, every line ended by CR LF.
QByteArray encodeIniLines(const QStringList& lines);

// The files the accessor reads are small; a larger one is not read (kMaxIniFileSize bytes).
inline constexpr qint64 kMaxIniFileSize = 64 * 1024;

struct FileRead {
    enum Status {
        Missing,  // no file (a dangling link included)
        Read,     // bytes hold the whole file
        Refused,  // not a regular file (a FIFO, a device, a socket, a folder) or not readable
        TooLarge, // a regular file of more than the limit; bytes are empty
    };
    Status status = Missing;
    QByteArray bytes;
};
// Reads a whole regular file of at most limit bytes and never blocks: anything else at path is
// refused before it is opened, and the opened descriptor is checked again (opened without
// blocking, so a FIFO put there meanwhile cannot hang the program). A link is followed for
// reading; a larger file is recognised without reading it whole. Every read of the score file
// goes through here.
FileRead readRegularFile(const QString& path, qint64 limit = kMaxIniFileSize);

// Replaces the file at path with bytes in one step: a temporary file in the same folder is
// written, flushed and synced (each step checked: a full disk fails here, not silently) and then
// renamed over the file. On any failure the old file stays as it was and IniWriteError is
// thrown. Refused as well: an empty path, a symbolic link (never written through: its target
// stays untouched), anything but a regular file, and a file the user marked read-only.
// A new file is created owner-only (0600); an existing file keeps its permissions and its owner
// and group (a file whose owner or group this user cannot give the new file is refused).
// On Unix and Windows the temporary file is named temporaryFileName(path), six letters or
// digits for the Xs. On Windows links, junctions and shortcuts ("KD_MRK.lnk" beside the path)
// count as links, and the read-only attribute marks a file read-only.
void replaceFile(const QString& path, const QByteArray& bytes);
// ".<name>.kadro-XXXXXX.tmp" in the folder of path: hidden and the program's own, so that no
// file of the user's (a "KD_MRK.backup", say) shares the pattern.
QString temporaryFileName(const QString& path);
// Whether name (a file name without folder) is one of replaceFile's temporary files for the
// file named fileName.
bool isTemporaryFileName(const QString& fileName, const QString& name);

// Whether files can be created in dir: a probe file, created and removed again, tells more than
// permission bits (ACLs, read-only mounts, sandboxes). The test seam is asked for its Open step
// with the probe's name.
bool canCreateFilesIn(const QString& dir);

// Test seam for replaceFile and canCreateFilesIn: the hook is asked before each step and makes
// the step fail, as the file system would, when it returns false. Not for the program; one hook
// for the process.
enum class WriteStep { Open, Write, Flush, Commit };
using WriteFaultHook = std::function<bool(const QString& path, WriteStep step)>;
class ScopedWriteFault {
  public:
    explicit ScopedWriteFault(WriteFaultHook hook);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

  private:
    WriteFaultHook previous_;
};

// The lines of an INI file in memory, read and edited with the accessor's rules.
class IniDocument {
  public:
    IniDocument() = default;
    explicit IniDocument(QStringList lines) : lines_(std::move(lines)) {}
    static IniDocument fromBytes(const QByteArray& bytes) { return IniDocument(decodeIniLines(bytes)); }

    const QStringList& lines() const noexcept { return lines_; }
    QByteArray toBytes() const { return encodeIniLines(lines_); }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    bool valueExists(const QString& section, const QString& key) const;

    // Line breaks inside section, key or value would split the line and inject text into the
    // file, so they are stored as '?'.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Stores "1" or "0".
    void writeBool(const QString& section, const QString& key, bool value);

  private:
    QStringList lines_;
};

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

    // Each write rewrites the whole file (replaceFile); see IniDocument for the rules.
    // Throws IniWriteError when the file cannot be read or written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

  private:
    QString path_;
};

} // namespace kadro
