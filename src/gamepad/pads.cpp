/*
 * Reads game controllers through SDL and reports buttons, lost buttons and pads coming or going
 * through callbacks. poll does the work: it empties SDL's event queue, opens and closes pads, and
 * keeps for each pad the set of buttons that are down. The timer poll_ drives it at the rate
 * pollInterval gives for the present state, while settle_ adds a few looks after the device folder
 * has changed. Nothing is read until setOn(true) has succeeded. Without SDL the same methods exist
 * but report no pads.
 */
#include "gamepad/pads.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <set>
#include <vector>

#ifdef KADRO_HAVE_SDL2
#include <SDL.h>
#endif

namespace kadro::gamepad {

using keys::PadButton;
using keys::PadFamily;

namespace {

// While a pad is there: every beat of the loop with the focus (the game's own timers tick on
// the same beat), four times a second without it.
constexpr int kActivePoll = 10, kIdlePoll = 250;
// Where no device folder can be watched: a slow look for a pad plugged in.
constexpr int kPlugPoll = 2000;
// After a change in the device folder: the looks while the system sets the device up.
constexpr int kSettleSteps[] = {50, 450, 1500, 3000};

const char* const kDeviceFolder = "/dev/input";

} // namespace

#ifdef KADRO_HAVE_SDL2

bool builtIn() { return true; }

// Owns the open controller: taking a Pad out of pads_ closes it, so that must happen while SDL's
// controller subsystem is still running.
struct Pads::Pad {
    SDL_GameController* controller = nullptr;
    std::set<PadButton> down;
    ~Pad() {
        if (controller) SDL_GameControllerClose(controller);
    }
};

namespace {

// False for a button the program has no use for; *out is then left unset and must not be read.
bool buttonOf(Uint8 sdl, PadButton* out) {
    switch (sdl) {
    case SDL_CONTROLLER_BUTTON_A: *out = PadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: *out = PadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_Y: *out = PadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_BACK: *out = PadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: *out = PadButton::Guide; return true;
    case SDL_CONTROLLER_BUTTON_START: *out = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: *out = PadButton::DpadDown; return true;
    default: return false;
    }
}

PadFamily familyOf(SDL_GameController* c) {
    switch (SDL_GameControllerGetType(c)) {
    case SDL_CONTROLLER_TYPE_XBOX360:
    case SDL_CONTROLLER_TYPE_XBOXONE:
    case SDL_CONTROLLER_TYPE_AMAZON_LUNA:
    case SDL_CONTROLLER_TYPE_GOOGLE_STADIA:
    case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD: return PadFamily::Xbox;
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5: return PadFamily::PlayStation;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return PadFamily::Nintendo;
    default: return PadFamily::Generic;
    }
}

} // namespace

// Both timers begin with interval 0, which stands for stopped throughout this class.
Pads::Pads(Loop& loop) : loop_(loop), poll_(loop, 0, [this] { poll(); }), settle_(loop, 0, [this] { settle(); }) {}

Pads::~Pads() { setOn(false); }

// True when the pads are in the state asked for. If SDL cannot start, on_ stays false and problem_
// keeps SDL's message.
bool Pads::setOn(bool on) {
    if (on == on_) return true;
    if (on) {
        // Input only: SDL must not take the termination signals (the program has its own
        // handlers), and the buttons are named by where they sit on every pad.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            problem_ = QString::fromUtf8(SDL_GetError());
            return false;
        }
        // Only the buttons and the pads coming and going are read.
        for (Uint32 type : {SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERTOUCHPADDOWN, SDL_CONTROLLERTOUCHPADMOTION,
                            SDL_CONTROLLERTOUCHPADUP, SDL_CONTROLLERSENSORUPDATE})
            SDL_EventState(type, SDL_IGNORE);
        // The order matters: poll returns at once while on_ is false, and the interval it sets at
        // its end depends on whether watchDevices has made a watcher.
        on_ = true;
        problem_.clear();
        watchDevices();
        checkNow();
        return true;
    }
    // Cleared first, so that a poll or another setOn(false) from within an onGone handler returns
    // at once and leaves pads_ alone while it is being walked.
    on_ = false;
    poll_.setInterval(0);
    settle_.setInterval(0);
    watcher_.reset();
    const bool hadPads = !pads_.empty();
    for (auto& [id, pad] : pads_)
        for (PadButton b : pad->down)
            if (onGone) onGone(b);
    // Controllers and virtual joysticks are closed before the subsystem that they belong to is
    // shut down.
    pads_.clear();
    for (auto& [device, joystick] : virtuals_) SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick));
    virtuals_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (hadPads && onChanged) onChanged();
    return true;
}

void Pads::watchDevices() {
    // Without the folder, or if it cannot be watched, watcher_ stays empty and pollInterval falls
    // back to the slow look every 2000 ms.
    if (!QDir(QString::fromLatin1(kDeviceFolder)).exists()) return;
    watcher_ = std::make_unique<QFileSystemWatcher>();
    if (!watcher_->addPath(QString::fromLatin1(kDeviceFolder))) {
        watcher_.reset();
        return;
    }
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(), [this] {
        // Each further change begins the series of looks again from its first step.
        settleStep_ = 0;
        settle_.setInterval(kSettleSteps[0]);
    });
}

// The steps add up: the looks come about 50, 500, 2000 and 5000 ms after the last change. After
// the fourth, settleStep_ is 4, the table is used up and interval 0 stops the timer.
void Pads::settle() {
    checkNow();
    ++settleStep_;
    settle_.setInterval(settleStep_ < int(std::size(kSettleSteps)) ? kSettleSteps[settleStep_] : 0);
}

void Pads::setActive(bool active) {
    active_ = active;
    adjust();
}

// With a pad connected, 10 ms with the focus and 250 ms without. With no pad, 0 if the folder is
// watched, since settle will then find a new one, otherwise 2000 ms.
int Pads::pollInterval() const {
    if (!on_) return 0;
    if (!pads_.empty()) return active_ ? kActivePoll : kIdlePoll;
    return watcher_ ? 0 : kPlugPoll;
}

void Pads::adjust() { poll_.setInterval(pollInterval()); }

void Pads::checkNow() { poll(); }

void Pads::poll() {
    if (!on_) return;
    SDL_PumpEvents();
    // The whole queue is taken out before any event is handled, because a button-up can only be
    // judged once it is known whether its pad's removal follows.
    std::vector<SDL_Event> events;
    for (SDL_Event e; SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;) events.push_back(e);
    // A pad that goes lets its buttons up first: those are no releases of the player's, so
    // that a Start held while the pad is unplugged does not act.
    std::set<SDL_JoystickID> going;
    for (const SDL_Event& e : events)
        if (e.type == SDL_CONTROLLERDEVICEREMOVED) going.insert(e.cdevice.which);
    bool changed = false;
    for (const SDL_Event& e : events) {
        switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // In this event "which" is a device index; in the removal and button events it is the
            // instance id. pads_ is therefore keyed by the instance id, asked for after opening.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) break;
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (pads_.count(id)) {
                // SDL counts the openings of a controller, so this close only takes back the
                // second one and the pad already in pads_ stays open.
                SDL_GameControllerClose(c); // told twice (at the start)
                break;
            }
            auto pad = std::make_unique<Pad>();
            pad->controller = c;
            pads_[id] = std::move(pad);
            changed = true;
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) break;
            // Copied because erasing destroys the Pad and its set. The pad is already out of pads_
            // when the handlers run.
            const std::set<PadButton> down = it->second->down;
            pads_.erase(it);
            for (PadButton b : down)
                if (onGone) onGone(b);
            changed = true;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto it = pads_.find(e.cbutton.which);
            PadButton b;
            if (it == pads_.end() || !buttonOf(e.cbutton.button, &b)) break;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // The button stays in the pad's down set, so the removal reports it. Start held while
            // unplugging gives onGone(Start) and no onButton(Start, false).
            if (!down && going.count(e.cbutton.which)) break; // told with the pad's going
            // insert and erase also tell whether the state changed: a second down, or an up
            // without a down, is dropped here.
            if (down ? !it->second->down.insert(b).second : it->second->down.erase(b) == 0) break;
            if (onButton) onButton(b, down);
            break;
        }
        default: break;
        }
        // setOn(false) has by then emptied pads_, stopped the timers and called onChanged itself,
        // so the remaining events and the steps below are skipped.
        if (!on_) return; // a handler turned the pads off
    }
    if (changed) {
        adjust();
        if (onChanged) onChanged();
    } else if (poll_.interval() != pollInterval()) {
        // The rate can be out of date though no pad came or went: after turning on with no pad and
        // no watcher it is still 0 and must become 2000.
        adjust();
    }
    // Called on each poll that ends with a pad connected, even without events; Gamepad counts
    // these calls to time the repeat of a held button.
    if (!pads_.empty() && onPolled) onPolled();
}

PadFamily Pads::family() const {
    return pads_.empty() ? PadFamily::Generic : familyOf(pads_.begin()->second->controller);
}

int Pads::attachVirtual() {
    if (!on_) return -1;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each button or axis: with 6 axes, (1 << 6) - 1 = 63 sets the six lowest bits.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "KALEIDROP test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) {
        problem_ = QString::fromUtf8(SDL_GetError());
        return -1;
    }
    // This handle is separate from the controller that poll opens; setVirtualButton needs it, and
    // it stays open until detachVirtual or setOn(false).
    SDL_Joystick* j = SDL_JoystickOpen(device);
    if (!j) {
        problem_ = QString::fromUtf8(SDL_GetError());
        SDL_JoystickDetachVirtual(device);
        return -1;
    }
    virtuals_[device] = j;
    // The new device then comes in through poll's ordinary added event, as a real pad does.
    checkNow();
    return device;
}

int Pads::buttonNamed(const QString& name) {
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.toLatin1().constData());
    return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : int(b);
}

bool Pads::setVirtualButton(int device, int sdlButton, bool down) {
    const auto it = virtuals_.find(device);
    if (it == virtuals_.end()) return false;
    // Only sets the joystick's state; onButton hears of it when a later poll pumps SDL's events.
    return SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(it->second), sdlButton,
                                        down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool Pads::detachVirtual(int device) {
    const auto it = virtuals_.find(device);
    if (it == virtuals_.end()) return false;
    SDL_JoystickClose(static_cast<SDL_Joystick*>(it->second));
    virtuals_.erase(it);
    const bool done = SDL_JoystickDetachVirtual(device) == 0;
    // Lets poll see the removal now, so buttons still down are reported through onGone before this
    // returns.
    checkNow();
    return done;
}

#else // without SDL: no pads

bool builtIn() { return false; }

struct Pads::Pad {};

Pads::Pads(Loop& loop) : loop_(loop), poll_(loop), settle_(loop) {}
Pads::~Pads() = default;
// Same meaning of the result as with SDL: turning off succeeds, turning on fails and leaves the
// reason in problem_.
bool Pads::setOn(bool on) {
    if (on) problem_ = QStringLiteral("built without gamepads");
    return !on;
}
void Pads::setActive(bool active) { active_ = active; }
void Pads::checkNow() {}
int Pads::pollInterval() const { return 0; }
PadFamily Pads::family() const { return PadFamily::Generic; }
int Pads::attachVirtual() { return -1; }
int Pads::buttonNamed(const QString&) { return -1; }
bool Pads::setVirtualButton(int, int, bool) { return false; }
bool Pads::detachVirtual(int) { return false; }
void Pads::poll() {}
void Pads::settle() {}
void Pads::watchDevices() {}
void Pads::adjust() {}

#endif

} // namespace kadro::gamepad
