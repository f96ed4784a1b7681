// Fuzz target: the scenario runner's script reader on any bytes. Promise: an error naming a
// line of the script, or commands in time order within the time limit.
#include "fuzz_check.h"
#include "game/scenario_script.h"

#include <QBuffer>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kadro;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int lines = int(bytes.count('\n')) + 1;
    ScenarioError err;
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    const auto text = readScenarioText(in, &err);
    const auto same = scenarioText(bytes, nullptr);
    KADRO_FUZZ_CHECK(text.has_value() == same.has_value());
    if (!text) {
        KADRO_FUZZ_CHECK(err.line >= 1 && err.line <= lines && !err.message.isEmpty());
        return 0;
    }
    const auto s = parseScenario(*text, &err);
    if (!s) {
        KADRO_FUZZ_CHECK(err.line >= 1 && err.line <= lines && !err.message.isEmpty());
        return 0;
    }
    qint64 last = 0;
    for (const ScenarioCommand& c : s->commands) {
        KADRO_FUZZ_CHECK(c.at >= last && c.at <= kScenarioTimeLimit);
        KADRO_FUZZ_CHECK(c.line >= 1 && c.line <= lines);
        last = c.at;
    }
    KADRO_FUZZ_CHECK(!s->until || (*s->until >= 0 && *s->until <= kScenarioTimeLimit));
    return 0;
}
