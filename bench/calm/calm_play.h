#pragma once
// A game on the real game screen in virtual time, looked at every 10 ms (the game's beat): two
// idle seconds with the glow, then a game whose stones go into changing columns, then idle
// again. Every meter of flash_meter.h sees every frame.
#include "bench/calm/flash_meter.h"
#include "controls/farb_button.h"
#include "game/scenario.h"
#include "game/tform2.h"

#include <QImage>
#include <vector>

namespace kadro::flashes {

struct Watched {
    std::vector<Meter> meters;
    Board board{};
    int points = 0;
    std::vector<RecordingSound::Played> cues;
    std::vector<qint64> beamShownMs; // how long the laser's beam was drawn, strike by strike
};

// Plays `seconds` of game (ending sooner at the game's end) after a 2-second idle start.
inline Watched watchGame(int seconds, std::uint32_t seed = 4711) {
    SimScreen screen(true); // its frames are what is measured
    TForm2& f = *screen.form;
    f.resize(654, 1000);
    f.random().seed(seed);
    Watched w;
    w.meters.emplace_back(QStringLiteral("stars, left"), QRect(10, 99, 91, 856), 2);
    w.meters.emplace_back(QStringLiteral("stars, right"), QRect(560, 99, 91, 856), 2);
    w.meters.emplace_back(QStringLiteral("band"), QRect(f.band->x(), f.band->y(), f.band->width(), f.band->height()), 1);
    // Where the beam crosses the board's frame, beside the laser: nothing else changes there.
    w.meters.emplace_back(QStringLiteral("laser beam"), QRect(f.strich->x() + 2, f.Feld->y(), 4, f.Feld->height()), 1);
    w.meters.emplace_back(QStringLiteral("glow"), f.glow->geometry(), 1);

    // Every 10 ms, also inside the waits of an animation: a step of the player and a frame.
    QImage frame(f.size(), QImage::Format_RGB32);
    std::uint32_t pick = seed;
    int created = -1;
    bool beamOn = false;
    const qint64 playFrom = 2000, playTo = playFrom + qint64(seconds) * 1000, end = playTo + 2000;
    SimLoop& loop = screen.loop;
    std::function<void()> beat = [&] {
        const qint64 t = loop.now();
        if (t == playFrom) f.startClick();
        if (f.running() && t >= playTo) f.startClick(); // stop
        if (f.running() && f.stonesCreated() != created && !f.dropRequested()) {
            // A new stone: over a changing column, then down.
            created = f.stonesCreated();
            pick = pick * 1103515245u + 12345u;
            const int col = int((pick >> 16) % unsigned(Columns - f.stoneWidth() + 1));
            f.stein->move(f.PlatzX(col), f.stein->y());
            f.setDrop(true);
        } else if (f.stonesCreated() != created) {
            f.setDrop(false);
        }
        frame.fill(Qt::black);
        f.render(&frame);
        // What moves, and the clock's digits, are not flashes.
        std::vector<QRect> covered;
        for (const Sprite* s : {static_cast<const Sprite*>(f.laser), static_cast<const Sprite*>(f.stein)})
            if (!s->isHidden()) covered.push_back(s->geometry().adjusted(-1, -1, 1, 1));
        if (!f.ell->isHidden()) covered.push_back(f.ell->geometry());
        for (Meter& m : w.meters) m.add(frame, t, covered);
        if (!f.strich->isHidden()) {
            if (!beamOn) w.beamShownMs.push_back(0);
            w.beamShownMs.back() += 10;
        }
        beamOn = !f.strich->isHidden();
        if (t + 10 < end) loop.post(t + 10, beat);
    };
    loop.post(10, beat);
    loop.runUntil(end);
    w.board = f.board();
    w.points = f.points();
    w.cues = screen.sound.played();
    return w;
}

} // namespace kadro::flashes
