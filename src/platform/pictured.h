#pragma once
// A picture as the program's picture controls and sprites keep it: the picture the owner draws
// into, its twin for screens with more device pixels than logical ones (platform/sharp.h), and
// its colour key. Image (a widget) and Sprite (a picture on a SpriteCanvas) are both Pictured;
// they differ only in how they put the picture on the screen.
#include "colour.h"

#include <QImage>
#include <QSize>
#include <functional>

class QPainter;
class QRect;

namespace kadro {

class Pictured {
public:
    Pictured() = default;
    Pictured(const Pictured&) = delete;
    Pictured& operator=(const Pictured&) = delete;

    QImage& picture() { return picture_; }
    const QImage& picture() const { return picture_; }
    // The picture's twin comes with it, when it has one.
    void setPicture(const QImage& img);
    // Call after drawing into picture(): repaints, and refreshes the transparency mask.
    virtual void pictureChanged() = 0;
    virtual void pictureChanged(const QRect& r) = 0; // in picture coordinates
    // The area the picture is shown in (a tiled backdrop covers it).
    virtual QSize pictureArea() const = 0;

    // The twin drawn on screens with more device pixels than logical ones: twice the picture's
    // size, in step with it. Drawing into picture() directly leaves the twin behind, and the
    // picture itself is then enlarged on such a screen; the four calls below change both alike.
    // Null when there is none.
    QImage twin() const { return hasTwin() ? twin_ : QImage(); }
    bool hasTwin() const {
        lookUpTwin();
        return !twin_.isNull() && twinOf_ == picture_.cacheKey();
    }
    // Starts a twin from the picture as it is, each pixel doubled (exact for flat colours and
    // lines). Only while twins are wanted.
    void makeTwin();
    // Runs draw on a painter over the picture and, with a twin, once more over the twin (twin
    // true; the painter works in the picture's pixels there too). Call pictureChanged
    // afterwards, as after any drawing into picture().
    void paintBoth(const std::function<void(QPainter& p, bool twin)>& draw);
    // Draws img into the picture at `at`, and its twin (given, or its own, or img doubled) into
    // the twin.
    void drawPicture(QPoint at, const QImage& img, const QImage& imgTwin = QImage());
    void fillPicture(const QRect& r, const QColor& c);
    // A piece of the picture; its twin is the same piece of the twin (kept among the recent ones).
    QImage copyPicture(const QRect& r) const;

    // With transparent the picture's key colour does not show: its bottom-left pixel, or the
    // colour set with setTransparentColor.
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);
    void setTransparentColor(TColor c);
    QRgb transparentKey() const;

protected:
    ~Pictured() = default;
    // What to show: the twin where the screen has the pixels for it (sharp) and the twin is in
    // step, else the picture; with the key colour turned into alpha 0 when transparent.
    const QImage& shown(bool sharp) const;
    // After the picture's data changed: the keyed form follows.
    void refreshKeyed();

private:
    void keepTwin() {
        twinOf_ = picture_.cacheKey();
        twinLookedUp_ = true;
        twinKeyed_ = QImage();
    }
    // The twin of a picture that came with one is fetched when first needed (it may be decoded
    // only then).
    void lookUpTwin() const;

    QImage picture_;
    mutable QImage keyed_; // the picture with its key colour turned into alpha 0
    mutable bool keyedStale_ = false; // keyed_ is still to be made from the picture
    mutable QImage twin_, twinKeyed_;
    qint64 twinOf_ = 0; // the picture data the twin is in step with
    mutable bool twinLookedUp_ = true;
    TColor key_ = 0;
    bool transparent_ = false;
    bool explicitKey_ = false;
};

// The picture with its key colour turned into alpha 0 (premultiplied ARGB), for pictures drawn
// with colour-key transparency.
QImage keyedImage(const QImage& picture, QRgb key);

// A picture's size in logical pixels: a twin (device pixel ratio 2) counts at half its pixels.
QSize logicalSize(const QImage& img);

// Draws the part within area of img placed with its top-left corner at `at` (logical pixels).
// A picture with a device pixel ratio (a twin) shows at its logical size, with all its pixels.
// Between whole device pixels a pixel (a low screen, a chosen size of 125 %) the picture is drawn
// unscaled from a copy made once at the device's scale (from its twin, where it is one), placed on
// whole device pixels.
void drawPart(QPainter& p, const QImage& img, QPoint at, const QRect& area);

} // namespace kadro
