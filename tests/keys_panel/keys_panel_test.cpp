// The keys panel on the program's screens in virtual time: F1 and ? open and close it, it lists
// the screen's keys as the player has them, keeps the other keys from the screen beneath, and on
// the game screen pauses a running game until it closes.
#include "app_fixture.h"
#include "keys_panel/keys_panel.h"

namespace kadro {
namespace {

class KeysPanelTest : public AppFixture {
protected:
    void press(Form& f, int key, QChar c = {}) {
        f.simulateKeyDown(key, c);
        f.simulateKeyUp(key);
    }
    keys_panel::KeysPanel& panel(keys::Screen s) { return app->keysPanel(s); }
};

TEST_F(KeysPanelTest, OnTheStartScreenF1AndQuestionMarkOpenAndCloseIt) {
    start();
    run(400);
    auto& p = panel(keys::Screen::Start);
    f1().show();
    press(f1(), vk::F1);
    EXPECT_TRUE(p.isOpen());
    EXPECT_EQ(p.geometry(), keys_panel::room(keys::Screen::Start, f1().size()));
    EXPECT_TRUE(p.spoken().contains(QStringLiteral("Eingabetaste oder W: „Weiter“")));
    // Enter closes the panel and does not hand over to the game.
    press(f1(), vk::Enter, QChar(13));
    EXPECT_FALSE(p.isOpen());
    EXPECT_FALSE(f1().handedOver());
    f1().simulateKeyDown(0, QLatin1Char('?'));
    EXPECT_TRUE(p.isOpen());
    press(f1(), 'W');
    EXPECT_FALSE(f1().handedOver()); // kept from the screen beneath
    f1().simulateKeyDown(0, QLatin1Char('?'));
    EXPECT_FALSE(p.isOpen());
}

TEST_F(KeysPanelTest, OnTheGameScreenItPausesARunningGameUntilItCloses) {
    start();
    handOver();
    TForm2& g = f2();
    g.startClick();
    run(1000);
    auto& p = panel(keys::Screen::Game);
    press(g, vk::F1);
    ASSERT_TRUE(p.isOpen());
    EXPECT_TRUE(g.paused());
    EXPECT_TRUE(p.spoken().contains(QStringLiteral("H oder Pause: Hält das Spiel an")));
    const QPoint at = g.stein->pos();
    press(g, 'S'); // kept from the game: it does not stop
    run(3000);
    EXPECT_TRUE(g.running());
    EXPECT_EQ(g.stein->pos(), at);
    press(g, vk::F1);
    EXPECT_FALSE(p.isOpen());
    run(500);
    EXPECT_NE(g.stein->pos(), at);

    // Paused with H before: closing the panel leaves the pause to H.
    press(g, 'H');
    press(g, vk::F1);
    press(g, vk::F1);
    EXPECT_TRUE(app->gamePause().held());
    press(g, 'H');
    EXPECT_FALSE(app->gamePause().held());
}

TEST_F(KeysPanelTest, ListsThePlayersOwnKeysAndTheScreenFollowsThem) {
    start();
    handOver();
    TForm2& g = f2();
    ASSERT_TRUE(app->keyMap().assign("pause", Qt::Key_Q));
    g.startClick();
    run(500);
    press(g, 'H');
    EXPECT_FALSE(app->gamePause().held()); // H stands for nothing now
    press(g, 'Q');
    EXPECT_TRUE(app->gamePause().held());
    press(g, vk::F1);
    EXPECT_TRUE(panel(keys::Screen::Game).spoken().contains(QStringLiteral("Q: Hält das Spiel an")));
}

} // namespace
} // namespace kadro
