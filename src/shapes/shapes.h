#pragma once
// Shapes on the stones ("Formen"): each of the seven colours has a simple shape of its own,
// cut into the stone's glass, so that stones are told apart without telling their colours
// apart. Struck stones carry a mark of their own. Only pictures change: the rules still see
// nothing but the cells' codes.
#include <QImage>
#include <QPainterPath>

class QPainter;

namespace kadro::shapes {

enum class Mark { None, Ring, Square, Triangle, Diamond, Cross, Star, Bar, Struck };

// The mark of a cell's code: 1..7 the colours' shapes in their order, 100 the struck stone's;
// None for anything else.
Mark markOf(int code);

// The mark's outline in the 48 x 48 cell of a stone (1x pixels).
QPainterPath outline(Mark m);

// Cuts the mark into whatever `p` paints: a stone of 48 x 48 pixels at `p`'s origin, at any
// scale of the painter (the twins are painted at 2).
void cut(QPainter& p, Mark m);

// The stone picture with its mark cut in, and, where the stone has a twin, the twin with the
// mark cut in at twice the size. The same stone and mark give the same picture data every time,
// so the twin is always found.
QImage marked(const QImage& stone, Mark m);

} // namespace kadro::shapes
