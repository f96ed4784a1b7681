/*
 * Tests the rules behind the button without creating a widget: how FarbFace derives its colours
 * and moves between looks, how FarbText turns spacings and line counts into flags and offsets, and
 * how words are split and accelerators matched. Larger sets of cases are tables, where a struct
 * holds the input with the expected result and a parameterised test runs once for each row.
 * FarbFace keeps its state between calls, so the look tests depend on the order of press, click
 * and release. The button tests check the same rules again through the widget.
 */
#include "controls/farb_logic.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace kadro {
namespace {

// One row of the colour table. The name becomes part of the test's name, so it must be unique
// within the table and may contain just letters, digits and underscores.
struct ColourCase {
    const char* name;
    TColor base;
    bool gradient;
    TColor light, dark;
};

class ColourDerivation : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourDerivation, LightAndDark) {
    const ColourCase& c = GetParam();
    FarbFace f;
    f.setGradient(c.gradient);
    f.makefarbe(c.base);
    EXPECT_EQ(f.light(), c.light);
    EXPECT_EQ(f.dark(), c.dark);
    // The raised look runs light to dark.
    EXPECT_EQ(f.top(), c.light);
    EXPECT_EQ(f.bottom(), c.dark);
}

// With the gradient, the light end adds 96 to each channel and the dark end takes 96 away, kept
// within range: 153 gives 57, 255 gives 159, and 213 gives 309, cut to 255, and 117. A channel at
// 0 stays 0 on the dark side. Red stops at 240 while green and blue may reach 255, so the light
// end cannot become exact white. Flat rows use the base colour for both ends, even if it is white.
INSTANTIATE_TEST_SUITE_P(
    Table, ColourDerivation,
    ::testing::Values(
        // red 249 is capped to 240, blue 351 to 255
        ColourCase{"default", rgbColor(153, 153, 255), true, rgbColor(240, 249, 255), rgbColor(57, 57, 159)},
        ColourCase{"green", rgbColor(0, 213, 0), true, rgbColor(96, 255, 96), rgbColor(0, 117, 0)},
        ColourCase{"start", rgbColor(0, 221, 0), true, rgbColor(96, 255, 96), rgbColor(0, 125, 0)},
        ColourCase{"black", rgbColor(0, 0, 0), true, rgbColor(96, 96, 96), rgbColor(0, 0, 0)},
        ColourCase{"white", rgbColor(255, 255, 255), true, rgbColor(240, 255, 255), rgbColor(159, 159, 159)},
        ColourCase{"flat", rgbColor(12, 34, 56), false, rgbColor(12, 34, 56), rgbColor(12, 34, 56)},
        ColourCase{"flatWhite", rgbColor(255, 255, 255), false, rgbColor(255, 255, 255),
                   rgbColor(255, 255, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

// Red 241 with full green and blue is already pulled back to 240. If green or blue is just one
// lower, the colour is left alone, even with red at 255.
TEST(FarbColours, NearWhiteClamp) {
    EXPECT_EQ(clampWhite(rgbColor(255, 255, 255)), nearWhite);
    EXPECT_EQ(clampWhite(rgbColor(241, 255, 255)), nearWhite);
    EXPECT_EQ(clampWhite(rgbColor(240, 255, 255)), rgbColor(240, 255, 255));
    EXPECT_EQ(clampWhite(rgbColor(255, 254, 255)), rgbColor(255, 254, 255));
    EXPECT_EQ(clampWhite(rgbColor(255, 255, 254)), rgbColor(255, 255, 254));
}

TEST(FarbColours, DisabledPairs) {
    FarbFace f;
    f.setEnabled(false);
    EXPECT_EQ(f.top(), rgbColor(240, 255, 255));
    EXPECT_EQ(f.bottom(), rgbColor(16, 16, 16));
    // Without the gradient the disabled face is one grey at both ends, so the change takes effect
    // on a face that is already disabled.
    f.setGradient(false);
    EXPECT_EQ(f.top(), rgbColor(153, 153, 153));
    EXPECT_EQ(f.bottom(), rgbColor(153, 153, 153));
}

// Operations: P press, C click, R release, D disable, E enable. A left click is P C R,
// because the click comes before the release is reported.
struct LookCase {
    const char* name;
    bool lock;
    // One letter for each call, carried out from left to right on a new FarbFace.
    const char* ops;
    FarbLook look;
    bool latched;
    int offset;
};

class LookTransitions : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookTransitions, EndInLook) {
    const LookCase& c = GetParam();
    FarbFace f;
    f.setLock(c.lock);
    // The state left by one step is where the next one starts, so PCRPCR really tests a second
    // click on a latched face.
    for (const char* op = c.ops; *op; ++op) {
        switch (*op) {
        case 'P':
            f.press();
            break;
        case 'C':
            // The click goes to maushoch() while the face is still held; the look is settled by
            // the release that follows.
            f.maushoch();
            break;
        case 'R':
            f.release();
            break;
        case 'D':
            f.setEnabled(false);
            break;
        case 'E':
            f.setEnabled(true);
            break;
        }
    }
    EXPECT_EQ(f.look(), c.look);
    EXPECT_EQ(f.latched(), c.latched);
    EXPECT_EQ(f.offset(), c.offset);
    // Held and Latched share the swapped colours. Disabled matches neither branch, since its
    // colours are not the light and dark pair; DisabledPairs checks those.
    const bool pressedColours = c.look == FarbLook::Held || c.look == FarbLook::Latched;
    if (pressedColours) {
        EXPECT_EQ(f.top(), f.dark());
        EXPECT_EQ(f.bottom(), f.light());
    } else if (c.look == FarbLook::Raised) {
        EXPECT_EQ(f.top(), f.light());
        EXPECT_EQ(f.bottom(), f.dark());
    }
}

// With lock on, the press flips the latch: PCR leaves it set, and in PCRP the second press has
// already cleared it although the look is Held. Without the click, PR has the same effect.
// Disabling covers the latch but does not clear it, so PCRDE comes back as Latched. The offset is
// 1 for Held and Latched and 0 for Raised and Disabled.
INSTANTIATE_TEST_SUITE_P(
    Table, LookTransitions,
    ::testing::Values(LookCase{"held", false, "P", FarbLook::Held, false, 1},
                      LookCase{"click", false, "PCR", FarbLook::Raised, false, 0},
                      LookCase{"rightButtonPressAndRelease", false, "PR", FarbLook::Raised, false, 0},
                      LookCase{"lockFirstClickLatches", true, "PCR", FarbLook::Latched, true, 1},
                      LookCase{"lockSecondClickReleases", true, "PCRPCR", FarbLook::Raised, false, 0},
                      LookCase{"lockRightButtonToggles", true, "PR", FarbLook::Latched, true, 1},
                      LookCase{"lockHeldAgainWhileLatched", true, "PCRP", FarbLook::Held, false, 1},
                      LookCase{"disableKeepsLatch", true, "PCRD", FarbLook::Disabled, true, 0},
                      LookCase{"enableReturnsToLatched", true, "PCRDE", FarbLook::Latched, true, 1},
                      LookCase{"enableReturnsToRaised", false, "DE", FarbLook::Raised, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FarbLooks, ColourChangeKeepsLatchedLook) {
    FarbFace f;
    f.setLock(true);
    f.press();
    f.maushoch();
    f.release();
    // The new ends are 213 - 96 = 117 and 255. They must be put in swapped order straight away,
    // because the latch is still set.
    f.makefarbe(rgbColor(0, 213, 0));
    EXPECT_EQ(f.look(), FarbLook::Latched);
    EXPECT_EQ(f.top(), rgbColor(0, 117, 0));
    EXPECT_EQ(f.bottom(), rgbColor(96, 255, 96));
}

TEST(FarbLooks, BrushIsBlackOnlyForPressedFlatFace) {
    FarbFace f;
    f.press();
    EXPECT_EQ(f.brush(), nearWhite) << "gradient face keeps its light bands";
    // Works on a face that is already held; the brush changes without a new press.
    f.setGradient(false);
    EXPECT_EQ(f.brush(), rgbColor(0, 0, 0));
    f.release();
    EXPECT_EQ(f.brush(), nearWhite);
}

TEST(FarbLooks, LockOffWhileHeldEndsTheHold) {
    FarbFace f;
    f.setLock(true);
    f.press(); // held and latched
    // The hold ends here without a call to release().
    f.setLock(false);
    EXPECT_FALSE(f.held());
    // The latch set by that press stays; nothing clears it while Lock is off.
    EXPECT_TRUE(f.latched());
    // Without lock a press leaves the latch alone, so the old latch shows again once the hold is
    // over.
    f.press();
    f.release();
    EXPECT_EQ(f.look(), FarbLook::Latched);
}

// One row of the spacing table: value is passed in, stored is what the getter returns, and offset
// is the distance that applies in drawing, which is 0 for centred text.
struct SpacingCase {
    int value, stored;
    bool centred;
    int offset;
};

class TextSpacing : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(TextSpacing, LeftAndTop) {
    const SpacingCase& c = GetParam();
    FarbText t;
    // Left and top follow the same rule, so one value tests both; the checks below make sure that
    // neither is handled differently.
    t.setSpacingLeft(c.value);
    t.setSpacingTop(c.value);
    EXPECT_EQ(t.spacingLeft(), c.stored);
    EXPECT_EQ(t.spacingTop(), c.stored);
    EXPECT_EQ((t.align() & dt::Center) != 0, c.centred);
    EXPECT_EQ((t.align() & dt::VCenter) != 0, c.centred);
    EXPECT_EQ(t.hOffset(), c.offset);
    EXPECT_EQ(t.vOffset(), c.offset);
}

// The size of the value decides, not its sign: -10000 is stored as 10000 and centres. 9999 is the
// last real distance, and 250000 is stored as given, not cut to 10000. INT_MIN has no positive
// counterpart in an int, so it becomes INT_MAX, which centres as well.
INSTANTIATE_TEST_SUITE_P(Table, TextSpacing,
                         ::testing::Values(SpacingCase{-5, 5, false, 5}, SpacingCase{0, 0, false, 0},
                                           SpacingCase{9999, 9999, false, 9999},
                                           SpacingCase{10000, 10000, true, 0},
                                           SpacingCase{250000, 250000, true, 0},
                                           SpacingCase{-10000, 10000, true, 0},
                                           SpacingCase{INT_MIN, INT_MAX, true, 0}));

TEST(TextFlags, DefaultsAccelAndLines) {
    FarbText t;
    EXPECT_EQ(t.align(), 0x125u);
    // The setters return whether the value changed, and 10000 is what a new FarbText already has.
    EXPECT_FALSE(t.setSpacingLeft(10000)) << "unchanged value";
    EXPECT_TRUE(t.setShowAccelChar(false));
    // 0x925 is 0x125 with 0x800 added, so switching accelerators off sets this one bit and leaves
    // alignment and line mode alone.
    EXPECT_EQ(t.align(), 0x925u);
    EXPECT_TRUE(t.setShowAccelChar(true));
    EXPECT_EQ(t.align(), 0x125u);

    t.mehrzeilig(2);
    EXPECT_EQ(t.align() & dt::SingleLine, 0u);
    EXPECT_NE(t.align() & dt::WordBreak, 0u);
    // Back at one line, SingleLine is set again but WordBreak is not cleared, so the flags depend
    // on earlier line counts and not on the current one alone.
    t.mehrzeilig(1);
    EXPECT_NE(t.align() & dt::SingleLine, 0u);
    EXPECT_NE(t.align() & dt::WordBreak, 0u) << "the wrap flag stays once set";
}

TEST(Words, TrimmedAndSplit) {
    // The line end at the end of the text goes with the spaces, so it does not produce an empty
    // second line.
    EXPECT_EQ(wordsFrom(QStringLiteral("  Start \r\n")), QStringList{QStringLiteral("Start")});
    // Control characters such as the tab and 0x01 are trimmed at the ends too, and \r\n between
    // the words counts as one break, not two.
    EXPECT_EQ(wordsFrom(QStringLiteral("\tEins\r\nZwei\x01")),
              (QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei")}));
    // A single \r and a single \n each end a line as well.
    EXPECT_EQ(wordsFrom(QStringLiteral("a\rb\nc")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Blank text gives an empty list and not a list with one empty line.
    EXPECT_TRUE(wordsFrom(QStringLiteral(" \r\n ")).isEmpty());
    // The opposite direction trims too: the empty lines at both ends and the space before the word
    // are gone.
    EXPECT_EQ(wordsText({QString(), QStringLiteral(" Start"), QString()}), QStringLiteral("Start"));
}

struct AccelCase {
    const char* name;
    QStringList words;
    bool showAccel;
    QChar typed;
    bool taken;
};

class Accelerator : public ::testing::TestWithParam<AccelCase> {};

TEST_P(Accelerator, Matches) {
    const AccelCase& c = GetParam();
    // The function just answers whether the key matches; the click that follows a match is tested
    // with the button itself.
    EXPECT_EQ(farbAccelMatches(c.words, c.showAccel, c.typed), c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Accelerator,
    ::testing::Values(
        AccelCase{"lower", {QStringLiteral("&Weiter")}, true, QChar('w'), true},
        AccelCase{"upper", {QStringLiteral("&Weiter")}, true, QChar('W'), true},
        AccelCase{"other", {QStringLiteral("&Weiter")}, true, QChar('e'), false},
        AccelCase{"accelOff", {QStringLiteral("&Weiter")}, false, QChar('w'), false},
        AccelCase{"inside", {QStringLiteral("Ab&bruch")}, true, QChar('B'), true},
        AccelCase{"none", {QStringLiteral("Info")}, true, QChar('I'), false},
        AccelCase{"trailing", {QStringLiteral("Info&")}, true, QChar(' '), false},
        AccelCase{
            "firstLineOnly", {QStringLiteral("Eins"), QStringLiteral("&Zwei")}, true, QChar('z'), false},
        AccelCase{"umlaut", {QStringLiteral("&\u00fcber")}, true, QChar(0x00DC), true},
        AccelCase{"noWords", {}, true, QChar('w'), false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kadro
