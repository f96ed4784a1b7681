#pragma once
// For the end-to-end tests only: a virtual pad that plays a short script of button presses
// inside the real program, through the same reading of pads as a plugged-in one. The script is
// given in the environment (KADRO_TEST_GAMEPAD_SCRIPT): steps separated by ";" -- "attach",
// "detach", "wait MS", "down BUTTON", "up BUTTON", with SDL's button names (a, b, y, back,
// guide, start, dpdown). It can do nothing a player's pad could not; a script not of this form
// is refused whole, with the reason.
#include "gamepad/pads.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kadro::gamepad {

inline constexpr const char* kTestScriptVariable = "KADRO_TEST_GAMEPAD_SCRIPT";

struct TestStep {
    enum Kind { Attach, Detach, Wait, Down, Up } kind;
    int value = 0; // the wait in ms, or SDL's button number
};

// The steps of a script; empty with *why set when it is not of the form (or too long).
std::vector<TestStep> parseTestScript(const QString& script, QString* why);

class TestPad {
public:
    TestPad(Loop& loop, Pads& pads, std::vector<TestStep> steps);
    void start();
    bool finished() const { return next_ >= steps_.size(); }

private:
    void step();
    Pads& pads_;
    Timer timer_;
    std::vector<TestStep> steps_;
    std::size_t next_ = 0;
    int device_ = -1;
};

} // namespace kadro::gamepad
