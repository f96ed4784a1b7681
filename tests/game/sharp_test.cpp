// The program on a screen with two device pixels to a pixel (Qt's scale factor 2, headless):
// pictures are drawn from their twins, the board's twin follows every stone, and what has no
// twin is doubled pixel by pixel.
#include "controls/farb_button.h"
#include "controls/pict_btn.h"
#include "game/pictures.h"
#include "game/rules.h"
#include "game_fixture.h"
#include "platform/controls.h"
#include "platform/sharp.h"
#include "resources/assets.h"

#include <QApplication>
#include <QPainter>

using namespace kadro;

namespace {

// What the widget shows, in device pixels.
QImage shown(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage doubled(const QImage& img) {
    return img.scaled(img.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

QImage plain(QImage img) {
    img.setDevicePixelRatio(1.0);
    return img.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(Twins, BelongToThePicturesDataAsItIs) {
    const QImage stone = pictures::bitmap(QStringLiteral("blck"));
    const QImage twin = sharp::twinOf(stone);
    ASSERT_FALSE(twin.isNull());
    EXPECT_EQ(twin.devicePixelRatio(), 2.0);
    EXPECT_EQ(plain(twin), assets::bitmapTwin(QStringLiteral("BLCK")).convertToFormat(QImage::Format_RGB32));
    // The same name gives the same data again, and a copy shares the twin...
    const QImage copy = stone;
    EXPECT_EQ(sharp::twinOf(pictures::bitmap(QStringLiteral("BLCK"))).cacheKey(), twin.cacheKey());
    EXPECT_FALSE(sharp::twinOf(copy).isNull());
    // ...a changed copy or a converted one has none.
    QImage changed = stone;
    changed.setPixel(0, 0, 0);
    EXPECT_TRUE(sharp::twinOf(changed).isNull());
    EXPECT_TRUE(sharp::twinOf(stone.convertToFormat(QImage::Format_ARGB32)).isNull());
    // A twin of the wrong size is not taken.
    const QImage other(10, 10, QImage::Format_RGB32);
    sharp::setTwin(other, QImage(30, 30, QImage::Format_RGB32));
    EXPECT_TRUE(sharp::twinOf(other).isNull());
}

TEST(Twins, AreMadeOnlyWhenFirstAskedFor) {
    QImage picture(5, 5, QImage::Format_RGB32);
    picture.fill(Qt::green);
    int made = 0;
    sharp::setTwin(picture, [&] {
        ++made;
        return QImage(10, 10, QImage::Format_RGB32);
    });
    EXPECT_EQ(made, 0);
    Image im;
    im.setPicture(picture); // not yet needed
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(im.hasTwin());
    EXPECT_FALSE(sharp::twinOf(picture).isNull());
    EXPECT_EQ(made, 1);
}

TEST(Twins, OnlyTheLastFewRecentOnesAreKept) {
    std::vector<QImage> pieces;
    for (int i = 0; i <= sharp::kRecentTwins; ++i) {
        pieces.emplace_back(4, 4, QImage::Format_RGB32);
        pieces.back().fill(i);
        sharp::setTwin(pieces.back(), QImage(8, 8, QImage::Format_RGB32), sharp::Keep::Recent);
    }
    EXPECT_TRUE(sharp::twinOf(pieces.front()).isNull());
    EXPECT_FALSE(sharp::twinOf(pieces[1]).isNull());
    EXPECT_FALSE(sharp::twinOf(pieces.back()).isNull());
    // The assets' twins stay.
    EXPECT_FALSE(sharp::twinOf(pictures::bitmap(QStringLiteral("tot"))).isNull());
}

TEST(SharpImage, ShowsTheTwinAndDoublesAPictureWithout) {
    Form form;
    form.resize(200, 200);
    auto* im = new Image(&form);
    im->setAutoSize(true);
    im->setPicture(pictures::bitmap(QStringLiteral("blck")));
    EXPECT_TRUE(im->hasTwin());
    EXPECT_EQ(shown(*im), plain(assets::bitmapTwin(QStringLiteral("BLCK"))));

    // Drawn into directly: the twin is left behind, the picture itself is doubled.
    {
        QPainter p(&im->picture());
        p.fillRect(0, 0, 4, 4, Qt::red);
    }
    im->pictureChanged();
    EXPECT_FALSE(im->hasTwin());
    EXPECT_EQ(shown(*im), doubled(im->picture()));
}

TEST(SharpImage, DrawingThroughTheControlKeepsTheTwinInStep) {
    auto* im = new Image;
    std::unique_ptr<Image> owner(im);
    im->setAutoSize(true);
    QImage board(96, 48, QImage::Format_RGB32);
    board.fill(QColor(0, 68, 0));
    im->setPicture(board);
    EXPECT_FALSE(im->hasTwin()); // a picture of its own has none...
    im->makeTwin();              // ...until it is made from it
    ASSERT_TRUE(im->hasTwin());

    const QImage stone = pictures::bitmap(QStringLiteral("blck"));
    im->drawPicture(QPoint(48, 0), stone);
    im->fillPicture(QRect(0, 0, 10, 10), Qt::yellow);
    im->pictureChanged(QRect(0, 0, 96, 48));
    ASSERT_TRUE(im->hasTwin());
    const QImage twin = plain(im->twin());
    EXPECT_EQ(twin.copy(96, 0, 96, 96), plain(sharp::twinOf(stone)));
    EXPECT_EQ(twin.pixel(19, 19), QColor(Qt::yellow).rgb());
    EXPECT_EQ(twin.pixel(20, 20), qRgb(0, 68, 0));
    // The 1x picture is what it always was.
    EXPECT_EQ(im->picture().copy(48, 0, 48, 48), stone);

    // A piece of it carries the piece of the twin to wherever it is drawn next.
    const QImage piece = im->copyPicture(QRect(48, 0, 48, 48));
    EXPECT_EQ(plain(sharp::twinOf(piece)), plain(sharp::twinOf(stone)));
    im->drawPicture(QPoint(0, 0), piece);
    EXPECT_EQ(plain(im->twin()).copy(0, 0, 96, 96), plain(sharp::twinOf(stone)));

    // A picture without a twin is drawn doubled into the twin.
    QImage flat(4, 4, QImage::Format_RGB32);
    flat.fill(Qt::white);
    im->drawPicture(QPoint(2, 2), flat);
    EXPECT_EQ(plain(im->twin()).pixel(4, 4), qRgb(255, 255, 255));
    EXPECT_EQ(plain(im->twin()).pixel(11, 11), qRgb(255, 255, 255));
    EXPECT_EQ(plain(im->twin()).pixel(12, 12), plain(sharp::twinOf(stone)).pixel(12, 12));
}

TEST(SharpImage, AKeyedTwinLetsTheWindowShowThrough) {
    Form form;
    form.setColor(0x0000FF); // red behind the picture
    form.resize(100, 100);
    auto* im = new Image(&form);
    im->setAutoSize(true);
    im->setPicture(pictures::bitmap(QStringLiteral("ziel")));
    im->setTransparent(true);
    const QImage screen = shown(form);
    const QImage twin = plain(sharp::twinOf(pictures::bitmap(QStringLiteral("ziel"))));
    const QRgb key = twin.pixel(0, twin.height() - 1);
    int keyed = 0;
    for (int y = 0; y < twin.height(); ++y)
        for (int x = 0; x < twin.width(); ++x) {
            const QRgb want = twin.pixel(x, y) == key ? qRgb(255, 0, 0) : twin.pixel(x, y);
            keyed += twin.pixel(x, y) == key;
            ASSERT_EQ(screen.pixel(x, y), want) << x << "," << y;
        }
    EXPECT_GT(keyed, 1000);
}

TEST(SharpControls, ButtonsDrawWithEveryDevicePixel) {
    TFarbButton b;
    b.resize(113, 40);
    b.setWords(QStringList{QStringLiteral("Weiter")});
    const QImage face = b.renderFace();
    EXPECT_EQ(face.size(), QSize(226, 80));
    EXPECT_EQ(face.devicePixelRatio(), 2.0);

    TPictBtn p;
    p.setPictUp(pictures::bitmap(QStringLiteral("auso")));
    p.setPictDown(pictures::bitmap(QStringLiteral("ausu")));
    EXPECT_EQ(p.size(), QSize(40, 40));
    const QImage up = shown(p);
    const QImage twin = plain(sharp::twinOf(pictures::bitmap(QStringLiteral("auso"))));
    ASSERT_EQ(up.size(), twin.size());
    // Inside the round face (the corners show the button's colour instead of the key).
    EXPECT_EQ(up.copy(20, 20, 40, 40), twin.copy(20, 20, 40, 40));
}

class SharpBoard : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The game screen as the program makes it: the template with its twin.
        shared.blckTemplate = pictures::bitmap(QStringLiteral("blck"));
        shared.blck = shared.blckTemplate;
        form = std::make_unique<TForm2>(shared);
        form->FormCreate();
        form->random().seed(StopSeed);
    }
};

TEST_F(SharpBoard, EveryLandedStoneIsSharpOnTheBoardsTwin) {
    ASSERT_TRUE(form->Feld->hasTwin());
    form->startClick();
    for (int col : {0, 4, 8, 4}) dropInto(col);
    ASSERT_TRUE(form->Feld->hasTwin());
    const QImage twin = plain(form->Feld->twin());
    const QImage picture = form->Feld->picture();
    int stones = 0;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y <= 13; ++y) {
            const int code = cellAt(x, y);
            const int i = C * x + rnd + 1, j = C * (y + 1) + 2 * rnd;
            const QImage cell2x = twin.copy(2 * i, 2 * j, 2 * C, 2 * C);
            if (code >= 1 && code <= 7) {
                ++stones;
                const QImage tinted = faerben(shared.blckTemplate, blockf[std::size_t(code - 1)]);
                EXPECT_EQ(cell2x, plain(sharp::twinOf(tinted))) << x << "," << y;
            } else {
                // Empty cells, and the twin agrees with the picture everywhere it is flat.
                EXPECT_EQ(cell2x, doubled(picture.copy(i, j, C, C))) << x << "," << y;
            }
        }
    EXPECT_GE(stones, 3);
    // The stop clears the board: flat again, in both.
    form->startClick();
    EXPECT_EQ(plain(form->Feld->twin()), doubled(form->Feld->picture()));
}

// The play area draws the board and the stone in play from their twins, with every device pixel.
TEST_F(SharpBoard, ThePlayAreaShowsTheBoardAndTheStoneFromTheirTwins) {
    form->startClick();
    for (int col : {0, 4, 8}) dropInto(col);
    ASSERT_TRUE(form->stein->hasTwin());
    form->resize(654, 1000);
    form->show();
    QCoreApplication::processEvents();
    const auto part = [&](const Sprite& s) {
        form->canvas->paintPending();
        const QRect r = s.geometry();
        return shown(*form).copy(QRect(r.topLeft() * 2, r.size() * 2));
    };
    const QImage stone = part(*form->stein);
    EXPECT_EQ(stone, plain(form->stein->twin()));
    EXPECT_NE(stone, doubled(form->stein->picture())) << "the stone's twin is more than its pixels doubled";
    // The board alone: what lies over it hidden.
    for (Sprite* s : {form->stein, form->band, form->ziel, form->laser, form->strich}) s->hide();
    EXPECT_EQ(part(*form->Feld), plain(form->Feld->twin()));
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    sharp::setTwinsWanted(true);
    return RUN_ALL_TESTS();
}
