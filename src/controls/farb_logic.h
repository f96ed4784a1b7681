#pragma once
// The parts of the colour button that need no painting: how the face colours follow from the
// base colour and the button's state, and how the text placement turns into drawing flags.
#include "draw_text.h"
#include "platform/colour.h"

#include <QChar>
#include <QStringList>

namespace kadro {

// Light and dark components of the gradient: 96 steps either side of the base, kept in 0..255.
constexpr int hell(int c) {
    return c + 96 > 255 ? 255 : c + 96;
}
constexpr int dunkel(int c) {
    return c - 96 < 0 ? 0 : c - 96;
}

// Pure white is the face's see-through colour, so colours that must show are kept off it.
constexpr TColor nearWhite = rgbColor(240, 255, 255);
constexpr TColor disabledShadow = rgbColor(221, 221, 221);
constexpr TColor disabledBottom = rgbColor(16, 16, 16);
constexpr TColor flatDisabled = rgbColor(153, 153, 153);

// A colour with blue 255, green 255 and red above 240 becomes (240, 255, 255).
constexpr TColor clampWhite(TColor c) {
    return (blueOf(c) == 255 && greenOf(c) == 255 && redOf(c) > 240) ? nearWhite : c;
}

enum class FarbLook { Raised, Held, Latched, Disabled };

// The face colours of a colour button and the press/latch/enable states that choose them.
// Colours are derived only here, when the colour, the gradient switch, the press state or the
// enabled state changes, never while painting.
class FarbFace {
  public:
    FarbFace();

    // Derives light and dark from an already resolved colour and picks the look's pair.
    void makefarbe(TColor resolved);

    // A mouse button goes down: held, the latch toggles when Lock is on, pressed colours.
    void press();
    // The mouse button is let go: not held any more, back to raised unless latched.
    // True when the colours were re-chosen (the face needs a repaint).
    bool release();
    // A click (mouse or accelerator): back to raised unless latched. True when re-chosen.
    bool maushoch();
    // Switches Lock; switching it off while held ends the hold. True when re-chosen.
    bool setLock(bool on);
    void setGradient(bool on);
    void setEnabled(bool on);
    // Ends a hold without re-choosing colours (a release that can no longer arrive).
    void dropHold() { held_ = false; }

    TColor farbe() const { return farbe_; }
    TColor light() const { return light_; }
    TColor dark() const { return dark_; }
    TColor top() const { return top_; }
    TColor bottom() const { return bottom_; }
    int offset() const { return offset_; }
    bool gradient() const { return gradient_; }
    bool enabled() const { return enabled_; }
    bool held() const { return held_; }
    bool latched() const { return latched_; }
    bool lock() const { return lock_; }

    // Colour of the outline's inside and of the one-pixel bands: black for a pressed flat face.
    TColor brush() const;
    FarbLook look() const;

  private:
    void obenhell();
    void untenhell();
    void ifnotenabled();

    TColor farbe_ = 0;
    TColor light_ = 0, dark_ = 0, top_ = 0, bottom_ = 0;
    int offset_ = 0;
    bool gradient_ = true;
    bool enabled_ = true;
    bool held_ = false;
    bool latched_ = false;
    bool lock_ = false;
};

// Text placement of a colour button and the drawing flags it implies. A spacing of 10000 or
// more means "centred" for that direction and adds no offset.
class FarbText {
  public:
    static constexpr int centred = 10000;

    unsigned align() const { return align_; }
    int spacingLeft() const { return left_; }
    int spacingTop() const { return top_; }
    bool showAccelChar() const { return accel_; }

    // Each returns true when the value changed (the face needs a repaint).
    bool setSpacingLeft(int v);
    bool setSpacingTop(int v);
    bool setShowAccelChar(bool on);
    // One line: single-line drawing; two or more: word wrapping. The wrap flag is never cleared
    // again; together with single-line drawing it has no effect.
    void mehrzeilig(int lineCount);

    int hOffset() const { return left_ < centred ? left_ : 0; }
    int vOffset() const { return top_ < centred ? top_ : 0; }

  private:
    unsigned align_ = dt::Center | dt::VCenter | dt::SingleLine | dt::NoClip;
    int left_ = centred;
    int top_ = centred;
    bool accel_ = true;
};

// The words as one text: lines joined by line breaks, blanks and control characters trimmed.
QString wordsText(const QStringList& words);
// The words a text becomes when assigned: trimmed, then split at its line breaks.
QStringList wordsFrom(const QString& text);
// True when the typed character is the accelerator marked by the first "&" of the first line.
bool farbAccelMatches(const QStringList& words, bool showAccelChar, QChar typed);

} // namespace kadro
