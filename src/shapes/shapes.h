#pragma once
// Shapes on the stones ("Formen"): each of the seven colours has a simple shape of its own,
// cut into the stone's glass, so that stones are told apart without telling their colours
// apart. Struck stones carry a mark of their own. Only pictures change: the rules still see
// nothing but the cells' codes.
#include "shapes/marks.h"

#include <QImage>

namespace kadro::shapes {

// The stone picture with its mark cut in, and, where the stone has a twin, the twin with the
// mark cut in at twice the size. The same stone and mark give the same picture data every time,
// so the twin is always found.
QImage marked(const QImage& stone, Mark m);

} // namespace kadro::shapes
