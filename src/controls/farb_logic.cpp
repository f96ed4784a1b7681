/*
 * Turns state changes of a colour button into ready-made face colours and text flags. In FarbFace
 * the base colour yields a light and a dark tone, and obenhell, untenhell or ifnotenabled then
 * choose the top and bottom colours from these or from the disabled colours. FarbText keeps its
 * flag word in step with its settings, while the free functions convert between word lists and
 * text and match the accelerator.
 */
#include "farb_logic.h"

#include <QRegularExpression>
#include <climits>
#include <cstdlib>

namespace kadro {

FarbFace::FarbFace() {
    makefarbe(rgbColor(153, 153, 255));
}

void FarbFace::makefarbe(TColor c) {
    farbe_ = c;
    const int r = redOf(c), g = greenOf(c), b = blueOf(c);
    if (gradient_) {
        // Red stops at 240 so the light tone never becomes the see-through white: base (200, 200,
        // 200) gives light (240, 255, 255) and dark (104, 104, 104).
        light_ = rgbColor(std::min(hell(r), 240), hell(g), hell(b));
        dark_ = rgbColor(dunkel(r), dunkel(g), dunkel(b));
    } else {
        light_ = dark_ = rgbColor(r, g, b);
    }
    if (latched_ && enabled_)
        untenhell();
    else
        obenhell();
}

void FarbFace::obenhell() {
    offset_ = 0;
    if (!enabled_) {
        ifnotenabled();
        return;
    }
    top_ = light_;
    bottom_ = dark_;
}

// The pressed look is the raised gradient upside down, with an offset of one pixel for the text.
void FarbFace::untenhell() {
    offset_ = 1;
    top_ = dark_;
    bottom_ = light_;
}

void FarbFace::ifnotenabled() {
    if (gradient_) {
        top_ = nearWhite;
        bottom_ = disabledBottom;
    } else {
        top_ = bottom_ = flatDisabled;
    }
}

void FarbFace::press() {
    held_ = true;
    // With Lock on, the second press clears the latch but still shows the pressed colours; the
    // release that follows raises the face.
    if (lock_) latched_ = !latched_;
    untenhell();
}

bool FarbFace::release() {
    held_ = false;
    return maushoch();
}

bool FarbFace::maushoch() {
    if (latched_ && enabled_) return false;
    obenhell();
    return true;
}

bool FarbFace::setLock(bool on) {
    if (on == lock_) return false;
    lock_ = on;
    if (!on && held_) {
        held_ = false;
        return maushoch();
    }
    return false;
}

void FarbFace::setGradient(bool on) {
    if (on == gradient_) return;
    gradient_ = on;
    makefarbe(farbe_);
}

void FarbFace::setEnabled(bool on) {
    enabled_ = on;
    if (on) {
        // The latch outlives a disabled spell, so a latched button comes back pressed.
        if (latched_)
            untenhell();
        else
            obenhell();
    } else {
        offset_ = 0;
        ifnotenabled();
    }
}

TColor FarbFace::brush() const {
    return (!gradient_ && (held_ || latched_) && enabled_) ? rgbColor(0, 0, 0) : nearWhite;
}

FarbLook FarbFace::look() const {
    if (!enabled_) return FarbLook::Disabled;
    if (held_) return FarbLook::Held;
    if (latched_) return FarbLook::Latched;
    return FarbLook::Raised;
}

namespace {
// A negative spacing counts by its size; the most negative integer has no positive twin and
// is taken as the largest one (centred) instead of overflowing.
int spacingValue(int v) {
    return v == INT_MIN ? INT_MAX : std::abs(v);
}
} // namespace

bool FarbText::setSpacingLeft(int v) {
    v = spacingValue(v);
    if (v == left_) return false;
    left_ = v;
    if (v >= centred)
        align_ |= dt::Center;
    else
        align_ &= ~dt::Center;
    return true;
}

bool FarbText::setSpacingTop(int v) {
    v = spacingValue(v);
    if (v == top_) return false;
    top_ = v;
    if (v >= centred)
        align_ |= dt::VCenter;
    else
        align_ &= ~dt::VCenter;
    return true;
}

bool FarbText::setShowAccelChar(bool on) {
    if (on == accel_) return false;
    accel_ = on;
    if (on)
        align_ &= ~dt::NoPrefix;
    else
        align_ |= dt::NoPrefix;
    return true;
}

void FarbText::mehrzeilig(int lineCount) {
    if (lineCount < 2) {
        align_ |= dt::SingleLine;
    } else {
        align_ &= ~dt::SingleLine;
        align_ |= dt::WordBreak;
    }
}

QString wordsText(const QStringList& words) {
    return trimBlanks(words.join(QLatin1Char('\n')));
}

QStringList wordsFrom(const QString& text) {
    const QString t = trimBlanks(text);
    if (t.isEmpty()) return {};
    // The pair \r\n stands first in the pattern so that it counts as one break; "a\r\nb" gives two
    // entries, with no empty one between.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return t.split(breaks);
}

bool farbAccelMatches(const QStringList& words, bool showAccelChar, QChar typed) {
    if (words.isEmpty() || !showAccelChar) return false;
    const QString& first = words.first();
    const qsizetype amp = first.indexOf(QLatin1Char('&'));
    // An "&" at the very end of the line marks no character.
    if (amp < 0 || amp + 1 >= first.size()) return false;
    return QString(first.at(amp + 1)).toUpper() == QString(typed).toUpper();
}

} // namespace kadro
