#pragma once
// The scenario runner's script: its commands, its limits and its reader. Qt Core only, so that
// the reader can be fuzzed without a screen.
//
// Script: one command a line, '#' starts a comment.
//   seed N            random state before the first game (default 1207)
//   at T start        the start button's click at virtual millisecond T
//   at T drop on|off  the drop key held / released (a held key repeats every 30 ms)
//   at T clock        a click on the clock (switches its format)
//   until T           stop at virtual millisecond T (default: when the game is no longer
//                     running after the last command, at most kScenarioTimeLimit)
// Limits: every time is at most kScenarioTimeLimit (400 s: a game lasts 360 s), a line at most
// kScenarioLineLimit characters, the script at most kScenarioSizeLimit bytes.
#include "game/rules.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;

namespace kadro {

inline constexpr qint64 kScenarioTimeLimit = 400000; // ms
inline constexpr int kScenarioLineLimit = 1000;      // characters of one line
inline constexpr qint64 kScenarioSizeLimit = 1 << 20; // bytes of the whole script (1 MiB)

struct ScenarioCommand {
    enum Kind { Start, DropOn, DropOff, Clock };
    qint64 at = 0;
    Kind kind = Start;
    int line = 0;
};

struct Scenario {
    std::uint32_t seed = StopSeed;
    std::vector<ScenarioCommand> commands;
    std::optional<qint64> until;
};

struct ScenarioError {
    int line = 0;
    QString message;
};

// Parses a script; on failure returns nullopt and fills error (the line and what is wrong).
std::optional<Scenario> parseScenario(const QString& text, ScenarioError* error);

// Reads a script's bytes from in (a file or standard input) as far as the limits allow: it
// stops at the first line longer than kScenarioLineLimit or when the script grows beyond
// kScenarioSizeLimit, so endless or binary input ends at once. On success returns the text
// (UTF-8); otherwise nullopt with error naming the line.
std::optional<QString> readScenarioText(QIODevice& in, ScenarioError* error);
// The same checks on bytes already in memory.
std::optional<QString> scenarioText(const QByteArray& bytes, ScenarioError* error);

} // namespace kadro
