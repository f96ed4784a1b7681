#pragma once
// The program's pictures by resource name, and the fonts the screens use.
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

namespace kadro::pictures {

// The picture of that name; with twins wanted (platform/sharp.h) its twin comes along. Every
// call gives the same picture data, so the twin stays found.
QImage bitmap(const QString& name);
// The start screen's logo frames, likewise.
QList<QImage> logoFrames();
QFont rounded(int pixelHeight);
QFont mono(int pixelHeight);

} // namespace kadro::pictures
