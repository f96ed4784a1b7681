#pragma once
// The marks of the shapes on the stones: one for each colour's code and one for the struck stone,
// as outlines and cut into a painted stone. Qt Gui only, so the asset generator draws them into
// the guide as the game draws them on the board.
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

} // namespace kadro::shapes
