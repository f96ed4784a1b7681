#pragma once
// The program's embedded assets: pictures, sound cues, cursors, the animated busy cursor,
// the information document and two fonts, all made at build time by kadro-assets.
#include "resources/acon.h"

#include <QByteArray>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace kadro::assets {

// The picture of that name (case-insensitive, e.g. "blck" or "BLCK"), as QImage::Format_RGB32.
// Pictures carry no alpha: a transparent picture marks its background with a key colour,
// its bottom-left pixel (the glow uses pure red). A null image when there is no such picture.
QImage bitmap(const QString& name);
// The same picture drawn at twice the size (NAME@2x), with the device pixel ratio 2; a null
// image when there is no such picture.
QImage bitmapTwin(const QString& name);

// The frames of the start screen's animated logo (LOGO0, LOGO1, ...), 386 x 61 each,
// shown kLogoFrameMs apart in a loop. The grey still logo is bitmap("GRAUCO").
QList<QImage> logoFrames();
inline constexpr int kLogoFrameMs = 90;

// The WAV bytes (16-bit PCM) of a cue, empty when there is none; names case-insensitive.
QByteArray sound(const QString& name);
// Every cue name, upper case.
QStringList soundNames();

// A colour cursor with its hot spot ("BLACK", "BLUE", "GREEN", "LILA", "RED", "YELLOW", "AQUA");
// the arrow cursor when the name is unknown or its data unreadable. Needs a QGuiApplication.
// twice: its twin drawn at twice the size (64 x 64), for a screen with two device pixels to a
// pixel, where the window system shows a cursor pixel for pixel.
QCursor cursor(const QString& name, bool twice = false);
// The raw cursor file, for callers that want the picture itself.
QByteArray cursorData(const QString& name, bool twice = false);

// The animated busy cursor EI (RIFF ACON, 8 frames of 32 x 32, or with twice its twin of
// 64 x 64 frames at the same rates); read it with readAcon().
QByteArray animatedCursorData(bool twice = false);
// The cursor shown at one step of an animated cursor. Needs a QGuiApplication.
QCursor frameCursor(const AnimatedCursor& ani, int step);

// Registers the two embedded fonts with QFontDatabase (once; needs a QGuiApplication).
// The rounded bold face stands where the screens name "Arial Rounded MT Bold", the mono bold
// face where they name "Courier New". Both faces are bold: use QFont::Bold with them.
void registerFonts();
QString roundedFamily();
QString monoFamily();
// Bold fonts of the two families at a pixel height (registers the fonts first).
QFont roundedFont(int pixelSize);
QFont monoFont(int pixelSize);

// The program's icon for the windows, in the sizes up to 64 pixels: a desktop shows the
// installed icon theme's larger sizes, and every size more makes the first window later.
QIcon windowIcon();
// The sizes of the icon, in pixels (square).
QList<int> iconSizes();

// The information document's file name; the build puts it next to the executable.
QString infoDocumentName();
// The same document as embedded in the executable (to restore a missing copy, for example).
QByteArray infoDocumentData();

} // namespace kadro::assets
