#pragma once
// The gamepads of the program: the pads connected (Pads) and what their buttons do on the
// screens (PadRouter), wired together. Made off; the program turns it on as the setting says.
#include "gamepad/pad_router.h"
#include "gamepad/pads.h"

namespace kadro::gamepad {

// The settings file's key: whether the pads are read (on unless the player turned it off).
inline constexpr const char* kSetting = "Input/Gamepad";

class Gamepad {
public:
    Gamepad(Loop& loop, const Screens& screens);

    bool setOn(bool on);
    bool isOn() const { return pads_.isOn(); }
    // The application gained or lost the focus: without it the pad speaks to nobody, and a held
    // button is let go.
    void setActive(bool active);

    Pads& pads() { return pads_; }
    PadRouter& router() { return router_; }
    keys::PadFamily family() const { return pads_.family(); }
    // A pad came or went.
    std::function<void()> onChanged;

private:
    Pads pads_;
    PadRouter router_;
    bool active_ = true;
    int polls_ = 0;
};

} // namespace kadro::gamepad
