#pragma once
// The buses around the program, looked at before Qt connects to any of them. Qt connects to the
// session bus and to the accessibility (AT-SPI) bus on the user-interface thread, without a time
// limit while it authenticates and with 25 s for each answer: a bus that takes the connection
// and never answers (or a stopped dbus-daemon, a stopped at-spi-bus-launcher, an AT_SPI_BUS
// property on the X root window that any client of the display can set) would keep the first
// window from showing, or freeze the game once a screen reader's bus is found.
//
// So the start-up asks first, on threads of its own and with one time limit for all of it
// (wire.h), and then gives Qt through the environment only what answered:
//  - a session bus that does not answer, or none at all, becomes an address that fails at once
//    (DBUS_SESSION_BUS_ADDRESS): Qt neither waits on it nor starts a dbus-daemon of its own
//    ("autolaunch", which would outlive the game); the desktop's settings then say nothing;
//  - an accessibility bus that Qt would reach and that does not answer is replaced by one that
//    answered, or by the failing address (AT_SPI_BUS_ADDRESS, which Qt takes before anything
//    else): no screen reader for this run, never a dead game;
//  - when everything Qt would touch answered, nothing is changed, and Qt's bridge follows a
//    screen reader that starts later as it always does.
// Each thing put aside is said once on standard error.
#include "buses/wire.h"

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace kadro::buses {

// What the start-up looks at, from the environment (or a test).
struct Surroundings {
    std::optional<QByteArray> sessionAddress; // DBUS_SESSION_BUS_ADDRESS, when set
    QByteArray runtimeDir;                    // XDG_RUNTIME_DIR: the bus at its "bus" is the default
    std::optional<QByteArray> atSpiAddress;   // AT_SPI_BUS_ADDRESS, when set
    QByteArray display;                       // the X display whose root may name the a11y bus; "" for none
    bool alwaysOn = false;                    // QT_LINUX_ACCESSIBILITY_ALWAYS_ON
    // platform: the Qt platform that will run (xcb reads the root window's AT_SPI_BUS).
    static Surroundings fromEnvironment(const QByteArray& platform);
};

// What answered. A probe that had not finished at the time limit counts as Silent.
struct Findings {
    enum class Bus { None, Answered, Silent, Refused };
    // The session bus (the one checked: the environment's, or the runtime folder's "bus").
    QByteArray sessionAddress;
    Bus session = Bus::None;
    bool sessionUnchecked = false; // an address whose transport cannot be checked here
    // org.a11y.Bus on the session bus: whether it has an owner, whether it answered for its
    // Status, whether a screen reader (or anything) asked for accessibility, its bus's address.
    bool launcherChecked = false; // the session bus said whether org.a11y.Bus has an owner
    bool launcherOwned = false;
    bool launcherAnswered = false;
    bool accessibilityWanted = false;
    QByteArray launcherAddress;
    Bus launcherBus = Bus::None;
    // AT_SPI_BUS_ADDRESS.
    Bus environmentBus = Bus::None;
    // The X root window's AT_SPI_BUS property (rootRead: it was read, set or not).
    bool rootRead = false;
    QByteArray rootAddress;
    Bus rootBus = Bus::None;
};
const char* toString(Findings::Bus b);

// The probes, started at once on threads of their own.
class Look {
public:
    Look(Surroundings s, std::chrono::milliseconds limit);
    ~Look();
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;
    // Waits until every probe has finished, at most until the time limit, and says what answered.
    Findings findings();
    const Surroundings& surroundings() const { return surroundings_; }

private:
    struct State;
    Surroundings surroundings_;
    std::shared_ptr<State> state_;
};

// What to give Qt: nullopt leaves a variable as it is, an empty value removes it.
struct Decision {
    std::optional<QByteArray> sessionAddress;
    std::optional<QByteArray> atSpiAddress;
    QStringList said; // one line for each bus put aside
};
// The address that fails at once: nothing listens at a device that is no socket.
inline constexpr const char* kNoBus = "unix:path=/dev/null";

Decision decide(const Surroundings& s, const Findings& f);
// Sets the environment as decided.
void apply(const Decision& d);

} // namespace kadro::buses
