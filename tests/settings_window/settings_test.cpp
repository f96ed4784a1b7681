// The settings window on the program's screens in virtual time: opened with O when no game runs,
// each change applied at once and kept in the settings file, a key that would clash refused with a
// message, the keys back to their defaults; and the question before an end.
#include "app_fixture.h"
#include "aiming/aiming.h"
#include "calm/calm.h"
#include "gamepad/gamepad.h"
#include "preferences/preferences.h"
#include "quit_guard/quit_guard.h"
#include "settings_window/settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace kadro {
namespace {

class SettingsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        prefs = std::make_unique<Preferences>(QDir(dir.path()).filePath(QStringLiteral("KALEIDROP.conf")),
                                              [](const QString&) {});
    }
    void TearDown() override {
        AppFixture::TearDown();
        prefs.reset();
    }
    void begin() {
        start();
        app->usePreferences(*prefs);
        // As the program keeps the look's switches.
        app->shared().keepShapes = [this](bool on) { prefs->setShapes(on); };
        app->aimingGuide().keep = [this](bool on) { prefs->setAimingGuide(on); };
        app->onCalmChosen = [this](std::optional<bool> on) { calmChosen.push_back(on); };
        handOver();
    }
    void press(Form& f, int key, QChar c = {}) {
        f.simulateKeyDown(key, c);
        f.simulateKeyUp(key);
    }
    settings::SettingsWindow& window() { return *app->settingsWindow(); }
    std::unique_ptr<Preferences> prefs;
    std::vector<std::optional<bool>> calmChosen;
};

TEST_F(SettingsTest, OOpensItWhenNoGameRuns) {
    begin();
    TForm2& g = f2();
    g.startClick();
    press(g, 'O');
    EXPECT_EQ(app->settingsWindow(), nullptr); // a game runs
    g.startClick();                            // stopped
    press(g, 'O');
    ASSERT_NE(app->settingsWindow(), nullptr);
    EXPECT_TRUE(window().isVisible());
    window().close();
    // From the keys panel too.
    press(g, vk::F1);
    press(g, 'O');
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(app->keysPanel(keys::Screen::Game).isOpen());
}

TEST_F(SettingsTest, TheFullScreenSwitchActsOnTheGameScreenOnlyAndTheSizeIsKeptForTheNextStart) {
    // Over the start screen the switch cannot act: the game screen is not there yet.
    start();
    app->usePreferences(*prefs);
    run(400);
    app->openSettings();
    EXPECT_FALSE(window().fullScreen->isEnabled());
    window().close();
    handOver();
    app->openSettings();
    auto& w = window();
    ASSERT_TRUE(w.fullScreen->isEnabled());
    w.fullScreen->setChecked(true);
    EXPECT_TRUE(app->fullScreen().on());
    w.fullScreen->setChecked(false);
    EXPECT_FALSE(app->fullScreen().on());
    EXPECT_EQ(prefs->string(QString::fromLatin1(settings::kSize)), QString()) << "fit to screen until chosen";
    w.sizes->setCurrentIndex(w.sizes->findData(QStringLiteral("150")));
    EXPECT_EQ(prefs->string(QString::fromLatin1(settings::kSize)), QStringLiteral("150"));
    EXPECT_EQ(settings::storedSize(*prefs), 150);
    prefs->setString(QString::fromLatin1(settings::kSize), QStringLiteral("175"));
    EXPECT_EQ(settings::storedSize(*prefs), 0) << "a size not offered is fit to screen";
}

TEST_F(SettingsTest, EachChangeAppliesAtOnceAndIsKept) {
    begin();
    app->openSettings();
    auto& w = window();
    TForm2& g = f2();

    w.shapes->setChecked(true);
    EXPECT_TRUE(app->shared().shapes);
    w.guide->setChecked(true);
    EXPECT_TRUE(app->aimingGuide().on());
    w.calm->setCurrentIndex(1);
    ASSERT_FALSE(calmChosen.empty());
    EXPECT_EQ(calmChosen.back(), std::optional<bool>(true));
    w.calm->setCurrentIndex(0);
    EXPECT_EQ(calmChosen.back(), std::nullopt);
    w.volume->setValue(35);
    EXPECT_EQ(app->shared().sound.volume(), 35);
    w.name->setText(QStringLiteral("Ada"));
    emit w.name->textEdited(QStringLiteral("Ada"));
    EXPECT_EQ(g.playerName(), QStringLiteral("Ada"));
    w.askBeforeQuit->setChecked(true);
    EXPECT_TRUE(app->quitGuard().on());
    // The gamepad is on until turned off.
    if (w.gamepad) {
        EXPECT_TRUE(w.gamepad->isChecked());
        w.gamepad->setChecked(false);
    }
    w.language->setCurrentIndex(2);
    ASSERT_TRUE(prefs->flush());

    // Read back as the next start reads it.
    Preferences again(prefs->path(), [](const QString&) {});
    EXPECT_TRUE(again.shapes());
    EXPECT_TRUE(again.aimingGuide());
    EXPECT_EQ(again.string(QString::fromLatin1(settings::kCalm)), QStringLiteral("desktop"));
    EXPECT_EQ(again.integer(QString::fromLatin1(settings::kVolume), 100), 35);
    EXPECT_EQ(settings::storedName(again), QStringLiteral("Ada"));
    EXPECT_TRUE(again.boolean(QString::fromLatin1(settings::kAskBeforeQuit), false));
    EXPECT_EQ(again.string(QString::fromLatin1(settings::kLanguage)), QStringLiteral("en"));
    if (w.gamepad) {
        EXPECT_FALSE(again.boolean(QString::fromLatin1(gamepad::kSetting), true));
    }

    // The name a result is entered under.
    g.startClick();
    landOneStone();
    g.startClick();
    EXPECT_TRUE(g.BL[0]->caption().contains(QStringLiteral("Ada")) ||
                std::any_of(g.BL.begin(), g.BL.end(), [](Label* l) { return l->caption().contains(QStringLiteral("Ada")); }));
    // Every cue at the volume chosen.
    ASSERT_FALSE(sound.played().empty());
    EXPECT_EQ(sound.played().back().volume, 35);
}

TEST_F(SettingsTest, AKeyThatClashesIsRefusedWithAMessageAndDefaultKeysReset) {
    begin();
    QStringList told;
    app->openSettings();
    auto& w = window();
    w.tell = [&](QWidget*, const QString& text) { told << text; };
    QString why;
    EXPECT_FALSE(w.giveKey("pause", Qt::Key_S, &why));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("S")));
    EXPECT_FALSE(w.giveKey("pause", Qt::Key_Escape));
    EXPECT_TRUE(w.giveKey("pause", Qt::Key_Q));
    ASSERT_TRUE(prefs->flush());
    EXPECT_EQ(Preferences(prefs->path(), [](const QString&) {}).string(settings::keyOf("pause")), QStringLiteral("Q"));
    // The game screen follows: Q pauses, H no longer does.
    TForm2& g = f2();
    w.close();
    g.startClick();
    run(300);
    press(g, 'H');
    EXPECT_FALSE(app->gamePause().held());
    press(g, 'Q');
    EXPECT_TRUE(app->gamePause().held());
    press(g, 'Q');
    g.startClick();
    app->openSettings();
    w.defaultKeys->click();
    EXPECT_TRUE(app->keyMap().isDefault());
    ASSERT_TRUE(prefs->flush());
    EXPECT_FALSE(Preferences(prefs->path(), [](const QString&) {}).contains(settings::keyOf("pause")));
}

TEST_F(SettingsTest, TheQuestionBeforeAnEnd) {
    begin();
    TForm2& g = f2();
    // Off by default: E ends as ever (the game is stopped, the end announced).
    app->quitGuard().setOn(true);
    g.startClick();
    landOneStone();
    const QPoint at = g.stein->pos();
    press(g, 'E');
    EXPECT_TRUE(app->quitGuard().asking());
    EXPECT_TRUE(app->gamePause().held());
    EXPECT_TRUE(g.running());
    run(2000);
    EXPECT_EQ(g.stein->pos(), at);
    // Any other key: back to the paused game.
    press(g, 'X');
    EXPECT_FALSE(app->quitGuard().asking());
    EXPECT_TRUE(app->gamePause().held());
    EXPECT_TRUE(g.running());
    // Asked again, E confirms: the game ends as E ends it.
    press(g, 'E');
    ASSERT_TRUE(app->quitGuard().asking());
    press(g, 'E');
    run(500);
    EXPECT_FALSE(app->quitGuard().asking());
    EXPECT_FALSE(g.running());
    EXPECT_TRUE(g.endAnnounced());
}

TEST_F(SettingsTest, WithoutTheQuestionEEndsAtOnce) {
    begin();
    TForm2& g = f2();
    g.startClick();
    landOneStone();
    press(g, 'E');
    run(500);
    EXPECT_FALSE(app->quitGuard().asking());
    EXPECT_FALSE(g.running());
    EXPECT_TRUE(g.endAnnounced());
}

} // namespace
} // namespace kadro
