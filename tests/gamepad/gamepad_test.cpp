// A virtual pad of SDL's, attached as a plugged-in one, plays the program's windows in virtual
// time: its buttons reach the screens through the same key paths as the keyboard.
#include "app_fixture.h"
#include "controls/farb_button.h"
#include "controls/pict_btn.h"
#include "gamepad/gamepad.h"

#include <QThread>
#include <SDL.h>

namespace kadro {
namespace {

class GamepadTest : public AppFixture {
protected:
    void startPads() {
        start();
        gamepad::Gamepad& pad = app->gamepad();
        // The window with the focus, as the window system would say (none here offscreen).
        pad.router().activeWindow = [this]() -> QWidget* { return focused; };
        ASSERT_TRUE(pad.setOn(true)) << pad.pads().problem().toStdString();
        device = pad.pads().attachVirtual();
        ASSERT_GE(device, 0) << pad.pads().problem().toStdString();
        ASSERT_EQ(pad.pads().connected(), 1);
    }
    void gameScreen() {
        handOver();
        focused = &f2();
    }
    void down(int sdlButton) {
        ASSERT_TRUE(app->gamepad().pads().setVirtualButton(device, sdlButton, true));
        run(30);
    }
    void up(int sdlButton) {
        ASSERT_TRUE(app->gamepad().pads().setVirtualButton(device, sdlButton, false));
        run(30);
    }
    void tap(int sdlButton) {
        down(sdlButton);
        up(sdlButton);
    }
    bool resultOpen() { return !f2().Panel1->isHidden() && !f2().PT->isHidden(); }

    QWidget* focused = nullptr;
    int device = -1;
};

TEST_F(GamepadTest, HeldSouthOrDpadDownLandsStonesUntilLetGo) {
    for (const int button : {int(SDL_CONTROLLER_BUTTON_A), int(SDL_CONTROLLER_BUTTON_DPAD_DOWN)}) {
        SCOPED_TRACE(button);
        startPads();
        gameScreen();
        TForm2& g = f2();
        tap(SDL_CONTROLLER_BUTTON_START);
        ASSERT_TRUE(g.running());
        const int created = g.stonesCreated();
        down(button);
        EXPECT_TRUE(g.dropRequested());
        loop.runUntil(loop.now() + 5000, [&] { return g.stonesCreated() >= created + 2 || !g.running(); });
        EXPECT_GE(g.stonesCreated(), created + 2) << "the drop goes on while held";
        up(button);
        EXPECT_FALSE(g.dropRequested());
        app->gamepad().setOn(false);
        app.reset();
    }
}

TEST_F(GamepadTest, StartStartsAndStopsAndClosesTheResultAsEnterDoes) {
    startPads();
    gameScreen();
    TForm2& g = f2();
    down(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(g.running()) << "as a key: it acts when let go";
    up(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(g.running());
    landOneStone();
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(g.running());
    run(3000);
    ASSERT_TRUE(resultOpen());
    tap(SDL_CONTROLLER_BUTTON_START);
    run(500);
    EXPECT_FALSE(resultOpen());
    EXPECT_FALSE(g.running());
    // The button now says "Neu": Start begins the new game.
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(g.running());
}

TEST_F(GamepadTest, BackOpensTheScoreListEastClosesItAndGuideOrYPause) {
    startPads();
    gameScreen();
    TForm2& g = f2();
    tap(SDL_CONTROLLER_BUTTON_START);
    tap(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(resultOpen());
    EXPECT_TRUE(g.paused());
    tap(SDL_CONTROLLER_BUTTON_B);
    run(500);
    EXPECT_FALSE(resultOpen());
    EXPECT_FALSE(g.paused());
    for (const int button : {int(SDL_CONTROLLER_BUTTON_GUIDE), int(SDL_CONTROLLER_BUTTON_Y)}) {
        SCOPED_TRACE(button);
        for (const bool held : {true, false}) {
            tap(button);
            // SDL tells a short press of the guide button's release a quarter of a second late,
            // by its own clock.
            if (button == SDL_CONTROLLER_BUTTON_GUIDE) {
                QThread::msleep(300);
                run(30);
            }
            EXPECT_EQ(app->gamePause().held(), held);
        }
    }
    // East with nothing open does nothing (it is no Enter: the game goes on).
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(g.running());
}

TEST_F(GamepadTest, UnplugDuringADropReleasesItAndAHeldStartStartsNothing) {
    startPads();
    gameScreen();
    TForm2& g = f2();
    tap(SDL_CONTROLLER_BUTTON_START);
    down(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(g.dropRequested());
    ASSERT_TRUE(app->gamepad().pads().detachVirtual(device));
    run(30);
    EXPECT_EQ(app->gamepad().pads().connected(), 0);
    EXPECT_FALSE(g.dropRequested());
    EXPECT_FALSE(g.dreieck->isHidden()) << "the drop button is back, as when the drop key is let go";
    EXPECT_TRUE(g.running()) << "the game goes on";
    EXPECT_FALSE(g.paused());
    EXPECT_EQ(app->gamepad().pads().pollInterval() > 0 && app->gamepad().pads().pollInterval() < 1000, false)
        << "without a pad nothing polls on the beat";

    // Plugged in again, a Start held while it goes does not stop the game.
    device = app->gamepad().pads().attachVirtual();
    ASSERT_GE(device, 0);
    down(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(app->gamepad().pads().detachVirtual(device));
    run(30);
    EXPECT_TRUE(g.running());
}

TEST_F(GamepadTest, OnlyTheActiveWindowTakesThePad) {
    startPads();
    gameScreen();
    TForm2& g = f2();
    tap(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(g.running());
    // Another program has the focus: the pad speaks to nobody.
    focused = nullptr;
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(g.running());
    // The focus goes while the drop is held: let go, as a held key is.
    focused = &g;
    down(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(g.dropRequested());
    app->activationChanged(false);
    EXPECT_FALSE(g.dropRequested());
    EXPECT_GT(app->gamepad().pads().pollInterval(), 10) << "read slowly without the focus";
    app->activationChanged(true);
    up(SDL_CONTROLLER_BUTTON_A); // its release was already told
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(g.dropRequested());
    EXPECT_TRUE(g.running());
}

TEST_F(GamepadTest, OnTheStartScreenStartOrSouthIsWeiterAndBackIsAbbruch) {
    for (const int button : {int(SDL_CONTROLLER_BUTTON_START), int(SDL_CONTROLLER_BUTTON_A)}) {
        SCOPED_TRACE(button);
        startPads();
        run(400);
        focused = &f1();
        tap(button);
        run(500);
        EXPECT_TRUE(f1().handedOver());
        app->gamepad().setOn(false);
        app.reset();
    }
    startPads();
    run(400);
    focused = &f1();
    tap(SDL_CONTROLLER_BUTTON_BACK);
    run(2000);
    EXPECT_TRUE(app->endRequested() || exitCode == 0);
}

TEST_F(GamepadTest, ThePadFollowsThePlayersKeysAndTheKeysPanel) {
    startPads();
    gameScreen();
    TForm2& g = f2();
    ASSERT_TRUE(app->keyMap().assign("drop", Qt::Key_X));
    ASSERT_TRUE(app->keyMap().assign("start_stop", Qt::Key_Z));
    tap(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(g.running());
    down(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(g.dropRequested());
    up(SDL_CONTROLLER_BUTTON_A);
    // The keys panel: the pad's buttons wait under it, East closes it.
    auto& panel = app->keysPanel(keys::Screen::Game);
    g.simulateKeyDown(vk::F1);
    g.simulateKeyUp(vk::F1);
    ASSERT_TRUE(panel.isOpen());
    EXPECT_TRUE(panel.spoken().contains(QStringLiteral("Gamepad")));
    down(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(g.dropRequested());
    up(SDL_CONTROLLER_BUTTON_A);
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(panel.isOpen());
    EXPECT_TRUE(g.running());
}

} // namespace
} // namespace kadro
