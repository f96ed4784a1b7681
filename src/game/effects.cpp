// Sound cues and the sound switch; the laser that strikes rows, the lane band, the stars.
#include "calm/calm.h"
#include "controls/pict_btn.h"
#include "game/pictures.h"
#include "game/tform2.h"
#include "platform/device_scale.h"

#include <QPaintEvent>
#include <QPainter>

namespace kadro {

void TForm2::wave(const QString& n, int a, bool k) {
    kadro::wave(sh, n, a, k);
}

void TForm2::laut() {
    umschalten();
    schreiben();
}

void TForm2::umschalten() {
    if (sh.ton) {
        grau();
    } else {
        lsp->loadPictUp(pictures::bitmap(QStringLiteral("lsgno")));
        lsp->loadPictDown(pictures::bitmap(QStringLiteral("lsgnu")));
    }
    Kursor();
    sh.ton = !sh.ton;
    lsp->repaint();
    if (onSwitched) onSwitched();
    if (sh.ton) wave(QStringLiteral("blub"), 1, true);
}

void TForm2::grau() {
    lsp->loadPictUp(pictures::bitmap(QStringLiteral("lsgo")));
    lsp->loadPictDown(pictures::bitmap(QStringLiteral("lsgu")));
}

void TForm2::Timer4Timer() {
    if (!Panel1->isHidden() || !lauf) return;
    int top = laser->y();
    if (lari) {
        ++top;
        if (top >= Feld->y() + Feld->height() - laser->height()) lari = false;
    } else {
        --top;
        if (top <= Feld->y() + oben->height()) lari = true;
    }
    laser->move(laser->x(), top);
    const int row = (top + 26 - Feld->y()) / C - 1;
    // The beam follows the laser; while it is hidden its place is set when it is shown.
    if (!strich->isHidden()) strich->move(strich->x(), top + 23);

    // ok: the row holds at least one live stone.
    const auto ok = [this](int zl) {
        if (zl < 0 || zl > 13) return false;
        for (int X = 0; X < Columns; ++X)
            if (gitter[X][zl] > 0 && gitter[X][zl] < cell::Struck) return true;
        return false;
    };
    if (!(punkte > 0)) return;
    if (rng.random(7) != 0) return;
    if (!erlaubt || !ok(row) || top % C != 0) return;
    strike(row);
}

void TForm2::strike(int row) {
    // A game started during its waits ends it: the beam strikes no row of that game.
    const int game = game_;
    Timer4->setInterval(0);
    pause(160);
    if (newGameSince(game)) return;
    strich->move(strich->x(), laser->y() + 23);
    // Calm: the beam, a flash, is not drawn; the struck row shows what it did.
    if (!calm::wanted()) strich->show();
    strich->raise();
    laserda = true;
    wave(QStringLiteral("laser"), 1, true);
    pause(100);
    laserda = false;
    if (newGameSince(game)) return;
    ++tally_.struck;
    for (int X = 0; X < Columns; ++X) {
        if (gitter[X][row] > 0) {
            gitter[X][row] = cell::Struck;
            drawToBoard(look(hlp, cell::Struck), C * X + rnd + 1, C * row + oben->height() + 2);
            sh.loop.processMessages();
        }
    }
    Timer6->setInterval(70);
    pause(100);
    // A game that ended during the strike's waits has stopped its timers; the laser must not
    // start ticking again on the idle screen.
    if (lauf) Timer4->setInterval(10);
}

void TForm2::Timer6Timer() {
    Timer6->setInterval(0);
    strich->hide();
}

void TForm2::verz() { Timer7->setInterval(150); }

void TForm2::Timer7Timer() {
    Timer7->setInterval(0);
    erlaubt = true;
}

void TForm2::Timer5Timer() {
    // The band picture is drawn at its offset; nothing else of the play area is repainted.
    if (!sh.unseen) band->setOffset(QPoint(calm::wanted() ? 0 : bandl, 0)); // calm: the band stays
    if (bandl < -57)
        bandl = 0;
    else
        --bandl;
    const int right = rng.random(75);
    const int left = rng.random(75);
    // An unseen screen's stars stay dark; only the draws count.
    if (sh.unseen) return;
    Sterner[std::size_t(right)]->setzeit(88);
    Sternel[std::size_t(left)]->setzeit(88);
}

// ---------------------------------------------------------------- TStern

TStern::TStern(StarField& field, Loop& loop, GameRandom& rng)
    : field_(field), FTimer(std::make_unique<Timer>(loop, 0, [this] { stTimer(); })) {
    picture_ = field_.starPicture(rng.random(2) == 0 ? QColor(240, 240, 240) : QColor(255, 255, 0));
    field_.add(this);
}

TStern::~TStern() = default;

// ---------------------------------------------------------------- calm effects

void TForm2::calmChanged() {
    // Only what is drawn follows; the timers run on as they were.
    if (calm::wanted()) strich->hide();
    band->setOffset(QPoint(calm::wanted() ? 0 : bandl, 0));
    starsLeft->refresh();
    starsRight->refresh();
}

// ---------------------------------------------------------------- TStern

void TStern::setzeit(unsigned c) {
    if (FZ != 0 || field_.unseen()) return;
    FZ = c;
    FTimer->setInterval(int(c));
    field_.starChanged(*this);
}

void TStern::stTimer() {
    FZ = 0;
    FTimer->setInterval(0);
    field_.starChanged(*this);
}

void TStern::move(int left, int top) {
    if (lit()) field_.starChanged(*this);
    pos_ = QPoint(left, top);
    if (lit()) field_.starChanged(*this);
}

void StarField::starChanged(const TStern& s) {
    if (!calm::wanted()) changed(s.geometry()); // still stars do not change
}

const QImage& StarField::starPicture(const QColor& fill) {
    // The stars of a field share the few pictures they come in.
    for (const auto& [colour, picture] : pictures_)
        if (colour == fill) return picture;
    QImage picture(6, 6, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(0, 0, 6, 6);
    }
    pictures_.emplace_back(fill, picture);
    return pictures_.back().second;
}

void StarField::paint(QPainter& p, const QRect& area) const {
    // Calm: every star shines, still and softer, instead of twinkling.
    const bool still = calm::wanted();
    p.save();
    if (still) p.setOpacity(0.5);
    for (const TStern* s : stars_)
        if ((still || s->lit()) && s->geometry().intersects(area)) drawPart(p, s->picture(), s->geometry().topLeft(), area);
    p.restore();
}

} // namespace kadro
