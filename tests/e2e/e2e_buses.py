#!/usr/bin/env python3
"""The real program among buses that do not answer: each start shows its window, hands over on
Return and ends on SIGTERM.

The session bus: a socket that takes the connection and never answers, a stopped dbus-daemon
(SIGSTOP), a bus that authenticates and then never answers Hello, none at all (then no
dbus-daemon of Qt's own outlives the game). The accessibility bus, with a working private
session bus: AT_SPI_BUS_ADDRESS at a silent socket, the X root window's AT_SPI_BUS at one (any
client of the display can set it), org.a11y.Bus naming a silent bus, org.a11y.Bus stopped, and
its bus stopped; and, as the control, an accessibility bus that answers, to which the game
connects. Each case reports the time to the first window and to the handled Return; the checks
only ask for them within generous bounds. Each bus put aside is said once on standard error.

Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_PYTHON = "/usr/bin/python3"
START_W = 594
GAME_W = 654


def start_process(argv, log_dir, name):
    """A helper process of this test that prints "ready" once it listens."""
    log = open(os.path.join(log_dir, f"{name}.log"), "wb")
    proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=log,
                            preexec_fn=xs._die_with_parent)
    log.close()
    line = proc.stdout.readline()
    if line.strip() != b"ready":
        xs.stop(proc)
        raise RuntimeError(f"{name} did not start: {line!r}")
    return proc


def end(proc):
    """Ends a helper, stopped or not, by its id."""
    if proc is None or proc.poll() is not None:
        return
    try:
        os.kill(proc.pid, signal.SIGCONT)
    except ProcessLookupError:
        return
    xs.stop(proc)


class Daemon:
    """A private dbus-daemon with a configuration of its own: no services to start, so nothing
    of the machine's answers in place of the test's fakes."""

    def __init__(self, folder, name):
        conf = os.path.join(folder, f"{name}.conf")
        with open(conf, "w") as f:
            f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"\n'
                    ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                    f'<busconfig><type>session</type><listen>unix:tmpdir={folder}</listen>'
                    '<auth>EXTERNAL</auth><policy context="default"><allow send_destination="*" eavesdrop="true"/>'
                    '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>\n')
        self.proc = subprocess.Popen(["dbus-daemon", f"--config-file={conf}", "--nofork", "--print-address=1"],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     preexec_fn=xs._die_with_parent)
        self.address = self.proc.stdout.readline().decode().strip()
        if not self.address:
            end(self.proc)
            raise RuntimeError(f"dbus-daemon {name} did not start")

    def stop(self):
        os.kill(self.proc.pid, signal.SIGSTOP)

    def connections(self):
        """The unique names on the bus, less the one that asks."""
        r = subprocess.run(["dbus-send", f"--bus={self.address}", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=10)
        names = [w.strip('"') for w in r.stdout.split() if w.startswith('":')]
        return max(0, len(names) - 1)

    def close(self):
        end(self.proc)


def environment_of(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            return f.read()
    except OSError:
        return b""


def processes_of(marker):
    """The ids of processes whose environment names marker (a game copy's own folder)."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and marker.encode() in environment_of(int(entry)):
            found.append(int(entry))
    return found


def one_start(x, args, checks, label, env, game_args=(), said=None, remove=(), control=None):
    """Starts a copy of the game in env, times its first window and the Return that hands over,
    and ends it with SIGTERM. said: what standard error says once (None: nothing of the buses)."""
    game = xs.GameCopy(args.game, args.info)
    log = os.path.join(args.shots, f"kadro-{label.replace(' ', '-')}.log")
    try:
        full = game.env(x, **env)
        for name in remove:
            full.pop(name, None)
        t0 = time.monotonic()
        proc = game.proc = xs.spawn([game.exe, *game_args], env=full, cwd=game.dir, log=log)
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        window = time.monotonic() - t0
        if not checks.check(bool(start), f"{label}: the start screen appears", f"after {window:.2f} s"):
            return
        if control:
            control()
        x.run("xdotool", "windowfocus", "--sync", str(start))
        t1 = time.monotonic()
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
        handled = time.monotonic() - t1
        checks.check(bool(wid), f"{label}: Return hands over to the game screen", f"after {handled:.2f} s")
        proc.send_signal(signal.SIGTERM)
        status = xs.exit_status(proc, 10.0)
        checks.check(status == 0, f"{label}: SIGTERM ends it", f"exit status {status}")
        print(f"     {label}{' ' + ' '.join(game_args) if game_args else ''}: first window {window:.2f} s, "
              f"Return handled {handled:.2f} s", flush=True)
        with open(log, errors="replace") as f:
            lines = [l for l in f if l.startswith("kadro: ") and ("bus" in l or "screen reader" in l)]
        if said is None:
            checks.check(not lines, f"{label}: nothing said about the buses", "".join(lines))
        else:
            checks.check(len(lines) == 1 and said in lines[0], f"{label}: said once: {said}", "".join(lines))
        return game.dir
    finally:
        game.proc and game.proc.poll() is None and xs.stop(game.proc)
        game.close()


def run(args, checks):
    folder = tempfile.mkdtemp(prefix="kadro-buses-")
    helpers, daemons = [], []
    x = xs.Xvfb(log_dir=args.shots)
    try:
        fake = os.path.join(HERE, "fake_buses.py")

        def helper(kind, *rest):
            p = start_process([SYSTEM_PYTHON, "-B", fake, kind, *rest], args.shots, f"{kind}-{len(helpers)}")
            helpers.append(p)
            return p

        def daemon(name):
            d = Daemon(folder, name)
            daemons.append(d)
            return d

        silent = os.path.join(folder, "silent")
        helper("silent", silent)
        handshake = os.path.join(folder, "handshake")
        helper("handshake", handshake)
        silent_bus, handshake_bus = f"unix:path={silent}", f"unix:path={handshake}"

        # The session bus.
        not_answering = "does not answer; the desktop's settings"
        for game_args in ((), ("--calm",)):
            one_start(x, args, checks, "a session bus that never answers", {"DBUS_SESSION_BUS_ADDRESS": silent_bus},
                      game_args, said=not_answering)
        stopped = daemon("stopped")
        stopped.stop()
        for game_args in ((), ("--no-calm",)):
            one_start(x, args, checks, "a stopped dbus-daemon", {"DBUS_SESSION_BUS_ADDRESS": stopped.address},
                      game_args, said=not_answering)
        one_start(x, args, checks, "a bus silent after the handshake", {"DBUS_SESSION_BUS_ADDRESS": handshake_bus},
                  said=not_answering)
        # None at all: the game plays without one and starts no bus of its own (libdbus would run
        # dbus-launch --autolaunch, found on PATH too: a stand-in there notes any start).
        stub_dir = os.path.join(folder, "stub")
        os.mkdir(stub_dir)
        launched = os.path.join(folder, "dbus-launch-started")
        with open(os.path.join(stub_dir, "dbus-launch"), "w") as f:
            f.write(f"#!/bin/sh\necho \"$@\" >> {launched}\nexit 1\n")
        os.chmod(os.path.join(stub_dir, "dbus-launch"), 0o755)
        path = stub_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")
        marker = one_start(x, args, checks, "no session bus", {"PATH": path}, remove=("DBUS_SESSION_BUS_ADDRESS",))
        checks.check(not os.path.exists(launched), "no session bus: no dbus-launch --autolaunch",
                     open(launched).read().strip() if os.path.exists(launched) else "")
        if marker:
            time.sleep(0.5)
            left = processes_of(marker)
            checks.check(not left, "no session bus: nothing the game started outlives it",
                         " ".join(open(f"/proc/{p}/comm").read().strip() for p in left if os.path.exists(f"/proc/{p}")))
            for p in left:
                os.kill(p, signal.SIGTERM)

        # The accessibility bus, beside a session bus that works.
        session = daemon("session")
        on_session = {"DBUS_SESSION_BUS_ADDRESS": session.address}
        no_reader = "no screen reader for this run"
        one_start(x, args, checks, "AT_SPI_BUS_ADDRESS never answers", dict(on_session, AT_SPI_BUS_ADDRESS=silent_bus),
                  said=no_reader)
        x.run("xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", silent_bus)
        try:
            for game_args in ((), ("--calm",)):
                one_start(x, args, checks, "the root window names a silent bus", on_session, game_args, said=no_reader)
        finally:
            x.run("xprop", "-root", "-remove", "AT_SPI_BUS")
        launcher = helper("launcher", session.address, silent_bus)
        one_start(x, args, checks, "org.a11y.Bus names a silent bus", on_session, said=no_reader)
        os.kill(launcher.pid, signal.SIGSTOP)
        one_start(x, args, checks, "org.a11y.Bus stopped", on_session, said=no_reader)
        end(launcher)
        a11y = daemon("a11y")
        launcher = helper("launcher", session.address, a11y.address)
        # The control: the accessibility bus answers, and the game is on it.
        seen = []
        one_start(x, args, checks, "an accessibility bus that answers", on_session,
                  control=lambda: seen.append(xs.wait_for(a11y.connections, 5.0, 0.1)))
        checks.check(bool(seen and seen[0]), "the game connects to the accessibility bus that answers",
                     f"{seen[0] if seen else '-'} connections")
        a11y.stop()
        one_start(x, args, checks, "a stopped accessibility bus", on_session, said=no_reader)
        end(launcher)
    finally:
        for p in helpers:
            end(p)
        for d in daemons:
            d.close()
        x.close()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    try:
        import gi  # noqa: F401
    except ImportError:
        if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON):
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, "-B"] + sys.argv)
        print("skipped: python3-gi is missing")
        return 77
    if not shutil.which("dbus-daemon") or not shutil.which("dbus-send") or not shutil.which("xprop"):
        print("skipped: dbus-daemon, dbus-send or xprop is missing")
        return 77
    return xs.harness(run, __doc__, time_limit=200.0)


if __name__ == "__main__":
    sys.exit(main())
