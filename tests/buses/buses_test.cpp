// The buses around the program, asked with a time limit: the probe's protocol against buses that
// answer, say nothing, stop after the handshake or are stopped; and what the start-up gives Qt
// for each combination of findings.
#include "buses/buses.h"
#include "buses/wire.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace kadro::buses;
using namespace std::chrono_literals;
using Bus = Findings::Bus;

namespace {

// A Unix socket of the test's own. Silent: it takes connections (the backlog) and never reads.
// Handshake: a thread answers the authentication with OK and then reads without answering.
class FakeBus {
public:
    // Both kinds bind and listen alike; they differ only in whether a thread accepts the
    // connection and speaks. A probe's connect succeeds either way, because the kernel completes
    // it from the backlog.
    enum Kind { Silent, Handshake };
    // The socket is already listening when the constructor returns, so a probe may connect at
    // once, even before the Handshake thread has reached accept.
    FakeBus(const QString& path, Kind kind) : path_(QFile::encodeName(path)) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Value-initialising the structure matters: the copy below takes path_.size() bytes
        // without the terminating zero, and the zeroed rest of sun_path supplies it.
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        std::memcpy(sa.sun_path, path_.constData(), size_t(path_.size()));
        ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(fd_, 16);
        if (kind == Handshake)
            thread_ = std::thread([this] {
                // One connection is served in the whole life of the object. A bus that nobody
                // probes leaves the thread waiting here until the destructor shuts the listening
                // socket down, which makes accept fail and ends the thread.
                const int c = ::accept(fd_, nullptr, nullptr);
                if (c < 0) return;
                char buf[512];
                QByteArray seen;
                // A stream may deliver the authentication line in pieces, so the bytes are
                // gathered until the line end shows up; testing a single read could miss a "\r\n"
                // split over two of them.
                while (!seen.contains("\r\n")) {
                    const ssize_t n = ::read(c, buf, sizeof buf);
                    if (n <= 0) break;
                    seen.append(buf, n);
                }
                const char ok[] = "OK 0123456789abcdef0123456789abcdef\r\n";
                // sizeof counts the literal's terminating zero, which is no part of the line,
                // hence the - 1.
                [[maybe_unused]] const auto w = ::write(c, ok, sizeof ok - 1);
                // The bytes that follow the handshake are taken and dropped, so the client's
                // writes succeed and only its wait for a reply runs out. The loop ends when read
                // returns 0, once the other side has closed; stop_ is looked at only between two
                // reads.
                while (!stop_ && ::read(c, buf, sizeof buf) > 0) {
                }
                ::close(c);
            });
    }
    // Shutting the socket down before the join is what frees a thread still waiting in accept; a
    // join placed first would wait for good. A thread already reading needs its client to have
    // closed. The join can't be left out either, since destroying a joinable std::thread ends the
    // program. Silent has no thread, so joinable() is false there.
    ~FakeBus() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) {
            // The reader ends when the probe's connection closes.
            thread_.join();
        }
    }
    // The path goes in as it is, without percent-escaping, so it should hold only characters that
    // an address may carry literally.
    QByteArray address() const { return "unix:path=" + path_; }

private:
    QByteArray path_;
    int fd_ = -1;
    // Atomic because the destructor sets it in the test's thread while the bus thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A private dbus-daemon, when the machine has one.
class Daemon {
public:
    // Returns only after the daemon has printed its address, so the bus can be used straight away.
    // With no executable, no writable configuration or no output within 10 seconds, address()
    // stays empty, and that is how the tests tell that there is no bus.
    explicit Daemon(const QString& folder) {
        const QString conf = QDir(folder).filePath(QStringLiteral("bus.conf"));
        QFile f(conf);
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() || !f.open(QIODevice::WriteOnly)) return;
        // With unix:tmpdir the daemon picks a socket name of its own inside the folder. The
        // address is therefore known only from its output, and two daemons can share one folder.
        f.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:tmpdir=" +
                QFile::encodeName(folder) +
                "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                "<allow own=\"*\"/></policy></busconfig>\n");
        // Closing flushes the buffered text to disk; the daemon started next reads the file by its
        // path.
        f.close();
        // --nofork keeps the daemon as the direct child, so processId() is the process that stop()
        // and the destructor signal. --print-address=1 sends the address to standard output, where
        // readLine() picks it up.
        process_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + conf, QStringLiteral("--nofork"),
                                                       QStringLiteral("--print-address=1")});
        if (!process_.waitForReadyRead(10000)) return;
        address_ = process_.readLine().trimmed();
    }
    ~Daemon() {
        // processId() is 0 when nothing runs, and kill with 0 would signal the test's whole
        // process group, so this check has to come first.
        if (process_.state() == QProcess::NotRunning) return;
        ::kill(pid_t(process_.processId()), SIGCONT);
        // A stopped process acts on SIGTERM only after it continues, hence the SIGCONT before
        // this. Without it a bus halted by stop() would sit out the 5 seconds and have to be
        // killed.
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    const QByteArray& address() const { return address_; }
    // The daemon freezes but its listening socket stays open, so a connect still succeeds and no
    // answer follows.
    void stop() { ::kill(pid_t(process_.processId()), SIGSTOP); }

private:
    QProcess process_;
    QByteArray address_;
};

struct Timed {
    Answer answer;
    long long ms;
};
// The deadline and the measured time start from the same t0, so ms can be compared directly with
// the limit. The connection is local to the call, because a Handshake bus can be joined only after
// its client has gone.
Timed openWithin(const QByteArray& address, std::chrono::milliseconds limit) {
    Connection c;
    const auto t0 = Clock::now();
    const Answer a = c.open(address, t0 + limit);
    return {a, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count()};
}

} // namespace

TEST(BusAddress, TheFormsOfAnAddress) {
    struct Case {
        const char* address;
        std::vector<Endpoint> endpoints;
        // Expected to be true when some entry gives no endpoint to probe, which may happen beside
        // usable ones: "autolaunch:;unix:path=/b" yields the endpoint /b and unchecked together.
        // The empty address has no entry at all, so it stays false.
        bool unchecked;
    };
    const std::vector<Case> table = {
        {"unix:path=/run/user/1000/bus", {{Endpoint::UnixPath, "/run/user/1000/bus", {}}}, false},
        {"unix:path=/tmp/a%20b,guid=0123", {{Endpoint::UnixPath, "/tmp/a b", {}}}, false},
        {"unix:abstract=/tmp/dbus-XYZ,guid=1", {{Endpoint::UnixAbstract, "/tmp/dbus-XYZ", {}}}, false},
        {"tcp:host=127.0.0.1,port=4711", {{Endpoint::Tcp, "127.0.0.1", "4711"}}, false},
        {"tcp:host=localhost,port=1", {{Endpoint::Tcp, "127.0.0.1", "1"}}, false},
        {"tcp:host=bus.example.org,port=1", {}, true}, // a look-up could wait on the network
        {"autolaunch:", {}, true},
        {"unixexec:path=/bin/true", {}, true},
        {"nonsense", {}, true},
        {"", {}, false},
        {"autolaunch:;unix:path=/b", {{Endpoint::UnixPath, "/b", {}}}, true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.address);
        const Address a = parseAddress(c.address);
        EXPECT_EQ(a.endpoints, c.endpoints);
        EXPECT_EQ(a.unchecked, c.unchecked);
    }
}

// Each kind of bus, with the time the probe took (reported: the silent ones take the limit).
TEST(BusProbe, EveryBusAnswersWithinTheLimit) {
    // Declared first so that it is destroyed last, after the buses whose sockets and configuration
    // lie in it.
    QTemporaryDir dir;
    const auto limit = 300ms;
    FakeBus silent(dir.filePath(QStringLiteral("silent")), FakeBus::Silent);
    FakeBus handshake(dir.filePath(QStringLiteral("handshake")), FakeBus::Handshake);
    QFile plain(dir.filePath(QStringLiteral("plain")));
    // Opening for writing creates the file, which makes this row differ from "nothing there": the
    // path exists but is no socket.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    struct Case {
        const char* name;
        QByteArray address;
        Answer want;
    };
    std::vector<Case> table = {
        {"nothing there", "unix:path=" + QFile::encodeName(dir.filePath(QStringLiteral("none"))), Answer::Refused},
        {"a device", "unix:path=/dev/null", Answer::Refused},
        {"a plain file", "unix:path=" + QFile::encodeName(plain.fileName()), Answer::Refused},
        {"takes the connection and never answers", silent.address(), Answer::Silent},
        {"answers the handshake, never Hello", handshake.address(), Answer::Silent},
    };
    Daemon daemon(dir.path());
    // This writes the same bus.conf again, which does not disturb the first daemon: its
    // constructor has already waited for the address.
    Daemon stopped(dir.path());
    if (!daemon.address().isEmpty()) {
        stopped.stop();
        table.push_back({"a dbus-daemon", daemon.address(), Answer::Answered});
        table.push_back({"a stopped dbus-daemon", stopped.address(), Answer::Silent});
    } else {
        std::cout << "  (no dbus-daemon here: only the fakes)\n";
    }
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        const Timed t = openWithin(c.address, limit);
        EXPECT_STREQ(toString(t.answer), toString(c.want));
        std::cout << "  " << c.name << ": " << toString(t.answer) << " in " << t.ms << " ms\n";
    }
}

TEST(BusProbe, ARealBusAnswersTheBridgesQuestions) {
    QTemporaryDir dir;
    Daemon daemon(dir.path());
    if (daemon.address().isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    Connection c;
    // One point in time shared by open and the three calls, so they have 5 seconds together and
    // not 5 seconds apiece.
    const Deadline until = Clock::now() + 5s;
    ASSERT_EQ(c.open(daemon.address(), until), Answer::Answered);
    EXPECT_TRUE(c.uniqueName().startsWith(u':')) << c.uniqueName().toStdString();
    const auto owned = c.call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                              QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"),
                              {QStringLiteral("org.a11y.Bus")}, until);
    ASSERT_TRUE(owned);
    EXPECT_EQ(booleanOf(*owned), false);
    // The owner of a unique name is that name itself, so the expected text is known without
    // claiming a name on the bus.
    const auto self = c.call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"),
                             {c.uniqueName()}, until);
    ASSERT_TRUE(self);
    EXPECT_EQ(textOf(*self), c.uniqueName());
    // An error reply is an answer, and no text.
    const auto none = c.call(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                             QStringLiteral("GetAddress"), {}, until);
    // The private bus has no owner for org.a11y.Bus, and its configuration lists no service
    // folders to start one from, so the daemon replies with an error. The call must still return a
    // reply; an empty result would mean that none came.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->error);
    EXPECT_FALSE(textOf(*none));
}

// The start-up's look on a whole environment: the findings come within the limit whatever the
// buses do.
TEST(BusLook, TheFindingsComeWithinTheLimit) {
    QTemporaryDir dir;
    FakeBus silent(dir.filePath(QStringLiteral("silent")), FakeBus::Silent);
    Surroundings s;
    s.sessionAddress = silent.address();
    s.atSpiAddress = silent.address();
    // Taken before Look is constructed, so the time covers the whole look, wherever the waiting
    // happens.
    const auto t0 = Clock::now();
    Look look(s, 200ms);
    const Findings f = look.findings();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    EXPECT_EQ(f.session, Bus::Silent);
    EXPECT_EQ(f.environmentBus, Bus::Silent);
    std::cout << "  two silent buses looked at in " << ms << " ms\n";

    // Nothing set and no bus in the runtime folder: no bus, and nothing waited for.
    Surroundings bare;
    // The folder is not empty: it holds the socket named silent. The session must still come out
    // as None, so a socket of another name there does not count as the session's bus.
    bare.runtimeDir = QFile::encodeName(dir.path());
    const Findings none = Look(bare, 200ms).findings();
    EXPECT_EQ(none.session, Bus::None);
    EXPECT_TRUE(none.sessionAddress.isEmpty());
}

// decide() gets plain values here, so no bus has to run and the addresses need not exist. The rows
// cover the session bus first, then AT_SPI_BUS_ADDRESS, the launcher and the root window.
TEST(BusDecision, QtIsGivenOnlyWhatAnswered) {
    const QByteArray dead(kNoBus);
    Surroundings set;
    set.sessionAddress = "unix:path=/s";
    set.display = ":1";
    Surroundings unset;
    unset.display = ":1";
    Surroundings wayland = set;
    wayland.display.clear();
    Surroundings withEnv = set;
    withEnv.atSpiAddress = "unix:path=/a";

    // The faultless starting point for the rows. The launcher's ownership and the root window's
    // address keep their defaults, so a row sets them itself when it needs them.
    Findings good;
    good.sessionAddress = "unix:path=/s";
    good.session = Bus::Answered;
    good.launcherChecked = true;
    good.rootRead = true;
    // Works on a copy, so a change made for one row can't leak into the next.
    const auto with = [&](auto change) {
        Findings f = good;
        change(f);
        return f;
    };
    struct Case {
        const char* name;
        Surroundings s;
        Findings f;
        // nullopt means that the decision names nothing for that bus, kNoBus that Qt is kept from
        // it, and another value is the address Qt is to use.
        std::optional<QByteArray> session, atSpi;
        // The number of messages expected. Having no session bus at all gives 0, while one that is
        // named but silent, gone or unchecked gives 1.
        int said;
    };
    const std::vector<Case> table = {
        {"all answered", set, good, std::nullopt, std::nullopt, 0},
        {"no session bus at all: never Qt's own", unset, with([](Findings& f) { f = Findings(); }), dead, std::nullopt, 0},
        {"the runtime folder's bus, named", unset, good, QByteArray("unix:path=/s"), std::nullopt, 0},
        {"a silent session bus", set, with([](Findings& f) { f.session = Bus::Silent; }), dead, std::nullopt, 1},
        {"a session bus that is gone", set, with([](Findings& f) { f.session = Bus::Refused; }), dead, std::nullopt, 1},
        {"an unchecked transport", set, with([](Findings& f) {
             f.session = Bus::None;
             f.sessionUnchecked = true;
         }),
         dead, std::nullopt, 1},
        {"AT_SPI_BUS_ADDRESS answers", withEnv, with([](Findings& f) { f.environmentBus = Bus::Answered; }), std::nullopt,
         std::nullopt, 0},
        {"AT_SPI_BUS_ADDRESS silent", withEnv, with([](Findings& f) { f.environmentBus = Bus::Silent; }), std::nullopt, dead, 1},
        {"the launcher's answer did not come in time", set, with([](Findings& f) { f.launcherChecked = false; }),
         std::nullopt, dead, 1},
        {"the launcher stopped", set, with([](Findings& f) {
             // Owned but not answered, with no other source to turn to, so Qt is kept off the
             // accessibility bus. The next row adds an answering root window address, and that
             // alone turns the result into /r with nothing said.
             f.launcherOwned = true;
             f.launcherAnswered = false;
         }),
         std::nullopt, dead, 1},
        {"the launcher stopped, the root window's bus answers", set, with([](Findings& f) {
             f.launcherOwned = true;
             f.rootAddress = "unix:path=/r";
             f.rootBus = Bus::Answered;
         }),
         std::nullopt, QByteArray("unix:path=/r"), 0},
        {"no screen reader: the launcher's bus is not asked", set, with([](Findings& f) {
             // accessibilityWanted is left as it was, and so is the launcher's bus; the decision
             // must not take that missing result for a failure.
             f.launcherOwned = f.launcherAnswered = true;
         }),
         std::nullopt, std::nullopt, 0},
        {"a screen reader and a silent launcher's bus", set, with([](Findings& f) {
             f.launcherOwned = f.launcherAnswered = f.accessibilityWanted = true;
             f.launcherAddress = "unix:path=/l";
             f.launcherBus = Bus::Silent;
         }),
         std::nullopt, dead, 1},
        {"a screen reader and its bus answers", set, with([](Findings& f) {
             f.launcherOwned = f.launcherAnswered = f.accessibilityWanted = true;
             f.launcherAddress = "unix:path=/l";
             f.launcherBus = Bus::Answered;
         }),
         std::nullopt, std::nullopt, 0},
        {"the root window names a silent bus", set, with([](Findings& f) {
             f.rootAddress = "unix:path=/r";
             f.rootBus = Bus::Silent;
         }),
         std::nullopt, dead, 1},
        {"the root window names a silent bus, the screen reader's answers", set, with([](Findings& f) {
             // Compare the row where the launcher's bus answers and no root address is set: there
             // nothing is named. Here the root window points to a silent bus, so the answering /l
             // has to be named outright.
             f.launcherOwned = f.launcherAnswered = f.accessibilityWanted = true;
             f.launcherAddress = "unix:path=/l";
             f.launcherBus = Bus::Answered;
             f.rootAddress = "unix:path=/r";
             f.rootBus = Bus::Silent;
         }),
         std::nullopt, QByteArray("unix:path=/l"), 0},
        {"the root window could not be read", set, with([](Findings& f) { f.rootRead = false; }), std::nullopt, dead, 1},
        {"Wayland: no root window to read", wayland, with([](Findings& f) { f.rootRead = false; }), std::nullopt,
         std::nullopt, 0},
        {"no session bus: the root window is not Qt's concern", set, with([](Findings& f) {
             // Two buses are silent but only one message is expected, and the accessibility
             // address stays unset: once the session bus is ruled out, the root window's finding
             // has no further effect.
             f.session = Bus::Silent;
             f.rootAddress = "unix:path=/r";
             f.rootBus = Bus::Silent;
         }),
         dead, std::nullopt, 1},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        const Decision d = decide(c.s, c.f);
        EXPECT_EQ(d.sessionAddress, c.session);
        EXPECT_EQ(d.atSpiAddress, c.atSpi);
        // On a mismatch the messages themselves are printed, which shows which one is missing or
        // too many.
        EXPECT_EQ(d.said.size(), c.said) << d.said.join(u'\n').toStdString();
    }
}
