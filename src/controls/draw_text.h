#pragma once
// Text drawing driven by the classic text-drawing flags the controls store (DT_*), rendered
// with QPainter. The flags keep their numeric values because the controls expose and combine
// them as plain integers.
#include <QString>

class QPainter;
class QRect;

namespace kadro {

namespace dt {
constexpr unsigned Left = 0x0;
constexpr unsigned Center = 0x1;
constexpr unsigned Right = 0x2;
constexpr unsigned Top = 0x0;
constexpr unsigned VCenter = 0x4;
constexpr unsigned Bottom = 0x8;
constexpr unsigned WordBreak = 0x10;
constexpr unsigned SingleLine = 0x20;
constexpr unsigned NoClip = 0x100;
constexpr unsigned NoPrefix = 0x800;
} // namespace dt

// Draws text into r with the painter's font and pen, following the flags' meaning:
//  - Center / Right align each line horizontally in r, otherwise lines start at r's left;
//  - VCenter / Bottom place the line vertically, but only together with SingleLine;
//    any other text starts at r's top;
//  - SingleLine keeps everything on one line; otherwise line breaks start new lines and
//    WordBreak also wraps at word boundaries where a line is wider than r;
//  - without NoClip nothing is drawn outside r;
//  - without NoPrefix an "&" underlines the character after it and is not shown, "&&" shows
//    one "&".
void drawTextFlags(QPainter& p, const QRect& r, const QString& text, unsigned flags);

// Removes the leading and trailing blanks and control characters (every code up to U+0020).
QString trimBlanks(const QString& s);

} // namespace kadro
