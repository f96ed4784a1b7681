#pragma once
// The asset generator's parts: each returns its files by resource name (without extension).
#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>

#include "art.h"

namespace kadro::gen {

// Font families loaded from the files given on the command line.
struct Fonts {
    QString rounded; // bold rounded face (titles, buttons)
    QString mono;    // bold monospaced face
    QString doc;     // body text of the information document
    QString docBold; // its bold text
};

using Pictures = QMap<QString, QImage>;
using Blobs = QMap<QString, QByteArray>;

// The stone template's shading at a point of its 48 x 48 pixels; the seam outside its rounded
// corners has the given coverage.
Sample stoneShade(double x, double y, double seamAlpha = 1.0);

Pictures makeStones();                 // BLCK, TOT, LFB, HIG, HIG2
Pictures makePictures(const Fonts& f); // design pictures, logo, titles, drop button
Pictures makeWordPictures(const Fonts& f); // those of them with words: GEWINN
Pictures makeButtons(const Fonts& f);  // the 40 x 40 picture-button faces
Blobs makeSounds();                    // the wave cues
Blobs makeCursors();                   // colour cursors (.cur) and EI (.ani)
QByteArray makeInfoDocument(const Fonts& f, const Pictures& pictures);
// The PDF Qt's writer made, with the given creation date (seconds since 1970, UTC) and its
// objects numbered in a fixed order, so the same drawing gives the same bytes. Empty, with the
// reason in error, for a file not laid out as Qt writes it.
QByteArray stablePdf(const QByteArray& pdf, qint64 creationEpoch, QString* error = nullptr);

// The program's icon, four stones of the game: ICON16 ... ICON256 with alpha, and as SVG.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
Pictures makeIcons();
QByteArray makeIconSvg();

} // namespace kadro::gen
