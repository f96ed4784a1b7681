#pragma once
// A landing with the rest of an animation behind it: the stone in play, of colour 3, falls
// into column 4 onto a cell of its own colour, so its landing goes on with a removal (cues,
// points) and then a next stone. The column is filled high with struck stones below that
// cell, so the fall is short (in real time too).
#include "game/tform2.h"

namespace kadro {

// The game must run with a stone in the lane. Returns the points the landing itself brings
// (the result as it stands while its waits run).
inline int dropOntoItsOwnColour(TForm2& g) {
    for (int y = 4; y <= 13; ++y) g.setCell(4, y, cell::Struck);
    g.setCell(4, 3, 3);
    g.setStone(3);
    g.stein->move(g.PlatzX(4), g.stein->y());
    g.setDrop(true);
    return g.points() + 1;
}

inline bool listHas(TForm2& g, int points) {
    const BestList& l = g.bestList();
    return std::find(l.pu.begin(), l.pu.end(), points) != l.pu.end();
}

} // namespace kadro
