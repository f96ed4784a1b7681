#pragma once
// Colours as the game's rules write them: a 32-bit value laid out 0x00BBGGRR
// (red in the low byte). Negative values name system colours.
#include <QColor>
#include <cstdint>

namespace kadro {

using TColor = std::int32_t;

constexpr int redOf(TColor c) { return c & 0xFF; }
constexpr int greenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr int blueOf(TColor c) { return (c >> 16) & 0xFF; }
constexpr TColor rgbColor(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

// System colours used by the program, resolved to fixed values (the classic desktop scheme).
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
constexpr TColor clWindow = static_cast<TColor>(0xFF000005);
constexpr TColor clHighlight = static_cast<TColor>(0xFF00000D);

// Turns a system colour into its packed value; packed values pass unchanged.
TColor colorToRgb(TColor c);

inline QColor toQColor(TColor c) {
    const TColor p = colorToRgb(c);
    return QColor(redOf(p), greenOf(p), blueOf(p));
}
inline TColor fromQColor(const QColor& q) { return rgbColor(q.red(), q.green(), q.blue()); }

} // namespace kadro
