/*
 * Probes the session bus, the accessibility buses and the X root window on detached threads, and
 * turns what answered before one common deadline into environment variables for Qt. The calls go
 * in a fixed order: Surroundings::fromEnvironment, the Look constructor, which starts the probes,
 * findings(), which waits for them, then decide() and apply(), before Qt opens connections of its
 * own. The Look and its probes share one State, whose mutex guards the count of running probes and
 * the Findings. A bus is marked Silent before the attempt to reach it, so a probe that hangs needs
 * no handling of its own.
 */
#include "buses/buses.h"

#include <QDir>
#include <QFile>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#if KADRO_HAVE_XCB
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace kadro::buses {

namespace {

using Bus = Findings::Bus;

// Bus::None has no Answer behind it: it stays in a Findings field whose bus was not probed.
Bus toBus(Answer a) {
    switch (a) {
    case Answer::Answered: return Bus::Answered;
    case Answer::Silent: return Bus::Silent;
    case Answer::Refused: return Bus::Refused;
    }
    return Bus::Refused;
}

// libdbus' own default when DBUS_SESSION_BUS_ADDRESS is not set: the socket "bus" in the
// runtime folder, when it is a socket of this user.
QByteArray runtimeBus(const QByteArray& runtimeDir) {
#ifdef Q_OS_UNIX
    // No folder means no default bus, not the path "/bus". With /run/user/1000 the result is
    // unix:path=/run/user/1000/bus.
    if (runtimeDir.isEmpty()) return {};
    const QByteArray path = runtimeDir + "/bus";
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) return {};
    return "unix:path=" + path;
#else
    Q_UNUSED(runtimeDir);
    return {};
#endif
}

const QString kA11yService = QStringLiteral("org.a11y.Bus");
const QString kA11yPath = QStringLiteral("/org/a11y/bus");
const QString kDBus = QStringLiteral("org.freedesktop.DBus");

#if KADRO_HAVE_XCB
// The root window's AT_SPI_BUS, as Qt's xcb platform reads it; nullopt when the display does not
// let itself be read.
std::optional<QByteArray> rootProperty(const QByteArray& display) {
    // xcb_connect fills in the screen that the display string names: ":0.1" gives 1, and the loop
    // below steps once to reach that screen's root window.
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display.constData(), &screen);
    if (!c || xcb_connection_has_error(c)) {
        // xcb hands out a connection object even when connecting failed, and that object still has
        // to be released.
        if (c) xcb_disconnect(c);
        return std::nullopt;
    }
    std::optional<QByteArray> out;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
    if (it.rem) {
        const char* name = "AT_SPI_BUS";
        // The 1 asks for the atom only if it exists already, so looking creates nothing on the
        // server. Without the atom no window can carry the property: the result is then an empty
        // address, not nullopt.
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr);
        out = QByteArray();
        if (atom && atom->atom != XCB_ATOM_NONE) {
            // The length counts 32-bit units: 128 of them allow for up to 512 bytes of address.
            xcb_get_property_reply_t* p = xcb_get_property_reply(
                c, xcb_get_property(c, 0, it.data->root, atom->atom, XCB_ATOM_STRING, 0, 128), nullptr);
            if (p && p->format == 8)
                out = QByteArray(static_cast<const char*>(xcb_get_property_value(p)), xcb_get_property_value_length(p));
            std::free(p);
        } else if (!atom) {
            // No reply at all: the caller must be able to tell this from a property that is not
            // set.
            out.reset();
        }
        std::free(atom);
    }
    xcb_disconnect(c);
    return out;
}
#endif

} // namespace

const char* toString(Findings::Bus b) {
    switch (b) {
    case Bus::None: return "none";
    case Bus::Answered: return "answered";
    case Bus::Silent: return "silent";
    case Bus::Refused: return "refused";
    }
    return "?";
}

Surroundings Surroundings::fromEnvironment(const QByteArray& platform) {
    Surroundings s;
    // Set but empty differs from not set: an empty value still fills the optional, which keeps the
    // Look constructor from falling back to the runtime folder's bus.
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) s.sessionAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    s.runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS")) s.atSpiAddress = qgetenv("AT_SPI_BUS_ADDRESS");
    // Qt reads the root window only on X (xcb, also the default where no platform is named).
    const QByteArray p = platform.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : platform;
    if (p.isEmpty() || p.startsWith("xcb")) s.display = qgetenv("DISPLAY");
    s.alwaysOn = qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    return s;
}

// Shared by the Look and its probe threads. The mutex guards pending and found; until is set
// before the first thread starts and is only read from then on.
struct Look::State {
    std::mutex mutex;
    std::condition_variable done;
    int pending = 0;
    Deadline until;
    Findings found;
    // Runs probe on a thread of its own, which outlives the Look when a bus keeps it (every step
    // ends at the deadline; only an X server that does not answer its connection can keep it longer).
    static void run(const std::shared_ptr<State>& self, std::function<void(State&)> probe) {
        {
            const std::lock_guard lock(self->mutex);
            // Counted before the thread exists: if the thread did it, findings() could see 0 and
            // return before the probe had begun.
            ++self->pending;
        }
        // The captured shared_ptr keeps the State alive for a thread that nobody joins.
        std::thread([self, probe = std::move(probe)] {
            probe(*self);
            const std::lock_guard lock(self->mutex);
            --self->pending;
            self->done.notify_all();
        }).detach();
    }
    // Fields changed in one call are seen together by findings(), so values that depend on each
    // other belong in one update.
    template <class F> void update(F change) {
        const std::lock_guard lock(mutex);
        change(found);
    }
};

// Starts up to three probes and returns without waiting for them. They run side by side against
// the same deadline, so three silent buses cost the limit once, not three times.
Look::Look(Surroundings s, std::chrono::milliseconds limit) : surroundings_(std::move(s)), state_(std::make_shared<State>()) {
    State& st = *state_;
    st.until = Clock::now() + limit;
    const Surroundings& env = surroundings_;

    const QByteArray session = env.sessionAddress ? *env.sessionAddress : runtimeBus(env.runtimeDir);
    st.found.sessionAddress = session;
    if (!session.isEmpty()) {
        const Address parsed = parseAddress(session);
        // An address such as "autolaunch:" yields no endpoint: nothing is probed, session stays
        // None and decide() reports a bus that cannot be checked. One usable endpoint beside it is
        // enough for a probe.
        st.found.sessionUnchecked = parsed.unchecked && parsed.endpoints.empty();
        if (!parsed.endpoints.empty()) {
            st.found.session = Bus::Silent;
            const bool alwaysOn = env.alwaysOn;
            // Captured as copies, not references: the thread can outlive the Look and its
            // Surroundings.
            State::run(state_, [session, alwaysOn](State& s) {
                Connection bus;
                const Answer a = bus.open(session, s.until);
                s.update([&](Findings& f) { f.session = toBus(a); });
                // A bus that rejects the login counts as Answered but gives no unique name. No
                // method can be called on it, so the launcher fields keep their defaults.
                if (a != Answer::Answered || bus.uniqueName().isEmpty()) return;
                // What Qt's accessibility bridge asks the session bus, in its order.
                const auto owned = bus.call(kDBus, QStringLiteral("/org/freedesktop/DBus"), kDBus,
                                            QStringLiteral("NameHasOwner"), {kA11yService}, s.until);
                // No reply, an error reply and a reply that is no boolean all end in nullopt, and
                // launcherChecked stays false.
                const std::optional<bool> has = owned ? booleanOf(*owned) : std::nullopt;
                if (!has) return;
                s.update([&](Findings& f) {
                    f.launcherChecked = true;
                    f.launcherOwned = *has;
                });
                // No owner is a complete answer: decide() then gives no reason against the
                // launcher.
                if (!*has) return;
                bool wanted = alwaysOn;
                for (const QString& property : {QStringLiteral("IsEnabled"), QStringLiteral("ScreenReaderEnabled")}) {
                    const auto r = bus.call(kA11yService, kA11yPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                            QStringLiteral("Get"), {QStringLiteral("org.a11y.Status"), property}, s.until);
                    // Without a reply launcherAnswered stays false, which decide() reads as a
                    // launcher that hangs. An error reply does count as an answer, with the
                    // property taken as false.
                    if (!r) return;
                    wanted = wanted || booleanOf(*r).value_or(false);
                }
                s.update([&](Findings& f) {
                    f.launcherAnswered = true;
                    f.accessibilityWanted = wanted;
                });
                if (!wanted) return;
                const auto r = bus.call(kA11yService, kA11yPath, kA11yService, QStringLiteral("GetAddress"), {}, s.until);
                const QByteArray address = r ? textOf(*r).value_or(QString()).toUtf8() : QByteArray();
                if (address.isEmpty()) return;
                // Address and Silent go in together: if the deadline passes during the connection
                // below, decide() sees a named bus that did not answer.
                s.update([&](Findings& f) {
                    f.launcherAddress = address;
                    f.launcherBus = Bus::Silent;
                });
                Connection a11y;
                const Answer b = a11y.open(address, s.until);
                s.update([&](Findings& f) { f.launcherBus = toBus(b); });
            });
        }
    }

    if (env.atSpiAddress && !env.atSpiAddress->isEmpty()) {
        // The session probe may be running by now; it writes other fields of found than this one.
        st.found.environmentBus = Bus::Silent;
        const QByteArray address = *env.atSpiAddress;
        State::run(state_, [address](State& s) {
            Connection a11y;
            const Answer a = a11y.open(address, s.until);
            s.update([&](Findings& f) { f.environmentBus = toBus(a); });
        });
    }

#if KADRO_HAVE_XCB
    if (!env.display.isEmpty()) {
        const QByteArray display = env.display;
        State::run(state_, [display](State& s) {
            const std::optional<QByteArray> address = rootProperty(display);
            if (!address) return;
            s.update([&](Findings& f) {
                f.rootRead = true;
                f.rootAddress = *address;
                // An empty property leaves rootBus at None, as there is no bus to try.
                if (!address->isEmpty()) f.rootBus = Bus::Silent;
            });
            if (address->isEmpty()) return;
            Connection a11y;
            const Answer a = a11y.open(*address, s.until);
            s.update([&](Findings& f) { f.rootBus = toBus(a); });
        });
    }
#endif
}

Look::~Look() = default;

Findings Look::findings() {
    std::unique_lock lock(state_->mutex);
    // Ends early once the last probe is done. At the deadline the findings are copied as they
    // stand, and what a late probe writes afterwards does not reach that copy.
    state_->done.wait_until(lock, state_->until, [this] { return state_->pending == 0; });
    return state_->found;
}

// Works from its arguments alone and changes no environment. The session bus is judged first, then
// AT_SPI_BUS_ADDRESS, then the launcher and the root window; the early returns leave out what Qt
// would no longer look at.
Decision decide(const Surroundings& s, const Findings& f) {
    Decision d;
    const bool sessionOk = f.session == Bus::Answered;
    const QString session = QString::fromLocal8Bit(f.sessionAddress);
    if (!sessionOk) {
        // No bus, or one that would keep Qt waiting: an address that fails at once, so that Qt
        // neither waits nor starts a bus of its own.
        d.sessionAddress = QByteArray(kNoBus);
        // With no address at all, or a runtime folder's bus that refused, none of these branches
        // applies: the failing address is set without a line being said.
        if (f.session == Bus::Silent)
            d.said << QStringLiteral("the session bus (%1) does not answer; the desktop's settings and screen readers "
                                     "are left out for this run.")
                          .arg(session);
        else if (f.sessionUnchecked)
            d.said << QStringLiteral("the session bus (%1) cannot be checked; the desktop's settings and screen readers "
                                     "are left out for this run.")
                          .arg(session);
        else if (f.session == Bus::Refused && s.sessionAddress)
            d.said << QStringLiteral("the session bus (%1) is not there; the desktop's settings and screen readers "
                                     "are left out for this run.")
                          .arg(session);
    } else if (!s.sessionAddress) {
        d.sessionAddress = f.sessionAddress; // the runtime folder's bus, by its name
    }

    const QString noReader = QStringLiteral("; no screen reader for this run.");
    if (s.atSpiAddress && !s.atSpiAddress->isEmpty()) {
        // Qt takes it before anything else, and connects to it without a limit.
        if (f.environmentBus != Bus::Answered) {
            d.atSpiAddress = QByteArray(kNoBus);
            d.said << QStringLiteral("the accessibility bus (%1) does not answer").arg(QString::fromLocal8Bit(*s.atSpiAddress)) +
                          noReader;
        }
        // Also when that bus answered: with this variable set, the launcher and the root window no
        // longer matter.
        return d;
    }
    // Without a session bus Qt's bridge gives up before it reads the root window.
    if (!sessionOk) return d;
    // The first reason found wins, so at most one line is said about the launcher and the root
    // window together.
    QString why;
    if (!f.launcherChecked)
        why = QStringLiteral("the session bus did not say in time whether org.a11y.Bus is there");
    else if (f.launcherOwned && !f.launcherAnswered)
        why = QStringLiteral("org.a11y.Bus does not answer");
    else if (f.accessibilityWanted && !f.launcherAddress.isEmpty() && f.launcherBus != Bus::Answered)
        why = QStringLiteral("the accessibility bus (%1) does not answer").arg(QString::fromLocal8Bit(f.launcherAddress));
    else if (!s.display.isEmpty() && !f.rootRead)
        why = QStringLiteral("the X root window's AT_SPI_BUS could not be read in time");
    else if (!f.rootAddress.isEmpty() && f.rootBus != Bus::Answered)
        why = QStringLiteral("the accessibility bus named on the X root window (%1) does not answer")
                  .arg(QString::fromLocal8Bit(f.rootAddress));
    if (why.isEmpty()) return d; // all that Qt will touch answered
    // A bus that answered, as Qt would choose it; else none.
    if (f.rootBus == Bus::Answered) {
        // For example, the launcher's bus is silent and the root window's answered: why is filled,
        // but this address takes its place and no line is said.
        d.atSpiAddress = f.rootAddress;
    } else if (f.accessibilityWanted && f.launcherBus == Bus::Answered) {
        d.atSpiAddress = f.launcherAddress;
    } else {
        d.atSpiAddress = QByteArray(kNoBus);
        d.said << why + noReader;
    }
    return d;
}

void apply(const Decision& d) {
    const auto set = [](const char* name, const std::optional<QByteArray>& value) {
        if (!value) return;
        // Removed rather than set to nothing, because an empty variable still counts as set;
        // fromEnvironment tells the two apart as well.
        if (value->isEmpty())
            qunsetenv(name);
        else
            qputenv(name, *value);
    };
    set("DBUS_SESSION_BUS_ADDRESS", d.sessionAddress);
    set("AT_SPI_BUS_ADDRESS", d.atSpiAddress);
}

} // namespace kadro::buses
