/*
 * Gives names and scores a fixed width, so that lesenBL can split a stored value by length into
 * text and digest. A name is cleaned and padded before it is hashed, because the digest covers the
 * exact text stored.
 */
#include "score_text.h"

#include "score_config.h"

namespace kadro {

QString fehlerName() {
    return QStringLiteral(u"\u2022FEHLER");
}

QString hash(const QString& s) {
    const DigestConstants& k = digestConstants();
    // Plain 32-bit arithmetic: score_config.cpp proves at compile time that no intermediate
    // can overflow.
    std::int32_t a = k.seed;
    QString digits;
    digits.reserve(kDigestPasses);
    // The remainder in a runs on from pass to pass, so a later digit also rests on the passes
    // before it.
    for (int pass = 0; pass < kDigestPasses; ++pass) {
        const std::int32_t even = k.evenWeight(pass);
        for (qsizetype i = 0; i < s.size(); ++i) {
            const std::int32_t c = s.at(i).unicode();
            const std::int32_t w = (i % 2 == 0) ? k.oddWeight : even; // i = 0 is position 1
            a = (w * c + k.factor * a) % k.modulus;
        }
        digits.append(QChar(u'0' + a % 10));
    }
    return digits;
}

QString auf20(const QString& s) {
    if (s.size() > kNameFieldLength) return s.left(kNameFieldLength - 3) + QStringLiteral("...");
    return s.leftJustified(kNameFieldLength, u'.');
}

QString cleanName(const QString& s) {
    QString out = s;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // One unit replaces one unit, so the width set by auf20 survives the second cleaning.
        if (c.category() == QChar::Other_Control || c.isSurrogate()) out[i] = u'?';
    }
    return out;
}

QString nameText(int place, const QString& name) {
    // Cleaned again after the cut: keeping 17 code units may split a surrogate pair.
    return QString::number(place) + u' ' + cleanName(auf20(cleanName(name)));
}

QString scoreText(int points, int seconds) {
    // Three digits are a minimum: 7 and 45 give "007  045", but 1000 points would shift the
    // seconds off offset 5, where lesenBL reads them.
    return QStringLiteral("%1  %2").arg(points, 3, 10, QChar(u'0')).arg(seconds, 3, 10, QChar(u'0'));
}

} // namespace kadro
