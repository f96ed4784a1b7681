/*
 * Maps the dt flag word onto Qt's alignment and text flags and paints with the result, and strips
 * blanks from the ends of a string. Neither function keeps any state.
 */
#include "draw_text.h"

#include <QPainter>
#include <QRect>

namespace kadro {

void drawTextFlags(QPainter& p, const QRect& r, const QString& text, unsigned flags) {
    int qt = 0;
    // Center wins when Center and Right are both set.
    if (flags & dt::Center)
        qt |= Qt::AlignHCenter;
    else if (flags & dt::Right)
        qt |= Qt::AlignRight;
    else
        qt |= Qt::AlignLeft;

    const bool single = flags & dt::SingleLine;
    if (single && (flags & dt::VCenter))
        qt |= Qt::AlignVCenter;
    else if (single && (flags & dt::Bottom))
        qt |= Qt::AlignBottom;
    else
        qt |= Qt::AlignTop;

    if (single)
        qt |= Qt::TextSingleLine;
    else if (flags & dt::WordBreak)
        qt |= Qt::TextWordWrap;

    if (flags & dt::NoClip) qt |= Qt::TextDontClip;
    if (!(flags & dt::NoPrefix)) qt |= Qt::TextShowMnemonic;

    if (flags & dt::NoClip) {
        p.drawText(r, qt, text);
    } else {
        // IntersectClip narrows a clip the caller has already set instead of replacing it, and
        // restore brings that clip back.
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.drawText(r, qt, text);
        p.restore();
    }
}

QString trimBlanks(const QString& s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    // An all-blank string ends with from equal to to and gives an empty result.
    while (from < to && s.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && s.at(to - 1).unicode() <= 0x20)
        --to;
    return s.mid(from, to - from);
}

} // namespace kadro
