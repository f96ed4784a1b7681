#pragma once
// The texts of the best list: the digest, the 20-character name field, the name and score
// texts of the places.
#include <QString>

namespace kadro {

inline constexpr int kNameFieldLength = 20;
inline constexpr int kNameTextLength = 22; // place digit, blank, name field
inline constexpr int kScoreTextLength = 8; // "ppp  sss"
inline constexpr int kDigestLength = 10;

// The name of a damaged place, before auf20: a bullet (U+2022) and "FEHLER".
QString fehlerName();

// The 10-digit digest over the UTF-16 code units of s.
QString hash(const QString& s);

// The name field: longer than 20 code units -> the first 17 and "..."; shorter -> padded
// with "." to 20; exactly 20 -> unchanged.
QString auf20(const QString& s);

// A name as it may be stored: control characters (a line break would start a new line of the
// file) and halves of a broken surrogate pair (not representable in UTF-8) become '?'.
QString cleanName(const QString& s);

// Place digit, a blank and the name field of the cleaned name: "1 tester............".
QString nameText(int place, const QString& name);

// Points and seconds with three digits each and two blanks between: "120  300".
QString scoreText(int points, int seconds);

} // namespace kadro
