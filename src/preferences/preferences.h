#pragma once
// The program's own settings beyond the score file: a small INI file of its own next to the
// user's configuration (Linux: ~/.config/ZEL-Software/KALEIDROP.conf), never in KD_MRK, whose
// format stays as it is. Read once at the start; written only when the player changes a setting.
#include <QString>
#include <optional>

namespace kadro {

class Preferences {
public:
    // path: the settings file; empty keeps nothing (reads give the defaults, writes are dropped).
    explicit Preferences(QString path = {}) : path_(std::move(path)) {}
    // The user's file: in the configuration folder (QStandardPaths, so XDG_CONFIG_HOME and the
    // test mode are honoured); empty when there is none.
    static QString defaultPath();

    const QString& path() const { return path_; }
    // Shapes on the stones; off unless the player switched them on.
    bool shapes() const;
    // False when the file could not be written.
    bool setShapes(bool on);
    // The aiming guide (src/aiming); off unless the player switched it on.
    bool aimingGuide() const;
    bool setAimingGuide(bool on);

private:
    QString path_;
};

// A choice of the command line, when it made one, wins over the stored or the desktop's.
inline bool chosen(std::optional<bool> commandLine, bool otherwise) { return commandLine.value_or(otherwise); }

} // namespace kadro
