#pragma once
// The asset generator's parts: each returns its files by resource name (without extension).
#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>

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

Pictures makeStones();                 // BLCK, TOT, LFB, HIG, HIG2
Pictures makePictures(const Fonts& f); // design pictures, logo, titles, drop button
Pictures makeButtons(const Fonts& f);  // the 40 x 40 picture-button faces
Blobs makeSounds();                    // the wave cues
Blobs makeCursors();                   // colour cursors (.cur) and EI (.ani)
QByteArray makeInfoDocument(const Fonts& f, const Pictures& pictures);

} // namespace kadro::gen
