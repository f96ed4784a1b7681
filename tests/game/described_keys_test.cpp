// The one description of the keys (src/keys) against the game screen itself, with the pause key
// and the aiming guide in front of it as the program has them: every key it lists does something
// there, and no other letter does anything, so neither can fall behind the other.
#include "game_fixture.h"
#include "aiming/aiming.h"
#include "keys/keys.h"
#include "pause/pause.h"
#include "platform/controls.h"

#include <QSet>

namespace kadro {
namespace {

// What a key can change, as far as a test sees it from outside the screen.
struct Seen {
    bool running, panel, sound, shapes, paused, guided;
    int stoneY, stones, cursorMoves, cues, ends, minimised, info;
    bool operator==(const Seen&) const = default;
};

class DescribedKeys : public GameFixture {
protected:
    enum class State { Running, Over };  // a game under way, a game that has ended

    // A new screen in the state, the key pressed and let go (or nothing pressed, key 0), and
    // what is to be seen 300 ms later.
    Seen after(State state, int qtKey) {
        form = std::make_unique<TForm2>(shared);
        form->FormCreate();
        form->resize(654, 1000);
        form->random().seed(StopSeed);
        new pause::GamePause(*form);
        auto* guide = new aiming::AimingGuide(*form);
        shared.ton = true;
        shared.shapes = false;
        int ends = 0, minimised = 0, info = 0;
        form->onEnd = [&] { ++ends; };
        form->onMinimize = [&] { ++minimised; };
        form->onInfoKey = [&] { ++info; };
        form->startClick();
        run(500);
        // Over: the clock has run out, the button says "Neu".
        if (state == State::Over) {
            EXPECT_TRUE(runUntil([&] { return !form->running(); }, 400000));
        }
        const int cursorBefore = desktop.setCursorCalls;
        const auto cuesBefore = sound.rec.played().size();
        if (qtKey) {
            const int vk = virtualKey(qtKey);
            form->onKeyDown(vk);
            if (qtKey == Qt::Key_Escape) form->FormKeyPress(QChar(27));
            else if (qtKey == Qt::Key_Return) form->FormKeyPress(QChar(13));
            else if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) form->FormKeyPress(QChar(qtKey).toLower());
            // A held key is held a while.
            if (qtKey == Qt::Key_Space || qtKey == Qt::Key_Down) run(200);
            form->onKeyUp(vk);
        }
        run(300);
        const Seen seen{form->running(),      !form->Panel1->isHidden(), shared.ton, shared.shapes,
                        form->paused(),       guide->on(),
                        form->stein->y(),     form->stonesCreated(),      desktop.setCursorCalls - cursorBefore,
                        int(sound.rec.played().size() - cuesBefore),      ends, minimised, info};
        form->onEnd = nullptr;
        form->onMinimize = nullptr;
        form->onInfoKey = nullptr;
        return seen;
    }
};

TEST_F(DescribedKeys, EveryKeyListedDoesSomethingAndNoOtherLetterDoes) {
    QSet<int> listed;
    for (const keys::Binding& b : keys::bindings(keys::Screen::Game))
        for (int k : b.keys) listed.insert(k);
    QList<int> all = {Qt::Key_Return, Qt::Key_Space, Qt::Key_Down, Qt::Key_Escape};
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k) all << k;
    const Seen runningAlone = after(State::Running, 0), overAlone = after(State::Over, 0);
    for (int k : all) {
        SCOPED_TRACE(keys::keyName(k).toStdString());
        const bool acts = !(after(State::Running, k) == runningAlone) || !(after(State::Over, k) == overAlone);
        EXPECT_EQ(acts, listed.contains(k)) << (acts ? "acts, but the description does not list it"
                                                     : "listed, but does nothing");
    }
}

} // namespace
} // namespace kadro
