/*
 * Every read and write opens the INI file at path_ through its own short-lived QSettings, so the
 * object itself holds nothing but the path.
 */
#include "preferences/preferences.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace kadro {

namespace {
const QString kShapes = QStringLiteral("Look/Shapes");
}

QString Preferences::defaultPath() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) return {};
    return QDir(config).filePath(QStringLiteral("ZEL-Software/KALEIDROP.conf"));
}

bool Preferences::shapes() const {
    if (path_.isEmpty()) return false;
    const QSettings s(path_, QSettings::IniFormat);
    return s.value(kShapes, false).toBool();
}

bool Preferences::setShapes(bool on) {
    if (path_.isEmpty()) return false;
    QSettings s(path_, QSettings::IniFormat);
    s.setValue(kShapes, on);
    // Writes the change out now; before that, status() could not yet report a failed write.
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace kadro
