// Colours written 0x00BBGGRR, and their conversion to and from QColor.
#include "platform/colour.h"

#include <gtest/gtest.h>

namespace kadro {
namespace {

// Checks the packed colour functions against tables whose rows hold one colour twice, packed and
// as separate red, green and blue. One table drives both directions, so packing, unpacking and the
// QColor conversions must agree; the other resolves system colours first.
struct ColourCase {
    TColor packed;
    int r, g, b;
};

TEST(Colour, PackedValuesAndQColorAgree) {
    const ColourCase cases[] = {
        {0x000000, 0, 0, 0},       {0xFFFFFF, 255, 255, 255}, {0x0000FF, 255, 0, 0},
        {0x00FF00, 0, 255, 0},     {0xFF0000, 0, 0, 255},     {0x030201, 1, 2, 3},
        {0x00D7FF, 255, 215, 0},   {0x808080, 128, 128, 128},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.packed);
        EXPECT_EQ(rgbColor(c.r, c.g, c.b), c.packed);
        EXPECT_EQ(redOf(c.packed), c.r);
        EXPECT_EQ(greenOf(c.packed), c.g);
        EXPECT_EQ(blueOf(c.packed), c.b);
        EXPECT_EQ(toQColor(c.packed), QColor(c.r, c.g, c.b));
        EXPECT_EQ(fromQColor(QColor(c.r, c.g, c.b)), c.packed);
    }
}

TEST(Colour, ComponentsOutOfRangeKeepTheirLowByte) {
    // Each component is cut to eight bits before packing: 257 becomes 1 and -1 becomes 0xFF,
    // giving 0x00FF01 with no carry into the neighbouring byte.
    EXPECT_EQ(rgbColor(256 + 1, -1, 0), 0x00FF01);
}

TEST(Colour, AlphaOfAQColorIsDropped) {
    EXPECT_EQ(fromQColor(QColor(10, 20, 30, 0)), rgbColor(10, 20, 30));
}

TEST(Colour, SystemColoursResolveToFixedValues) {
    const ColourCase cases[] = {
        {clBtnFace, 240, 240, 240},
        {clWindowText, 0, 0, 0},
        {clWindow, 255, 255, 255},
        {clHighlight, 0, 120, 215},
        {static_cast<TColor>(0xFF0000FE), 0, 0, 0}, // unknown system colour
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(colorToRgb(c.packed), rgbColor(c.r, c.g, c.b)) << std::hex << c.packed;
        EXPECT_EQ(toQColor(c.packed), QColor(c.r, c.g, c.b)) << std::hex << c.packed;
    }
    // A packed value passes unchanged, whatever stands in its unused top byte.
    EXPECT_EQ(colorToRgb(0x00123456), 0x123456);
    // A top byte of 0x7F is simply dropped, whereas 0xFF above marks a system colour: 0xFF0000FE
    // must give black, not the red 254 of its low byte.
    EXPECT_EQ(colorToRgb(0x7F123456), 0x123456);
}

} // namespace
} // namespace kadro
