#pragma once
// The program's pictures by resource name, and the fonts the screens use.
#include <QFont>
#include <QImage>
#include <QString>

namespace kadro::pictures {

QImage bitmap(const QString& name);
QFont rounded(int pixelHeight);
QFont mono(int pixelHeight);

} // namespace kadro::pictures
