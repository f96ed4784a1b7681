// Shapes on the stones, on the game screen: the pictures of stones with or without their
// marks, the key F, and the board and the stone in play redrawn in the new look.
#include "game/tform2.h"
#include "shapes/shapes.h"

namespace kadro {

QImage TForm2::look(const QImage& stone, int code) const {
    return sh.shapes ? shapes::marked(stone, shapes::markOf(code)) : stone;
}

QImage TForm2::stonePicture(int code) const {
    return look(faerben(sh.blckTemplate, blockf[std::size_t(code - 1)]), code);
}

void TForm2::formen() {
    sh.shapes = !sh.shapes;
    if (sh.keepShapes) sh.keepShapes(sh.shapes);
    showShapes();
    if (onSwitched) onSwitched();
}

void TForm2::showShapes() {
    // A landing draws its stone and moves strips of the board's picture: the new look waits
    // until it is over, when the picture agrees with the codes again.
    if (landing_ > 0) {
        shapesPending_ = true;
        return;
    }
    shapesPending_ = false;
    for (int X = 0; X < Columns; ++X)
        for (int Y = 0; Y <= 13; ++Y) {
            const int code = gitter[std::size_t(X)][std::size_t(Y)];
            const int i = C * X + rnd + 1, j = C * (Y + 1) + 2 * rnd;
            if (code == cell::Struck)
                drawToBoard(look(hlp, code), i, j);
            else if (code >= 1 && code <= 7)
                drawToBoard(stonePicture(code), i, j);
        }
    // The stone still in the lane; one that has dropped is on its way into the board.
    if (stoneInLane()) {
        const int tag = stein->tag();
        const int left = stein->x();
        setStone(tag & 15, tag >> 4);
        moveStein(left, stein->y());
    }
}

TForm2::Landing::Landing(TForm2& f) : form(f) { ++form.landing_; }

TForm2::Landing::~Landing() {
    if (--form.landing_ == 0 && form.shapesPending_) form.showShapes();
}

} // namespace kadro
