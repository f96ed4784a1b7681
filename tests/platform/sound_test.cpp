// WAV length detection and the recording sound backend.
#include "platform/sim_loop.h"
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace kadro {
namespace {

// Appends v low byte first, as RIFF stores its numbers, whatever the byte order of the host. The
// builders below stack on this: chunk() adds a tag and a length, makeWav() strings chunks into a
// file, and the tests hand those bytes to wavDurationMs() or serve them as cues.
void putU16(QByteArray& b, quint16 v) {
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}
void putU32(QByteArray& b, quint32 v) {
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}
// The declared length is a parameter of its own and need not match the body, so a test can write a
// chunk that claims more than it holds. id must point to at least four characters.
void chunk(QByteArray& b, const char* id, const QByteArray& body, quint32 declared) {
    b.append(id, 4);
    putU32(b, declared);
    b.append(body);
    // RIFF chunks start at even offsets: an odd body gets one zero byte, which the declared length
    // leaves out.
    if (body.size() & 1) b.append('\0');
}
QByteArray fmtBody(quint16 channels, quint32 rate, quint16 bits) {
    QByteArray f;
    putU16(f, 1); // PCM
    putU16(f, channels);
    putU32(f, rate);
    // Bytes per second: 22050 Hz, mono, 16 bits gives 22050 * 1 * 16 / 8 = 44100.
    putU32(f, rate * channels * bits / 8);
    putU16(f, quint16(channels * bits / 8));
    putU16(f, bits);
    return f;
}

struct WavSpec {
    quint16 channels = 1;
    quint32 rate = 22050;
    quint16 bits = 16;
    int frames = 0;
    QByteArray extraChunkBeforeData; // a whole chunk, header included
};

// A RIFF/WAVE file with silence of the given length.
QByteArray makeWav(const WavSpec& w) {
    // Without an extra chunk the samples start at byte 44: 8 for RIFF and its size, 4 for WAVE, 24
    // for the format chunk, 8 for the data header. The truncation case counts on that.
    QByteArray body = "WAVE";
    chunk(body, "fmt ", fmtBody(w.channels, w.rate, w.bits), 16);
    body.append(w.extraChunkBeforeData);
    const QByteArray samples(w.frames * w.channels * w.bits / 8, '\0');
    chunk(body, "data", samples, quint32(samples.size()));
    QByteArray wav = "RIFF";
    putU32(wav, quint32(body.size()));
    return wav + body;
}

QByteArray oddChunk() {
    QByteArray c;
    chunk(c, "LIST", QByteArray("abc"), 3); // odd length: padded to 4 bytes
    return c;
}

// Works on its own copy, so the caller's file stays as it was. The bytes must hold a data chunk: a
// search that finds nothing gives -1, and the write would land at byte 3.
QByteArray withDeclaredDataLength(QByteArray wav, quint32 len) {
    const qsizetype at = wav.indexOf("data");
    qToLittleEndian(len, wav.data() + at + 4);
    return wav;
}

struct DurationCase {
    const char* name;
    QByteArray wav;
    // 0 stands for a file without samples as well as for one that cannot be read.
    int expectedMs;
};

TEST(WavDuration, GoodBadAndTruncatedData) {
    const QByteArray half = makeWav({1, 22050, 16, 11025, {}});
    const QByteArray stereo = makeWav({2, 44100, 16, 44100, {}});
    QByteArray noFmt = "RIFF";
    putU32(noFmt, 4 + 8 + 100);
    noFmt += "WAVE";
    chunk(noFmt, "data", QByteArray(100, '\0'), 100);
    QByteArray hugeChunk = "RIFF";
    putU32(hugeChunk, 100);
    hugeChunk += "WAVE";
    chunk(hugeChunk, "fmt ", fmtBody(1, 22050, 16), 16);
    // The body starts at byte 44, and 44 + 0xFFFFFFF0 wraps to 28 in 32 bits, back inside the
    // format chunk. The data chunk behind it is complete and would give 500 ms, so 0 shows that
    // the walk stopped here.
    chunk(hugeChunk, "JUNK", QByteArray(8, 'x'), 0xFFFFFFF0u);
    chunk(hugeChunk, "data", QByteArray(22050, '\0'), 22050);

    // Lengths follow from bytes: 11025 mono frames are 22050 bytes, at 44100 a second 500 ms; cut
    // to 11025 bytes of samples, 250 ms.
    const std::vector<DurationCase> cases = {
        {"mono 22050 Hz, half a second", half, 500},
        {"stereo 44100 Hz, one second", stereo, 1000},
        {"a chunk of odd length before the data", makeWav({1, 8000, 16, 8000, oddChunk()}), 1000},
        {"data cut short: the part that is there", half.left(44 + 11025), 250},
        {"declared data longer than the file", withDeclaredDataLength(half, 0x7FFFFFFFu), 500},
        {"no samples", makeWav({1, 22050, 16, 0, {}}), 0},
        {"8-bit samples are not supported", makeWav({1, 22050, 8, 22050, {}}), 0},
        {"sample rate 0", makeWav({1, 0, 16, 100, {}}), 0},
        {"no channels", makeWav({0, 22050, 16, 100, {}}), 0},
        {"no format chunk", noFmt, 0},
        {"chunk length beyond the file", hugeChunk, 0},
        {"cut inside the format chunk", half.left(30), 0},
        {"cut inside the RIFF header", half.left(10), 0},
        {"not RIFF", QByteArray("RIFX") + half.mid(4), 0},
        {"not WAVE", half.left(8) + "AVI " + half.mid(12), 0},
        {"empty", QByteArray(), 0},
    };
    for (const DurationCase& c : cases) EXPECT_EQ(wavDurationMs(c.wav), c.expectedMs) << c.name;
}

// ------------------------------------------------------------------ RecordingSound

class RecordingSoundTest : public ::testing::Test {
protected:
    SimLoop loop;
    QStringList asked;
    // Cues of 300 ms ("blub") and 1 s ("start"); everything else is missing.
    CueSource source = [this](const QString& name) {
        asked << name;
        // The case is ignored because the backend asks in upper case, though it records names in
        // lower case. 6615 frames at 22050 Hz are 0.3 s.
        if (name.compare(QLatin1String("BLUB"), Qt::CaseInsensitive) == 0) return makeWav({1, 22050, 16, 6615, {}});
        if (name.compare(QLatin1String("START"), Qt::CaseInsensitive) == 0) return makeWav({1, 22050, 16, 22050, {}});
        return QByteArray();
    };
};

TEST_F(RecordingSoundTest, RecordsNamesInLowerCaseWithTheirTime) {
    RecordingSound sound(loop, source);
    sound.play(QStringLiteral("KLICK"), false);
    loop.pause(40);
    sound.play(QStringLiteral("Laser"), false);
    ASSERT_EQ(sound.played().size(), 2u);
    EXPECT_EQ(sound.played()[0].name, QStringLiteral("klick"));
    EXPECT_EQ(sound.played()[0].at, 0);
    EXPECT_FALSE(sound.played()[0].wait);
    EXPECT_EQ(sound.played()[1].name, QStringLiteral("laser"));
    EXPECT_EQ(sound.played()[1].at, 40);
    sound.clear();
    EXPECT_TRUE(sound.played().empty());
}

TEST_F(RecordingSoundTest, AWaitingCueBlocksTheLoopForItsLength) {
    RecordingSound sound(loop, source);
    int ticks = 0;
    Timer t(loop, 10, [&] { ++ticks; });
    // Starts the cue in mid-period: it runs from 5 to 305, past 30 due times of the 10 ms timer,
    // yet a single tick is made up afterwards.
    loop.pause(5);
    sound.play(QStringLiteral("blub"), true);
    EXPECT_EQ(loop.now(), 305);
    EXPECT_EQ(ticks, 0) << "nothing runs while a waiting cue plays";
    loop.processMessages();
    EXPECT_EQ(ticks, 1) << "the late timer fires once";
    EXPECT_TRUE(sound.played().back().wait);
    EXPECT_TRUE(asked.contains(QStringLiteral("BLUB")));
}

TEST_F(RecordingSoundTest, ACueThatDoesNotWaitOrIsMissingTakesNoTime) {
    RecordingSound sound(loop, source);
    sound.play(QStringLiteral("start"), false);
    // The source answers this name with no bytes, so there is no length to wait for; the cue is
    // recorded all the same.
    sound.play(QStringLiteral("nosuchcue"), true);
    EXPECT_EQ(loop.now(), 0);
    EXPECT_EQ(sound.played().size(), 2u);
    RecordingSound silent(loop); // no cue source at all
    silent.play(QStringLiteral("start"), true);
    EXPECT_EQ(loop.now(), 0);
    EXPECT_EQ(silent.played().size(), 1u);
}

} // namespace
} // namespace kadro
