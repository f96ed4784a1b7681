// The embedded assets: every resource the program names is there, at its size and in a form
// the program can use.
#include "kadro_asset_list.h"
#include "resources/assets.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace kadro::assets;

namespace {

// One expected picture size in pixels. The numbers are those of the plain picture; its twin must
// have exactly double in both directions, which a later test derives from the loaded picture
// rather than from this table.
struct Size {
    const char* name;
    int w, h;
};

// The sizes the screens are laid out for.
const Size kSizes[] = {
    {"BLCK", 48, 48},   {"TOT", 48, 48},     {"LFB", 529, 53},    {"HIG", 40, 40},     {"HIG2", 42, 43},
    {"DREIK", 121, 47}, {"DREIKG", 121, 47}, {"LSGNO", 40, 40},   {"LSGNU", 40, 40},   {"LSGO", 40, 40},
    {"LSGU", 40, 40},   {"VIEWO", 40, 40},   {"VIEWU", 40, 40},   {"VIEWG", 40, 40},   {"AUSO", 40, 40},
    {"AUSU", 40, 40},   {"MINO", 40, 40},    {"MINU", 40, 40},    {"IFOO", 40, 40},    {"IFOU", 40, 40},
    {"PTO", 40, 40},    {"PTU", 40, 40},     {"GLOW", 140, 59},   {"LASER", 84, 53},   {"STRICH", 447, 3},
    {"ZIEL", 44, 44},   {"ELL", 84, 53},     {"GEWINN", 180, 85}, {"GRAUCO", 385, 61}, {"NOTON", 56, 39},
    {"NOTOK", 56, 39},  {"KLN", 161, 25},
};

// Pictures shown with a key colour: the bottom-left pixel, and the same colour in every corner
// (the picture button takes the top-left one).
const char* const kKeyed[] = {"DREIK",  "DREIKG", "LSGNO", "LSGNU", "LSGO", "LSGU", "VIEWO",
                              "VIEWU",  "VIEWG",  "AUSO",  "AUSU",  "MINO", "MINU", "IFOO",
                              "IFOU",   "PTO",    "PTU",   "LASER", "ZIEL", "ELL",  "GEWINN",
                              "GRAUCO", "NOTON",  "NOTOK", "KLN",   "LOGO0"};

// The order is top left, top right, bottom left, bottom right. The image must not be null: with a
// width of 0 this would ask for column -1.
QList<QRgb> corners(const QImage& img) {
    return {img.pixel(0, 0), img.pixel(img.width() - 1, 0), img.pixel(0, img.height() - 1),
            img.pixel(img.width() - 1, img.height() - 1)};
}

// Adds up the absolute differences of red, green and blue between columns a and b and averages
// them over the rows, so the result runs from 0 to 765. If each row differs by 2 in red and 1 in
// green, the step is 3. The columns need not be neighbours: the seam test passes the last one and
// column 0.
double meanColumnStep(const QImage& img, int a, int b) {
    double sum = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb p = img.pixel(a, y), q = img.pixel(b, y);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
    return sum / img.height();
}

// The zeros double as "not found": parseWav gives no error, so a caller learns of an unusable file
// from a format of 0 or from empty data.
struct Wav {
    quint16 format = 0, channels = 0, bits = 0;
    quint32 rate = 0;
    QByteArray data;
};

// Walks the chunks behind the 12-byte RIFF header and picks out "fmt " and "data", in whatever
// order they come; other chunks are stepped over. The total length in the RIFF header is not
// looked at, as the real size of the array bounds the walk.
Wav parseWav(const QByteArray& w) {
    Wav out;
    if (w.size() < 12 || !w.startsWith("RIFF") || w.mid(8, 4) != "WAVE") return out;
    qsizetype pos = 12;
    while (pos + 8 <= w.size()) {
        const QByteArray id = w.mid(pos, 4);
        const quint32 len = qFromLittleEndian<quint32>(w.constData() + pos + 4);
        // The loop condition leaves at least 8 bytes here, so the subtraction cannot go below
        // zero. A chunk that claims more bytes than remain ends the walk, and what was read before
        // it is kept.
        if (qsizetype(len) > w.size() - pos - 8) break;
        if (id == "fmt " && len >= 16) {
            // A chunk's body starts at pos + 8. Within it the format lies at offset 0, the
            // channels at 2, the rate at 4 and the bits at 14, so the last read ends at byte 16,
            // which is why a shorter chunk is skipped.
            out.format = qFromLittleEndian<quint16>(w.constData() + pos + 8);
            out.channels = qFromLittleEndian<quint16>(w.constData() + pos + 10);
            out.rate = qFromLittleEndian<quint32>(w.constData() + pos + 12);
            out.bits = qFromLittleEndian<quint16>(w.constData() + pos + 22);
        } else if (id == "data") {
            out.data = w.mid(pos + 8, len);
        }
        // Chunks start at even offsets, so an odd length is followed by a padding byte that the
        // length does not count: a body of 5 bytes moves pos on by 8 + 5 + 1 = 14. Without it the
        // next id would be read one byte early.
        pos += 8 + len + (len & 1);
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- pictures

TEST(Bitmaps, EveryNamedPictureHasItsSize) {
    for (const Size& s : kSizes) {
        const QImage img = bitmap(s.name);
        ASSERT_FALSE(img.isNull()) << s.name;
        EXPECT_EQ(img.size(), QSize(s.w, s.h)) << s.name;
        // This format has no alpha channel, so what is see-through in these pictures must be told
        // by a key colour.
        EXPECT_EQ(img.format(), QImage::Format_RGB32) << s.name;
    }
}

TEST(Bitmaps, EveryListedPictureLoadsAndHasItsTwinAtTwiceTheSize) {
    QStringList pictures, twins;
    for (std::string_view f : kAssetFiles) {
        // The icons are left out because they have an alpha channel and no twins; they have their
        // own test below.
        if (!f.ends_with(".png") || f.starts_with("ICON")) continue;
        const QString name = QString::fromLatin1(f.data(), qsizetype(f.size() - 4));
        (name.endsWith("@2x") ? twins : pictures) << name.chopped(name.endsWith("@2x") ? 3 : 0);
    }
    // Compared element by element, so this fails on a picture without a twin and on a twin without
    // a picture, and also when kAssetFiles lists the two kinds in different orders.
    EXPECT_EQ(twins, pictures);
    for (const QString& name : pictures) {
        const QImage img = bitmap(name), twin = bitmapTwin(name);
        ASSERT_FALSE(img.isNull()) << name.toStdString();
        ASSERT_FALSE(twin.isNull()) << name.toStdString();
        EXPECT_EQ(twin.size(), img.size() * 2) << name.toStdString();
        EXPECT_EQ(twin.devicePixelRatio(), 2.0) << name.toStdString();
        // The ratio of 2 cancels the doubled pixels, so a twin takes the same room in a layout:
        // LFB is 529 x 53, its twin 1058 x 106 pixels, shown again as 529 x 53.
        EXPECT_EQ(twin.deviceIndependentSize(), QSizeF(img.size())) << name.toStdString();
    }
    EXPECT_TRUE(bitmapTwin("NOSUCH").isNull());
}

TEST(Bitmaps, TwinsKeepTheKeyColourWhereThePictureHasIt) {
    // The controls key the twin with the picture's own key: its corners must hold it too.
    for (const char* name : {"ZIEL", "GEWINN", "DREIK", "LOGO0", "NOTON", "AUSO", "KLN"}) {
        const QImage img = bitmap(name), twin = bitmapTwin(name);
        const QRgb key = img.pixel(0, img.height() - 1);
        EXPECT_EQ(twin.pixel(0, twin.height() - 1), key) << name;
        EXPECT_EQ(twin.pixel(twin.width() - 1, 0), img.pixel(img.width() - 1, 0)) << name;
    }
}

TEST(Icon, EverySizeIsSquareWithSeeThroughCorners) {
    const QList<int> sizes = iconSizes();
    EXPECT_EQ(sizes, (QList<int>{16, 22, 24, 32, 48, 64, 128, 256}));
    for (int size : sizes) {
        const QImage img(QStringLiteral(":/icons/ICON%1.png").arg(size));
        ASSERT_EQ(img.size(), QSize(size, size)) << size;
        EXPECT_TRUE(img.hasAlphaChannel()) << size;
        // The stones' rounded corners let the desktop show through; their middles are solid.
        EXPECT_LT(qAlpha(img.pixel(0, 0)), 255) << size;
        // In the small icons the corner pixel may be partly covered by the smoothed edge, so it
        // need only be less than opaque. From 64 pixels up it must be wholly transparent.
        if (size >= 64) {
            EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << size;
        }
        EXPECT_EQ(qAlpha(img.pixel(size / 4, size / 4)), 255) << size;
    }
    // The window icon stops at 64 although 128 and 256 are embedded too. The order of the sizes
    // counts in this comparison.
    EXPECT_EQ(windowIcon().availableSizes(),
              (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    QFile svg(QStringLiteral(":/icons/ICON.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));
}

TEST(Bitmaps, NamesIgnoreCaseAndUnknownNamesGiveNull) {
    EXPECT_EQ(bitmap("blck"), bitmap("BLCK"));
    EXPECT_EQ(bitmap("Hig2"), bitmap("HIG2"));
    EXPECT_TRUE(bitmap("NOSUCH").isNull());
    EXPECT_TRUE(bitmap("").isNull());
    // BLUB does exist as a sound, so this shows that a path within the name does not lead from the
    // pictures to another kind of resource.
    EXPECT_TRUE(bitmap("../sounds/BLUB").isNull());
}

TEST(Bitmaps, TitlesFitBesideTheButtonRow) {
    // The title stands at (100, 13) on the 58-pixel top strip; the leftmost button starts at 427.
    for (const char* name : {"KLEIN", "KLEING"}) {
        const QImage img = bitmap(name);
        ASSERT_FALSE(img.isNull()) << name;
        // Leaves a gap of 3 pixels before the button: 427 - 3 - 100 allows a title at most 324
        // pixels wide.
        EXPECT_LE(100 + img.width(), 427 - 3) << name;
        EXPECT_LE(13 + img.height(), 6 + 58) << name;
    }
    // Both states are drawn at the same place, so equal sizes keep the title from jumping or
    // leaving a rim when the window changes between active and inactive.
    EXPECT_EQ(bitmap("KLEIN").size(), bitmap("KLEING").size());
    // Opaque titles are drawn on the colour of the strip they sit on: active and inactive green.
    EXPECT_EQ(bitmap("KLEIN").pixel(0, 0), qRgb(0, 128, 0));
    EXPECT_EQ(bitmap("KLEING").pixel(0, 0), qRgb(96, 192, 112));
    EXPECT_LE(bitmap("KLEIN3").width(), 545 - 2 * 9);
}

TEST(Bitmaps, KeyedPicturesHaveTheirKeyInEveryCorner) {
    for (const char* name : kKeyed) {
        const QImage img = bitmap(name);
        ASSERT_FALSE(img.isNull()) << name;
        const QRgb key = img.pixel(0, img.height() - 1);
        for (QRgb c : corners(img))
            EXPECT_EQ(c, key) << name;
        EXPECT_EQ(key, qRgb(255, 0, 255)) << name;
        qint64 art = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                art += img.pixel(x, y) != key;
        // More than a tenth of the pixels must differ from the key, worked out in integers to
        // avoid rounding. KLN has 161 x 25 = 4025 pixels, so 403 art pixels pass and 402 do not. A
        // picture that is all key would satisfy the corner checks alone.
        EXPECT_GT(art * 10, qint64(img.width()) * img.height()) << name << ": hardly any art";
    }
}

TEST(Bitmaps, GlowIsKeyedOnPureRed) {
    const QImage glow = bitmap("GLOW");
    for (QRgb c : corners(glow))
        EXPECT_EQ(c, qRgb(255, 0, 0));
    // Behind the start button (121 x 41 at 10, 9) the halo is solid.
    EXPECT_NE(glow.pixel(70, 29), qRgb(255, 0, 0));
    // Column 7 lies left of the button, which starts at 10, so the halo must reach out beyond the
    // button's edge and not just lie hidden behind it.
    EXPECT_NE(glow.pixel(7, 29), qRgb(255, 0, 0));
}

TEST(Bitmaps, LaserNozzleMeetsTheBeam) {
    // The beam starts at the laser's right edge, 23 pixels below its top, three rows high.
    const QImage laser = bitmap("LASER");
    const QRgb key = laser.pixel(0, laser.height() - 1);
    // The picture is 84 wide, so 83 is its last column, the one that touches the beam. A key pixel
    // in these rows would show as a gap between nozzle and beam.
    for (int y = 23; y <= 25; ++y)
        EXPECT_NE(laser.pixel(83, y), key) << y;
    const QImage beam = bitmap("STRICH");
    EXPECT_GT(qRed(beam.pixel(0, 1)), 200);
}

TEST(Bitmaps, LaneBandRepeatsEvery59Pixels) {
    const QImage band = bitmap("LFB");
    // Each column is compared with the one 59 further on, 0 with 59 up to 469 with 528. Together
    // these pairs prove the period over the whole width, though 529 is not a multiple of 59.
    for (int x = 0; x + 59 < band.width(); ++x)
        for (int y = 0; y < band.height(); ++y)
            ASSERT_EQ(band.pixel(x, y), band.pixel(x + 59, y)) << x << "," << y;
}

TEST(Bitmaps, BackdropTilesHaveNoSeam) {
    for (const char* name : {"HIG", "HIG2"}) {
        const QImage t = bitmap(name);
        // The step across the wrap is no larger than the ordinary step between neighbours.
        double inner = 0;
        for (int x = 0; x + 1 < t.width(); ++x)
            inner += meanColumnStep(t, x, x + 1);
        inner /= t.width() - 1;
        // The limit grows with the tile's own roughness: an inner step of 3 allows 7.5 at the
        // wrap. The 1.5 is there for nearly flat tiles, where twice almost nothing would fail on a
        // difference nobody sees.
        EXPECT_LE(meanColumnStep(t, t.width() - 1, 0), 2 * inner + 1.5) << name;
        // A quarter turn makes rows into columns, so the same helper checks the wrap from bottom
        // to top. HIG2 is 42 x 43, so the widths must be taken from r here, not from t.
        const QImage r = t.transformed(QTransform().rotate(90));
        double innerRows = 0;
        for (int x = 0; x + 1 < r.width(); ++x)
            innerRows += meanColumnStep(r, x, x + 1);
        innerRows /= r.width() - 1;
        EXPECT_LE(meanColumnStep(r, r.width() - 1, 0), 2 * innerRows + 1.5) << name;
    }
    // The game backdrop is the window's green on average.
    const QImage g = bitmap("HIG2");
    double green = 0;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            green += qGreen(g.pixel(x, y));
    EXPECT_NEAR(green / (g.width() * g.height()), 128, 8);
}

TEST(Bitmaps, StoneTemplateIsGreyWithHighlightsAndShade) {
    // The stone is tinted by multiplying each channel with a colour, so it must be neutral
    // grey, mostly light, with a true highlight and real shade.
    const QImage b = bitmap("BLCK");
    int brightest = 0, darkest = 255;
    double sum = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const QRgb p = b.pixel(x, y);
            // A tint multiplies the channels separately, so any cast in the template would shift
            // every stone's colour. The assertion ends the test at the first such pixel instead of
            // reporting up to 2304 of them.
            ASSERT_EQ(qRed(p), qGreen(p));
            ASSERT_EQ(qGreen(p), qBlue(p));
            brightest = std::max(brightest, qRed(p));
            darkest = std::min(darkest, qRed(p));
            sum += qRed(p);
        }
    EXPECT_GE(brightest, 245);
    EXPECT_LE(darkest, 90);
    EXPECT_GT(sum / (48 * 48), 150);
    // Lit from the upper left: the top edge is lighter than the bottom edge.
    EXPECT_GT(qRed(b.pixel(24, 3)), qRed(b.pixel(24, 44)) + 60);
    // The struck stone is dark.
    const QImage t = bitmap("TOT");
    double dead = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            dead += qGray(t.pixel(x, y));
    // The template's mean must be above 150, so a struck stone is at least 50 levels darker on
    // average. TOT is not required to be grey, hence qGray instead of a single channel.
    EXPECT_LT(dead / (48 * 48), 100);
}

TEST(Bitmaps, LogoHasSeveralDistinctFramesOfOneSize) {
    const QList<QImage> frames = logoFrames();
    // Must stop the test here: the loop below compares with the first frame, which an empty list
    // does not have.
    ASSERT_GE(frames.size(), 2);
    int changed = 0;
    for (const QImage& f : frames) {
        EXPECT_EQ(f.size(), QSize(386, 61));
        // Adds 1 for each frame that differs from the first, not from the one before it. The first
        // equals itself and adds 0, so of 8 frames at least 4 of the other 7 must differ.
        changed += f != frames.first();
    }
    EXPECT_GE(changed, frames.size() / 2) << "the logo hardly moves";
    EXPECT_GT(kLogoFrameMs, 0);
}

// ---------------------------------------------------------------- sounds

TEST(Sounds, TheTwelveCuesAreListed) {
    const QStringList expected = {"APP",   "AUS",   "BLUB", "EE",     "ENDE",  "ERROR",
                                  "KLICK", "LASER", "PLUP", "SCHALT", "START", "STOSS"};
    QStringList names = soundNames();
    // The order in which the cues are listed is left open; the expected names are written in
    // sorted order.
    names.sort();
    EXPECT_EQ(names, expected);
}

TEST(Sounds, CuesAre16BitPcmShortAndFadeToSilence) {
    struct Limit {
        const char* name;
        int minMs, maxMs;
    };
    const Limit limits[] = {{"KLICK", 40, 150},   {"PLUP", 40, 150},   {"STOSS", 40, 150},
                            {"BLUB", 40, 150},    {"SCHALT", 40, 200}, {"LASER", 250, 350},
                            {"START", 600, 1250}, {"AUS", 600, 1250},  {"ENDE", 600, 1250},
                            {"APP", 600, 1250},   {"EE", 300, 1250},   {"ERROR", 200, 1250}};
    for (const Limit& l : limits) {
        const Wav w = parseWav(sound(l.name));
        // Format 1 is plain PCM. A cue that is missing or could not be parsed has 0 here and stops
        // the test before its other fields are used.
        ASSERT_EQ(w.format, 1) << l.name;
        EXPECT_TRUE(w.channels == 1 || w.channels == 2) << l.name;
        EXPECT_TRUE(w.rate == 44100 || w.rate == 22050) << l.name;
        ASSERT_EQ(w.bits, 16) << l.name;
        ASSERT_EQ(w.data.size() % (2 * w.channels), 0) << l.name;
        const qsizetype samples = w.data.size() / 2;
        // samples counts the values of both channels, so the rate is multiplied by the channels:
        // 44100 values at 44100 Hz last 1000 ms in mono and 500 ms in stereo.
        const int ms = int(samples * 1000 / (qint64(w.rate) * w.channels));
        EXPECT_GE(ms, l.minMs) << l.name;
        EXPECT_LE(ms, l.maxMs) << l.name;
        int peak = 0;
        for (qsizetype i = 0; i < samples; ++i)
            peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(w.data.constData() + i * 2))));
        EXPECT_GT(peak, 8000) << l.name << " is too quiet";
        // A peak at the limit of 16 bits suggests cut-off waves. The samples are widened to int
        // before abs, so -32768 becomes 32768 and fails here as well.
        EXPECT_LT(peak, 32767) << l.name << " clips";
        // No click at either end: the first and last samples are (nearly) silent.
        const auto at = [&](qsizetype i) {
            return std::abs(int(qFromLittleEndian<qint16>(w.data.constData() + i * 2)));
        };
        EXPECT_LT(at(0), 200) << l.name;
        EXPECT_LT(at(samples - 1), 200) << l.name;
    }
}

TEST(Sounds, NamesIgnoreCaseAndUnknownCuesAreEmpty) {
    EXPECT_EQ(sound("blub"), sound("BLUB"));
    EXPECT_TRUE(sound("NOSUCH").isEmpty());
    EXPECT_TRUE(sound("").isEmpty());
}

// ---------------------------------------------------------------- cursors

TEST(Cursors, ColourCursorsLoadWithTheirHotSpotAtTheTip) {
    for (const char* name : {"BLACK", "BLUE", "GREEN", "LILA", "RED", "YELLOW", "AQUA"}) {
        QString error;
        const auto c = readCursorFile(cursorData(name), &error);
        ASSERT_TRUE(c) << name << ": " << error.toStdString();
        EXPECT_EQ(c->image.size(), QSize(32, 32)) << name;
        EXPECT_TRUE(c->image.rect().contains(c->hotSpot)) << name;
        // The sum bounds both coordinates at once: a hot spot at (2, 2) passes, one at (3, 2) does
        // not.
        EXPECT_LE(c->hotSpot.x() + c->hotSpot.y(), 4) << name << ": an arrow's tip is at its upper left";
        // The tip itself is drawn, and the picture has transparent parts.
        EXPECT_GT(qAlpha(c->image.pixel(c->hotSpot + QPoint(1, 1))), 100) << name;
        EXPECT_EQ(qAlpha(c->image.pixel(31, 0)), 0) << name;

        const QCursor qc = cursor(name);
        // An unknown name gives the plain arrow without an error, so the shape is what shows that
        // the picture was really used.
        EXPECT_EQ(qc.shape(), Qt::BitmapCursor) << name;
        EXPECT_EQ(qc.hotSpot(), c->hotSpot) << name;
    }
}

// The twins for two device pixels to a pixel: the same arrow at twice the size, its hot spot on
// the same point of the art.
TEST(Cursors, EveryCursorHasItsTwinAtTwiceTheSize) {
    for (const char* name : {"BLACK", "BLUE", "GREEN", "LILA", "RED", "YELLOW", "AQUA"}) {
        const auto one = readCursorFile(cursorData(name));
        const auto two = readCursorFile(cursorData(name, true));
        ASSERT_TRUE(one && two) << name;
        EXPECT_EQ(two->image.size(), QSize(64, 64)) << name;
        EXPECT_EQ(two->hotSpot, one->hotSpot * 2) << name;
        // The same art: a twin pixel's alpha follows the picture's.
        EXPECT_EQ(qAlpha(two->image.pixel(62, 0)), 0) << name;
        // The offset is doubled like everything else: (2, 2) in the twin is the spot that (1, 1)
        // is in the small picture.
        EXPECT_GT(qAlpha(two->image.pixel(two->hotSpot + QPoint(2, 2))), 100) << name;
        const QCursor qc = cursor(name, true);
        EXPECT_EQ(qc.pixmap().size(), QSize(64, 64)) << name;
        EXPECT_EQ(qc.hotSpot(), two->hotSpot) << name;
    }
    const auto one = readAcon(animatedCursorData());
    const auto two = readAcon(animatedCursorData(true));
    ASSERT_TRUE(one && two);
    ASSERT_EQ(two->steps(), one->steps());
    // Timing and order must match too, or the animation would run differently on a screen that
    // uses the twins.
    EXPECT_EQ(two->rates, one->rates);
    EXPECT_EQ(two->sequence, one->sequence);
    for (int f = 0; f < int(two->frames.size()); ++f) {
        EXPECT_EQ(two->frames[f].size(), QSize(64, 64)) << f;
        EXPECT_EQ(two->hotSpots[f], one->hotSpots[f] * 2) << f;
    }
}

TEST(Cursors, UnknownNamesGiveTheArrow) {
    EXPECT_EQ(cursor("NOSUCH").shape(), Qt::ArrowCursor);
    EXPECT_EQ(cursor("").shape(), Qt::ArrowCursor);
    EXPECT_EQ(cursor("red").shape(), Qt::BitmapCursor);
}

TEST(Cursors, AnimatedCursorStepsGiveCursors) {
    const auto ani = readAcon(animatedCursorData());
    ASSERT_TRUE(ani);
    for (int s = 0; s < ani->steps(); ++s) {
        const QCursor c = frameCursor(*ani, s);
        EXPECT_EQ(c.shape(), Qt::BitmapCursor);
        // A step is not a frame: sequence gives the frame shown at step s, and one frame may serve
        // several steps. Hot spots are stored by frame, so they are looked up through sequence.
        EXPECT_EQ(c.hotSpot(), ani->hotSpots[ani->sequence[s]]);
    }
    // Valid steps run from 0 to steps() - 1. One below and one past the end must both fall back to
    // the wait cursor instead of reading outside the sequence.
    EXPECT_EQ(frameCursor(*ani, -1).shape(), Qt::WaitCursor);
    EXPECT_EQ(frameCursor(*ani, ani->steps()).shape(), Qt::WaitCursor);
}

// ---------------------------------------------------------------- fonts and the document

TEST(Fonts, BothFacesRegisterAndResolve) {
    registerFonts();
    registerFonts(); // a second call changes nothing
    ASSERT_FALSE(roundedFamily().isEmpty());
    ASSERT_FALSE(monoFamily().isEmpty());
    EXPECT_TRUE(QFontDatabase::families().contains(roundedFamily()));
    EXPECT_TRUE(QFontDatabase::families().contains(monoFamily()));
    // QFontInfo tells which font was actually matched, while QFont repeats what was asked for. If
    // the family did not resolve, the substitute's name would show up here.
    const QFontInfo rounded(roundedFont(19));
    EXPECT_EQ(rounded.family(), roundedFamily());
    EXPECT_TRUE(rounded.bold());
    EXPECT_EQ(rounded.pixelSize(), 19);
    const QFontInfo mono(monoFont(21));
    EXPECT_EQ(mono.family(), monoFamily());
    EXPECT_TRUE(mono.fixedPitch());
    for (const char* path : {":/fonts/rounded.ttf", ":/fonts/mono.ttf"})
        EXPECT_TRUE(QFile::exists(path)) << path;
}

TEST(InfoDocument, IsAPdfOfAFewPagesAndLiesNextToTheExecutable) {
    EXPECT_EQ(infoDocumentName(), "KD_INFO.pdf");
    const QByteArray pdf = infoDocumentData();
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    // The character after "/Page" is part of each pattern so that the page tree's "/Type /Pages"
    // is not counted. This works on the raw bytes, so the PDF must keep its page objects
    // uncompressed and written with this spacing, or the count drops to 0.
    const int pages = int(pdf.count("/Type /Page\n")) + int(pdf.count("/Type /Page\r")) +
                      int(pdf.count("/Type /Page/")) + int(pdf.count("/Type /Page "));
    // The whole game on a few A4 pages (four today).
    EXPECT_GE(pages, 2);
    EXPECT_LE(pages, 6);
    QFile copy(QCoreApplication::applicationDirPath() + "/" + infoDocumentName());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << copy.fileName().toStdString();
    // The copy beside the running test must match the embedded document byte for byte, so one left
    // over from an earlier build fails.
    EXPECT_EQ(copy.readAll(), pdf);
}
