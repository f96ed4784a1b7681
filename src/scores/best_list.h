#pragma once
// The best-five list in memory and its rules: the damaged state, entering a result, the
// colours of the score texts, the panel's message and what closing the panel leaves behind.
// The game screen copies the texts and colours into its labels BL1..Bl5 and PT1..PT5.
#include "platform/colour.h"

#include <QString>
#include <array>

namespace kadro {

inline constexpr int kPlaces = 5;
inline constexpr int kMaxPoints = 500;
inline constexpr int kGameSeconds = 360;

// Index 0 holds place 1, the best.
struct BestList {
    std::array<QString, kPlaces> names;  // name texts: place digit, blank, 20-character name field
    std::array<QString, kPlaces> scores; // score texts "ppp  sss"
    std::array<int, kPlaces> pu{};       // points
    std::array<int, kPlaces> se{};       // seconds used

    // Five empty places: "1 ....................", "000  000", 0 points, 0 seconds.
    static BestList empty();
    // True when place 1 shows the damaged entry.
    bool showsFehler() const;

    bool operator==(const BestList&) const = default;
};

// Flags of reading the file and of the damaged state.
struct ScoreFlags {
    bool nix = false;    // the file existed but no usable line was left
    bool falsch = false; // the list was found damaged
    bool einmal = false; // damaged state shown; cleared when the score panel is next closed
    bool hier = false;   // write the score file at program end
};

// The damaged state: five "•FEHLER" places with 0 points and 0 seconds; sets einmal and falsch.
// (The game screen also turns the name labels black.)
void fehler(BestList& list, ScoreFlags& flags);

// Enters the result (punkte points, the clock showing value seconds left, the user usr) and
// rewrites the score texts. A result equal to an entry replaces only that entry's name, so
// repeated calls for one game enter it once. Returns the place (1..5) that holds the result,
// or 0 when it is not in the list (no points, or worse than all five).
int eintragen(BestList& list, int punkte, int value, const QString& usr);

inline constexpr TColor kListTextColour = 0x80FF80;
inline constexpr TColor kNameDesignColour = 0xA6FFA6; // name texts before the panel was first closed
inline constexpr TColor kEmptyScoreColour = 0xAFAFAF;
inline constexpr TColor kNewResultColour = 0x009900;
inline constexpr TColor kDamagedTextColour = 0x000000;
// The gewinn marker's top lies this far above the top of the score text it marks.
inline constexpr int kGewinnAbove = 31;

struct ScoreColours {
    std::array<TColor, kPlaces> scores{};
    int gewinnPlace = 0; // 1..5: show the gewinn marker beside this place; 0: hidden
};

// The colours of the five score texts. listView: the panel is open as the list view (view);
// otherwise it shows the result of the game just finished.
ScoreColours pufa(const BestList& list, bool listView, bool einmal, int punkte, int value);

QString damagedFileMessage();    // "Die Datei KD_MRK ist beschädigt"
QString listBeforeGameMessage(); // "Punkteliste vor diesem Spiel"
// The message line of the list view.
QString mbestMessage(const BestList& list, int punkte, bool einmal);

// What closing the score panel leaves: a result view being closed clears the points; a result
// is pending again (geradeeben false) only when the list view was opened over a game with points.
struct PanelClosed {
    int punkte = 0;
    bool geradeeben = true;
};
PanelClosed beiPT(bool view, int punkte);

} // namespace kadro
