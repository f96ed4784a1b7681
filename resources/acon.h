#pragma once
// Readers for the Windows cursor formats the program ships: the static cursor file (.cur,
// also .ico) and the animated cursor (RIFF "ACON", .ani). Both take untrusted bytes: every
// count, size and offset is checked against the data, so bad input gives an error, never a
// crash, an over-read or an endless loop.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <optional>

namespace kadro::assets {

// One cursor picture (ARGB32, straight alpha) with its hot spot inside the picture.
struct CursorImage {
    QImage image;
    QPoint hotSpot;
};

// Reads an ICO/CUR file: the entry closest to 32 x 32 (the first of equal ones). Pictures may be
// DIBs of 1, 4, 8, 24 or 32 bits per pixel with their AND mask, or embedded PNG. An icon (type 1)
// has its hot spot at (0, 0); a hot spot outside the picture is moved to its nearest pixel.
std::optional<CursorImage> readCursorFile(const QByteArray& data, QString* error = nullptr);

// An animated cursor: `frames` are the distinct pictures; the cursor shows
// frames[sequence[i]] for rates[i] jiffies (1/60 s) at step i, then the next step, looping.
struct AnimatedCursor {
    QList<QImage> frames;
    QList<QPoint> hotSpots; // one per frame
    QList<int> rates;       // one per step, at least 1
    QList<int> sequence;    // one per step, each a valid index into frames
    QString title, artist;  // from an INFO list, when present

    int steps() const { return int(sequence.size()); }
    int stepMs(int step) const { return rates.value(step) * 1000 / 60; }
};

// Limits beyond which a file is taken as corrupt rather than trusted.
inline constexpr int kMaxAconFrames = 256;
inline constexpr int kMaxAconSteps = 4096;
inline constexpr int kMaxAconRate = 60 * 60; // one minute per step
inline constexpr int kMaxCursorSide = 256;

std::optional<AnimatedCursor> readAcon(const QByteArray& data, QString* error = nullptr);

} // namespace kadro::assets
