// The game screen as its set-up leaves it: geometry from the stone template, the idle state,
// and the set-up's choices from the settings.
#include "controls/pict_btn.h"
#include "game_fixture.h"
#include "resources/assets.h"

namespace kadro {
namespace {

// Where a test needs other settings, it changes desktop or shared first and then calls SetUp()
// again, since the values are read while the screen is set up.
class Setup : public GameFixture {};

TEST_F(Setup, GeometryFollowsTheStoneTemplate) {
    // The numbers fit stones of 48 pixels and a rnd of 6. The board is 9 * 48 + 2 * 7 = 446 wide,
    // and its first cell starts at 106 + 6 + 1 = 113 across and 134 + 48 + 2 * 6 = 194 down.
    struct Case {
        const char* what;
        QRect actual, expected;
    } cases[] = {
        {"board", form->Feld->geometry(), QRect(106, 134, 446, 739)},
        {"start button", form->start->geometry(), QRect(266, 943, 121, 41)},
        {"drop button", form->dreieck->geometry(), QRect(266, 883, 121, 47)},
        {"panel", form->Panel1->geometry(), QRect(78, 243, 505, 315)},
        {"lane band", form->band->geometry(), QRect(113, 140, 433, 53)},
        {"glow", QRect(form->glow->pos(), QSize()), QRect(QPoint(256, 934), QSize())},
        {"end button", QRect(form->aus->pos(), QSize()), QRect(QPoint(654 - 40 - 15, 15), QSize())},
        {"info button", QRect(form->ifo->pos(), QSize()), QRect(QPoint(599 - 4 * 43, 15), QSize())},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    EXPECT_EQ(form->PlatzX(0), 113);
    EXPECT_EQ(form->PlatzY(0), 194);
    EXPECT_EQ(form->Label6->x(), 571); // three-digit seconds
    EXPECT_EQ(form->laser->x(), 16);
    EXPECT_EQ(form->strich->x(), 100);
}

TEST_F(Setup, TheWindowIsPlacedAtTheTopInTheMiddleOfTheWorkArea) {
    desktop.area = QRect(0, 0, 1600, 900);
    SetUp();
    // The expected place is (473, 10): only the horizontal position depends on the work area.
    EXPECT_EQ(form->pos(), QPoint((1600 - 654) / 2, 10));
}

TEST_F(Setup, TheBoardIsDarkGreenUnderAGreenLaneWithALightLine) {
    const QImage& b = form->Feld->picture();
    EXPECT_EQ(b.pixel(200, 59), qRgb(0x77, 0xBB, 0x77));
    EXPECT_EQ(b.pixel(200, 30), qRgb(0, 0x80, 0));
    // The 14 visible rows fill the picture from y = 60 to 60 + 14 * 48 - 1 = 731, so the first and
    // last pixel rows are both probed.
    for (int y : {60, 400, 731}) EXPECT_EQ(b.pixel(220, y), qRgb(0, 0x44, 0)) << y;
    EXPECT_EQ(b.pixel(220, 738), qRgb(0x77, 0xBB, 0x77)); // the sunk frame: dark below
    for (int x = 0; x < Columns; ++x) EXPECT_EQ(cellAt(x, 14), cell::Floor);
}

TEST_F(Setup, TheScreenStartsIdle) {
    EXPECT_FALSE(form->running());
    EXPECT_EQ(form->start->words().value(0), QStringLiteral("Start"));
    EXPECT_EQ(form->start->colour(), 0x00DD00);
    EXPECT_EQ(form->Label5->caption(), QStringLiteral("000"));
    // isHidden() tells a widget's own state; isVisible() would also be false while the window
    // itself is not shown.
    EXPECT_FALSE(form->glow->isHidden());
    for (QWidget* w : std::initializer_list<QWidget*>{form->Panel1, form->dreieck, form->Label6, form->ell})
        EXPECT_TRUE(w->isHidden());
    for (const Sprite* s : {form->laser, form->band, form->stein}) EXPECT_TRUE(s->isHidden());
}

TEST_F(Setup, SettingsDecideTheSoundButtonAndTheInfoButton) {
    shared.ton = false;
    shared.infoThere = false;
    SetUp();
    EXPECT_TRUE(form->ifo->isHidden());
    // QImage's == compares the contents, so the button may hold its own copy.
    EXPECT_EQ(form->lsp->pictUp(), assets::bitmap(QStringLiteral("lsgo")));
}

} // namespace
} // namespace kadro
