/*
 * Tests TPictBtn, a button drawn from pictures: its size and choice of frame, the hit test on
 * transparent pixels, hover and focus, latching and groups, and its caption. strip() makes
 * pictures with a solid square inside a border in the key colour, so a point on the square is
 * solid and one on the border is transparent. Recorder notes the order of events. The ScreenButton
 * fixture puts a button with two pictures on a form. Tests often move the mouse before a press or
 * release, because a click depends on the hover state that the move sets.
 */
#include "controls/pict_btn.h"
#include "support.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace kadro {
namespace {

using test::at;

// Fills the border of the test pictures, including the corner that gives the button its
// transparent colour.
constexpr TColor key = rgbColor(255, 0, 255);
// The form's colour, expected where a transparent button lets the background through.
constexpr TColor back = rgbColor(0, 80, 0);
// The index is the number of the frame, so strip() can draw at most three.
const TColor frameColours[] = {rgbColor(200, 0, 0), rgbColor(0, 0, 200), rgbColor(90, 90, 90)};

// A strip of square frames: each the key colour with a solid square of its own colour inside.
QImage strip(int frames, int size = 40, int width = -1) {
    // Without a width the strip is exactly as wide as its frames. A given width adds no squares:
    // strip(1, 40, 120) has one square followed by 80 columns in the key colour.
    QImage img(width > 0 ? width : frames * size, size, QImage::Format_RGB32);
    img.fill(toQColor(key));
    QPainter p(&img);
    for (int f = 0; f < frames; ++f)
        p.fillRect(f * size + 5, 5, size - 10, size - 10, toQColor(frameColours[f]));
    return img;
}

// Records the button's events in order.
struct Recorder {
    QStringList events;
    // The handlers keep a pointer to this recorder, so it must stay where it is as long as the
    // button can call them.
    void attach(TPictBtn& b) {
        b.mouse.down = [this](Qt::MouseButton, QPoint) { events << QStringLiteral("down"); };
        b.mouse.up = [this](Qt::MouseButton, QPoint) { events << QStringLiteral("up"); };
        b.mouse.click = [this] { events << QStringLiteral("click"); };
        b.onEnter = [this] { events << QStringLiteral("enter"); };
        b.onExit = [this] { events << QStringLiteral("exit"); };
    }
};

// A round-icon button as the screens use it: up and down pictures, transparency on.
struct ScreenButton : ::testing::Test {
    Form form;
    TPictBtn* b = nullptr;
    Recorder rec;
    // In a 40 by 40 picture the square covers 5 to 34, so centre lies on it and corner on the
    // transparent border.
    const QPoint centre{20, 20};
    const QPoint corner{1, 1};

    void SetUp() override {
        form.resize(200, 200);
        form.setColor(back);
        b = new TPictBtn(&form); // owned by the form
        b->move(10, 10);
        // This also sets the size to 40 by 40, which the points above rely on.
        b->setPictUp(strip(1));
        b->setPictDown(strip(1));
        b->setTransparency(true);
        rec.attach(*b);
    }
    // The window must be active for the button to take the focus.
    void activate() {
        form.show();
        form.activateWindow();
        // The window becomes active through events that arrive after the call, so they have to be
        // processed before a test goes on.
        QApplication::processEvents();
    }
    // grab() paints the button anew, so the picture shows the current state even if no repaint was
    // requested.
    QImage shot() { return b->grab().toImage(); }
};

TEST(PictBtnSize, FitsOneFrame) {
    struct Case {
        int pictureWidth;
        PictType type;
        QSize size;
    };
    // The type sets the number of frames side by side: 120 / 3 = 40 and 80 / 2 = 40. 41 / 2 gives
    // 20, and the odd column is dropped.
    const Case cases[] = {
        {120, PictType::pbAll, {40, 40}},
        {41, PictType::pbOver, {20, 40}},
        {80, PictType::pbNotEnabled, {40, 40}},
        {40, PictType::pbOne, {40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictureWidth);
        TPictBtn b;
        b.setPictType(c.type);
        b.setPictUp(strip(1, 40, c.pictureWidth));
        EXPECT_EQ(b.size(), c.size);
    }
    TPictBtn b;
    b.setPictUp(strip(1));
    b.resize(100, 40);
    EXPECT_EQ(b.width(), 40) << "another size is undone at once";
}

TEST(PictBtnSize, WithoutPictures) {
    TPictBtn b;
    EXPECT_EQ(b.size(), QSize(70, 20));
    // Without a picture the size can be chosen, but not below 20 by 10.
    b.resize(5, 5);
    EXPECT_EQ(b.size(), QSize(20, 10));
    b.setColor(back);
    EXPECT_EQ(at(b.grab().toImage(), 3, 3), rgbColor(255, 255, 255)) << "white without transparency";
    b.setTransparency(true);
    EXPECT_EQ(at(b.grab().toImage(), 3, 3), back);

    Recorder rec;
    rec.attach(b);
    test::press(b, QPoint(2, 2), Qt::RightButton);
    EXPECT_TRUE(b.down()) << "any press counts on a button without pictures";
    // The release is far outside and uses another mouse button, yet it ends the press. It does not
    // count as a click.
    test::release(b, QPoint(300, 300), Qt::MiddleButton);
    EXPECT_FALSE(b.down());
    EXPECT_EQ(rec.events, (QStringList{"down", "up"}));
}

TEST(PictBtnFrames, StripFramePerState) {
    Form form;
    form.setColor(back);
    // Declared after the form, so it is destroyed first and the form does not try to delete a
    // button on the stack.
    TPictBtn b(&form);
    b.setPictType(PictType::pbAll);
    b.setPictUp(strip(3));
    ASSERT_EQ(b.size(), QSize(40, 40));
    EXPECT_EQ(at(b.grab().toImage(), 20, 20), frameColours[0]);
    test::move(b, QPoint(20, 20));
    EXPECT_TRUE(b.hovered());
    // The offset is the x position of the frame in the strip: frame 1 starts at 40, frame 2 at 80.
    EXPECT_EQ(b.frameOffset(), 40);
    EXPECT_EQ(at(b.grab().toImage(), 20, 20), frameColours[1]);
    // Being disabled takes precedence over the hover, so the third frame shows although the mouse
    // has just moved onto the button.
    b.setEnabled(false);
    EXPECT_EQ(b.frameOffset(), 80);
    EXPECT_EQ(at(b.grab().toImage(), 20, 20), frameColours[2]);

    TPictBtn n(&form);
    // This type has two frames and none for the hover, so the disabled picture is the second one
    // and not the third.
    n.setPictType(PictType::pbNotEnabled);
    n.setPictUp(strip(2));
    n.setCaption(QStringLiteral("X"));
    n.setEnabled(false);
    test::move(n, QPoint(20, 20));
    EXPECT_FALSE(n.hovered()) << "a disabled button has no hover";
    // (8, 8) lies on the square but away from the middle, where the caption is drawn.
    EXPECT_EQ(at(n.grab().toImage(), 8, 8), frameColours[1]);
}

TEST_F(ScreenButton, PressOnTransparentPixelDoesNothing) {
    test::press(*b, corner);
    EXPECT_FALSE(b->down());
    EXPECT_TRUE(rec.events.isEmpty());
    test::press(*b, centre, Qt::RightButton);
    EXPECT_FALSE(b->down()) << "right button on a button with pictures";
    EXPECT_TRUE(rec.events.isEmpty());
}

TEST_F(ScreenButton, MomentaryClickEventOrder) {
    test::move(*b, centre);
    test::press(*b, centre);
    EXPECT_TRUE(b->down());
    // A click needs the hover at the moment of release. A press that takes the focus clears the
    // hover, so this move sets it again.
    test::move(*b, centre);
    test::release(*b, centre);
    EXPECT_FALSE(b->down());
    EXPECT_EQ(rec.events, (QStringList{"down", "click", "up"}));
    // No enter event was recorded, so the mark comes from the release itself and not from a focus
    // event.
    EXPECT_TRUE(b->focused()) << "every accepted release marks the focus";
}

TEST_F(ScreenButton, DraggedOffAndReleasedOutside) {
    test::move(*b, centre);
    test::press(*b, centre);
    // This point is outside the button's rectangle. The hover ends, so the release lets the button
    // up without a click.
    test::move(*b, QPoint(-15, 60));
    EXPECT_FALSE(b->hovered());
    test::release(*b, QPoint(-15, 60));
    EXPECT_FALSE(b->down());
    EXPECT_EQ(rec.events, (QStringList{"down", "up"}));
}

TEST_F(ScreenButton, ReleaseOverTransparentPixelKeepsItDown) {
    test::move(*b, centre);
    test::press(*b, centre);
    // The corner is inside the rectangle but on a transparent pixel, so this release is ignored.
    // One outside the rectangle would have let the button up.
    test::release(*b, corner);
    EXPECT_TRUE(b->down());
    EXPECT_EQ(rec.events, QStringList{"down"});
    test::press(*b, centre);
    test::move(*b, centre);
    test::release(*b, centre);
    EXPECT_FALSE(b->down());
    EXPECT_EQ(rec.events, (QStringList{"down", "down", "click", "up"}));
}

TEST_F(ScreenButton, FocusTakenByPressClearsHover) {
    activate();
    test::move(*b, centre);
    ASSERT_TRUE(b->hovered());
    test::press(*b, centre);
    ASSERT_TRUE(b->hasFocus());
    // (0, 0) is on the transparent border, so the hover ends although the mouse is over the
    // square. No move follows before the release, which is why the events below have no click.
    EXPECT_FALSE(b->hovered()) << "the focus entry tests the point (0, 0)";
    test::release(*b, centre);
    EXPECT_EQ(rec.events, (QStringList{"down", "enter", "up"}));

    // With the focus held, leaving keeps the hover look; losing the focus clears it.
    test::move(*b, centre);
    test::leave(*b);
    EXPECT_TRUE(b->hovered());
    // Losing the focus ends the hover and the focus mark together and reports exit.
    form.setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(b->hovered());
    EXPECT_FALSE(b->focused());
    EXPECT_EQ(rec.events.last(), QStringLiteral("exit"));
}

TEST_F(ScreenButton, WithoutFocusLeavingClearsHover) {
    test::move(*b, centre);
    test::leave(*b);
    EXPECT_FALSE(b->hovered());
}

TEST_F(ScreenButton, LatchingGoesDownAndUpOnAlternateClicks) {
    b->setSnap(true);
    // The second move restores the hover if the press has cleared it; without it the click could
    // be missing.
    auto clickOnIt = [&] {
        test::move(*b, centre);
        test::press(*b, centre);
        test::move(*b, centre);
        test::release(*b, centre);
    };
    clickOnIt();
    EXPECT_TRUE(b->down());
    clickOnIt();
    EXPECT_FALSE(b->down());
    EXPECT_EQ(rec.events, (QStringList{"down", "click", "up", "down", "click", "up"}));

    rec.events.clear();
    test::move(*b, centre);
    test::press(*b, centre);
    test::move(*b, QPoint(-5, -5));
    test::release(*b, QPoint(-5, -5));
    // The button was up before this press, so it is the press that has set it down. The ignored
    // release reports no up either.
    EXPECT_TRUE(b->down()) << "a latching button ignores a release off the button";
    EXPECT_EQ(rec.events, QStringList{"down"});
}

TEST_F(ScreenButton, DownFromProgram) {
    b->setSnap(true);
    b->setDown(true);
    // The release below has no press before it. It sets the button up because setDown(true) has
    // left nextRelease() at false.
    EXPECT_FALSE(b->nextRelease());
    test::move(*b, centre);
    test::release(*b, centre);
    EXPECT_FALSE(b->down()) << "the next accepted release sets it up";
}

TEST_F(ScreenButton, InPlaceLoadKeepsTransparentColourUntilNextFit) {
    // The new picture's corner is cyan; the hit test still uses the old magenta.
    QImage cyan = strip(1);
    // Changes the border and leaves the square alone, so the new picture differs just in its
    // transparent colour.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (at(cyan, x, y) == key) cyan.setPixel(x, y, qRgb(0, 255, 255));
    // The picture is replaced without fitting the size, so for a while mouse and paint disagree:
    // the cyan corner counts as solid but is drawn as background.
    b->loadPictUp(cyan);
    EXPECT_EQ(b->transparentColor(), key);
    EXPECT_TRUE(b->isSolid(corner));
    EXPECT_EQ(at(shot(), corner.x(), corner.y()), back) << "the paint uses the new corner colour at once";

    test::move(*b, centre); // a hover test that leaves the flag set fits the size again
    EXPECT_EQ(b->transparentColor(), rgbColor(0, 255, 255));
    EXPECT_FALSE(b->isSolid(corner));
}

// Counts the paints a widget gets.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // Passes the event on, so the widget still paints itself.
        return false;
    }
};

TEST_F(ScreenButton, EveryChangeOfAPictureOrOfTheEnabledStateRepaints) {
    QImage other = strip(1);
    // The temporary painter is gone at the end of this statement, so the image is no longer being
    // painted on when the button gets it.
    QPainter(&other).fillRect(5, 5, 30, 30, QColor(0, 200, 200));
    // The steps run in this order on one button, and each starts from what the last one left.
    // "enabled" is a change because "disabled" comes before it.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"up loaded in place", [&] { b->loadPictUp(other); }},
        {"down loaded in place", [&] { b->loadPictDown(other); }},
        {"alternative up loaded in place", [&] { b->loadPictUpX(other); }},
        {"down without focus loaded in place", [&] { b->loadPictDownX(other); }},
        {"up set", [&] { b->setPictUp(strip(1)); }},
        {"disabled", [&] { b->setEnabled(false); }},
        {"enabled", [&] { b->setEnabled(true); }},
    };
    // A hidden button would get no paint events, so the window has to be shown before counting.
    activate();
    PaintCounter counter;
    b->installEventFilter(&counter);
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        counter.paints = 0;
        change();
        // A repaint may be scheduled and not immediate, so the events are processed before the
        // counter is read.
        QApplication::processEvents();
        EXPECT_GT(counter.paints, 0);
    }
}

// What the window shows, as painted into its backing store (not painted anew as grab() would).
QImage onScreen(QWidget& window) {
    // Pending repaints must reach the window first, or the picture would show the state before the
    // last change.
    QApplication::processEvents();
    return window.screen()->grabWindow(window.winId()).toImage();
}

TEST_F(ScreenButton, TakesItsParentsColourAtEveryChangeOfIt) {
    const TColor inactive = rgbColor(0x60, 0xC0, 0x70);
    activate();
    // In the form's coordinates this is (10, 10) + (1, 1) = (11, 11), a transparent pixel of the
    // button.
    const QPoint c = b->pos() + corner;
    EXPECT_EQ(at(onScreen(form), c.x(), c.y()), back);
    form.setColor(inactive);
    EXPECT_EQ(at(onScreen(form), c.x(), c.y()), inactive);
    // Repainted for the hover while the window has the other colour, and then back.
    test::move(*b, centre);
    test::leave(*b);
    form.setColor(back);
    EXPECT_EQ(at(onScreen(form), c.x(), c.y()), back);
}

TEST_F(ScreenButton, DownPictureShowsWhileDown) {
    QImage down = strip(1);
    // Recolours the square and keeps the border, so the down picture has the same transparent
    // pixels as the up picture.
    QPainter(&down).fillRect(5, 5, 30, 30, QColor(0, 200, 200));
    b->setPictDown(down);
    EXPECT_EQ(at(shot(), 20, 20), frameColours[0]);
    EXPECT_EQ(at(shot(), 1, 1), back) << "transparent pixels show the background colour";
    b->setDown(true);
    EXPECT_EQ(at(shot(), 20, 20), rgbColor(0, 200, 200));
}

TEST(PictBtnGroup, RadioGroupOfOneWindow) {
    Form form;
    // The buttons on the stack are declared after their parents, so they are destroyed before
    // them.
    Panel panel(&form); // group membership follows the window, not the parent control
    TPictBtn a(&form), c(&panel);
    Form other;
    TPictBtn stranger(&other);
    for (TPictBtn* x : {&a, &c, &stranger}) {
        x->setPictUp(strip(1));
        x->setTransparency(true);
        x->setGroup(3);
    }
    // Joining a group switches latching on without a call to setSnap().
    EXPECT_TRUE(a.snap() && c.snap());

    stranger.setDown(true);
    test::move(a, QPoint(20, 20));
    test::press(a, QPoint(20, 20));
    EXPECT_TRUE(a.down());
    test::move(c, QPoint(20, 20));
    test::press(c, QPoint(20, 20));
    EXPECT_TRUE(c.down());
    // The exchange happens at the press: the new button goes down and the old one up before any
    // release.
    EXPECT_FALSE(a.down());
    EXPECT_TRUE(stranger.down()) << "another window's group is another group";

    Recorder rec;
    rec.attach(c);
    test::release(c, QPoint(20, 20));
    test::press(c, QPoint(20, 20));
    test::release(c, QPoint(20, 20));
    EXPECT_TRUE(c.down()) << "without AllowUp a grouped button cannot be released by clicking";
    // Of the three mouse actions just the press is reported; the releases are refused and give
    // neither click nor up.
    EXPECT_EQ(rec.events, QStringList{"down"});

    c.setAllowUp(true);
    test::release(c, QPoint(20, 20));
    EXPECT_TRUE(c.down()) << "with AllowUp it latches: the release of the press that set it down keeps it";
    test::press(c, QPoint(20, 20));
    test::release(c, QPoint(20, 20));
    EXPECT_FALSE(c.down()) << "and the next click sets it up";
    EXPECT_FALSE(a.down());

    // Setting a button down from the program lets the others in its group up, as a press does.
    a.setDown(true);
    EXPECT_FALSE(c.down());
    // Switching latching off also takes the button out of its group and lets it up.
    a.setSnap(false);
    EXPECT_EQ(a.group(), 0);
    EXPECT_FALSE(a.down());
}

TEST(PictBtnCaption, LayoutAndAccelerator) {
    TPictBtn b;
    b.setPictUp(strip(1));
    // A lone & has no letter to mark, so a space is added after it.
    b.setCaption(QStringLiteral("&"));
    EXPECT_EQ(b.caption(), QStringLiteral("& "));

    b.setCaption(QStringLiteral("Hi"));
    const QFontMetrics fm(b.font());
    const int w = fm.horizontalAdvance(QStringLiteral("Hi"));
    EXPECT_EQ(b.captionRect().left(), (40 - w) / 2);
    // -w is the lowest position that is accepted; one less means centred. For example, with w = 16
    // the value -16 is kept, while -17 gives (40 - 16) / 2 = 12.
    b.setCaptionLeft(-w);
    EXPECT_EQ(b.captionRect().left(), -w);
    b.setCaptionLeft(-w - 1);
    EXPECT_EQ(b.captionRect().left(), (40 - w) / 2);
    b.setCaptionTop(3);
    EXPECT_EQ(b.captionRect().top(), 3);

    int clicks = 0;
    b.mouse.click = [&] { ++clicks; };
    b.setCaption(QStringLiteral("&Info"));
    EXPECT_TRUE(b.dialogChar(QChar('i')));
    EXPECT_FALSE(b.dialogChar(QChar('n')));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.down()) << "the accelerator does not press the button";
    b.setShowAccelChar(false);
    // The 0x800 bit is the one FarbText also sets when accelerators are off.
    EXPECT_EQ(b.textFlags(), 0x820u);
    EXPECT_FALSE(b.dialogChar(QChar('i')));
    b.setShowAccelChar(true);
    b.setEnabled(false);
    EXPECT_FALSE(b.dialogChar(QChar('i')));
}

TEST(PictBtnCaption, DrawnInItsColours) {
    TPictBtn b;
    b.resize(60, 30);
    b.setColor(rgbColor(255, 255, 255));
    b.setTransparency(true);
    b.setFontColor(rgbColor(200, 0, 0));
    b.setDisabledFont(rgbColor(0, 0, 200));
    QFont f = b.font();
    f.setPixelSize(20);
    // Without smoothing the letters have exactly the font colour, which count() relies on.
    f.setStyleStrategy(QFont::NoAntialias);
    b.setFont(f);
    b.setCaption(QStringLiteral("MM"));
    // Grabs the button anew on each call, so it counts the pixels of the current state.
    auto count = [&](TColor c) {
        const QImage img = b.grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += at(img, x, y) == c;
        return n;
    };
    // The shape of the letters depends on the font in use, so a lower limit is checked and not an
    // exact number.
    EXPECT_GT(count(rgbColor(200, 0, 0)), 20);
    b.setEnabled(false);
    // Not one pixel of the normal colour may remain, so the disabled colour replaces it and is not
    // drawn beside it.
    EXPECT_EQ(count(rgbColor(200, 0, 0)), 0);
    EXPECT_GT(count(rgbColor(0, 0, 200)), 20);
}

} // namespace
} // namespace kadro
