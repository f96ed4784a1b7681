#include "gamepad/gamepad.h"

namespace kadro::gamepad {

namespace {
// A held button repeats its key as a held key does, every third reading (about 30 ms).
constexpr int kRepeatEvery = 3;
} // namespace

Gamepad::Gamepad(Loop& loop, const Screens& screens) : pads_(loop), router_(screens) {
    pads_.onButton = [this](keys::PadButton b, bool down) {
        if (!active_) return;
        if (down)
            router_.press(b);
        else
            router_.release(b);
    };
    pads_.onGone = [this](keys::PadButton b) { router_.abandon(b); };
    pads_.onPolled = [this] {
        if (active_ && router_.holding() && ++polls_ % kRepeatEvery == 0) router_.repeatHeld();
    };
    pads_.onChanged = [this] {
        if (onChanged) onChanged();
    };
}

bool Gamepad::setOn(bool on) {
    if (!on) router_.letGo();
    return pads_.setOn(on);
}

void Gamepad::setActive(bool active) {
    active_ = active;
    if (!active) router_.letGo();
    pads_.setActive(active);
}

} // namespace kadro::gamepad
