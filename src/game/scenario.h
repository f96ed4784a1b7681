#pragma once
// Scripted games in virtual time: the scenario runner's script, its run and its report.
//
// Script: one command a line, '#' starts a comment.
//   seed N            random state before the first game (default 1207)
//   at T start        the start button's click at virtual millisecond T
//   at T drop on|off  the drop key held / released (a held key repeats every 30 ms)
//   at T clock        a click on the clock (switches its format)
//   until T           stop at virtual millisecond T (default: when the game is no longer
//                     running after the last command, at most 400000 ms)
#include "game/rules.h"
#include "game/shared.h"
#include "platform/services.h"
#include "platform/sim_loop.h"
#include "platform/sound.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kadro {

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

// Parses a script; on failure returns nullopt and fills error.
std::optional<Scenario> parseScenario(const QString& text, ScenarioError* error);

struct ScenarioResult {
    QString end; // time, topout, maximum, stopped, running
    int points = 0;
    int secondsLeft = 0;
    QString clockText;
    int stones = 0;
    Board board{};
    std::vector<RecordingSound::Played> cues;
    qint64 endedAt = 0;
};

class TForm2;

// A game screen in virtual time with recorded sound and fake desktop services, created and
// set up as the program does, but never shown.
struct SimScreen {
    SimScreen();
    ~SimScreen();
    SimLoop loop;
    RecordingSound sound;
    FakeServices desktop;
    Shared shared;
    std::unique_ptr<TForm2> form;
};

// Plays the scenario on a fresh game screen in virtual time (needs a QApplication).
ScenarioResult runScenario(const Scenario& s);

// The report, one "name: value" a line.
QString formatResult(const ScenarioResult& r);

} // namespace kadro
