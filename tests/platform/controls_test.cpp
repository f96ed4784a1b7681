// Picture transparency and size, the form's key preview, and the virtual-key table.
#include "platform/controls.h"
#include "platform/screen_cursor.h"
#include "platform/services.h"
#include "platform/sim_loop.h"
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <memory>
#include <vector>

namespace kadro {
namespace {

// A TColor keeps red in its lowest byte and blue in its third, so 0x0000FF is red here. Qt's own
// colour values have them the other way round, which is why the tests go through toQColor and
// fromQColor.
constexpr TColor green = 0x00FF00, blue = 0xFF0000, red = 0x0000FF, white = 0xFFFFFF;

// ------------------------------------------------------------------ Image

// An 8 x 8 picture, blue, with red in the bottom-left corner pixel and in a 2 x 2 block at (1, 1).
QImage testPicture(QImage::Format format = QImage::Format_RGB32) {
    // Drawn in one format and converted only at the end, so the pixels are the same for each
    // format asked for. The colours have only full or empty channels and come through 16-bit RGB
    // unchanged.
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(toQColor(blue));
    // Row 7 is the last of 8, so (0, 7) is the corner whose colour serves as the transparent key.
    img.setPixelColor(0, 7, toQColor(red));
    // This block has the key's colour but does not touch the corner, so it shows whether pixels
    // are keyed by colour or by position.
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 2; ++x) img.setPixelColor(x, y, toQColor(red));
    return img.convertToFormat(format);
}

// A green panel with the picture control at (10, 10) on it.
class ImageOnPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // The picture covers 10 to 17 in both directions, which leaves (30, 30) as plain panel for
        // the tests to look at.
        panel.resize(40, 40);
        panel.setColor(green);
        image = new Image(&panel); // owned by the panel
        image->move(10, 10);
        // Switched on before the picture is set, so the control takes the 8 x 8 size and none of
        // the sampled points is cut off.
        image->setAutoSize(true);
        image->setPicture(testPicture());
        panel.show();
    }
    // The colour seen on the panel at a point of the picture.
    TColor seen(int x, int y) { return fromQColor(panel.grab().toImage().pixelColor(10 + x, 10 + y)); }

    Panel panel;
    Image* image = nullptr;
};

// The fixture never calls setTransparent, so the corner, the block and the ground must all show
// their own colours.
TEST_F(ImageOnPanel, OpaqueByDefault) {
    EXPECT_EQ(seen(0, 7), red);
    EXPECT_EQ(seen(1, 1), red);
    EXPECT_EQ(seen(4, 4), blue);
}

TEST_F(ImageOnPanel, BottomLeftPixelColourIsTransparent) {
    image->setTransparent(true);
    // QColor::rgb() carries a full alpha byte, so both sides are masked to the three colour bytes.
    // The key is in Qt's order: red is 0xFF0000 here, not the TColor value 0x0000FF.
    EXPECT_EQ(image->transparentKey() & 0xFFFFFFu, toQColor(red).rgb() & 0xFFFFFFu);
    EXPECT_EQ(seen(0, 7), green);
    // Part of the separate red block: each pixel of the key's colour lets the panel through, not
    // just the corner.
    EXPECT_EQ(seen(2, 2), green);
    EXPECT_EQ(seen(4, 4), blue);
    EXPECT_EQ(fromQColor(panel.grab().toImage().pixelColor(30, 30)), green) << "outside the picture";
}

TEST_F(ImageOnPanel, ExplicitKeyColourReplacesTheCornerPixel) {
    image->setTransparent(true);
    // With blue as the key the picture is seen the other way round: the ground turns into panel
    // and the red corner, no longer the key, shows again.
    image->setTransparentColor(blue);
    EXPECT_EQ(seen(0, 7), red);
    EXPECT_EQ(seen(1, 1), red);
    EXPECT_EQ(seen(4, 4), green);
}

TEST_F(ImageOnPanel, DrawingIntoThePictureRefreshesTheKey) {
    image->setTransparent(true);
    {
        // The painter has a block of its own so that it has finished with the image before
        // pictureChanged() looks at it.
        QPainter p(&image->picture());
        // Covers columns 0 to 3 and rows 4 to 7, so it includes (0, 7) and turns the key from red
        // to white. The red block lies above it and must become visible.
        p.fillRect(QRect(0, 4, 4, 4), toQColor(white)); // a new bottom-left colour
    }
    image->pictureChanged();
    EXPECT_EQ(seen(0, 7), green);
    EXPECT_EQ(seen(1, 1), red);
    image->picture().setPixelColor(5, 5, toQColor(white));
    // Only this one pixel is reported as changed. The key stays white, so a refresh limited to the
    // rectangle still has to make the new white pixel transparent.
    image->pictureChanged(QRect(5, 5, 1, 1));
    EXPECT_EQ(seen(5, 5), green);
}

TEST_F(ImageOnPanel, TransparencySwitchedOffShowsTheKeyAgain) {
    image->setTransparent(true);
    image->setTransparent(false);
    EXPECT_EQ(seen(0, 7), red);
}

TEST_F(ImageOnPanel, PictureOfAnotherPixelFormatIsKeyedAlike) {
    // A 24-bit picture put in place directly (as drawing code with 24-bit scan lines does).
    for (QImage::Format f : {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_RGB16}) {
        // Assigning through the reference goes past setPicture(), so the control learns of the new
        // picture only from the pictureChanged() that follows.
        image->picture() = testPicture(f);
        image->pictureChanged();
        image->setTransparent(true);
        EXPECT_EQ(seen(0, 7), green) << f;
        EXPECT_EQ(seen(1, 1), green) << f;
        EXPECT_EQ(seen(4, 4), blue) << f;
        // Back to opaque, so that the next format goes through the switch to transparent again.
        image->setTransparent(false);
    }
}

TEST(ImageSize, AutoSizeTakesThePictureSize) {
    QWidget parent;
    struct Case {
        const char* name;
        bool autoBefore, autoAfter;
        QSize expected;
    };
    const Case cases[] = {
        {"auto-size on before the picture", true, true, {12, 7}},
        {"auto-size off keeps the control's size", false, false, {30, 30}},
        {"auto-size switched on later", false, true, {12, 7}},
    };
    for (const Case& c : cases) {
        // A fresh control for each case; it is destroyed at the end of the round, before its
        // parent, so the parent never deletes it.
        Image img(&parent);
        img.resize(30, 30);
        img.setAutoSize(c.autoBefore);
        // The pixels are left unset, since only the size and the format are looked at.
        img.setPicture(QImage(12, 7, QImage::Format_RGB32));
        // Changes something in the third case only, where the control must shrink from 30 x 30 to
        // a picture it already holds. The other two repeat the value set above.
        img.setAutoSize(c.autoAfter);
        EXPECT_EQ(img.size(), c.expected) << c.name;
        EXPECT_EQ(img.picture().format(), QImage::Format_RGB32) << c.name;
    }
}

TEST(ImageSize, AutoSizeFollowsAPictureReplacedInPlace) {
    Image img;
    img.setAutoSize(true);
    img.setPicture(QImage(12, 7, QImage::Format_RGB32));
    // Wider but lower than the first picture, so the control has to grow in one direction and
    // shrink in the other.
    img.picture() = QImage(20, 5, QImage::Format_RGB32);
    img.pictureChanged();
    EXPECT_EQ(img.size(), QSize(20, 5));
}

TEST(ImageSize, EmptyPictureIsHarmless) {
    Image img;
    img.resize(5, 5);
    img.setAutoSize(true);
    img.setTransparent(true);
    // A null image has no bottom-left pixel to take a key from and no size to take over, so the
    // control stays at 5 x 5. The grab below makes it paint in that state.
    img.setPicture(QImage());
    img.pictureChanged();
    EXPECT_EQ(img.size(), QSize(5, 5));
    EXPECT_FALSE(img.grab().isNull());
}

// A click is the left button's; every button still reports its press and release.
TEST(ControlClicks, OnlyTheLeftButtonClicks) {
    Image image;
    Label label;
    image.resize(20, 20);
    // Keeps the label at the size given next, so that the point (5, 5) lies inside it.
    label.setAutoSize(false);
    label.resize(20, 20);
    for (QWidget* w : std::initializer_list<QWidget*>{&image, &label}) {
        MouseHandlers& m = w == &image ? image.mouse : label.mouse;
        int clicks = 0, ups = 0;
        // The handlers refer to the counters of this round, so no mouse event may be sent to this
        // control once the round is over.
        m.click = [&] { ++clicks; };
        m.up = [&](Qt::MouseButton, QPoint) { ++ups; };
        // The left button comes last: the click count must still be 0 after right and middle, and
        // is 1 only at the end.
        for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton, Qt::LeftButton}) {
            const QPointF at(5, 5);
            QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), b, b, Qt::NoModifier);
            // The button that caused the event is b, but none is held any more, so the set of held
            // buttons is empty. In the press above b stands in both places.
            QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), b, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
            EXPECT_EQ(clicks, b == Qt::LeftButton ? 1 : 0) << w->metaObject()->className() << " " << b;
        }
        EXPECT_EQ(ups, 3) << w->metaObject()->className();
    }
}

// ------------------------------------------------------------------ Form key preview

// A control that would take keys itself, to show that the form keeps them.
class KeyedChild : public QWidget {
public:
    using QWidget::QWidget;
    // Counts presses and releases together; it stays 0 as long as the form takes the keys first.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void keyReleaseEvent(QKeyEvent*) override { ++keys; }
};

// A form with a control and a control inside that one. The three handlers write into one log, so a
// test checks which calls came, with which numbers, and in what order.
class FormKeys : public ::testing::Test {
protected:
    void SetUp() override {
        child = new KeyedChild(&form);
        grandchild = new KeyedChild(child);
        form.onKeyDown = [this](int k) { log.push_back("down " + std::to_string(k)); };
        form.onKeyUp = [this](int k) { log.push_back("up " + std::to_string(k)); };
        form.onKeyPress = [this](QChar c) { log.push_back("press " + std::to_string(c.unicode())); };
    }
    void send(QWidget* to, QEvent::Type type, int key, const QString& text = {}, bool repeat = false,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // sendEvent delivers straight to the widget before it returns, so no focus or shown window
        // is needed and the event can live on the stack.
        QKeyEvent e(type, key, mods, text, repeat);
        QApplication::sendEvent(to, &e);
    }

    Form form;
    KeyedChild* child = nullptr;
    KeyedChild* grandchild = nullptr;
    std::vector<std::string> log;
};

// "down" and "up" carry the key's code, "press" the character typed. The S key is code 83 in both
// cases, while its character is 115 for "s" and 83 for "S". Escape comes without text and must
// still give character 27.
TEST_F(FormKeys, KeysSentToAControlReachTheFormFirst) {
    struct Case {
        const char* name;
        int key;
        QString text;
        Qt::KeyboardModifiers mods;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"letter", Qt::Key_S, "s", Qt::NoModifier, {"down 83", "press 115", "up 83"}},
        {"shifted letter: same code", Qt::Key_S, "S", Qt::ShiftModifier, {"down 83", "press 83", "up 83"}},
        {"space", Qt::Key_Space, " ", Qt::NoModifier, {"down 32", "press 32", "up 32"}},
        {"down arrow: no character", Qt::Key_Down, "", Qt::NoModifier, {"down 40", "up 40"}},
        {"escape: character 27", Qt::Key_Escape, "", Qt::NoModifier, {"down 27", "press 27", "up 27"}},
        {"return: character 13", Qt::Key_Return, "\r", Qt::NoModifier, {"down 13", "press 13", "up 13"}},
        {"keypad enter", Qt::Key_Enter, "\r", Qt::KeypadModifier, {"down 13", "press 13", "up 13"}},
        {"digit", Qt::Key_5, "5", Qt::NoModifier, {"down 53", "press 53", "up 53"}},
        {"key without a code still types", Qt::Key_Adiaeresis, QStringLiteral("\u00e4"), Qt::NoModifier, {"press 228"}},
        {"F1: its code", Qt::Key_F1, "", Qt::NoModifier, {"down 112", "up 112"}},
        {"the Pause key: its code", Qt::Key_Pause, "", Qt::NoModifier, {"down 19", "up 19"}},
        {"another function key: nothing", Qt::Key_F2, "", Qt::NoModifier, {}},
    };
    for (const Case& c : cases) {
        for (QWidget* target : {static_cast<QWidget*>(child), static_cast<QWidget*>(grandchild),
                                static_cast<QWidget*>(&form)}) {
            log.clear();
            send(target, QEvent::KeyPress, c.key, c.text, false, c.mods);
            send(target, QEvent::KeyRelease, c.key, c.text, false, c.mods);
            EXPECT_EQ(log, c.expected) << c.name << " sent to " << (target == &form ? "the form" : "a control");
        }
    }
    // Holds for F2 too, which gives the form's handlers nothing: a key without a code or character
    // is still kept from the controls.
    EXPECT_EQ(child->keys, 0);
    EXPECT_EQ(grandchild->keys, 0);
}

TEST_F(FormKeys, HeldKeyRepeatsDownButPressesAndReleasesOnce) {
    // A held key as Qt gives it: press, then release/press pairs flagged as auto-repeat (Wayland,
    // X without XKB), or presses alone that Qt does not flag (X with detectable auto-repeat);
    // then the real release. The key stays down (the drop goes on); its character and its release
    // count once.
    for (const bool flagged : {true, false}) {
        SCOPED_TRACE(flagged ? "release/press pairs" : "presses alone");
        log.clear();
        send(child, QEvent::KeyPress, Qt::Key_Space, " ");
        for (int i = 0; i < 2; ++i) {
            // A release flagged as auto-repeat must leave no "up" in the log.
            if (flagged) send(child, QEvent::KeyRelease, Qt::Key_Space, " ", true);
            send(child, QEvent::KeyPress, Qt::Key_Space, " ", flagged);
        }
        EXPECT_EQ(log, (std::vector<std::string>{"down 32", "press 32", "down 32", "down 32"}));
        // The real release also ends the held state: in the second round the first press has to
        // give its character again.
        send(child, QEvent::KeyRelease, Qt::Key_Space, " ");
        EXPECT_EQ(log.back(), "up 32");
        EXPECT_EQ(std::count(log.begin(), log.end(), "up 32"), 1);
    }
}

TEST_F(FormKeys, KeysOfAnotherWindowDoNotReachTheForm) {
    QWidget other;
    auto* otherChild = new KeyedChild(&other);
    send(otherChild, QEvent::KeyPress, Qt::Key_S, "s");
    // Sent to the window itself and not to its child, so the child's count below stays at the one
    // press.
    send(&other, QEvent::KeyRelease, Qt::Key_S, "s");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(otherChild->keys, 1);

    // With two forms alive, each must see only the keys of its own controls; the first form's log
    // stays empty.
    Form second;
    int secondDowns = 0;
    second.onKeyDown = [&](int) { ++secondDowns; };
    auto* secondChild = new KeyedChild(&second);
    send(secondChild, QEvent::KeyPress, Qt::Key_N, "n");
    EXPECT_EQ(secondDowns, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(FormKeys, FormWithoutHandlersSwallowsKeysQuietly) {
    Form bare;
    auto* c = new KeyedChild(&bare);
    send(c, QEvent::KeyPress, Qt::Key_S, "s");
    send(c, QEvent::KeyRelease, Qt::Key_S, "s");
    // The keys are taken from the control even when the form has nobody to hand them to.
    EXPECT_EQ(c->keys, 0);
}

// Letters and digits map to their ASCII codes, letters as capitals. 0 means that the key has no
// code, as for F2, Shift and a letter outside ASCII.
TEST(VirtualKey, QtKeysMapToTheCodesTheScreensTest) {
    const std::pair<int, int> cases[] = {
        {Qt::Key_A, 65},     {Qt::Key_Z, 90},     {Qt::Key_S, 83},      {Qt::Key_0, 48},     {Qt::Key_9, 57},
        {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Escape, 27}, {Qt::Key_Space, 32}, {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},    {Qt::Key_Right, 39}, {Qt::Key_Down, 40},   {Qt::Key_F1, 112},   {Qt::Key_Pause, 19}, {Qt::Key_F2, 0}, {Qt::Key_Shift, 0},
        {Qt::Key_Adiaeresis, 0}, {0, 0},
    };
    for (const auto& [qt, code] : cases) EXPECT_EQ(virtualKey(qt), code) << std::hex << qt;
}

// ------------------------------------------------------------------ services and sound

TEST(SystemServicesTest, TempDirLastsAsLongAsTheServices) {
    // Declared outside the block so that the path can still be checked after the services, and the
    // directory with them, are gone.
    QString path;
    {
        SystemServices services;
        path = services.tempDir();
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(QDir(path).exists());
        EXPECT_EQ(services.tempDir(), path) << "one directory per run";
    }
    EXPECT_FALSE(QDir(path).exists());
}

TEST(SystemServicesTest, OpeningAMissingDocumentIsRefused) {
    SystemServices services;
    // Nothing has been written into the fresh directory, so the file cannot exist and no viewer
    // opens during the test.
    EXPECT_FALSE(services.openDocument(QDir(services.tempDir()).filePath(QStringLiteral("KD_INFO.pdf"))));
    EXPECT_FALSE(services.workArea().isEmpty());
}

// The output's one voice: a cue from its first sample, a new cue ending the one playing at once,
// silence before, between and after, and the output never running dry.
TEST(CueVoiceTest, PlaysOneCueAtATimeFromItsStart) {
    // Gives n bytes counting up from the first, so a read shows exactly where in the cue it began.
    // Two bytes make one sample: a holds five samples, b three.
    const auto samples = [](char first, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i) b.append(char(first + i));
        return b;
    };
    const QByteArray a = samples('a', 10), b = samples('A', 6);
    CueVoice voice;
    const auto read = [&](qint64 n) { return voice.read(n); };
    EXPECT_EQ(read(4), QByteArray(4, '\0')); // nothing asked for: silence
    // Even with no cue there is always more to read, so the output keeps asking and a later cue
    // can start.
    EXPECT_GT(voice.bytesAvailable(), 4096);
    voice.play(&a);
    EXPECT_TRUE(voice.busy());
    EXPECT_EQ(read(4), a.left(4));
    voice.play(&b); // cuts a
    EXPECT_EQ(read(4), b.left(4));
    // Four of b's six bytes are gone, so two remain and four zero bytes fill up the read. Cue a,
    // cut off earlier, does not come back.
    EXPECT_EQ(read(6), b.mid(4) + QByteArray(4, '\0')); // its end, then silence
    EXPECT_FALSE(voice.busy());
    voice.play(&a);
    // Three bytes hold one whole sample and a half, so only two are given; a split sample would
    // shift all that follow.
    EXPECT_EQ(read(3), a.left(2)); // whole samples only
    voice.play(nullptr);
    EXPECT_EQ(read(2), QByteArray(2, '\0'));
}

TEST(CueVoiceTest, ReadsOnlySixteenBitPcm) {
    // Builds a mono file at 8000 samples a second, numbers low byte first. The hex 10000000 is
    // thus 16, the length of the format block. The size after RIFF stays zero, so the reader must
    // manage without it.
    const auto wav = [](quint16 format, quint16 bits, const QByteArray& data) {
        QByteArray w = "RIFF" + QByteArray(4, '\0') + "WAVEfmt " + QByteArray::fromHex("10000000");
        const auto u16 = [&](quint16 v) { w.append(char(v & 0xFF)).append(char(v >> 8)); };
        const auto u32 = [&](quint32 v) { u16(quint16(v & 0xFFFF)); u16(quint16(v >> 16)); };
        u16(format); u16(1); u32(8000); u32(8000 * bits / 8); u16(bits / 8); u16(bits);
        w += "data";
        u32(quint32(data.size()));
        return w + data;
    };
    const QByteArray data(1600, '\x11');
    const Pcm pcm = wavSamples(wav(1, 16, data));
    EXPECT_EQ(pcm.samples, data);
    EXPECT_EQ(pcm.rate, 8000);
    // 1600 bytes are 800 samples of two bytes, and 800 at 8000 a second last 100 ms.
    EXPECT_EQ(pcm.durationMs(), 100);
    EXPECT_TRUE(wavSamples(wav(1, 8, data)).samples.isEmpty());
    EXPECT_TRUE(wavSamples(wav(3, 16, data)).samples.isEmpty()); // floating point
    // Bare samples without any header give an empty result.
    EXPECT_TRUE(wavSamples(data).samples.isEmpty());
    EXPECT_EQ(wavSamples(wav(1, 16, data + "x")).samples.size(), 1600); // a half sample at the end
}

TEST(QtSoundTest, MissingCuesAreSilentAndNeverWait) {
    SimLoop loop;
    // The loader returns no bytes for any name, so "start", which is in the list, is as silent as
    // the name that is not.
    QtSound sound(loop, [](const QString&) { return QByteArray(); }, {QStringLiteral("start")});
    sound.play(QStringLiteral("start"), true);
    sound.play(QStringLiteral("nosuchcue"), true);
    sound.stopAll();
    // The virtual clock moves only when somebody waits, so 0 shows that neither call did, although
    // both passed true.
    EXPECT_EQ(loop.now(), 0);
}

// The window system shows a cursor's picture pixel for pixel: a cursor (or its twin, drawn at
// twice the size) is resampled to the screen's scale only between whole ratios above 1.
TEST(AtScreenScale, ResampledToTheScreensScaleOnlyBetweenWholeRatiosAboveOne) {
    struct Case {
        qreal drawnAt, ratio;
        int side;
        QPoint hot;
    };
    QPixmap picture(64, 64);
    picture.fill(Qt::red);
    // The hot spot is given in the picture's own pixels, so it has to be scaled along with the
    // picture.
    const QCursor twin(picture, 4, 6);
    // The factor is ratio / drawnAt. For 1.25 it is 0.625: 64 becomes 40 and the hot spot (4, 6)
    // goes from (2.5, 3.75) to (3, 4). For 2.16 it is 1.08: 69.12 becomes 69 and (4.32, 6.48)
    // rounds back to (4, 6). The last three cases, at whole ratios or below 1, keep picture and
    // hot spot as they are.
    for (const Case& c : {Case{2.0, 1.25, 40, {3, 4}}, Case{2.0, 1.5, 48, {3, 5}}, Case{2.0, 2.16, 69, {4, 6}},
                          Case{2.0, 2.0, 64, {4, 6}}, Case{1.0, 1.0, 64, {4, 6}}, Case{1.0, 0.785, 64, {4, 6}}}) {
        SCOPED_TRACE(testing::Message() << "drawn at " << c.drawnAt << ", shown at " << c.ratio);
        const QCursor shown = atScreenScale(twin, c.drawnAt, c.ratio);
        EXPECT_EQ(shown.pixmap().size(), QSize(c.side, c.side));
        EXPECT_EQ(shown.hotSpot(), c.hot);
    }
    // A system cursor has no picture to resample, so it must come back with its shape even at a
    // ratio that would scale a drawn one.
    EXPECT_EQ(atScreenScale(QCursor(Qt::WaitCursor), 2.0, 1.25).shape(), Qt::WaitCursor) << "a shape of the system's";
}

} // namespace
} // namespace kadro
