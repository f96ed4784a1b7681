#include "game/scenario.h"

#include "resources/assets.h"
#include "game/pictures.h"
#include "game/tform2.h"
#include "platform/services.h"
#include "platform/sim_loop.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <type_traits>

namespace kadro {

SimScreen::SimScreen(bool drawn)
    : sound(loop, [](const QString& n) { return assets::sound(n); }), shared(loop, sound, desktop) {
    // The shared state is filled before the form is built on it. With unseen set, runter in
    // matching.cpp takes a blank strip of the right height instead of copying the board.
    shared.unseen = !drawn;
    shared.blckTemplate = pictures::bitmap(QStringLiteral("blck"));
    shared.blck = shared.blckTemplate;
    form = std::make_unique<TForm2>(shared);
    form->FormCreate();
}

SimScreen::~SimScreen() = default;

ScenarioResult runScenario(const Scenario& s, const ScenarioWatch& watch, int watchEveryMs,
                           const ScenarioResults& results, const std::function<void(SimScreen&)>& prepare) {
    constexpr qint64 Limit = kScenarioTimeLimit;
    constexpr int KeyRepeatMs = 30;

    SimScreen screen;
    SimLoop& loop = screen.loop;
    TForm2& form = *screen.form;
    form.random().seed(s.seed);
    screen.shared.resultEntered = results;
    if (prepare) prepare(screen);

    bool held = false;
    std::size_t done = 0;
    std::function<void()> repeat = [&] {
        if (!held) return;
        form.FormKeyDown(vk::Space);
        loop.post(loop.now() + KeyRepeatMs, repeat);
    };
    for (const ScenarioCommand& c : s.commands) {
        loop.post(c.at, [&, c] {
            ++done;
            switch (c.kind) {
            case ScenarioCommand::Start: form.startClick(); break;
            case ScenarioCommand::DropOn:
                if (!held) {
                    held = true;
                    repeat();
                }
                break;
            case ScenarioCommand::DropOff:
                held = false;
                form.FormKeyUp(vk::Space);
                break;
            case ScenarioCommand::Clock: form.Label6MouseDown(); break;
            }
        });
    }
    std::function<void()> look = [&] {
        watch(form, loop.now());
        loop.post(loop.now() + std::max(1, watchEveryMs), look);
    };
    if (watch) loop.post(0, look);
    if (s.until)
        loop.runUntil(*s.until);
    else
        loop.runUntil(Limit, [&, total = s.commands.size()] { return done == total && !form.running(); });

    ScenarioResult r;
    if (form.running())
        r.end = QStringLiteral("running");
    else
        switch (form.lastEnd()) {
        case GameEnd::Time: r.end = QStringLiteral("time"); break;
        case GameEnd::TopOut: r.end = QStringLiteral("topout"); break;
        case GameEnd::Maximum: r.end = QStringLiteral("maximum"); break;
        default: r.end = QStringLiteral("stopped"); break;
        }
    r.points = form.points();
    r.secondsLeft = form.secondsLeft();
    r.clockText = form.clockCaption();
    r.stones = form.stonesCreated();
    r.board = form.board();
    r.cues = screen.sound.played();
    r.endedAt = loop.now();
    return r;
}

namespace {

// The report's text as UTF-8, appended to a plain buffer (no allocation a line).
void appendUtf8(std::string& out, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            out += text.toUtf8().toStdString();
            return;
        }
    }
    for (const QChar c : text) out += char(c.unicode());
}

void appendNumber(std::string& out, qint64 v) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, std::size_t(end - digits));
}

} // namespace

std::string formatReport(const ScenarioResult& r) {
    std::string out;
    // A game's report is a few hundred bytes and a line a cue.
    out.reserve(400 + 16 * r.cues.size());
    const auto line = [&out](const char* name, const auto& value) {
        out += name;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
            appendUtf8(out, value);
        else
            appendNumber(out, value);
        out += '\n';
    };
    line("end: ", r.end);
    line("points: ", r.points);
    line("seconds_left: ", r.secondsLeft);
    line("clock_text: ", r.clockText);
    line("stones: ", r.stones);
    out += "board:\n";
    for (int y = 0; y <= 13; ++y) {
        for (int x = 0; x < Columns; ++x) {
            if (x > 0) out += ' ';
            appendNumber(out, r.board[std::size_t(x)][std::size_t(y)]);
        }
        out += '\n';
    }
    out += "cues:\n";
    for (const auto& c : r.cues) {
        appendNumber(out, c.at);
        out += ' ';
        appendUtf8(out, c.name);
        out += '\n';
    }
    return out;
}

QString formatResult(const ScenarioResult& r) {
    const std::string report = formatReport(r);
    return QString::fromUtf8(report.data(), qsizetype(report.size()));
}

} // namespace kadro
