#pragma once
// The program's own settings beyond the score file: a small INI file of its own next to the
// user's configuration (Linux: $XDG_CONFIG_HOME/ZEL-Software/KALEIDROP.conf, ~/.config when that
// is unset or not absolute), never in KD_MRK, whose format stays as it is.
//
// The file is read once, when Preferences is made, and only when it is a regular file of at most
// 64 KiB in the form of settings_file.h (a link to one is followed); anything else there (a FIFO,
// a folder, a huge or a garbled file) is left as it is, the settings are the defaults for the run,
// and why is said once. Every change takes effect at once and is written in the background: the
// whole file is replaced in one step (replaceFile: a temporary file renamed over it; never through
// a link, a new file owner-only), so the game never waits on the disk or on anything another
// program holds, and there is no lock file. A change that cannot be kept is said once; the game
// goes on with it for the run.
//
// Adding a setting: a key "Group/Name" and its default where it is read, e.g.
//     prefs.boolean(QStringLiteral("Look/Guide"), false);  prefs.setBoolean(..., true);
// Whoever shows a setting follows changed(key).
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kadro {

class SettingsDocument;

class Preferences : public QObject {
    Q_OBJECT
public:
    // Where something is said about the file: once a run at most (standard error by default).
    using Report = std::function<void(const QString& message)>;
    static void toStandardError(const QString& message);

    // path: the settings file; empty keeps nothing (reads give the defaults, changes last for the
    // run). Reads the file.
    explicit Preferences(QString path = {}, Report report = &Preferences::toStandardError, QObject* parent = nullptr);
    // Waits for the last change to be written.
    ~Preferences() override;
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The user's file: in the configuration folder ($XDG_CONFIG_HOME when absolute, else
    // $HOME/.config; elsewhere Qt's configuration folder); empty when there is none.
    static QString defaultPath();
    const QString& path() const { return path_; }

    // Typed values by key; the default when the key is missing or its value is not of the type.
    // A boolean is "true"/"false" (also 1/0), an integer is decimal.
    bool boolean(const QString& key, bool otherwise) const;
    int integer(const QString& key, int otherwise) const;
    // An integer outside [low, high] counts as missing.
    int integer(const QString& key, int otherwise, int low, int high) const;
    QString string(const QString& key, const QString& otherwise = {}) const;
    bool contains(const QString& key) const;

    // Each change that alters the value emits changed(key) and is written soon after.
    void setBoolean(const QString& key, bool value);
    void setInteger(const QString& key, int value);
    void setString(const QString& key, const QString& value);
    void remove(const QString& key);

    // The named settings.
    // Shapes on the stones; off unless the player switched them on.
    bool shapes() const;
    void setShapes(bool on);
    // The aiming guide (src/aiming); off unless the player switched it on.
    bool aimingGuide() const;
    void setAimingGuide(bool on);

    // Whether changes go into the file at all: a path, and a file that was read or is missing.
    bool keepsChanges() const { return keeps_; }
    // Waits until every change made so far is written; false when the last write failed (or
    // changes are not kept).
    bool flush();
    // What was said about the file (empty when nothing was).
    QString problem() const;

signals:
    void changed(const QString& key);

private:
    class Writer;
    void put(const QString& key, const QString& text);
    std::optional<QString> text(const QString& key) const;
    void say(const QString& message) const;

    QString path_;
    std::unique_ptr<SettingsDocument> doc_;
    bool keeps_ = false;
    std::unique_ptr<Writer> writer_;
};

// A choice of the command line, when it made one, wins over the stored or the desktop's.
inline bool chosen(std::optional<bool> commandLine, bool otherwise) { return commandLine.value_or(otherwise); }

} // namespace kadro
