// Writes the seed corpora of the fuzz targets into DIR/<target>/: valid inputs of every form the
// readers know, so that the fuzzers start from deep inside the formats. The score-file seeds use
// this build's scramble key and digest constants (the ones in the tree: the default build's).
//   kadro-fuzz-seeds DIR [CURSOR_FILE...]   (CURSOR_FILE: .cur or .ani files to add, such as
//                                            build/ci/resources/generated/BLACK.cur and EI.ani)
#include "resources/cursor_builders.h"
#include "scores/best_list.h"
#include "scores/score_config.h"
#include "scores/score_file.h"
#include "scores/score_text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace kadro;

// Creates the directory with its parents when needed and replaces an existing file of that name,
// so a second run refreshes the corpus. The result of mkpath is not looked at: a directory that
// could not be made shows up as a failed open. A write that takes fewer bytes than given also
// counts as failure.
bool put(const QString& dir, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(dir);
    QFile f(QDir(dir).filePath(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// XORs each byte with the key byte at its position, starting the key again after
// kScrambleKeyLength bytes. Doing it twice gives the input back, and an empty array stays empty.
QByteArray scrambled(QByteArray b) {
    for (qsizetype i = 0; i < b.size(); ++i) b[i] = char(b[i] ^ scrambleKey()[i % kScrambleKeyLength]);
    return b;
}

QByteArray plainFile(bool ton, bool anz, const BestList& list) {
    QByteArray out = "[Setup]\r\nTon=" + QByteArray(ton ? "1" : "0") + "\r\nAnz=" + (anz ? "1" : "0") + "\r\n";
    // Places count from 1 in the file, so index 0 becomes BL1 and PT1. Each value is followed
    // directly by its digest, which is taken from the QString before the conversion to UTF-8.
    for (int i = 0; i < kPlaces; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        out += "BL" + n + "=" + (list.names[i] + hash(list.names[i])).toUtf8() + "\r\n";
        out += "PT" + n + "=" + (list.scores[i] + hash(list.scores[i])).toUtf8() + "\r\n";
    }
    return out;
}

bool scoreSeeds(const QString& dir) {
    BestList list = BestList::empty();
    eintragen(list, 420, 60, QStringLiteral(u"J\u00fcrgen"));
    eintragen(list, 300, 200, QStringLiteral("ann"));
    // Here characters and bytes differ: the first three characters take one UTF-16 unit but three
    // UTF-8 bytes each, the emoji two units and four bytes.
    eintragen(list, 120, 10, QStringLiteral(u"\u738b\u5c0f\u660e \U0001F600 and a long name"));
    const QByteArray plain = plainFile(false, true, list);
    BestList damaged;
    ScoreFlags flags;
    fehler(damaged, flags);
    QByteArray ansi = plainFile(true, false, list);
    // The two UTF-8 bytes C3 BC become the single Windows-1252 byte FC. This has to happen before
    // scrambling, since afterwards the sequence could no longer be found.
    ansi.replace(QStringLiteral(u"\u00fc").toUtf8(), "\xFC");
    QByteArray ansiDamaged = plainFile(true, false, damaged);
    // The same for the bullet: E2 80 A2 in UTF-8 is 95 in Windows-1252.
    ansiDamaged.replace("\xE2\x80\xA2", "\x95");
    QByteArray edited = plain;
    // The digests are already in the text, so the changed name keeps the digest computed for the
    // old one. Both names have three letters, so the bytes after them keep their positions in the
    // file and under the key.
    edited.replace("ann", "eve");
    return put(dir, QStringLiteral("plain"), plain) && put(dir, QStringLiteral("scrambled"), scrambled(plain)) &&
           put(dir, QStringLiteral("windows1252"), scrambled(ansi)) &&
           put(dir, QStringLiteral("windows1252_damaged"), scrambled(ansiDamaged)) &&
           put(dir, QStringLiteral("damaged"), scrambled(plainFile(true, true, damaged))) &&
           put(dir, QStringLiteral("edited"), scrambled(edited)) &&
           put(dir, QStringLiteral("empty_list"), scrambled(plainFile(true, false, BestList::empty()))) &&
           put(dir, QStringLiteral("settings_only"), "[Setup]\r\nTon=0\r\n") &&
           put(dir, QStringLiteral("unchecked"), "[Setup]\r\nBL1=1 Bob\r\nPT1=007  05\r\nanz=1\r\n") &&
           put(dir, QStringLiteral("foreign_lines"),
               "\xEF\xBB\xBF; note\n[Other]\nBL1=x\n[setup]\n bl2=y\nTon=abc\nPT9=1\r\n\r\n") &&
           put(dir, QStringLiteral("blank"), scrambled("\r\n\r\n   \r\n"));
}

QByteArray png(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(qRgba(200, 30, 30, 128));
    QByteArray bytes;
    QBuffer buf(&bytes);
    // QImage::save needs a device that is already open; the buffer writes straight into bytes.
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

QByteArray dib(int bits) {
    test::Dib d;
    d.width = 4;
    d.height = 4;
    d.bits = bits;
    // Bits rounded up to whole bytes for four pixels: 1 bit gives (4 + 7) / 8 = 1 byte, 4 bits
    // give 2, 24 bits give 12.
    const int stride = (4 * bits + 7) / 8;
    // Only depths up to 8 bits get a palette: two colours at 1 bit, four at 4 and 8 bits.
    if (bits <= 8)
        for (int i = 0; i < (1 << bits) && i < 4; ++i) d.palette << quint32(0x102030 * (i + 1));
    for (int y = 0; y < 4; ++y) {
        d.rows << QByteArray(stride, char(0x11 * (y + 1)));
        // One mask bit per pixel, highest bit first: 0101 on even rows and 1010 on odd ones make a
        // checkerboard.
        d.maskRows << QByteArray(1, char(y % 2 ? 0xA0 : 0x50));
    }
    return test::dibBytes(d);
}

bool cursorSeeds(const QString& dir) {
    bool ok = true;
    for (int bits : {1, 4, 8, 24, 32})
        ok = ok && put(dir, QStringLiteral("dib%1.cur").arg(bits), test::iconFile({{4, 4, 1, 2, dib(bits)}}));
    ok = ok && put(dir, QStringLiteral("png.cur"), test::iconFile({{8, 8, 3, 3, png(8, 8)}}));
    ok = ok && put(dir, QStringLiteral("two_entries.ico"),
                   test::iconFile({{4, 4, 0, 0, dib(32)}, {8, 8, 0, 0, png(8, 8)}}, 1));
    return ok;
}

bool aconSeeds(const QString& dir) {
    const QByteArray icon = test::iconFile({{4, 4, 1, 1, dib(32)}});
    const QByteArray info = test::list("INFO", test::chunk("INAM", "busy\0") + test::chunk("IART", "kadro\0"));
    // Two frames shown in three steps: the sequence 0, 1, 0 repeats the first frame, and rate
    // carries one value per step. Both sequence numbers must stay below the frame count for the
    // seed to be valid.
    const QByteArray withSeq = test::riff(info + test::anih(2, 3, 6, 3) + test::values("rate", {6, 12, 6}) +
                                          test::values("seq ", {0, 1, 0}) + test::frames(icon, 2));
    // Without the rate and sequence chunks, as many steps as frames.
    const QByteArray plain = test::riff(test::anih(2, 2, 10, 1) + test::frames(icon, 2));
    const QByteArray pngFrames =
        test::riff(test::anih(1, 1, 5, 1) + test::frames(test::iconFile({{8, 8, 2, 2, png(8, 8)}}), 1));
    return put(dir, QStringLiteral("seq_rate_info.ani"), withSeq) && put(dir, QStringLiteral("plain.ani"), plain) &&
           put(dir, QStringLiteral("png.ani"), pngFrames);
}

bool scenarioSeeds(const QString& dir) {
    // The second script mixes comments, a blank line, a CRLF ending, two commands at the same time
    // and the largest 32-bit seed. The third goes back in time, from 10 to 5.
    return put(dir, QStringLiteral("reported"),
               "at 0 drop on\nat 3510 start\nat 7309 drop off\nat 8063 drop on\nat 9162 drop off\n"
               "at 23067 drop on\nat 39983 start\nat 39993 start\nat 41613 drop off\nat 44301 drop on\n") &&
           put(dir, QStringLiteral("every_command"),
               "# a game\nseed 4294967295\nat 0 start  # go\n\nat 100 drop on\nat 100 drop off\n"
               "at 2000 clock\r\nat 400000 start\nuntil 400000\n") &&
           put(dir, QStringLiteral("bad_time"), "seed 1\nat 10 start\nat 5 start\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kadro-fuzz-seeds DIR [CURSOR_FILE...]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = scoreSeeds(out.filePath(QStringLiteral("score_file"))) &&
              cursorSeeds(out.filePath(QStringLiteral("cursor"))) && aconSeeds(out.filePath(QStringLiteral("acon"))) &&
              scenarioSeeds(out.filePath(QStringLiteral("scenario")));
    // Stops at the first file that cannot be read or stored.
    for (int i = 2; i < argc && ok; ++i) {
        const QString file = QString::fromLocal8Bit(argv[i]);
        QFile in(file);
        ok = in.open(QIODevice::ReadOnly);
        // The ending alone decides, in either case of letters: EI.ANI goes to acon, everything
        // else to cursor.
        const QString target = file.endsWith(QStringLiteral(".ani"), Qt::CaseInsensitive) ? QStringLiteral("acon")
                                                                                            : QStringLiteral("cursor");
        // Only the bare file name is kept, so a later file of the same name in the same corpus
        // replaces an earlier one, generated seeds included.
        ok = ok && put(out.filePath(target), QFileInfo(file).fileName(), in.readAll());
    }
    if (!ok) {
        std::fprintf(stderr, "kadro-fuzz-seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
