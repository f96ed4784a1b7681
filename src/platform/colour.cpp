#include "colour.h"

namespace kadro {

TColor colorToRgb(TColor c) {
    if (c >= 0) return c & 0xFFFFFF;
    switch (c & 0xFF) {
    case 0x05: return rgbColor(255, 255, 255); // window background
    case 0x08: return rgbColor(0, 0, 0);       // window text
    case 0x0D: return rgbColor(0, 120, 215);   // highlight
    case 0x0F: return rgbColor(240, 240, 240); // button face
    case 0x10: return rgbColor(160, 160, 160); // button shadow
    case 0x11: return rgbColor(109, 109, 109); // grey text
    case 0x12: return rgbColor(0, 0, 0);       // button text
    case 0x14: return rgbColor(255, 255, 255); // button highlight
    default: return rgbColor(0, 0, 0);
    }
}

} // namespace kadro
