#pragma once
// A game screen on a virtual-time loop with recorded sound and fake desktop services.
#include "resources/assets.h"
#include "controls/farb_button.h"
#include "game/tform2.h"
#include "platform/services.h"
#include "platform/sim_loop.h"
#include "platform/sound.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kadro {

// Records every cue and lets a test look at the game when a cue plays.
class ProbeSound final : public Sound {
public:
    explicit ProbeSound(Loop& loop) : rec(loop, [](const QString& n) { return assets::sound(n); }) {}
    void play(const QString& name, bool wait) override {
        if (onPlay) onPlay(name.toLower());
        rec.play(name, wait);
    }
    void stopAll() override {}
    std::function<void(const QString&)> onPlay;
    RecordingSound rec;

    int count(const QString& name) const {
        int n = 0;
        for (const auto& p : rec.played()) n += p.name == name;
        return n;
    }
};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        shared.blckTemplate = assets::bitmap(QStringLiteral("blck"));
        shared.blck = shared.blckTemplate;
        shared.ini = QDir(dir.path()).filePath(QStringLiteral("KD_MRK"));
        form = std::make_unique<TForm2>(shared);
        form->FormCreate();
        form->resize(654, 1000);
        form->random().seed(StopSeed);
    }

    int cellAt(int x, int y) const { return form->board()[std::size_t(x)][std::size_t(y)]; }

    // Runs until the predicate holds or ms have passed; false on the time limit.
    bool runUntil(const std::function<bool()>& done, qint64 ms = 20000) {
        loop.runUntil(loop.now() + ms, done);
        return done();
    }
    void run(qint64 ms) { loop.runUntil(loop.now() + ms); }

    // Puts the stone in play over column col and drops it; returns when the next stone is
    // there or the game is over.
    void dropInto(int col) {
        const int created = form->stonesCreated();
        form->stein->move(form->PlatzX(col), form->stein->y());
        form->setDrop(true);
        ASSERT_TRUE(runUntil([&] { return form->stonesCreated() != created || !form->running(); }));
        form->setDrop(false);
    }

    QTemporaryDir dir;
    SimLoop loop;
    ProbeSound sound{loop};
    FakeServices desktop;
    Shared shared{loop, sound, desktop};
    std::unique_ptr<TForm2> form;
};

} // namespace kadro
