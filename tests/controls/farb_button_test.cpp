/*
 * Drives TFarbButton through its setters and through synthetic mouse events, then checks its
 * getters, its callbacks and the pixels it draws. Pixel tests first bring the button into a known
 * state with makeStart or makeTextProbe, take an image from renderFace, and compare single points
 * or whole sets of pixels gathered by pixelsOf. Steps within a test build on one another: a press
 * stays in force until the matching release, so the images between them show the pressed face.
 * Pure white on a face means see-through, which is why the expectations keep it apart from
 * nearWhite, the colour of the bands and of text that was asked to be white.
 */
#include "controls/farb_button.h"
#include "support.h"

#include <QApplication>
#include <QPaintEvent>
#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>

namespace kadro {
namespace {

using test::at;

// Counts paints so tests can tell an immediate repaint from a scheduled one.
class CountingButton : public TFarbButton {
  public:
    using TFarbButton::TFarbButton;
    // Tests set this back to zero after the first show, so that the paints caused by showing the
    // window do not count.
    int paints = 0;

  protected:
    // Counts first and then paints as usual, so the base class still does what a paint does to its
    // state, such as working out the text flags anew.
    void paintEvent(QPaintEvent* e) override {
        ++paints;
        TFarbButton::paintEvent(e);
    }
};

// The game's start button.
void makeStart(TFarbButton& b) {
    // Colour literals hold blue in the high byte and red in the low one: 0x31B2FF is red 255,
    // green 178, blue 49. The size matters to the pixel tests, whose fixed coordinates such as 119
    // and 38 assume 121 by 41.
    b.resize(121, 41);
    b.setWords(QStringLiteral("Start"));
    b.setColour(0x00DD00);
    b.setFrameColour(0x31B2FF);
    b.setTextShadow(0);
    b.setFontColor(0xFFFFF0);
    QFont f = b.font();
    f.setPixelSize(19);
    f.setBold(true);
    b.setFont(f);
}

// Pixels of one colour inside the face (outline and bands excluded).
QSet<QPair<int, int>> pixelsOf(const QImage& img, TColor c) {
    QSet<QPair<int, int>> s;
    // The bounds are uneven because the face has bands on the left, top and right but none at the
    // bottom. At 121 by 41 this scans x from 2 to 118 and y from 2 to 39. Taking in a band would
    // make a search for nearWhite succeed with no text drawn.
    for (int y = 2; y < img.height() - 1; ++y)
        for (int x = 2; x < img.width() - 2; ++x)
            if (at(img, x, y) == c) s.insert({x, y});
    return s;
}

// A flat face and a font without smoothing, so text pixels have exactly their colour.
constexpr TColor flatFace = rgbColor(0, 0, 200);
// Text, shadow and face need three different colours, since pixelsOf tells them apart by exact
// equality.
constexpr TColor textCol = rgbColor(255, 255, 0);
constexpr TColor shadowCol = rgbColor(255, 0, 0);
void makeTextProbe(TFarbButton& b) {
    b.resize(121, 41);
    // With a gradient the background would change from row to row and could happen to match a
    // colour being searched for.
    b.setGradient(false);
    b.setColour(flatFace);
    b.setFontColor(textCol);
    b.setTextShadow(shadowCol);
    b.setWords(QStringLiteral("Start"));
    QFont f = b.font();
    f.setPixelSize(19);
    f.setBold(true);
    // Smoothed edges would blend text and face into colours that pixelsOf does not find, and the
    // sets could no longer be compared pixel by pixel.
    f.setStyleStrategy(QFont::NoAntialias);
    b.setFont(f);
}

TEST(FarbButton, Defaults) {
    TFarbButton b;
    EXPECT_EQ(b.size(), QSize(75, 25));
    EXPECT_EQ(b.colour(), rgbColor(153, 153, 255));
    EXPECT_EQ(b.frameColour(), rgbColor(255, 178, 49));
    EXPECT_EQ(b.fontColor(), rgbColor(240, 255, 255));
    EXPECT_EQ(b.textShadow(), 0);
    // 10000 is the value that asks for centring, not a distance; TextPlacement shows 9999 pushing
    // the text off the face instead.
    EXPECT_EQ(b.textSpacingLeft(), 10000);
    EXPECT_EQ(b.textSpacingTop(), 10000);
    EXPECT_EQ(b.textFlags(), 0x125u);
    EXPECT_TRUE(b.gradient() && b.text3D() && b.textMove() && b.showAccelChar());
    EXPECT_FALSE(b.captureFrame() || b.lock());
    EXPECT_EQ(b.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(b.look(), FarbLook::Raised);
}

// Width and height are held to their minimum separately: 10 by 30 becomes 20 by 30, and 40 by 10
// becomes 40 by 15.
TEST(FarbButton, SizeMinimum) {
    TFarbButton b;
    b.resize(10, 30);
    EXPECT_EQ(b.size(), QSize(20, 30));
    b.resize(40, 10);
    EXPECT_EQ(b.size(), QSize(40, 15));
}

TEST(FarbButton, AssignmentsWhileDisabledAreIgnored) {
    TFarbButton b;
    int changes = 0;
    b.onColourChange = [&] { ++changes; };
    b.setColour(rgbColor(0, 213, 0));
    EXPECT_EQ(changes, 1);
    b.setColour(rgbColor(0, 213, 0));
    EXPECT_EQ(changes, 1) << "same colour: nothing happens";

    // What is assigned from here until the button is enabled again is dropped, not kept for later:
    // the old colour, the gradient derived from it and the old shadow are all still there
    // afterwards.
    b.setEnabled(false);
    EXPECT_EQ(b.look(), FarbLook::Disabled);
    b.setColour(rgbColor(200, 0, 0));
    b.setTextShadow(rgbColor(0, 0, 255));
    EXPECT_EQ(changes, 1);
    b.setEnabled(true);
    EXPECT_EQ(b.colour(), rgbColor(0, 213, 0));
    // The light end fits the colour plus 96 per channel, capped at 255: (0, 213, 0) gives 96, 309
    // cut to 255, and 96.
    EXPECT_EQ(b.faceState().top(), rgbColor(96, 255, 96));
    EXPECT_EQ(b.textShadow(), 0);

    // White would be see-through, so the setter stores the near-white (240, 255, 255) in its
    // place.
    b.setTextShadow(rgbColor(255, 255, 255));
    EXPECT_EQ(b.textShadow(), rgbColor(240, 255, 255));
    b.setColour(clBtnFace);
    EXPECT_EQ(b.colour(), rgbColor(240, 240, 240)) << "system colours are resolved";
}

TEST(FarbButton, DisablingSwapsTextColours) {
    TFarbButton b;
    b.setFontColor(rgbColor(10, 20, 30));
    // Disabling puts black in the font colour itself, so the getter reports black until enabling
    // brings the remembered colour back.
    b.setEnabled(false);
    EXPECT_EQ(b.fontColor(), rgbColor(0, 0, 0));
    b.setEnabled(true);
    EXPECT_EQ(b.fontColor(), rgbColor(10, 20, 30)) << "restored even without a paint in between";

    b.setFontColor(rgbColor(255, 255, 255));
    b.setEnabled(false);
    b.setEnabled(true);
    EXPECT_EQ(b.fontColor(), rgbColor(240, 255, 255)) << "the remembered colour is kept off white";
}

TEST(FarbButton, Accelerator) {
    TFarbButton b;
    int clicks = 0;
    b.mouse.click = [&] { ++clicks; };
    // The ampersand marks W as the accelerator. Either case matches it; another letter of the
    // caption, such as e, does not.
    b.setWords(QStringLiteral("&Weiter"));
    EXPECT_TRUE(b.dialogChar(QChar('w')));
    EXPECT_TRUE(b.dialogChar(QChar('W')));
    EXPECT_FALSE(b.dialogChar(QChar('e')));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(b.look(), FarbLook::Raised) << "the accelerator does not press the button";

    b.setShowAccelChar(false);
    EXPECT_FALSE(b.dialogChar(QChar('w')));
    b.setShowAccelChar(true);
    b.setEnabled(false);
    EXPECT_FALSE(b.dialogChar(QChar('w')));
    b.setEnabled(true);

    // The exception has to be caught inside dialogChar; if it escaped, this test would fail
    // instead of seeing true returned.
    b.mouse.click = [] { throw std::runtime_error("handler failed"); };
    EXPECT_TRUE(b.dialogChar(QChar('w'))) << "the key counts as handled";
}

TEST(FarbButton, MouseClicksAndLooks) {
    TFarbButton b;
    QStringList events;
    b.mouse.down = [&](Qt::MouseButton, QPoint) { events << QStringLiteral("down"); };
    b.mouse.up = [&](Qt::MouseButton, QPoint) { events << QStringLiteral("up"); };
    b.mouse.click = [&] { events << QStringLiteral("click"); };
    const QPoint in(30, 12);

    test::press(b, in);
    EXPECT_EQ(b.look(), FarbLook::Held);
    test::release(b, in);
    // The click comes before the up, so an up handler already sees whatever the click handler
    // changed.
    EXPECT_EQ(events, (QStringList{"down", "click", "up"}));
    EXPECT_EQ(b.look(), FarbLook::Raised);

    events.clear();
    test::press(b, in, Qt::RightButton);
    EXPECT_EQ(b.look(), FarbLook::Held) << "any button shows the pressed look";
    test::release(b, in, Qt::RightButton);
    EXPECT_EQ(events, (QStringList{"down", "up"}));

    events.clear();
    test::press(b, in);
    // The button has its default width of 75, so x = 200 lies well outside it.
    test::release(b, QPoint(200, 12));
    EXPECT_EQ(events, (QStringList{"down", "up"})) << "released outside: no click";

    events.clear();
    test::click(b, in);
    // Qt delivers the second press of a double click as a double-click event. It gives a down
    // here, and the release after it gives an up without a second click.
    test::doubleClick(b, in);
    test::release(b, in);
    EXPECT_EQ(events, (QStringList{"down", "click", "up", "down", "up"})) << "a double click clicks once";
}

TEST(FarbButton, LockLatchesOnEveryOtherClick) {
    TFarbButton b;
    b.setLock(true);
    int clicks = 0;
    b.mouse.click = [&] { ++clicks; };
    test::click(b, QPoint(10, 10));
    EXPECT_EQ(b.look(), FarbLook::Latched);
    // The offset stays at 1 after the release, so a latched button goes on looking pushed in.
    EXPECT_EQ(b.faceState().offset(), 1);
    test::click(b, QPoint(10, 10));
    EXPECT_EQ(b.look(), FarbLook::Raised);
    EXPECT_EQ(clicks, 2);

    // The latch follows the press of either button, while the click handler answers the left one
    // alone: the latch turns on again and the count stays at 2.
    test::press(b, QPoint(10, 10), Qt::RightButton);
    test::release(b, QPoint(10, 10), Qt::RightButton);
    EXPECT_TRUE(b.latched()) << "a right press also toggles the latch";
    EXPECT_EQ(clicks, 2);
}

TEST(FarbButton, ImmediateAndScheduledRepaints) {
    CountingButton b;
    b.show();
    // Lets the paints due from showing the window happen now; otherwise they would be mixed into
    // the counts below.
    QApplication::processEvents();
    b.paints = 0;

    // No events are processed before the count is checked, so the paint can only have happened
    // inside the setter.
    b.setColour(rgbColor(0, 213, 0));
    EXPECT_EQ(b.paints, 1) << "a colour change repaints before it returns";
    b.setGradient(false);
    EXPECT_EQ(b.paints, 2);

    b.paints = 0;
    b.setTextShadow(rgbColor(9, 9, 9));
    b.setWords(QStringLiteral("Eins"));
    EXPECT_EQ(b.paints, 0) << "scheduled only";
    QApplication::processEvents();
    // Qt may merge several scheduled updates into one paint, so the exact number is left open.
    EXPECT_GE(b.paints, 1);

    b.paints = 0;
    // words() gives access to the list itself, so appending goes past setWords and the repaint it
    // schedules. The single-line flag is brought up to date by the next paint, which is why the
    // test repaints before reading it.
    b.words() << QStringLiteral("Zwei");
    QApplication::processEvents();
    EXPECT_EQ(b.paints, 0) << "changing the words in place repaints nothing";
    b.repaint();
    EXPECT_EQ(b.paints, 1);
    EXPECT_EQ(b.textFlags() & dt::SingleLine, 0u) << "the paint saw two lines";
}

TEST(FarbFacePixels, RaisedPressedDisabled) {
    TFarbButton b;
    makeStart(b);
    const int w = 121, h = 41;
    const QImage raised = b.renderFace();
    ASSERT_EQ(raised.size(), QSize(w, h));
    // Outline, corners outside it, bands of the brush colour on three sides.
    for (const QPoint p : {QPoint(0, 20), QPoint(w - 1, 20), QPoint(60, 0), QPoint(5, h - 1), QPoint(1, 1)})
        EXPECT_EQ(at(raised, p.x(), p.y()), 0) << p.x() << "," << p.y();
    // The corner pixels outside the rounded outline are pure white, the see-through colour, not
    // nearWhite.
    EXPECT_EQ(at(raised, 0, 0), rgbColor(255, 255, 255));
    EXPECT_EQ(at(raised, 0, h - 1), rgbColor(255, 255, 255));
    EXPECT_EQ(at(raised, 1, 20), nearWhite);
    EXPECT_EQ(at(raised, w - 2, 20), nearWhite);
    EXPECT_EQ(at(raised, 5, 1), nearWhite);
    // Gradient ends: light on row 2, dark on the last row inside the outline (no bottom band).
    EXPECT_EQ(at(raised, 5, 2), rgbColor(96, 255, 96));
    // For the start button's green of 221 the dark end is 221 - 96 = 125, and red and blue stop at
    // 0.
    EXPECT_EQ(at(raised, 5, h - 2), rgbColor(0, 125, 0));
    EXPECT_EQ(at(raised, w - 3, 2), rgbColor(96, 255, 96));

    test::press(b, QPoint(10, 10));
    // Taken while the button is still down: pressing swaps the two ends of the gradient, dark
    // above and light below.
    const QImage held = b.renderFace();
    EXPECT_EQ(at(held, 5, 2), rgbColor(0, 125, 0));
    EXPECT_EQ(at(held, 5, h - 2), rgbColor(96, 255, 96));
    test::release(b, QPoint(10, 10));

    b.setEnabled(false);
    const QImage disabled = b.renderFace();
    EXPECT_EQ(at(disabled, 5, 2), rgbColor(240, 255, 255));
    EXPECT_EQ(at(disabled, 5, h - 2), rgbColor(16, 16, 16));
}

TEST(FarbFacePixels, FlatFaceBandsTurnBlackWhilePressed) {
    TFarbButton b;
    b.setGradient(false);
    b.setColour(rgbColor(50, 60, 70));
    // The point (1, 10) lies in the left band and (5, 2) on the face just below the top band.
    EXPECT_EQ(at(b.renderFace(), 1, 10), nearWhite);
    EXPECT_EQ(at(b.renderFace(), 5, 2), rgbColor(50, 60, 70));
    test::press(b, QPoint(5, 5));
    EXPECT_EQ(at(b.renderFace(), 1, 10), 0);
}

TEST(FarbFacePixels, HoverFrame) {
    TFarbButton b;
    makeStart(b);
    b.setCaptureFrame(true);
    EXPECT_EQ(at(b.renderFace(), 1, 20), nearWhite);
    test::enter(b);
    EXPECT_TRUE(b.hovered());
    const QImage hover = b.renderFace();
    // The frame is two pixels thick and covers the bands: columns 1 and 2 belong to it and column
    // 3 does not, while the outline at column 0 is left alone.
    for (const QPoint p : {QPoint(1, 20), QPoint(2, 20), QPoint(119, 20), QPoint(60, 2), QPoint(60, 38)})
        EXPECT_EQ(at(hover, p.x(), p.y()), 0x31B2FF) << p.x() << "," << p.y();
    EXPECT_NE(at(hover, 3, 20), 0x31B2FF);
    EXPECT_EQ(at(hover, 0, 20), 0) << "the outline stays";

    b.setEnabled(false);
    EXPECT_NE(at(b.renderFace(), 1, 20), 0x31B2FF) << "no frame while disabled";
    // Leaving and entering again while disabled shows that the hover state is really updated, not
    // just left over from before. The frame can therefore appear as soon as the button is enabled.
    test::leave(b);
    test::enter(b);
    EXPECT_TRUE(b.hovered()) << "hover is tracked while disabled too";
    b.setEnabled(true);
    EXPECT_EQ(at(b.renderFace(), 1, 20), 0x31B2FF);
    test::leave(b);
    EXPECT_EQ(at(b.renderFace(), 1, 20), nearWhite);
}

TEST(FarbFacePixels, WhiteIsSeeThrough) {
    QWidget parent;
    parent.resize(200, 100);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 255));
    parent.setPalette(pal);
    TFarbButton b(&parent);
    b.move(10, 10);
    b.resize(80, 30);
    // Without words no letter can cover the sampled point: (40, 25) in the parent is (30, 15) in
    // the button, near its middle.
    b.setWords(QString());

    QImage shot = parent.grab().toImage();
    EXPECT_EQ(at(shot, 10, 10), rgbColor(0, 0, 255)) << "rounded corner shows the parent";
    EXPECT_EQ(at(shot, 10, 25), 0);
    EXPECT_NE(at(shot, 40, 25), rgbColor(0, 0, 255));

    b.setGradient(false);
    b.setColour(rgbColor(255, 255, 255));
    shot = parent.grab().toImage();
    EXPECT_EQ(at(shot, 40, 25), rgbColor(0, 0, 255)) << "a flat white face is see-through";
    EXPECT_EQ(at(shot, 10, 25), 0) << "except for its outline";
}

TEST(FarbFacePixels, ShadowLiesOnePixelRightAndBelow) {
    TFarbButton b;
    makeTextProbe(b);
    b.setText3D(false);
    // The text without a shadow is the reference for both directions of the comparison below.
    const auto plain = pixelsOf(b.renderFace(), textCol);
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_TRUE(pixelsOf(b.renderFace(), shadowCol).isEmpty());

    b.setText3D(true);
    const QImage face = b.renderFace();
    EXPECT_EQ(pixelsOf(face, textCol), plain) << "the text itself does not move";
    const auto shadow = pixelsOf(face, shadowCol);
    ASSERT_FALSE(shadow.isEmpty());
    // Each shadow pixel needs a text pixel up and to the left of it, so no stray shadow is drawn.
    for (const auto& p : shadow)
        EXPECT_TRUE(plain.contains({p.first - 1, p.second - 1}));
    for (const auto& p : plain) {
        // The reverse direction. Text lies over its shadow, so a text pixel at (30, 20) calls for
        // shadow at (31, 21) only where no other text pixel covers that place.
        if (!plain.contains({p.first + 1, p.second + 1})) {
            EXPECT_TRUE(shadow.contains({p.first + 1, p.second + 1}));
        }
    }
}

TEST(FarbFacePixels, PressedTextMovesWithTextMove) {
    TFarbButton b;
    makeTextProbe(b);
    const auto raised = pixelsOf(b.renderFace(), textCol);
    test::press(b, QPoint(5, 5));
    QSet<QPair<int, int>> shifted;
    for (const auto& p : raised)
        shifted.insert({p.first + 1, p.second + 1});
    EXPECT_EQ(pixelsOf(b.renderFace(), textCol), shifted);
    // The button is still pressed here, so the text returning to its raised place is due to this
    // setting alone.
    b.setTextMove(false);
    EXPECT_EQ(pixelsOf(b.renderFace(), textCol), raised);
}

int leftmost(const QSet<QPair<int, int>>& s) {
    // An empty set gives INT_MAX, so upper bounds such as the 8 for left-aligned text fail when no
    // text was drawn.
    int x = INT_MAX;
    for (const auto& p : s)
        x = std::min(x, p.first);
    return x;
}
int topmost(const QSet<QPair<int, int>>& s) {
    int y = INT_MAX;
    for (const auto& p : s)
        y = std::min(y, p.second);
    return y;
}

TEST(FarbFacePixels, TextPlacement) {
    TFarbButton b;
    makeTextProbe(b);
    b.setText3D(false);
    const int centred = leftmost(pixelsOf(b.renderFace(), textCol));
#ifdef Q_OS_WIN
    // Windows draws the probe's text wider (its own rasteriser and default face).
    EXPECT_GT(centred, 10);
#else
    EXPECT_GT(centred, 20);
#endif

    // A negative spacing is stored as its absolute value, so -5 places the text 5 pixels from the
    // left. The range up to 8 leaves room for the blank edge of the first letter.
    b.setTextSpacingLeft(-5);
    EXPECT_EQ(b.textSpacingLeft(), 5);
    const int left = leftmost(pixelsOf(b.renderFace(), textCol));
    EXPECT_GE(left, 5);
    EXPECT_LE(left, 8);

    b.setTextSpacingLeft(9999);
    EXPECT_TRUE(pixelsOf(b.renderFace(), textCol).isEmpty()) << "placed off the face";

    b.setTextSpacingLeft(10000);
    b.setShowAccelChar(false);
    b.setWords(QStringLiteral("&Start"));
    // The drawn ampersand makes the centred text wider, so it starts further left than the same
    // words with the accelerator on.
    const int withAmp = leftmost(pixelsOf(b.renderFace(), textCol));
    b.setShowAccelChar(true);
    EXPECT_LT(withAmp, leftmost(pixelsOf(b.renderFace(), textCol))) << "the & is drawn only with accel off";

    // Two lines are wrapped from the top; vertical centring does not apply to them.
    b.resize(121, 90);
    b.setWords(QStringLiteral("Eins"));
    // On a face 90 pixels high a single centred line starts below row 30, while two lines start
    // within the first 10 rows.
    const int oneLineTop = topmost(pixelsOf(b.renderFace(), textCol));
    b.setWords(QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei")});
    EXPECT_GT(oneLineTop, 30);
    EXPECT_LT(topmost(pixelsOf(b.renderFace(), textCol)), 10);
}

TEST(FarbFacePixels, WhiteTextStaysVisible) {
    TFarbButton b;
    makeTextProbe(b);
    b.setFontColor(rgbColor(255, 255, 255));
    const QImage face = b.renderFace();
    EXPECT_TRUE(pixelsOf(face, rgbColor(255, 255, 255)).isEmpty()) << "no see-through letters";
    // The nearWhite found here can only be text, because pixelsOf leaves out the bands of that
    // same colour.
    EXPECT_FALSE(pixelsOf(face, nearWhite).isEmpty());
}

} // namespace
} // namespace kadro
