#pragma once
// Scripted games in virtual time: the scenario runner's run and its report. The script and
// its limits are in scenario_script.h.
#include "game/rules.h"
#include "game/scenario_script.h"
#include "game/shared.h"
#include "platform/services.h"
#include "platform/sim_loop.h"
#include "platform/sound.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kadro {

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
    // Unseen unless drawn: the runner's screen draws nothing that only the eye would see (its
    // random draws stay); a measurement of what the screen shows asks for a drawn one.
    explicit SimScreen(bool drawn = false);
    ~SimScreen();
    SimLoop loop;
    RecordingSound sound;
    FakeServices desktop;
    Shared shared;
    std::unique_ptr<TForm2> form;
};

// Called every watchEveryMs of virtual time while a scenario plays (tests and the soak look at
// the live game with it).
using ScenarioWatch = std::function<void(const TForm2& form, qint64 now)>;

// Each game's result as the screen enters it (Shared::resultEntered), for a history.
using ScenarioResults = std::function<void(int game, const history::GameRecord& result)>;

// Plays the scenario on a fresh game screen in virtual time (needs a QApplication). prepare,
// when given, sees the screen before the game starts (what a test lays over it).
ScenarioResult runScenario(const Scenario& s, const ScenarioWatch& watch = {}, int watchEveryMs = 10,
                           const ScenarioResults& results = {}, const std::function<void(SimScreen&)>& prepare = {});

// The report, one "name: value" a line; the same as UTF-8 bytes, as kadro-sim writes it.
QString formatResult(const ScenarioResult& r);
std::string formatReport(const ScenarioResult& r);

} // namespace kadro
