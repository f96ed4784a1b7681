#pragma once
// Rules of the game that need no control: sizes, points and speeds, the random source, the
// stone colours, the tint of the stone template, column snapping and the clock's text.
#include "platform/colour.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

namespace kadro {

// Cell codes of the board.
namespace cell {
constexpr int Empty = 0;
constexpr int Struck = 100;
constexpr int Floor = 255;
} // namespace cell

constexpr int Columns = 9;
constexpr int Rows = 15; // rows 0..13 are played, row 14 is the floor
constexpr int C = 48;    // cell size: the stone template's width and height
constexpr int rnd = 6;   // border width
constexpr int MaxPoints = 500;
constexpr int PointsPerLandedCell = 1;  // every cell of a stone that comes to rest
constexpr int PointsPerRemovedCell = 3; // every cell a run or a pair takes off the board
constexpr int ShuttleStep = 6;          // pixels a shuttling stone moves per tick
constexpr int FallStep = 12;            // pixels a falling stone or strip moves per tick
constexpr int GameSeconds = 360;
constexpr std::uint32_t StopSeed = 1207;

using Board = std::array<std::array<int, Rows>, Columns>; // [column][row]

// The stone colours; code k (1..7) has colour blockf[k - 1].
constexpr std::array<TColor, 7> blockf = {0xB1FFB1, 0xFFAAAA, 0xB0B0FF, 0x00FFFF, 0x50D850, 0xEA00EA, 0xFFFF00};

// The game's one random source: a 32-bit linear congruential state; a draw takes the high
// 32 bits of state x n.
class GameRandom {
public:
    explicit GameRandom(std::uint32_t seed = StopSeed) : s_(seed) {}
    void seed(std::uint32_t s) { s_ = s; }
    std::uint32_t state() const { return s_; }
    int random(int n) {
        s_ = s_ * 0x08088405u + 1u;
        return int((std::uint64_t(s_) * std::uint32_t(n)) >> 32);
    }

private:
    std::uint32_t s_;
};

// Tints a copy of the template channel by channel: channel x colour / 255 (truncating).
// Colour 0 leaves the template untinted.
QImage faerben(const QImage& templ, TColor farbe);

// The column a sprite at left edge `left` snaps to: (left - links) / C rounded to the
// nearest integer, an exact half going to the even one.
int snapColumn(int left, int links);

// The clock's text: minutes:seconds ("5:59", "0:07") or three-digit seconds ("359", "007").
QString clockText(int value, bool minutes);

// "%.3d" as the displays use it.
QString threeDigits(int v);

} // namespace kadro
