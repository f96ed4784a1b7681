// Full screen on the program's screens in virtual time, with the keys as the player presses them
// (through every handler in front of the game screen's own): F11 there and back, Esc leaving full
// screen without ending the program, no full screen before the game screen is whole, and a change
// of the display while it is on.
#include "app_fixture.h"
#include "fullscreen/fullscreen.h"

#include <QScreen>

namespace kadro {
namespace {

class FullScreenTest : public AppFixture {
protected:
    void press(int vkey, QChar c = {}) {
        f2().simulateKeyDown(vkey, c);
        f2().simulateKeyUp(vkey);
        run(50);
    }
    fullscreen::FullScreen& full() { return app->fullScreen(); }
};

TEST_F(FullScreenTest, F11FillsTheScreensHeightAndEscGoesBackWithTheGameRunning) {
    start();
    handOver();
    const QRect windowed = f2().geometry();
    const qreal ratio = f2().devicePixelRatioF();
    f2().startClick();
    run(1500);
    press(vk::F11);
    ASSERT_TRUE(full().on());
    QWidget* stage = full().stage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(f2().parentWidget(), stage);
    EXPECT_TRUE(stage->isFullScreen());
    // The game screen's 1000 pixels over the screen's device height, in the stage's middle.
    const QScreen* s = stage->screen();
    EXPECT_NEAR(f2().devicePixelRatioF(), double(fullscreen::nativeSize(*s).height()) / 1000.0, 1e-3);
    EXPECT_EQ(f2().size(), windowed.size()) << "the game screen itself keeps its size";
    EXPECT_EQ(f2().x(), (stage->width() - f2().width()) / 2);
    EXPECT_TRUE(f2().running());

    // Esc only leaves full screen; the game goes on, where it was.
    press(vk::Escape, QChar(27));
    EXPECT_FALSE(full().on());
    EXPECT_TRUE(f2().isWindow());
    EXPECT_EQ(f2().geometry(), windowed);
    EXPECT_DOUBLE_EQ(f2().devicePixelRatioF(), ratio);
    EXPECT_EQ(exitCode, -1);
    EXPECT_FALSE(app->endRequested());
    EXPECT_TRUE(f2().running());

    // F11 twice: there and back; then Esc, out of full screen, ends the program as always.
    press(vk::F11);
    EXPECT_TRUE(full().on());
    press(vk::F11);
    EXPECT_FALSE(full().on());
    EXPECT_EQ(f2().geometry(), windowed);
    press(vk::Escape, QChar(27));
    EXPECT_TRUE(app->endRequested());
}

TEST_F(FullScreenTest, NotBeforeTheGameScreenIsWhole) {
    start();
    run(400);
    // Over the start screen: the game screen is not shown yet.
    full().setOn(true);
    EXPECT_FALSE(full().on());
    // While it unfolds.
    f1().FarbButton1Click();
    run(20);
    ASSERT_NE(f2().size(), QSize(f2().fullWidth(), 1000));
    press(vk::F11);
    EXPECT_FALSE(full().on());
    run(500);
    press(vk::F11);
    EXPECT_TRUE(full().on());
}

TEST_F(FullScreenTest, AChangeOfTheDisplayLeavesFullScreenForTheNotice) {
    start();
    handOver();
    app->displayModeSeen(QSize(1920, 1080), 24);
    press(vk::F11);
    ASSERT_TRUE(full().on());
    app->displayModeSeen(QSize(1280, 1024), 24);
    EXPECT_FALSE(full().on());
    EXPECT_TRUE(f3().isVisible());
    EXPECT_TRUE(f2().isWindow());
}

} // namespace
} // namespace kadro
