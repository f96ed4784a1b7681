#pragma once
// The look of the panels the program lays over its screens (the pause sign, the keys, the
// settings, the question before an end): a green plate with the score panel's 3-D frame and
// the game's rounded lettering with its dark shadow. Painted with the widget's painter, so
// text and lines are sharp at every scale.
#include "platform/colour.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

namespace kadro::overlay {

// A text an overlay draws in a fixed room, its source text untranslated (the catalogues' fit
// test draws every one in every language); arg, when not empty, fills its %1. A text put
// together from several (a key's names) has no source of its own: shown is what is drawn.
struct PlacedText {
    const char* context;
    const char* source;
    QFont font;
    QRect room;
    QString arg = {};
    bool wrapped = false; // broken into lines at word boundaries within the room's width
    QString shown = {};
    // What is drawn: shown, or the translation of source with arg filled in.
    QString words() const;
};

// The score panel's colours.
inline constexpr TColor kPlate = 0x007800, kLight = 0x60C060, kDark = 0x006600;
inline constexpr TColor kTitle = 0x79EBF4, kText = 0xA6FFA6, kShadow = 0x000000, kMarked = 0xFFFFFF;
inline constexpr int kFrame = 6; // the frame's width, as the board's and the panel's

// Fills r with the plate's colour and paints its frame inside r.
void paintPlate(QPainter& p, const QRect& r, TColor fill = kPlate);
// Text with the game's shadow two pixels below and right, aligned in r.
void paintText(QPainter& p, const QRect& r, const QString& text, const QFont& font, TColor colour,
               int flags = Qt::AlignCenter);

// A widget painted as a plate: a child laid over a screen, or a window of its own. Its
// painting starts with fitToDevice, as every paint handler of the program does.
class Plate : public QWidget {
public:
    explicit Plate(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

protected:
    void paintEvent(QPaintEvent*) override;
    // What lies on the plate; the plate and its frame are painted already.
    virtual void paintContent(QPainter& p) { (void)p; }
};

} // namespace kadro::overlay
