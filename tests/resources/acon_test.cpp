// The cursor readers on good data, hand-made variants and damaged data.
#include "cursor_builders.h"
#include "resources/acon.h"
#include "resources/assets.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace kadro::assets;
using namespace kadro::test;

namespace {

// A good animated cursor satisfies these whatever it shows.
void expectConsistent(const AnimatedCursor& a) {
    // These checks are fatal because the loops below index the lists in parallel. A fatal failure
    // leaves only this helper; the calling test goes on.
    ASSERT_FALSE(a.frames.isEmpty());
    ASSERT_EQ(a.frames.size(), a.hotSpots.size());
    ASSERT_EQ(a.rates.size(), a.sequence.size());
    ASSERT_GE(a.steps(), 1);
    for (int i = 0; i < a.frames.size(); ++i) {
        EXPECT_FALSE(a.frames[i].isNull());
        // The hot spot must be a pixel of its own frame: in a 32 by 32 picture, 0 to 31 each way.
        EXPECT_TRUE(a.frames[i].rect().contains(a.hotSpots[i]));
    }
    // A step names a frame by index and has a rate of its own, so steps may outnumber frames and
    // repeat them, but no index may reach frames.size().
    for (int s = 0; s < a.steps(); ++s) {
        EXPECT_GE(a.sequence[s], 0);
        EXPECT_LT(a.sequence[s], a.frames.size());
        EXPECT_GE(a.rates[s], 1);
        EXPECT_LE(a.rates[s], kMaxAconRate);
    }
}

QByteArray smallCursor() {
    return cursorData("RED");
}

} // namespace

// ---------------------------------------------------------------- the shipped animated cursor

TEST(Acon, ShippedCursorIsEightFramesOf32WithSequenceAndRates) {
    // The error text is an optional second argument; it stays empty on success, which is checked
    // further down.
    QString error;
    const auto ani = readAcon(animatedCursorData(), &error);
    ASSERT_TRUE(ani) << error.toStdString();
    expectConsistent(*ani);
    EXPECT_EQ(ani->frames.size(), 8);
    EXPECT_EQ(ani->steps(), 8);
    for (const QImage& f : ani->frames)
        EXPECT_EQ(f.size(), QSize(32, 32));
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(ani->sequence[s], s);
    EXPECT_EQ(ani->title, "KALEIDROP Ei");
    EXPECT_TRUE(error.isEmpty());
    // The frames differ: the egg turns.
    EXPECT_NE(ani->frames[0], ani->frames[4]);
    // Step times in milliseconds from jiffies.
    EXPECT_EQ(ani->stepMs(1), ani->rates[1] * 1000 / 60);
}

TEST(Acon, ShippedCursorHasTheChunksOfTheFormat) {
    const QByteArray d = animatedCursorData();
    ASSERT_GE(d.size(), 12);
    EXPECT_TRUE(d.startsWith("RIFF"));
    EXPECT_EQ(d.mid(8, 4), "ACON");
    // The outer size leaves out the 8 bytes of the RIFF tag and of the size field itself.
    EXPECT_EQ(get32(d, 4), quint32(d.size() - 8));
    for (const char* id : {"anih", "rate", "seq ", "LIST", "fram", "icon"})
        EXPECT_TRUE(d.contains(id)) << id;
}

TEST(Acon, EveryTruncationIsAnErrorNotACrash) {
    const QByteArray d = animatedCursorData();
    // An empty cursor would let the loop below pass without testing anything.
    ASSERT_FALSE(d.isEmpty());
    // Stops one short of the full length, so even the loss of the last byte must be noticed.
    // Length 0 is among the cases.
    for (qsizetype n = 0; n < d.size(); ++n) {
        QString error;
        EXPECT_FALSE(readAcon(d.left(n), &error)) << "length " << n;
        EXPECT_FALSE(error.isEmpty()) << "length " << n;
    }
}

TEST(Acon, EveryTruncationWithAMatchingRiffSizeIsAnError) {
    // The outer size is made to agree, so the inner chunks meet the cut.
    const QByteArray d = animatedCursorData();
    // Starts at 12 so that the RIFF tag, the size field and the ACON type are present; the size is
    // then rewritten to n - 8.
    for (qsizetype n = 12; n < d.size(); ++n) {
        QByteArray cut = d.left(n);
        set32(cut, 4, quint32(n - 8));
        EXPECT_FALSE(readAcon(cut)) << "length " << n;
    }
}

TEST(Acon, FlippedBytesGiveAnErrorOrAConsistentCursor) {
    // Every byte of the chunk structure and of each frame's directory and bitmap header, and
    // every 16th byte of the pixel data.
    const QByteArray d = animatedCursorData();
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < d.size(); ++i) {
        bool structural = i < 256;
        // Looks for a frame chunk that covers position i: 8 bytes of chunk header, then 62 made up
        // of the 6-byte directory, one 16-byte entry and the 40-byte bitmap header. The first 256
        // bytes count as structure without a search.
        for (qsizetype at = d.indexOf("icon"); at >= 0 && !structural; at = d.indexOf("icon", at + 4))
            structural = i >= at && i < at + 8 + 62;
        if (structural || i % 16 == 0) positions.append(i);
    }
    for (qsizetype i : positions) {
        // 0xFF turns every bit of the byte; 0x80 only the top one, which makes a small number
        // large, or negative where it is the highest byte of a signed field.
        for (char mask : {char(0xFF), char(0x80)}) {
            QByteArray bad = d;
            bad[i] = char(bad[i] ^ mask);
            // Either outcome is accepted, since a flipped pixel byte may well leave a readable
            // cursor. What is returned must still hold together.
            if (const auto ani = readAcon(bad)) {
                expectConsistent(*ani);
            }
        }
    }
}

TEST(Acon, RandomDamageGivesAnErrorOrAConsistentCursor) {
    const QByteArray d = animatedCursorData();
    // A fixed seed and arithmetic that wraps at 32 bits give the same damage on each run, so a
    // failing round can be repeated.
    quint32 s = 12345;
    auto next = [&] { return s = s * 1664525u + 1013904223u; };
    for (int round = 0; round < 3000; ++round) {
        QByteArray bad = d;
        // One to eight writes. Two may hit the same byte, or write the value already there, so
        // fewer bytes than hits may change.
        const int hits = 1 + int(next() % 8);
        for (int k = 0; k < hits; ++k)
            bad[qsizetype(next() % quint32(bad.size()))] = char(next() >> 24);
        if (const auto ani = readAcon(bad)) {
            expectConsistent(*ani);
        }
    }
}

// ---------------------------------------------------------------- absurd header values

struct AnihCase {
    const char* what;
    // The header fields as written to the file. Bit 1 of flags (value 2) announces a sequence
    // chunk; with bit 0 clear the frames are raw bitmaps, which the reader refuses.
    quint32 frames, steps, rate, flags;
    bool ok;
};

class AnihValues : public testing::TestWithParam<AnihCase> {};

TEST_P(AnihValues, AreCheckedAgainstTheFrames) {
    const AnihCase c = GetParam();
    QList<quint32> seq, rates;
    for (quint32 i = 0; i < 3; ++i) {
        seq << i;
        rates << 5;
    }
    // The body holds three frames whatever the header claims, and a sequence chunk only when the
    // flag asks for one. There is no rate chunk, so the header's default rate is the one that
    // counts and must be valid.
    const QByteArray body = anih(c.frames, c.steps, c.rate, c.flags) +
                            ((c.flags & 2) ? values("seq ", seq) : QByteArray()) + frames(smallCursor(), 3);
    QString error;
    const auto ani = readAcon(riff(body), &error);
    EXPECT_EQ(bool(ani), c.ok) << c.what << ": " << error.toStdString();
    if (ani) {
        expectConsistent(*ani);
    }
}

// The bad rows differ from the good ones in a field or two: 4 frames claimed against 3 given, or
// 100000 steps against a sequence of 3. 0xFFFFFFFF would turn into -1 in a signed int and slip
// under a check for the upper bound alone.
INSTANTIATE_TEST_SUITE_P(Acon, AnihValues,
                         testing::Values(AnihCase{"plain, no sequence", 3, 3, 6, 1, true},
                                         AnihCase{"sequence of three", 3, 3, 6, 3, true},
                                         AnihCase{"zero frames", 0, 3, 6, 1, false},
                                         AnihCase{"more frames than given", 4, 4, 6, 1, false},
                                         AnihCase{"huge frame count", 0xFFFFFFFFu, 3, 6, 1, false},
                                         AnihCase{"sequence longer than seq", 3, 100000, 6, 3, false},
                                         AnihCase{"zero steps with sequence", 3, 0, 6, 3, false},
                                         AnihCase{"zero default rate", 3, 3, 0, 1, false},
                                         AnihCase{"huge default rate", 3, 3, 0xFFFFFFFFu, 1, false},
                                         AnihCase{"raw bitmap frames", 3, 3, 6, 0, false}),
                         [](const testing::TestParamInfo<AnihCase>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index is used and the wording in what goes into the failure
                             // message. Inserting a row renumbers those after it.
                             return std::string("case") + std::to_string(i.index);
                         });

TEST(Acon, SequenceAndRatesAreTakenStepByStep) {
    // Four steps over two frames: the step count is free of the frame count, and frame 1 is shown
    // three times, each time with a rate of its own.
    const QByteArray body = anih(2, 4, 6, 3) + values("rate", {1, 2, 3, 4}) + values("seq ", {1, 0, 1, 1}) +
                            frames(smallCursor(), 2);
    const auto ani = readAcon(riff(body));
    ASSERT_TRUE(ani);
    EXPECT_EQ(ani->sequence, (QList<int>{1, 0, 1, 1}));
    EXPECT_EQ(ani->rates, (QList<int>{1, 2, 3, 4}));
}

TEST(Acon, WithoutRateChunkEveryStepTakesTheDefaultRate) {
    // Flags of 1 promise no sequence, so the steps run through the frames in order: 0, 1. The 9 in
    // the header fills in for both missing rates.
    const auto ani = readAcon(riff(anih(2, 2, 9, 1) + frames(smallCursor(), 2)));
    ASSERT_TRUE(ani);
    EXPECT_EQ(ani->rates, (QList<int>{9, 9}));
    EXPECT_EQ(ani->sequence, (QList<int>{0, 1}));
}

struct BodyCase {
    const char* what;
    QByteArray body;
};

class BadBodies : public testing::TestWithParam<BodyCase> {};

TEST_P(BadBodies, AreRejected) {
    QString error;
    // riff() wraps the body the same way as for the good cursors, so the refusal has to come from
    // the chunks inside. A refusal must also leave a message.
    EXPECT_FALSE(readAcon(riff(GetParam().body), &error)) << GetParam().what;
    EXPECT_FALSE(error.isEmpty());
}

// Counts and indices are tried just past their limit and far beyond it. With two frames the valid
// indices are 0 and 1, so {0, 2} misses by one; a single rate for two steps is refused rather than
// filled up from the default.
INSTANTIATE_TEST_SUITE_P(
    Acon, BadBodies,
    testing::Values(
        BodyCase{"no anih", frames(cursorData("RED"), 2)},
        BodyCase{"two anih", anih(2, 2, 6, 1) + anih(2, 2, 6, 1) + frames(cursorData("RED"), 2)},
        BodyCase{"seq flag without seq", anih(2, 2, 6, 3) + frames(cursorData("RED"), 2)},
        BodyCase{"seq names a missing frame",
                 anih(2, 2, 6, 3) + values("seq ", {0, 2}) + frames(cursorData("RED"), 2)},
        BodyCase{"seq with a huge index",
                 anih(2, 2, 6, 3) + values("seq ", {0, 0xFFFFFFFFu}) + frames(cursorData("RED"), 2)},
        BodyCase{"rate count differs", anih(2, 2, 6, 1) + values("rate", {5}) + frames(cursorData("RED"), 2)},
        BodyCase{"zero rate", anih(2, 2, 6, 1) + values("rate", {5, 0}) + frames(cursorData("RED"), 2)},
        BodyCase{"huge rate",
                 anih(2, 2, 6, 1) + values("rate", {5, 0x80000000u}) + frames(cursorData("RED"), 2)},
        BodyCase{"rate of odd length",
                 anih(2, 2, 6, 1) + chunk("rate", "abc") + frames(cursorData("RED"), 2)},
        BodyCase{"short anih", chunk("anih", QByteArray(20, '\0')) + frames(cursorData("RED"), 2)},
        BodyCase{"frame that is not a cursor", anih(1, 1, 6, 1) + list("fram", chunk("icon", "garbage!"))},
        BodyCase{"empty LIST", anih(1, 1, 6, 1) + chunk("LIST", "")},
        BodyCase{"frames nested one list too deep",
                 anih(1, 1, 6, 1) + list("fram", frames(cursorData("RED"), 1))}),
    [](const testing::TestParamInfo<BodyCase>& i) { return std::string("case") + std::to_string(i.index); });

TEST(Acon, ManyTinyChunksEndTheWalk) {
    // The cursor in front is complete, so the refusal comes from the 20000 empty chunks behind it:
    // the reader gives up on them instead of ignoring what follows the frames.
    QByteArray body = anih(1, 1, 6, 1) + frames(smallCursor(), 1);
    for (int i = 0; i < 20000; ++i)
        body += chunk("junk", "");
    QString error;
    EXPECT_FALSE(readAcon(riff(body), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Acon, ChunkLengthsThatRunPastTheEndAreErrors) {
    // The large values aim at 32-bit sums: 0xFFFFFFF8 plus the 8 bytes of a chunk header is 0,
    // which would leave a walk standing still. 0x7FFFFFFF is the largest signed value.
    for (quint32 len : {0xFFFFFFFFu, 0xFFFFFFF8u, 0x7FFFFFFFu, 1000u}) {
        QByteArray body = anih(1, 1, 6, 1) + frames(smallCursor(), 1);
        QByteArray d = riff(body);
        const qsizetype at = d.indexOf("anih");
        // Without the tag, at would be -1 and the write below would fall on the outer header
        // instead of the length field.
        ASSERT_GT(at, 0);
        set32(d, at + 4, len);
        EXPECT_FALSE(readAcon(d)) << len;
    }
}

TEST(Acon, NotAnAnimatedCursor) {
    // The last entry is a RIFF chunk whose body ends one letter short of the ACON type.
    for (const QByteArray& d : {QByteArray(), QByteArray("RIFF"), QByteArray("RIFF\4\0\0\0WAVE"),
                                QByteArray(64, 'x'), chunk("RIFF", "ACO")})
        EXPECT_FALSE(readAcon(d));
}

// ---------------------------------------------------------------- static cursor files

TEST(CursorFile, EveryTruncationIsAnError) {
    const QByteArray d = cursorData("GREEN");
    ASSERT_FALSE(d.isEmpty());
    for (qsizetype n = 0; n < d.size(); ++n)
        EXPECT_FALSE(readCursorFile(d.left(n))) << n;
    // The whole file reads, so the prefixes above failed for their missing bytes and not for a
    // fault in the data.
    EXPECT_TRUE(readCursorFile(d));
}

TEST(CursorFile, FlippedBytesNeverCrash) {
    const QByteArray d = cursorData("BLUE");
    for (qsizetype i = 0; i < d.size(); ++i) {
        QByteArray bad = d;
        bad[i] = char(bad[i] ^ 0xFF);
        // A flip in the hot spot or the size fields may still leave a readable file; the hot spot
        // then has to lie inside the picture that came out.
        if (const auto c = readCursorFile(bad)) {
            EXPECT_TRUE(c->image.rect().contains(c->hotSpot));
        }
    }
}

TEST(CursorFile, ReadsPalettedAndTrueColourPicturesWithTheirMask) {
    Dib eight;
    eight.bits = 8;
    eight.palette = {0x00FF0000, 0x000000FF};
    // Rows are given from the top and hold palette indices: red, blue above blue, red. The
    // explicit lengths are needed because a zero byte would otherwise end the string.
    eight.rows = {QByteArray("\x00\x01", 2), QByteArray("\x01\x00", 2)};
    // One bit per pixel, the leftmost in the highest bit: 0x40 is 0100 0000, the second pixel of
    // the row.
    eight.maskRows = {QByteArray("\x40", 1), QByteArray("\x00", 1)}; // top-right pixel transparent
    Dib rgb = eight;
    rgb.bits = 24;
    rgb.palette.clear();
    rgb.rows = {QByteArray("\x00\x00\xFF\xFF\x00\x00", 6), QByteArray("\xFF\x00\x00\x00\x00\xFF", 6)}; // BGR
    // Both depths describe the same picture, so one set of expectations serves for them. Alpha
    // comes from the mask: opaque where its bit is 0, although the palette's top byte is 0.
    for (const Dib& dib : {eight, rgb}) {
        const auto c = readCursorFile(iconFile({Entry{2, 2, 1, 0, dibBytes(dib)}}));
        ASSERT_TRUE(c) << dib.bits;
        EXPECT_EQ(c->image.size(), QSize(2, 2));
        EXPECT_EQ(c->image.pixel(0, 0), qRgba(255, 0, 0, 255)) << dib.bits;
        EXPECT_EQ(qAlpha(c->image.pixel(1, 0)), 0) << dib.bits;
        EXPECT_EQ(c->image.pixel(0, 1), qRgba(0, 0, 255, 255)) << dib.bits;
        EXPECT_EQ(c->hotSpot, QPoint(1, 0));
    }
}

TEST(CursorFile, PicksTheEntryNearest32AndClampsItsHotSpot) {
    Dib small;
    small.bits = 32;
    small.rows = {QByteArray(8, '\x7F'), QByteArray(8, '\x7F')};
    small.maskRows = {QByteArray(1, '\0'), QByteArray(1, '\0')};
    Dib big = small;
    big.width = big.height = 32;
    // 32 pixels of 4 bytes make 128 bytes a row; the mask needs 32 bits, so 4 bytes.
    big.rows = QList<QByteArray>(32, QByteArray(128, '\x7F'));
    big.maskRows = QList<QByteArray>(32, QByteArray(4, '\0'));
    // The small entry comes first, so taking simply the first one would fail. The hot spot (500,
    // 7) is clamped on x alone, to 31, the last column.
    const auto c =
        readCursorFile(iconFile({Entry{2, 2, 0, 0, dibBytes(small)}, Entry{32, 32, 500, 7, dibBytes(big)}}));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->image.size(), QSize(32, 32));
    EXPECT_EQ(c->hotSpot, QPoint(31, 7));
}

TEST(CursorFile, AnIconHasItsHotSpotAtTheCorner) {
    QByteArray d = cursorData("RED");
    // Covers the file header and the first entry up to the end of its two hot spot fields, bytes
    // 10 to 13.
    ASSERT_GE(d.size(), 14);
    // In an icon those same two fields hold the planes and the bit depth, so they must not be
    // taken for a position.
    d[2] = 1; // type: icon
    const auto c = readCursorFile(d);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->hotSpot, QPoint(0, 0));
}

TEST(CursorFile, ReadsAnEmbeddedPng) {
    QImage img(32, 32, QImage::Format_ARGB32);
    // A partial alpha shows that the PNG's own transparency survives: a one-bit mask could give
    // only 0 or 255.
    img.fill(qRgba(10, 20, 30, 200));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buf, "PNG"));
    const auto c = readCursorFile(iconFile({Entry{32, 32, 3, 4, png}}));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->image.pixel(5, 5), qRgba(10, 20, 30, 200));
    EXPECT_EQ(c->hotSpot, QPoint(3, 4));
}

TEST(CursorFile, RejectsBadStructure) {
    Dib good;
    good.bits = 32;
    good.rows = {QByteArray(8, '\x10'), QByteArray(8, '\x10')};
    good.maskRows = {QByteArray(1, '\0'), QByteArray(1, '\0')};
    // One entry at byte 6 and its bitmap at byte 22, after 6 bytes of header and 16 of entry. The
    // patches further down rely on these offsets.
    auto withDib = [](const Dib& d) { return iconFile({Entry{2, 2, 0, 0, dibBytes(d)}}); };
    Dib bad = good;
    bad.headerSize = 12;
    EXPECT_FALSE(readCursorFile(withDib(bad))) << "header size";
    // Back to the good picture before each change, so that one refusal cannot hide behind the
    // fault of the step before.
    bad = good;
    bad.compression = 1;
    EXPECT_FALSE(readCursorFile(withDib(bad))) << "compression";
    bad = good;
    bad.bits = 16;
    EXPECT_FALSE(readCursorFile(withDib(bad))) << "bit depth";
    bad = good;
    bad.planes = 3;
    EXPECT_FALSE(readCursorFile(withDib(bad))) << "planes";
    bad = good;
    bad.bits = 8;
    // Eight bits can address 256 colours, so 300 is too many.
    bad.palette = QList<quint32>(300, 0);
    EXPECT_FALSE(readCursorFile(withDib(bad))) << "palette larger than the depth allows";

    QByteArray huge = withDib(good);
    set32(huge, 22 + 4, 0x7FFFFFFF); // width
    EXPECT_FALSE(readCursorFile(huge)) << "width";
    QByteArray negative = withDib(good);
    // Negative heights mark bitmaps stored from the top down; this one is refused.
    set32(negative, 22 + 8, quint32(-4)); // height
    EXPECT_FALSE(readCursorFile(negative)) << "height";
    QByteArray outside = withDib(good);
    set32(outside, 6 + 12, 0xFFFFFF00u); // entry offset
    EXPECT_FALSE(readCursorFile(outside)) << "offset";
    QByteArray count = withDib(good);
    // Both bytes of the count are set, which claims 65535 entries in a file that has one.
    count[4] = char(0xFF);
    count[5] = char(0xFF);
    EXPECT_FALSE(readCursorFile(count)) << "entry count";
    QByteArray kind = withDib(good);
    kind[2] = 7;
    EXPECT_FALSE(readCursorFile(kind)) << "file type";
    // The untouched picture must read, or the refusals above would prove nothing.
    EXPECT_TRUE(readCursorFile(withDib(good)));
}
