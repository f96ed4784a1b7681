// The board: its codes in gitter and its picture in Feld, changed together; the stones.
#include "controls/farb_button.h"
#include "game/tform2.h"
#include "platform/sharp.h"

#include <QPainter>

namespace kadro {

namespace {
constexpr TColor BoardGreen = 0x004400;
}

int TForm2::PlatzX(int X) const { return sh.blck.width() * X + Feld->x() + rnd + 1; }

int TForm2::PlatzY(int Y) const { return sh.blck.width() * Y + Feld->y() + rnd + oben->height() - 4; }

void TForm2::drawToBoard(const QImage& img, int x, int y, const QImage& imgTwin) {
    if (sh.unseen) return; // the rules read the board's codes, never its picture
    Feld->drawPicture(QPoint(x, y), img, imgTwin);
    Feld->pictureChanged(QRect(QPoint(x, y), img.size()));
}

void TForm2::fillBoard(const QRect& r) {
    if (sh.unseen) return;
    Feld->fillPicture(r, toQColor(BoardGreen));
    Feld->pictureChanged(r);
}

namespace {
// The twin of a one- or two-cell stone put together from its tinted cells.
void twinStone(const QImage& pic, const QImage& first, const QImage& second) {
    if (!sharp::twinsWanted()) return;
    QImage twin(pic.size() * 2, QImage::Format_RGB32);
    twin.setDevicePixelRatio(2.0);
    {
        QPainter p(&twin);
        for (const auto& [cell, x] : {std::pair{&first, 0}, std::pair{&second, C}}) {
            if (cell->isNull()) continue;
            const QImage t = sharp::twinOf(*cell);
            if (t.isNull())
                p.drawImage(QRect(x, 0, C, C), *cell);
            else
                p.drawImage(x, 0, t);
        }
    }
    sharp::setTwin(pic, twin, sharp::Keep::Recent);
}
} // namespace

void TForm2::leer() {
    for (int X = 0; X < Columns; ++X) gitter[X][14] = cell::Floor;
    for (int X = 0; X < Columns; ++X)
        for (int Y = 0; Y <= 13; ++Y) gitter[X][Y] = cell::Empty;
    // The play area only, (6, 60) to (440, 733): the lane above it and the frame stay as they are.
    const QSize all = Feld->picture().size();
    const int top = oben->height() + 2;
    fillBoard(QRect(rnd, top, all.width() - 2 * rnd, all.height() - rnd - top));
}

void TForm2::rc(int i, int j) { fillBoard(QRect(i, j, C, C)); }

void TForm2::erstellen() {
    ++stones_;
    bo = !bo;
    breite = int(bo) + 1;

    // fb: one colour index, leaving the template tinted with it; avoid = -1 avoids nothing.
    const auto fb = [this](int avoid) {
        int c;
        do {
            c = rng.random(7);
        } while (c == avoid);
        sh.blck = faerben(sh.blckTemplate, blockf[std::size_t(c)]);
        return c;
    };

    QImage pic(C * breite, C, QImage::Format_RGB32);
    const int c1 = fb(-1);
    int tag = c1 + 1;
    QImage first = look(sh.blck, c1 + 1), second;
    if (breite == 2) {
        const int c2 = fb(c1);
        second = look(sh.blck, c2 + 1);
        tag |= (c2 + 1) << 4;
    }
    if (!sh.unseen) { // the stone's picture only shows; the rules read its tag and place
        QPainter p(&pic);
        p.drawImage(0, 0, first);
        if (breite == 2) p.drawImage(C, 0, second);
    }
    twinStone(pic, first, second);
    stein->setPicture(pic);
    stein->setTag(tag);
    richtung = true;

    const int r = rng.random(2);
    int left;
    if (r == 0 && punkte > 0) {
        left = links;
        wave(QStringLiteral("stoss"), 1, !nona);
    } else {
        left = Feld->x() + Feld->width() - rnd - C * breite - 1;
    }
    moveStein(left, Feld->y() + rnd + 3);
    stein->show();
    stein->raise();
}

void TForm2::setCell(int x, int y, int code) {
    gitter[std::size_t(x)][std::size_t(y)] = code;
    const int i = C * x + rnd + 1, j = C * (y + 1) + 2 * rnd;
    if (code == cell::Empty)
        rc(i, j);
    else if (code == cell::Struck)
        drawToBoard(look(hlp, code), i, j);
    else if (code >= 1 && code <= 7)
        drawToBoard(stonePicture(code), i, j);
}

void TForm2::setStone(int c1, int c2) {
    breite = c2 ? 2 : 1;
    QImage pic(C * breite, C, QImage::Format_RGB32);
    const QImage first = stonePicture(c1);
    const QImage second = c2 ? stonePicture(c2) : QImage();
    {
        QPainter p(&pic);
        p.drawImage(0, 0, first);
        if (c2) p.drawImage(C, 0, second);
    }
    twinStone(pic, first, second);
    stein->setPicture(pic);
    stein->setTag(c1 | (c2 << 4));
    moveStein(Feld->x() + Feld->width() - rnd - C * breite - 1, stein->y());
}

} // namespace kadro
