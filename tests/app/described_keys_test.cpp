// The one description of the keys (src/keys) against the start screen itself: every key it lists
// does something there, and no other letter does anything.
#include "app/tform1.h"
#include "app_fixture.h"
#include "game/tform2.h"
#include "keys/keys.h"
#include "platform/controls.h"

#include <QSet>

namespace kadro {
namespace {

struct Seen {
    int exitCode;
    bool gameShown, sound;
    int documents, cues, cursorMoves;
    bool operator==(const Seen&) const = default;
};

class DescribedStartKeys : public AppFixture {
protected:
    // A new start, once its glide is over; the key pressed and let go (none: 0); what is to be
    // seen a second later.
    Seen after(int qtKey) {
        app.reset();
        exitCode = -1;
        start();
        run(400);
        const int docs = desktop.openRequests, cursor = desktop.setCursorCalls;
        const auto cuesBefore = sound.played().size();
        if (qtKey) {
            const int vk = virtualKey(qtKey);
            if (f1().onKeyDown) f1().onKeyDown(vk);
            if (qtKey == Qt::Key_Escape) f1().FormKeyPress(QChar(27));
            else if (qtKey == Qt::Key_Return) f1().FormKeyPress(QChar(13));
            else if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) f1().FormKeyPress(QChar(qtKey).toLower());
            f1().FormKeyUp(vk);
        }
        run(1000);
        return {exitCode, f2().isVisible(), app->shared().ton, desktop.openRequests - docs,
                int(sound.played().size() - cuesBefore), desktop.setCursorCalls - cursor};
    }
};

TEST_F(DescribedStartKeys, EveryKeyListedDoesSomethingAndNoOtherLetterDoes) {
    QSet<int> listed;
    for (const keys::Binding& b : keys::bindings(keys::Screen::Start))
        for (int k : b.keys) listed.insert(k);
    QList<int> all = {Qt::Key_Return, Qt::Key_Space, Qt::Key_Down, Qt::Key_Escape};
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k) all << k;
    const Seen alone = after(0);
    for (int k : all) {
        SCOPED_TRACE(keys::keyName(k).toStdString());
        const bool acts = !(after(k) == alone);
        EXPECT_EQ(acts, listed.contains(k)) << (acts ? "acts, but the description does not list it"
                                                     : "listed, but does nothing");
    }
}

} // namespace
} // namespace kadro
