#include "game/scenario.h"

#include "resources/assets.h"
#include "game/tform2.h"
#include "platform/services.h"
#include "platform/sim_loop.h"

#include <QRegularExpression>
#include <QStringList>

namespace kadro {

std::optional<Scenario> parseScenario(const QString& text, ScenarioError* error) {
    Scenario s;
    qint64 last = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto fail = [&](int line, const QString& msg) {
        if (error) *error = {line, msg};
        return std::nullopt;
    };
    const auto number = [](const QString& t, qint64* out) {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok || v < 0) return false;
        *out = v;
        return true;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int ln = i + 1;
        QString l = lines[i];
        if (const int hash = int(l.indexOf(QLatin1Char('#'))); hash >= 0) l.truncate(hash);
        const QStringList w = l.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.isEmpty()) continue;
        qint64 v = 0;
        if (w[0] == QLatin1String("seed")) {
            if (w.size() != 2 || !number(w[1], &v) || v > 0xFFFFFFFFLL)
                return fail(ln, QStringLiteral("seed needs one number from 0 to 4294967295"));
            s.seed = std::uint32_t(v);
        } else if (w[0] == QLatin1String("until")) {
            if (w.size() != 2 || !number(w[1], &v)) return fail(ln, QStringLiteral("until needs one time in ms"));
            s.until = v;
        } else if (w[0] == QLatin1String("at")) {
            if (w.size() < 3 || !number(w[1], &v)) return fail(ln, QStringLiteral("expected: at T <command>"));
            if (v < last) return fail(ln, QStringLiteral("time %1 goes backwards (previous %2)").arg(v).arg(last));
            last = v;
            ScenarioCommand c{v, ScenarioCommand::Start, ln};
            const QString cmd = w.mid(2).join(QLatin1Char(' '));
            if (cmd == QLatin1String("start"))
                c.kind = ScenarioCommand::Start;
            else if (cmd == QLatin1String("drop on"))
                c.kind = ScenarioCommand::DropOn;
            else if (cmd == QLatin1String("drop off"))
                c.kind = ScenarioCommand::DropOff;
            else if (cmd == QLatin1String("clock"))
                c.kind = ScenarioCommand::Clock;
            else
                return fail(ln, QStringLiteral("unknown command '%1'").arg(cmd));
            s.commands.push_back(c);
        } else {
            return fail(ln, QStringLiteral("unknown command '%1'").arg(w[0]));
        }
    }
    return s;
}

SimScreen::SimScreen() : sound(loop, [](const QString& n) { return assets::sound(n); }), shared(loop, sound, desktop) {
    shared.blckTemplate = assets::bitmap(QStringLiteral("blck"));
    shared.blck = shared.blckTemplate;
    form = std::make_unique<TForm2>(shared);
    form->FormCreate();
}

SimScreen::~SimScreen() = default;

ScenarioResult runScenario(const Scenario& s) {
    constexpr qint64 Limit = 400000;
    constexpr int KeyRepeatMs = 30;

    SimScreen screen;
    SimLoop& loop = screen.loop;
    TForm2& form = *screen.form;
    form.random().seed(s.seed);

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
    if (s.until)
        loop.runUntil(*s.until);
    else
        loop.runUntil(Limit, [&] { return done == s.commands.size() && !form.running(); });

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

QString formatResult(const ScenarioResult& r) {
    QString out;
    out += QStringLiteral("end: %1\n").arg(r.end);
    out += QStringLiteral("points: %1\n").arg(r.points);
    out += QStringLiteral("seconds_left: %1\n").arg(r.secondsLeft);
    out += QStringLiteral("clock_text: %1\n").arg(r.clockText);
    out += QStringLiteral("stones: %1\n").arg(r.stones);
    out += QStringLiteral("board:\n");
    for (int y = 0; y <= 13; ++y) {
        QStringList row;
        for (int x = 0; x < Columns; ++x) row << QString::number(r.board[std::size_t(x)][std::size_t(y)]);
        out += row.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    out += QStringLiteral("cues:\n");
    for (const auto& c : r.cues) out += QStringLiteral("%1 %2\n").arg(c.at).arg(c.name);
    return out;
}

} // namespace kadro
