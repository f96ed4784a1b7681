#pragma once
// The gamepads connected, read through SDL's game-controller part (its mapping database names
// every common pad's buttons the same way). SDL is used for input alone: no video, no sound, no
// signal handlers of its own; the windows and the loop stay Qt's.
//
// Without a pad nothing polls: a change in the device folder (/dev/input) makes it look again,
// a few times over the next seconds while the system sets the new device up. With a pad the
// buttons are read on the loop's beat while the program has the focus, slowly otherwise.
// Built without SDL, there are never pads.
#include "keys/keys.h"
#include "platform/loop.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class QFileSystemWatcher;

namespace kadro::gamepad {

// Whether this build reads gamepads at all.
bool builtIn();

class Pads {
public:
    explicit Pads(Loop& loop);
    ~Pads();
    Pads(const Pads&) = delete;
    Pads& operator=(const Pads&) = delete;

    // Starts or stops reading pads (the setting); false when SDL could not start (problem()).
    bool setOn(bool on);
    bool isOn() const { return on_; }
    QString problem() const { return problem_; }
    // The program has the focus (fast reading) or not (only to notice a pad going).
    void setActive(bool active);
    // Looks for pads and reads them now.
    void checkNow();
    int connected() const { return int(pads_.size()); }
    // How the first pad connected labels its buttons (Generic without one).
    keys::PadFamily family() const;
    // The reading interval now (0: nothing polls).
    int pollInterval() const;

    std::function<void(keys::PadButton, bool down)> onButton;
    // A pad went away with this button still down.
    std::function<void(keys::PadButton)> onGone;
    // A pad came or went.
    std::function<void()> onChanged;
    // After each reading of the pads connected.
    std::function<void()> onPolled;

    // For tests: a virtual pad, attached like a plugged-in one; its buttons set by SDL's number
    // (SDL_CONTROLLER_BUTTON_*). attachVirtual returns its device index, -1 on failure.
    int attachVirtual();
    // SDL's number of a button by its name in the mapping strings ("a", "start"); -1 for none.
    static int buttonNamed(const QString& name);
    bool setVirtualButton(int device, int sdlButton, bool down);
    bool detachVirtual(int device);

private:
    struct Pad;
    void poll();
    void settle();
    void watchDevices();
    void adjust();
    Loop& loop_;
    Timer poll_;
    Timer settle_;
    int settleStep_ = 0;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::map<int, std::unique_ptr<Pad>> pads_; // by SDL's instance id
    std::map<int, void*> virtuals_;            // the test pads' joysticks, by device index
    bool on_ = false;
    bool active_ = true;
    QString problem_;
};

} // namespace kadro::gamepad
