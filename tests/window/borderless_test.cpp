/*
 * Pins down how a borderless window is dragged, framed, tiled and minimised. The drag cases go
 * from pure arithmetic, dragTarget on plain values, through a press and moves on one DragState, to
 * real mouse events sent to wired controls; the cursor comes from FakeServices, so no real mouse
 * matters. The press stores the offset that later moves subtract, so it has to come first. The
 * frame and tile cases draw into small pictures and read single pixels back, at spots picked to
 * show where drawing starts and stops.
 */
#include "platform/controls.h"
#include "platform/services.h"
#include "support.h"
#include "window/borderless.h"

#include <QApplication>
#include <QPainter>
#include <gtest/gtest.h>
#include <stdexcept>

namespace kadro {
namespace {

using test::at;

TEST(DragBounds, Table) {
    // The drag grabbed the control 100, 10 from its top-left corner.
    const DragState drag{true, 100, 10};
    // The expected corner is mouse minus grab offset, then clamped on each axis by itself.
    struct Case {
        const char* name;
        QRect bounds;
        QSize control;
        QPoint mouse;
        QPoint placed;
    };
    const QSize game(800, 600);
    const QSize panel(505, 315);
    // Worked through for rightEdge: 1500 - 100 = 1400 is past the upper bound 1920 - 800 = 1120,
    // so x becomes 1120, while y = 300 - 10 = 290 stays. In the last case the upper bounds are
    // negative, 300 - 800 = -500 and 200 - 600 = -400, and are still applied.
    const Case cases[] = {
        {"inside", {0, 0, 1920, 1080}, game, {600, 300}, {500, 290}},
        {"rightEdge", {0, 0, 1920, 1080}, game, {1500, 300}, {1120, 290}},
        {"top", {0, 0, 1920, 1080}, game, {600, -40}, {500, 0}},
        {"bottom", {0, 0, 1920, 1080}, game, {600, 900}, {500, 480}},
        // Task bar at the left: the lower bound is the work area's left edge, the upper bound
        // its width minus the window's, 60 pixels short of the work area's right edge.
        {"workAreaAt60Left", {60, 0, 1860, 1080}, game, {110, 300}, {60, 290}},
        {"workAreaAt60Right", {60, 0, 1860, 1080}, game, {1500, 300}, {1060, 290}},
        {"panelLeftTop", {0, 0, 900, 700}, panel, {50, 0}, {0, 0}},
        {"panelRightBottom", {0, 0, 900, 700}, panel, {2000, 2000}, {395, 385}},
        // When the lower bound applies the upper one is not tested.
        {"controlLargerThanBounds", {0, 0, 300, 200}, game, {50, 0}, {0, 0}},
        {"controlLargerThanBoundsRight", {0, 0, 300, 200}, game, {400, 100}, {-500, -400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dragTarget(drag, c.mouse, c.control, c.bounds), c.placed);
    }
}

TEST(Drag, FollowsTheMouseOnlyAfterAPress) {
    FakeServices desk;
    DragState drag;
    QWidget w;
    w.resize(800, 600);
    w.move(200, 100);
    const QRect area = desk.workArea();

    desk.cursor = QPoint(900, 900);
    verschieben(drag, desk, w, area);
    EXPECT_EQ(w.pos(), QPoint(200, 100)) << "a move without a press does nothing";

    // The offset is cursor minus window position: 250 - 200 = 50 and 130 - 100 = 30.
    desk.cursor = QPoint(250, 130);
    festlegen(drag, desk, w);
    EXPECT_TRUE(drag.isdown);
    EXPECT_EQ(drag.diffw, 50);
    EXPECT_EQ(drag.diffs, 30);

    // 400 - 50 = 350 and 230 - 30 = 200; the far cursor after it is held at the right edge of the
    // work area.
    desk.cursor = QPoint(400, 230);
    verschieben(drag, desk, w, area);
    EXPECT_EQ(w.pos(), QPoint(350, 200));
    EXPECT_EQ(w.size(), QSize(800, 600));
    desk.cursor = QPoint(5000, 230);
    verschieben(drag, desk, w, area);
    EXPECT_EQ(w.pos(), QPoint(1920 - 800, 200));

    // The cursor returns to a spot that gave (350, 200) while held, so a move that ignored isdown
    // would show.
    drag.isdown = false;
    desk.cursor = QPoint(400, 230);
    verschieben(drag, desk, w, area);
    EXPECT_EQ(w.pos(), QPoint(1120, 200));
}

TEST(Drag, WiredHandlesKeepTheirOwnHandlersAndAskForTheBoundsAtEveryMove) {
    FakeServices desk;
    DragState drag;
    QWidget parent;
    parent.resize(400, 300);
    Panel moved(&parent);
    moved.setGeometry(10, 10, 100, 50);
    Image handle(&moved);
    QStringList earlier;
    // Set before dragWith, which has to chain them; assigned afterwards they would replace the
    // drag's own handlers.
    handle.mouse.down = [&](Qt::MouseButton, QPoint) { earlier << QStringLiteral("down"); };
    handle.mouse.up = [&](Qt::MouseButton, QPoint) { earlier << QStringLiteral("up"); };
    QRect bounds(0, 0, 400, 300);
    dragWith(drag, desk, moved, [&] { return bounds; }, {&handle.mouse, &moved.mouse});

    desk.cursor = QPoint(20, 20);
    test::press(handle, QPoint(1, 1));
    desk.cursor = QPoint(1000, 20);
    test::moveHeld(handle, QPoint(1, 1));
    EXPECT_EQ(moved.pos(), QPoint(300, 10));
    // The bounds function reads this variable by reference, so the next move, with the cursor
    // unmoved, is clamped to 200 - 100 = 100 instead of 400 - 100 = 300.
    bounds = QRect(0, 0, 200, 300);
    test::moveHeld(handle, QPoint(1, 1));
    EXPECT_EQ(moved.pos(), QPoint(100, 10));
    test::release(handle, QPoint(1, 1));
    EXPECT_FALSE(drag.isdown);
    EXPECT_EQ(earlier, (QStringList{"down", "up"}));
}

constexpr TColor light = rgbColor(0xDF, 0xDF, 0xDF);
constexpr TColor dark = rgbColor(0x99, 0x99, 0x99);
constexpr TColor inside = rgbColor(1, 2, 3);

// The fill differs from both line colours, so a pixel no line reached can be told apart. A rand of
// n gives n + 1 lines per side.
QImage framed(int w, int h, int rand) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(toQColor(inside));
    Rahmen(img, light, dark, rand);
    return img;
}

TEST(Frame, RandZeroDrawsOneLinePerSide) {
    const int w = 10, h = 8;
    const QImage img = framed(w, h, 0);
    struct Px {
        int x, y;
        TColor c;
    };
    const Px expected[] =
        {
            {0, 0, light},     {5, 0, light},          {0, 4, light},
            {0, h - 1, light}, // the left edge runs to the bottom; the bottom line stops short of it
            {w - 1, 0, dark},  // the dark pass comes after the light one
            {w - 1, 4, dark},  {5, h - 1, dark},       {w - 1, h - 1, dark},
            {1, 1, inside},    {w - 2, h - 2, inside},
        };
    for (const Px& p : expected)
        EXPECT_EQ(at(img, p.x, p.y), p.c) << p.x << "," << p.y;
}

TEST(Frame, RandNineDrawsTenLinesEachFurtherInside) {
    const int w = 40, h = 30;
    const QImage img = framed(w, h, 9);
    // Line i lies i pixels in from each edge. The side checks use the middle of the picture, (20,
    // 15), which all ten lines of the neighbouring sides stop short of; the diagonal checks show
    // which colour wins each corner.
    for (int i = 0; i <= 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(img, i, h / 2), light);
        EXPECT_EQ(at(img, w / 2, i), light);
        EXPECT_EQ(at(img, w - 1 - i, h / 2), dark);
        EXPECT_EQ(at(img, w / 2, h - 1 - i), dark);
        EXPECT_EQ(at(img, i, i), light);
        EXPECT_EQ(at(img, w - 1 - i, i), dark);
        EXPECT_EQ(at(img, i, h - 1 - i), light);
        EXPECT_EQ(at(img, w - 1 - i, h - 1 - i), dark);
    }
    EXPECT_EQ(at(img, 10, h / 2), inside);
    EXPECT_EQ(at(img, w / 2, 10), inside);
    EXPECT_EQ(at(img, w - 11, h / 2), inside);
    EXPECT_EQ(at(img, w / 2, h - 11), inside);
}

TEST(Frame, NegativeRandDrawsNothingAndImageControlShowsIt) {
    const QImage untouched = framed(12, 12, -1);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(at(untouched, x, y), inside);

    // Rand 6 covers columns 0 to 6 and 23 to 29; row 10 is clear of the top and bottom lines, so
    // column 7 keeps the fill.
    Image img;
    QImage pic(30, 20, QImage::Format_RGB32);
    pic.fill(toQColor(inside));
    img.setPicture(pic);
    Rahmen(img, 0x77CF77, 0x008000, 6);
    EXPECT_EQ(at(img.picture(), 6, 10), 0x77CF77);
    EXPECT_EQ(at(img.picture(), 29 - 6, 10), 0x008000);
    EXPECT_EQ(at(img.picture(), 7, 10), inside);
}

// Whole tiles plus one: 900 / 42 gives 21, so 22 across, and 1000 / 43 gives 23, so 24 down.
TEST(Tiles, CountsIncludeOneCutTile) {
    EXPECT_EQ(tileCounts(QSize(900, 1000), QSize(42, 43)), QSize(22, 24));
    EXPECT_EQ(tileCounts(QSize(86, 86), QSize(43, 43)), QSize(3, 3)) << "one more even when it fits exactly";
    EXPECT_EQ(tileCounts(QSize(10, 10), QSize(40, 40)), QSize(1, 1));
    EXPECT_THROW(tileCounts(QSize(100, 100), QSize(0, 40)), std::invalid_argument);
    EXPECT_THROW(tileCounts(QSize(100, 100), QSize(40, 0)), std::invalid_argument);
}

// One odd pixel in the tile's corner marks where each copy starts: with 40-pixel tiles the third
// column and second row begin at (80, 40).
TEST(Tiles, BackgroundCoversThePicture) {
    QImage tile(40, 40, QImage::Format_ARGB32);
    tile.fill(QColor(10, 20, 30, 0)); // drawn opaque: the alpha does not matter
    QPainter(&tile).fillRect(0, 0, 1, 1, QColor(200, 100, 50));

    Image h;
    h.resize(100, 50);
    hintergrund(h, tile);
    const QImage& pic = h.picture();
    ASSERT_EQ(pic.size(), QSize(100, 50)) << "a control without a picture gets one of its size";
    EXPECT_EQ(at(pic, 0, 0), rgbColor(200, 100, 50));
    EXPECT_EQ(at(pic, 80, 40), rgbColor(200, 100, 50)) << "the cut tile in the corner";
    EXPECT_EQ(at(pic, 99, 49), rgbColor(10, 20, 30));

    // Held as a copy, so the comparison after the throw is against the earlier pixels.
    const QImage before = h.picture();
    EXPECT_THROW(hintergrund(h, QImage()), std::invalid_argument);
    EXPECT_EQ(h.picture(), before) << "an empty tile leaves the picture untouched";
}

TEST(Minimise, EveryVisibleWindow) {
    QWidget a, b, hidden;
    a.show();
    b.show();
    // Lets the pending show events run before the windows are minimised.
    QApplication::processEvents();
    minimieren();
    EXPECT_TRUE(a.isMinimized());
    EXPECT_TRUE(b.isMinimized());
    EXPECT_FALSE(hidden.isVisible()) << "hidden windows stay hidden";
}

} // namespace
} // namespace kadro
