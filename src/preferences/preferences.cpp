#include "preferences/preferences.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace kadro {

namespace {
const QString kShapes = QStringLiteral("Look/Shapes");
const QString kGuide = QStringLiteral("Look/AimingGuide");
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
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace kadro

namespace kadro {

bool Preferences::aimingGuide() const {
    if (path_.isEmpty()) return false;
    const QSettings s(path_, QSettings::IniFormat);
    return s.value(kGuide, false).toBool();
}

bool Preferences::setAimingGuide(bool on) {
    if (path_.isEmpty()) return false;
    QSettings s(path_, QSettings::IniFormat);
    s.setValue(kGuide, on);
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace kadro
