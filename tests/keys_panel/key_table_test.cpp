// The player's keys over the key table: what may change and what is refused, and what the
// screens see for each key pressed.
#include "key_table/key_table.h"
#include "platform/controls.h"

#include <gtest/gtest.h>

namespace kadro::keys {
namespace {

TEST(KeyTable, EveryScreenHasItsActionsWithKeysAndNoKeyTwice) {
    for (Screen s : {Screen::Start, Screen::Game}) {
        QList<int> seen;
        for (const Action& a : actions()) {
            if (a.screen != s) continue;
            ASSERT_FALSE(a.defaults.isEmpty()) << a.id;
            for (int k : a.defaults) {
                EXPECT_FALSE(seen.contains(k)) << a.id << " " << k;
                seen << k;
            }
        }
        EXPECT_TRUE(seen.contains(vk::Escape)); // every screen ends at once with Esc
        EXPECT_TRUE(seen.contains(vk::F1));
    }
}

TEST(KeyMap, RefusesWhatWouldClashOrTakeEsc) {
    KeyMap map;
    QString why;
    const struct {
        const char* id;
        int key;
        bool ok;
        const char* because; // part of the message
    } cases[] = {
        {"drop", 'X', true, ""},
        {"drop", 'S', false, "S"},           // the start key
        {"start", 'X', false, "X"},          // now the drop key
        {"pause", vk::Escape, false, "Esc"}, // Esc stays the quick end
        {"quick", 'Q', false, ""},           // may not change
        {"keys", 'K', false, ""},
        {"pause", vk::F1, false, ""},        // not a key to give
        {"pause", 'Q', true, ""},
        {"start", 'W', true, ""},            // W is the start screen's, another screen
    };
    for (const auto& c : cases) {
        why.clear();
        EXPECT_EQ(map.assign(c.id, c.key, &why), c.ok) << c.id << " " << c.key;
        if (!c.ok) {
            EXPECT_FALSE(why.isEmpty()) << c.id;
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.because))) << why.toStdString();
        }
    }
    EXPECT_EQ(map.keysText("drop"), QStringLiteral("X"));
    EXPECT_EQ(map.keysText("pause"), QStringLiteral("Q"));
    EXPECT_EQ(map.keysText("list"), QStringLiteral("B oder P"));
    // Given back its default key, an action is no longer the player's own.
    EXPECT_TRUE(map.assign("start", 'S'));
    EXPECT_FALSE(map.own().contains(QStringLiteral("start")));
    map.reset();
    EXPECT_TRUE(map.isDefault());
}

TEST(KeyMap, TheScreensSeeTheDefaultKeyOfTheActionPressed) {
    KeyMap map;
    EXPECT_EQ(map.translate(Screen::Game, 'S'), 'S');
    ASSERT_TRUE(map.assign("drop", 'X'));
    ASSERT_TRUE(map.assign("end", 'Q'));
    const struct {
        int pressed, seen;
    } cases[] = {{'X', vk::Space}, {vk::Space, 0}, {vk::Down, 0}, {'Q', 'E'}, {'E', 0}, {'A', 0},
                 {'S', 'S'},       {vk::Escape, vk::Escape},     {vk::F1, vk::F1}, {'Z', 'Z'}};
    for (const auto& c : cases) EXPECT_EQ(map.translate(Screen::Game, c.pressed), c.seen) << c.pressed;
    // The start screen's keys are its own.
    EXPECT_EQ(map.translate(Screen::Start, 'A'), 'A');
}

TEST(KeyMap, AFileEditedByHandCannotGiveTwoActionsOneKey) {
    KeyMap map;
    map.setOwn({{QStringLiteral("drop"), 'S'},              // the start key, kept by start
                {QStringLiteral("pause"), 'Q'},             // fine
                {QStringLiteral("guide"), 'R'}, {QStringLiteral("minimise"), 'R'}, // one key twice
                {QStringLiteral("quick"), 'Q'},             // may not change
                {QStringLiteral("nothing"), 'Y'},           // no such action
                {QStringLiteral("shapes"), vk::Escape}});   // Esc
    EXPECT_EQ(map.own(), (QMap<QString, int>{{QStringLiteral("pause"), 'Q'}}));
    // Two actions swapping their keys is no clash.
    map.setOwn({{QStringLiteral("start"), 'N'}, {QStringLiteral("new"), 'S'}});
    EXPECT_EQ(map.own().size(), 2);
}

} // namespace
} // namespace kadro::keys
