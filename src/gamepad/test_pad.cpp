/*
 * Turns a short text script into a list of steps and plays them on a virtual pad from a loop
 * timer. parseTestScript does the checking up front and returns the complete list or an empty one,
 * so step() works with numbers and no longer with words. start() sets the timer going; step() then
 * runs up to the next wait above zero, and next_ remembers where the following call goes on.
 * device_ carries the index from an attach to the button steps and the detach after it.
 */
#include "gamepad/test_pad.h"

namespace kadro::gamepad {

namespace {
constexpr int kMaxSteps = 200, kMaxWait = 60000;
constexpr qsizetype kMaxLength = 4096;
} // namespace

std::vector<TestStep> parseTestScript(const QString& script, QString* why) {
    std::vector<TestStep> steps;
    const auto refuse = [&](const QString& reason) {
        if (why) *why = reason;
        return std::vector<TestStep>();
    };
    if (script.size() > kMaxLength) return refuse(QStringLiteral("the script is too long"));
    for (const QString& raw : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = raw.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Blank pieces, as in "attach; ;down a", are skipped and do not count as steps.
        if (words.isEmpty()) continue;
        const QString& what = words.first();
        if (words.size() == 1 && what == QLatin1String("attach")) {
            steps.push_back({TestStep::Attach});
        } else if (words.size() == 1 && what == QLatin1String("detach")) {
            steps.push_back({TestStep::Detach});
        } else if (words.size() == 2 && what == QLatin1String("wait")) {
            bool ok = false;
            const int ms = words.at(1).toInt(&ok);
            if (!ok || ms < 0 || ms > kMaxWait) return refuse(QStringLiteral("a wait of 0 to 60000 ms: %1").arg(raw));
            steps.push_back({TestStep::Wait, ms});
        } else if (words.size() == 2 && (what == QLatin1String("down") || what == QLatin1String("up"))) {
            const int button = Pads::buttonNamed(words.at(1));
            if (button < 0) return refuse(QStringLiteral("no such button: %1").arg(raw));
            steps.push_back({what == QLatin1String("down") ? TestStep::Down : TestStep::Up, button});
        } else {
            return refuse(QStringLiteral("not a step: %1").arg(raw));
        }
        // Tested after the push: 200 steps pass, the 201st refuses the whole script.
        if (int(steps.size()) > kMaxSteps) return refuse(QStringLiteral("more than %1 steps").arg(kMaxSteps));
    }
    return steps;
}

TestPad::TestPad(Loop& loop, Pads& pads, std::vector<TestStep> steps)
    : pads_(pads), timer_(loop, 0, [this] { step(); }), steps_(std::move(steps)) {}

void TestPad::start() { timer_.setInterval(1); }

void TestPad::step() {
    // Every step up to the next wait at once; the wait is the timer's next interval.
    while (next_ < steps_.size()) {
        // next_ moves on before the step runs, so the call after a wait starts with the step
        // behind it.
        const TestStep s = steps_[next_++];
        switch (s.kind) {
        case TestStep::Attach: device_ = pads_.attachVirtual(); break;
        case TestStep::Detach:
            pads_.detachVirtual(device_);
            device_ = -1;
            break;
        case TestStep::Down:
        case TestStep::Up:
            pads_.setVirtualButton(device_, s.value, s.kind == TestStep::Down);
            break;
        case TestStep::Wait:
            // A wait of 0 does not return to the loop: the steps on both sides of it run in one
            // go.
            if (s.value > 0) {
                timer_.setInterval(s.value);
                return;
            }
            break;
        }
    }
    timer_.setInterval(0);
}

} // namespace kadro::gamepad
