// The player's keys over the one description of the keys: what may change and what is refused,
// what the screens see for each key pressed, and what a settings file edited by hand can do.
#include "key_map/key_map.h"
#include "platform/controls.h"

#include <gtest/gtest.h>

namespace kadro::keys {
namespace {

TEST(KeyMap, RefusesWhatWouldClashOrTakeEsc) {
    KeyMap map;
    QString why;
    const struct {
        const char* id;
        int key;
        bool ok;
        const char* because; // part of the message
    } cases[] = {
        {"drop", Qt::Key_X, true, ""},
        {"drop", Qt::Key_S, false, "S"},            // the start key
        {"start_stop", Qt::Key_X, false, "X"},      // now the drop key
        {"pause", Qt::Key_Escape, false, "Esc"},    // Esc stays the end at once
        {"quit_now", Qt::Key_Q, false, ""},         // may not change
        {"keys", Qt::Key_K, false, ""},
        {"enter", Qt::Key_K, false, ""},
        {"clock", Qt::Key_K, false, ""},            // a click, no key
        {"pause", Qt::Key_F1, false, ""},           // not a key to give
        {"pause", Qt::Key_Q, true, ""},
        {"start_stop", Qt::Key_W, true, ""},        // W is the start screen's, another screen
    };
    for (const auto& c : cases) {
        why.clear();
        EXPECT_EQ(map.assign(c.id, c.key, &why), c.ok) << c.id << " " << c.key;
        if (!c.ok) {
            EXPECT_FALSE(why.isEmpty()) << c.id;
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.because))) << why.toStdString();
        }
    }
    EXPECT_EQ(map.keysText(Screen::Game, "pause"), QStringLiteral("Q"));
    EXPECT_EQ(map.keysText(Screen::Game, "scores"), QStringLiteral("B oder P"));
    EXPECT_TRUE(map.keysText(Screen::Game, "drop").startsWith(QStringLiteral("X")));
    // Given back its default key, an action is no longer the player's own.
    EXPECT_TRUE(map.assign("start_stop", Qt::Key_S));
    EXPECT_FALSE(map.own().contains(QStringLiteral("start_stop")));
    map.reset();
    EXPECT_TRUE(map.isDefault());
}

TEST(KeyMap, TheScreensSeeTheDefaultKeyOfTheActionPressed) {
    KeyMap map;
    EXPECT_EQ(map.translate(Screen::Game, 'S'), 'S');
    ASSERT_TRUE(map.assign("drop", Qt::Key_X));
    ASSERT_TRUE(map.assign("quit", Qt::Key_Q));
    const struct {
        int pressed, seen;
    } cases[] = {{'X', vk::Space}, {vk::Space, 0},           {vk::Down, 0},      {'Q', 'E'}, {'E', 0},
                 {'A', 0},         {'S', 'S'},               {vk::Escape, vk::Escape}, {vk::F1, vk::F1},
                 {'Z', 'Z'},       {vk::Enter, vk::Enter}};
    for (const auto& c : cases) EXPECT_EQ(map.translate(Screen::Game, c.pressed), c.seen) << c.pressed;
    // The start screen's keys are its own.
    EXPECT_EQ(map.translate(Screen::Start, 'A'), 'A');
}

TEST(KeyMap, AFileEditedByHandCannotGiveTwoActionsOneKey) {
    KeyMap map;
    map.setOwn({{QStringLiteral("drop"), Qt::Key_S},                                         // kept by start_stop
                {QStringLiteral("pause"), Qt::Key_Q},                                        // fine
                {QStringLiteral("guide"), Qt::Key_R}, {QStringLiteral("minimise"), Qt::Key_R}, // one key twice
                {QStringLiteral("quit_now"), Qt::Key_Y},                                     // may not change
                {QStringLiteral("nothing"), Qt::Key_Y},                                      // no such action
                {QStringLiteral("shapes"), Qt::Key_Escape}});                                // Esc
    EXPECT_EQ(map.own(), (QMap<QString, int>{{QStringLiteral("pause"), Qt::Key_Q}}));
    // Two actions swapping their keys is no clash.
    map.setOwn({{QStringLiteral("start_stop"), Qt::Key_N}, {QStringLiteral("new_game"), Qt::Key_S}});
    EXPECT_EQ(map.own().size(), 2);
}

TEST(KeyMap, KeysAreKeptAsWords) {
    for (int k : {int(Qt::Key_X), int(Qt::Key_Space), int(Qt::Key_Down), int(Qt::Key_Pause), int(Qt::Key_7)})
        EXPECT_EQ(keyOfWord(keyWord(k)), k) << keyWord(k).toStdString();
    EXPECT_EQ(keyOfWord(QString()), 0);
    EXPECT_EQ(keyOfWord(QStringLiteral("no key at all")), 0);
}

} // namespace
} // namespace kadro::keys
