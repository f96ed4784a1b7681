/*
 * Turns the bytes of Windows cursor files into Qt images with hot spots. readAcon walks the RIFF
 * chunks, stores the header, rates, sequence and frames as they come, and compares them after the
 * walk. An icon chunk goes through readCursorFile, which picks one directory entry and decodes it
 * as PNG or, with decodeDib, as a bitmap. Reads go through Reader, where a failed read yields 0
 * and leaves a mark, so callers read several fields and must then test ok() before trusting them.
 */
#include "acon.h"

#include <QtEndian>
#include <algorithm>
#include <cstdint>

namespace kadro::assets {

namespace {

// Bounds-checked little-endian reads over a byte range; every read outside gives `ok = false`.
class Reader {
  public:
    // The data is held by reference, so the byte array must outlive the reader. The range is not
    // checked here: callers pass a begin and end that already lie inside the data.
    Reader(const QByteArray& data, qint64 begin, qint64 end) : data_(data), begin_(begin), end_(end) {}

    // Compares len with what is left after at instead of adding the two, so huge values from a
    // file cannot overflow. In a range of 10 bytes has(8, 2) holds, but has(8, 4) fails because 2
    // bytes remain.
    bool has(qint64 at, qint64 len) const {
        return at >= 0 && len >= 0 && at <= end_ - begin_ && len <= end_ - begin_ - at;
    }
    quint8 u8(qint64 at) {
        if (!has(at, 1)) return fail();
        return quint8(data_[qsizetype(begin_ + at)]);
    }
    quint16 u16(qint64 at) {
        if (!has(at, 2)) return fail();
        return qFromLittleEndian<quint16>(data_.constData() + begin_ + at);
    }
    quint32 u32(qint64 at) {
        if (!has(at, 4)) return fail();
        return qFromLittleEndian<quint32>(data_.constData() + begin_ + at);
    }
    qint32 i32(qint64 at) { return qint32(u32(at)); }
    QByteArray bytes(qint64 at, qint64 len) {
        if (!has(at, len)) {
            fail();
            return {};
        }
        return data_.mid(qsizetype(begin_ + at), qsizetype(len));
    }
    bool ok() const { return ok_; }
    qint64 size() const { return end_ - begin_; }

  private:
    // The mark is not reset, so one ok() after a run of reads covers them all. The 0 is a filler,
    // not file data.
    int fail() {
        ok_ = false;
        return 0;
    }
    const QByteArray& data_;
    qint64 begin_, end_;
    bool ok_ = true;
};

template <typename T> std::optional<T> failWith(QString* error, const QString& message) {
    if (error) *error = message;
    return std::nullopt;
}

// Puts the first character in the lowest byte, matching Reader::u32, so a tag compares as one
// number: "RIFF" becomes 0x46464952. The array of 5 is four characters and the closing NUL.
constexpr quint32 fourCc(const char (&s)[5]) {
    return quint32(quint8(s[0])) | quint32(quint8(s[1])) << 8 | quint32(quint8(s[2])) << 16 |
           quint32(quint8(s[3])) << 24;
}

// Decodes one DIB picture of an icon entry (header, palette, XOR bits, AND mask).
std::optional<QImage> decodeDib(Reader& r, QString* error) {
    // The fields read below end at byte 36, within the 40 required. A longer header is accepted
    // and its extra bytes are skipped, because the palette starts at headerSize.
    const quint32 headerSize = r.u32(0);
    if (!r.ok() || headerSize < 40 || headerSize > 1024)
        return failWith<QImage>(error, "bad bitmap header size");
    const qint32 width = r.i32(4);
    const qint32 doubleHeight = r.i32(8);
    const quint16 planes = r.u16(12);
    const quint16 bits = r.u16(14);
    const quint32 compression = r.u32(16);
    const quint32 colorsUsed = r.u32(32);
    if (!r.ok()) return failWith<QImage>(error, "truncated bitmap header");
    // The stored height counts colour rows and mask rows together, so a picture 32 pixels high
    // says 64 and an odd number is refused. Negative heights fail here too.
    if (width < 1 || width > kMaxCursorSide || doubleHeight < 2 || doubleHeight > 2 * kMaxCursorSide ||
        doubleHeight % 2 != 0)
        return failWith<QImage>(error, "bad bitmap size");
    if (planes != 1) return failWith<QImage>(error, "bad plane count");
    if (compression != 0) return failWith<QImage>(error, "compressed bitmaps are not supported");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return failWith<QImage>(error, "unsupported bit depth");
    const int height = doubleHeight / 2;

    qint64 paletteSize = 0;
    if (bits <= 8) {
        const qint64 maxColors = qint64(1) << bits;
        // A count of 0 stands for the full palette: at 4 bits, 16 colours in 64 bytes.
        paletteSize = colorsUsed == 0 ? maxColors : qint64(colorsUsed);
        if (paletteSize > maxColors) return failWith<QImage>(error, "bad palette size");
    }
    const qint64 paletteAt = headerSize;
    // Rows are padded to a multiple of 4 bytes. At 4 bits a width of 33 needs 132 bits, rounded up
    // to 5 words or 20 bytes; its mask row of 33 bits takes 8.
    const qint64 xorStride = ((qint64(width) * bits + 31) / 32) * 4;
    const qint64 andStride = ((qint64(width) + 31) / 32) * 4;
    const qint64 xorAt = paletteAt + paletteSize * 4;
    const qint64 andAt = xorAt + xorStride * height;
    // All three areas are checked before the image is allocated, so the pixel loops below stay
    // inside the range.
    if (!r.has(paletteAt, paletteSize * 4) || !r.has(xorAt, xorStride * height) ||
        !r.has(andAt, andStride * height))
        return failWith<QImage>(error, "truncated bitmap data");

    QList<QRgb> palette;
    for (qint64 i = 0; i < paletteSize; ++i) {
        const quint32 c = r.u32(paletteAt + i * 4);
        palette.append(qRgb(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)));
    }

    QImage img(width, height, QImage::Format_ARGB32);
    // Stays false when the alpha of a 32-bit picture is 0 throughout; the mask must then decide,
    // or nothing of the picture would show.
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const qint64 row = xorAt + xorStride * (height - 1 - y); // rows are stored bottom-up
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb c = 0;
            if (bits == 32) {
                const quint32 v = r.u32(row + qint64(x) * 4);
                c = qRgba(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int(v >> 24));
                anyAlpha = anyAlpha || (v >> 24) != 0;
            } else if (bits == 24) {
                const qint64 at = row + qint64(x) * 3;
                c = qRgb(r.u8(at + 2), r.u8(at + 1), r.u8(at));
            } else {
                const qint64 bitPos = qint64(x) * bits;
                const quint8 byte = r.u8(row + bitPos / 8);
                // Pixels fill a byte from its high bits down. At 4 bits, x = 2 gives bitPos 8, so
                // byte 1 with shift 4; x = 3 gives the same byte with shift 0.
                const int shift = 8 - bits - int(bitPos % 8);
                const int index = (byte >> shift) & ((1 << bits) - 1);
                // The palette may hold fewer colours than the bit depth can name; an index past
                // its end becomes black.
                c = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            }
            line[x] = c;
        }
    }
    // The AND mask decides transparency unless a 32-bit picture carries its own alpha.
    if (!(bits == 32 && anyAlpha)) {
        for (int y = 0; y < height; ++y) {
            const qint64 row = andAt + andStride * (height - 1 - y);
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const bool transparent = (r.u8(row + x / 8) >> (7 - x % 8)) & 1;
                line[x] = transparent ? 0u : (line[x] | 0xFF000000u);
            }
        }
    }
    if (!r.ok()) return failWith<QImage>(error, "truncated bitmap data");
    return img;
}

} // namespace

std::optional<CursorImage> readCursorFile(const QByteArray& data, QString* error) {
    Reader r(data, 0, data.size());
    const quint16 reserved = r.u16(0);
    const quint16 type = r.u16(2);
    const quint16 count = r.u16(4);
    if (!r.ok()) return failWith<CursorImage>(error, "truncated icon directory");
    if (reserved != 0 || (type != 1 && type != 2))
        return failWith<CursorImage>(error, "not an icon or cursor file");
    if (count < 1 || count > 64) return failWith<CursorImage>(error, "bad image count");
    if (!r.has(6, qint64(count) * 16)) return failWith<CursorImage>(error, "truncated icon directory");

    // The entry nearest to 32 x 32 pixels (a size byte of 0 means 256).
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < count; ++i) {
        const qint64 e = 6 + qint64(i) * 16;
        const int w = r.u8(e) == 0 ? 256 : r.u8(e);
        const int h = r.u8(e + 1) == 0 ? 256 : r.u8(e + 1);
        const int distance = std::abs(w - 32) + std::abs(h - 32);
        // Strictly less, so the first of equals stays: squares of 16 and 48 pixels are both at
        // distance 32.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    const qint64 e = 6 + qint64(best) * 16;
    // A cursor file keeps its hot spot in these two words; an icon uses them for other data, so
    // they are not read for type 1.
    QPoint hot(type == 2 ? r.u16(e + 4) : 0, type == 2 ? r.u16(e + 6) : 0);
    const quint32 length = r.u32(e + 8);
    const quint32 offset = r.u32(e + 12);
    if (!r.ok() || !r.has(offset, length) || length < 8)
        return failWith<CursorImage>(error, "image outside the file");

    QImage image;
    static constexpr char pngSignature[] = "\x89PNG\r\n\x1a\n";
    if (data.mid(qsizetype(offset), 8) == QByteArray(pngSignature, 8)) {
        image = QImage::fromData(data.mid(qsizetype(offset), qsizetype(length)), "PNG");
        if (image.isNull() || image.width() > kMaxCursorSide || image.height() > kMaxCursorSide)
            return failWith<CursorImage>(error, "bad PNG image");
        image = image.convertToFormat(QImage::Format_ARGB32);
    } else {
        // Offsets in decodeDib count from the start of this image, and its reads cannot reach into
        // a neighbouring one.
        Reader dib(data, offset, qint64(offset) + length);
        auto decoded = decodeDib(dib, error);
        if (!decoded) return std::nullopt;
        image = std::move(*decoded);
    }
    // Both branches leave an image of at least 1 x 1, so the upper bound is not negative, as
    // std::clamp requires. A hot spot at x = 40 in a picture 32 wide moves to 31.
    hot.setX(std::clamp(hot.x(), 0, image.width() - 1));
    hot.setY(std::clamp(hot.y(), 0, image.height() - 1));
    return CursorImage{image, hot};
}

// The chunks may come in any order, since the walk just stores them and the checks of one against
// another wait until it has ended.
std::optional<AnimatedCursor> readAcon(const QByteArray& data, QString* error) {
    using Result = AnimatedCursor;
    Reader top(data, 0, data.size());
    if (top.u32(0) != fourCc("RIFF") || top.u32(8) != fourCc("ACON") || !top.ok())
        return failWith<Result>(error, "not a RIFF ACON file");
    const qint64 riffEnd = 8 + qint64(top.u32(4));
    if (riffEnd > data.size()) return failWith<Result>(error, "truncated file");
    if (riffEnd < 12) return failWith<Result>(error, "bad RIFF size");

    struct Header {
        quint32 frames = 0, steps = 0, rate = 0, flags = 0;
    };
    std::optional<Header> header;
    std::optional<QList<int>> rates, sequence;
    QList<CursorImage> frames;
    AnimatedCursor result;
    int chunkCount = 0;
    // Comes to 4 * 256 + 64 = 1088. Nested walks share the counter, so the limit holds for the
    // whole file.
    constexpr int kMaxChunks = 4 * kMaxAconFrames + 64;

    auto fail = [&](const char* message) {
        if (error) *error = QString::fromLatin1(message);
        return false;
    };
    // Walks the chunks in [begin, end). Each step moves forward by at least 8 bytes, and LIST
    // chunks nest at most one level below the top, so the walk always ends.
    auto walk = [&](auto& self, qint64 begin, qint64 end, quint32 listType) -> bool {
        // Ends with the enclosing chunk, not the file, so a header inside a LIST cannot be read
        // from beyond it.
        Reader r(data, 0, end);
        qint64 pos = begin;
        while (pos < end) {
            if (++chunkCount > kMaxChunks) return fail("too many chunks");
            const quint32 id = r.u32(pos);
            const quint32 len = r.u32(pos + 4);
            if (!r.ok()) return fail("truncated chunk header");
            const qint64 body = pos + 8;
            if (qint64(len) > end - body) return fail("chunk runs past its end");
            Reader c(data, body, body + len);
            if (listType == 0 && id == fourCc("anih")) {
                if (header) return fail("second anih chunk");
                if (len < 36 || c.u32(0) < 36) return fail("short anih chunk");
                Header h;
                h.frames = c.u32(4);
                h.steps = c.u32(8);
                h.rate = c.u32(28);
                h.flags = c.u32(32);
                header = h;
            } else if (listType == 0 && (id == fourCc("rate") || id == fourCc("seq "))) {
                auto& target = id == fourCc("rate") ? rates : sequence;
                if (target) return fail("repeated rate or seq chunk");
                if (len % 4 != 0 || len / 4 > quint32(kMaxAconSteps))
                    return fail("bad rate or seq chunk size");
                QList<int> values;
                for (quint32 i = 0; i < len / 4; ++i) {
                    const quint32 v = c.u32(qint64(i) * 4);
                    // A number above 2^30 becomes -1 instead of wrapping as an int; if the list is
                    // used, the range checks after the walk refuse it.
                    values.append(v > quint32(1) << 30 ? -1 : int(v));
                }
                target = values;
            } else if (listType == 0 && id == fourCc("LIST")) {
                const quint32 type = c.u32(0);
                if (!c.ok()) return fail("short LIST chunk");
                // Lists of other types are passed over whole. The inner walk starts 4 bytes in,
                // after the type.
                if (type == fourCc("fram") || type == fourCc("INFO")) {
                    if (!self(self, body + 4, body + len, type)) return false;
                }
            } else if (listType == fourCc("fram") && id == fourCc("icon")) {
                if (frames.size() >= kMaxAconFrames) return fail("too many frames");
                auto frame = readCursorFile(data.mid(qsizetype(body), qsizetype(len)), error);
                if (!frame) {
                    if (error) *error = QStringLiteral("frame %1: %2").arg(frames.size()).arg(*error);
                    return false;
                }
                frames.append(*frame);
            } else if (listType == fourCc("INFO") && (id == fourCc("INAM") || id == fourCc("IART"))) {
                QByteArray text = c.bytes(0, len);
                if (const auto nul = text.indexOf('\0'); nul >= 0) text.truncate(nul);
                (id == fourCc("INAM") ? result.title : result.artist) = QString::fromLatin1(text);
            }
            // Chunks are padded to an even length; a missing pad byte at the very end is tolerated.
            pos = body + qint64(len) + (len & 1);
        }
        return true;
    };
    if (!walk(walk, 12, riffEnd, 0)) return std::nullopt;

    if (!header) return failWith<Result>(error, "no anih chunk");
    const Header h = *header;
    if (!(h.flags & 1)) return failWith<Result>(error, "raw bitmap frames are not supported");
    if (h.frames < 1 || h.frames > quint32(kMaxAconFrames)) return failWith<Result>(error, "bad frame count");
    if (frames.size() != qsizetype(h.frames))
        return failWith<Result>(error, "frame count does not match anih");
    const bool hasSequence = h.flags & 2;
    // With the flag, steps and frames may differ: 3 frames played as 0, 1, 2, 1 make 4 steps.
    // Without it each frame is shown once in order, and a seq chunk is ignored.
    const quint32 steps = hasSequence ? h.steps : h.frames;
    if (steps < 1 || steps > quint32(kMaxAconSteps)) return failWith<Result>(error, "bad step count");

    if (hasSequence) {
        if (!sequence || sequence->size() != qsizetype(steps))
            return failWith<Result>(error, "seq does not match anih");
        for (int index : *sequence)
            if (index < 0 || index >= int(h.frames))
                return failWith<Result>(error, "seq names a missing frame");
        result.sequence = *sequence;
    } else {
        for (quint32 i = 0; i < steps; ++i)
            result.sequence.append(int(i));
    }
    if (rates) {
        if (rates->size() != qsizetype(steps)) return failWith<Result>(error, "rate does not match anih");
        result.rates = *rates;
    } else {
        // Without a rate chunk the header's rate serves for each step. One too large for the limit
        // becomes -1 before the conversion to int, and the loop below refuses it, as it does 0.
        result.rates = QList<int>(qsizetype(steps), h.rate > quint32(kMaxAconRate) ? -1 : int(h.rate));
    }
    for (int rate : result.rates)
        if (rate < 1 || rate > kMaxAconRate) return failWith<Result>(error, "bad display rate");

    // Both lists grow together, so an index from the sequence fits either of them.
    for (const CursorImage& f : frames) {
        result.frames.append(f.image);
        result.hotSpots.append(f.hotSpot);
    }
    if (error) error->clear();
    return result;
}

} // namespace kadro::assets
