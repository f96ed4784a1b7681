/*
 * Checks the decisions behind a picture button without creating a widget: which strip frame and
 * picture to show, which presses and releases count, how the down state develops, and how a
 * caption is adjusted and placed. Most of these are plain functions, tested through tables whose
 * failing row is named by SCOPED_TRACE. PictDownState carries state from call to call, so its
 * tests depend on the order of their steps.
 */
#include "controls/pict_logic.h"

#include <gtest/gtest.h>
#include <string>

namespace kadro {
namespace {

// An offset is the frame's index times the frame width, so pbAll gives 0, 40 and 80. The disabled
// frame is the last one in the strip: index 1 for pbNotEnabled, index 2 for pbAll. Being disabled
// wins over hovering, and a type without the wanted frame falls back to offset 0.
TEST(PictFrames, CountAndOffsetPerType) {
    struct Case {
        PictType type;
        int frames;
        int normal, hovered, disabled, disabledHovered;
    };
    const int w = 40;
    const Case cases[] = {
        {PictType::pbOne, 1, 0, 0, 0, 0},
        {PictType::pbOver, 2, 0, w, 0, 0},
        {PictType::pbNotEnabled, 2, 0, 0, w, w},
        {PictType::pbAll, 3, 0, w, 2 * w, 2 * w},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(frameCount(c.type), c.frames);
        // The last two arguments are enabled and hovered, in that order.
        EXPECT_EQ(frameOffset(c.type, w, true, false), c.normal);
        EXPECT_EQ(frameOffset(c.type, w, true, true), c.hovered);
        EXPECT_EQ(frameOffset(c.type, w, false, false), c.disabled);
        EXPECT_EQ(frameOffset(c.type, w, false, true), c.disabledHovered);
    }
}

TEST(PictChoice, ReferenceAndShownPicture) {
    using S = PictSlot;
    // The flags stand for Up, Down, UpX and DownX, in that order.
    const PictPresence all{true, true, true, true};
    const PictPresence upDown{true, true, false, false};
    const PictPresence downOnly{false, true, false, false};
    const PictPresence downXOnly{false, false, false, true};
    const PictPresence upXOnly{false, false, true, false};

    EXPECT_EQ(referencePicture(all, false), S::Up);
    EXPECT_EQ(referencePicture(all, true), S::UpX);
    EXPECT_EQ(referencePicture(downOnly, true), S::Down);
    // DownX is never a reference, although the table below shows that it can be the picture drawn.
    EXPECT_EQ(referencePicture(downXOnly, false), S::None);
    EXPECT_EQ(referencePicture(upXOnly, false), S::None) << "PictUpX counts only with AlterPictUp";

    struct Case {
        PictPresence have;
        bool down, focused, alter;
        S shown;
    };
    // While down, the focus prefers Down and its absence prefers DownX; each stands in for the
    // other before an up picture is tried. While up, the order is Up, Down, DownX, with UpX first
    // if alter is set. UpX without alter is never used, so a button with nothing else shows None.
    const Case cases[] = {
        {all, true, true, false, S::Down},     // down with the focus
        {all, true, false, false, S::DownX},   // down without the focus
        {upDown, true, false, false, S::Down}, // no PictDownX
        {downXOnly, true, true, false, S::DownX},
        {PictPresence{true, false, true, false}, true, false, false, S::Up},
        {upXOnly, true, false, true, S::UpX},
        {upXOnly, true, false, false, S::None},
        {all, false, false, false, S::Up},
        {all, false, false, true, S::UpX},
        {downOnly, false, false, false, S::Down},
        {downXOnly, false, false, false, S::DownX},
        {PictPresence{}, false, false, false, S::None},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the trace gives the row's index, counted from 0.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        EXPECT_EQ(shownPicture(c.have, c.down, c.focused, c.alter), c.shown);
    }
}

// The arguments after the button are solid point, enabled and has pictures. Without pictures the
// button and the point no longer matter.
TEST(PictAcceptance, Presses) {
    EXPECT_TRUE(pressAccepted(Qt::LeftButton, true, true, true));
    EXPECT_FALSE(pressAccepted(Qt::LeftButton, false, true, true)) << "transparent point";
    EXPECT_FALSE(pressAccepted(Qt::LeftButton, true, false, true)) << "disabled";
    EXPECT_FALSE(pressAccepted(Qt::RightButton, true, true, true));
    EXPECT_TRUE(pressAccepted(Qt::RightButton, false, true, false)) << "no pictures: any press";
}

TEST(PictAcceptance, Releases) {
    // Each row changes one input of an accepted release.
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so each row works on its
        // argument alone.
        void (*change)(ReleaseInput&);
        bool accepted;
    };
    const Case cases[] = {
        {"accepted", [](ReleaseInput&) {}, true},
        {"rightButton", [](ReleaseInput& r) { r.button = Qt::RightButton; }, false},
        {"upAlready", [](ReleaseInput& r) { r.down = false; }, false},
        {"disabled", [](ReleaseInput& r) { r.enabled = false; }, false},
        {"transparentPoint", [](ReleaseInput& r) { r.solid = false; }, false},
        {"momentaryOffButton", [](ReleaseInput& r) { r.hovered = false; }, true},
        {"latchingOffButton",
         [](ReleaseInput& r) {
             // The row before accepts the same pointer position, because a momentary button has to
             // come up again wherever the mouse is let go.
             r.hovered = false;
             r.snap = true;
         },
         false},
        {"grouped", [](ReleaseInput& r) { r.group = 3; }, false},
        {"groupedAllowUp",
         [](ReleaseInput& r) {
             r.group = 3;
             r.allowUp = true;
         },
         true},
        {"noPicturesAnything",
         [](ReleaseInput& r) {
             // Starting again from the defaults also drops the hovered and down values set by the
             // loop.
             r = ReleaseInput{};
             r.button = Qt::MiddleButton;
             r.down = false;
             r.solid = false;
             r.hasPictures = false;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults with these two flags form an accepted release, which the first row proves
        // by changing nothing.
        ReleaseInput in;
        in.hovered = true;
        in.down = true;
        c.change(in);
        EXPECT_EQ(releaseAccepted(in), c.accepted);
    }
}

// p: accepted press, r: accepted release; after each, the expected down state and next-release
// state ("D"/"U" then "1"/"0").
struct DownCase {
    const char* name;
    bool snap;
    const char* script; // pairs: op, expected down, expected next release
};

class DownStates : public ::testing::TestWithParam<DownCase> {};

// When latching, a release takes over the announced state and flips the announcement: "pD1"
// promises to stay down, "rD0" stays down and promises up, "pD0" changes nothing, "rU1" comes up.
// When momentary, the promise is 0 throughout.
TEST_P(DownStates, Sequence) {
    const DownCase& c = GetParam();
    PictDownState s;
    s.setSnap(c.snap);
    for (const char* op = c.script; op[0] && op[1] && op[2]; op += 3) {
        // The trace is the script up to the current operation, such as "pD0r" for the second step.
        SCOPED_TRACE(std::string(c.script, op - c.script + 1));
        if (op[0] == 'p') s.press();
        if (op[0] == 'r') s.release();
        EXPECT_EQ(s.down(), op[1] == 'D');
        EXPECT_EQ(s.nextRelease(), op[2] == '1');
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DownStates,
                         ::testing::Values(DownCase{"momentary", false, "pD0rU0pD0pD0rU0"},
                                           DownCase{"latching", true, "pD1rD0pD0rU1pD1rD0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A true result tells the caller to release the other group members, since the state object knows
// only itself.
TEST(PictDown, ProgramAndGroup) {
    PictDownState s;
    s.setSnap(true);
    EXPECT_FALSE(s.setDownByProgram(true)) << "no group to release";
    EXPECT_TRUE(s.down());
    EXPECT_FALSE(s.nextRelease()) << "after Down from the program the next release sets it up";
    s.release();
    EXPECT_FALSE(s.down());

    PictDownState g;
    g.setGroup(3);
    EXPECT_TRUE(g.snap()) << "a group switches Snap on";
    EXPECT_TRUE(g.press()) << "going down releases the other members";
    EXPECT_FALSE(g.press()) << "already down";
    g.releasedByGroup();
    EXPECT_FALSE(g.down());

    EXPECT_TRUE(g.press());
    // Leaving the latching mode clears the group, the down state and the next release together.
    g.setSnap(false);
    EXPECT_EQ(g.group(), 0) << "Snap off leaves the group";
    EXPECT_FALSE(g.down());
    EXPECT_FALSE(g.nextRelease());

    PictDownState d;
    d.setDownByProgram(true);
    EXPECT_TRUE(d.setGroup(5)) << "joining a group while down releases the others";
    // Setting the same group number again is no new joining, so nothing is to be released.
    EXPECT_FALSE(d.setGroup(5));
}

// The position counts from 1 to the first ampersand, and 0 means there is none; it is reported
// even when accelerators are off. With accelerators on, a lone ampersand gains a space, and a
// doubled one is measured as a single character.
TEST(Caption, TextAdjustment) {
    struct Case {
        const char* caption;
        bool accel;
        const char* adjusted;
        const char* measured;
        int pos;
    };
    const Case cases[] = {
        {"&", true, "& ", " ", 1},           {"&", false, "&", "&", 1},
        {"&Info", true, "&Info", "Info", 1}, {"&Info", false, "&Info", "&Info", 1},
        {"A&&B", true, "A&&B", "A&B", 2},    {"Info", true, "Info", "Info", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const CaptionText t = captionText(QString::fromUtf8(c.caption), c.accel);
        EXPECT_EQ(t.caption, QString::fromUtf8(c.adjusted));
        EXPECT_EQ(t.measured, QString::fromUtf8(c.measured));
        EXPECT_EQ(t.accelPos, c.pos);
    }
}

// Each axis is judged separately: a position below minus the text's extent means centring, so -25
// is kept for a width of 25 and -26 is not. Centring gives (40 - 25) / 2 = 7 and (40 - 16) / 2 =
// 12. The rectangle keeps the control's size, not the text's.
TEST(Caption, CentringNumbers) {
    const QSize control(40, 40);
    const QSize extent(25, 16);
    EXPECT_EQ(captionRect(extent, control, -1000, -1000), QRect(7, 12, 40, 40));
    EXPECT_EQ(captionRect(extent, control, -25, 3).topLeft(), QPoint(-25, 3)) << "just beyond the left edge";
    EXPECT_EQ(captionRect(extent, control, -26, -16).topLeft(), QPoint(7, -16));
    EXPECT_EQ(captionRect(extent, control, -26, -17).topLeft(), QPoint(7, 12));
    EXPECT_EQ(captionRect(QSize(45, 16), control, -1000, 0).left(), -2) << "truncated toward zero";
}

} // namespace
} // namespace kadro
