#!/usr/bin/env python3
"""The game as a screen reader sees it: the real program on a private X server, with a private
session bus and the AT-SPI bus that Debian's at-spi2-core starts on it.

Reads the accessible tree of the start screen and of the game screen through AT-SPI (python3-gi
with gir1.2-atspi-2.0): every button by its name with the action Press and its key, the sound
switch as a check box with its state, the score list with its five places, the clock and the
points as labels, the status line; presses Start through AT-SPI, listens to the clock (each
change told once, visible when it shows), switches the sound off with L and listens for the
announcement of the end when the game is stopped.

Exit status: 0 passed, 1 failed, 77 skipped (a tool or the AT-SPI bindings are missing).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

SYSTEM_PYTHON = "/usr/bin/python3"


def atspi():
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        return Atspi
    except (ImportError, ValueError):
        return None


# The runtime folder of each private session bus, removed with the bus (end_tree).
_runtime_folders = {}


def session_bus(log_dir):
    """A private session bus (its address and its process); it starts the AT-SPI bus when asked.

    The bus gets a runtime folder of its own: without XDG_RUNTIME_DIR the AT-SPI bus launcher
    puts its socket at ~/.cache/at-spi/bus, one path for every test running at the same time, and
    a test's program could then register on another test's AT-SPI bus."""
    runtime = tempfile.mkdtemp(prefix="kadro-bus-")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=10, check=True,
                         env=env)
    address, pid = out.stdout.split("\n")[:2]
    _runtime_folders[int(pid)] = runtime
    return address.strip(), int(pid)


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def end_tree(pid):
    """Ends a process and what it started (the AT-SPI bus launcher and its own bus), by id."""
    for child in children(pid):
        end_tree(child)
    try:
        os.kill(pid, 15)
    except ProcessLookupError:
        pass
    folder = _runtime_folders.pop(pid, None)
    if folder:
        shutil.rmtree(folder, ignore_errors=True)


def key_of(node):
    """The key binding of an object's first action (AT-SPI getKeyBinding), "" without one."""
    action = node.get_action_iface() if hasattr(node, "get_action_iface") else None
    return action.get_key_binding(0) if action and action.get_n_actions() else ""


def checked(Atspi, node):
    return node.get_state_set().contains(Atspi.StateType.CHECKED)


def tree(Atspi, node, depth=0, out=None):
    """(depth, role, name, showing, actions, node) of every object beneath node."""
    out = [] if out is None else out
    states = node.get_state_set()
    actions = []
    action = node.get_action_iface() if hasattr(node, "get_action_iface") else None
    if action:
        actions = [action.get_action_name(i) for i in range(action.get_n_actions())]
    out.append((depth, node.get_role_name(), node.get_name(), states.contains(Atspi.StateType.SHOWING), actions, node))
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            tree(Atspi, child, depth + 1, out)
    return out


def application(Atspi, name="KALEIDROP"):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def showing_window(Atspi, app):
    for j in range(app.get_child_count()):
        w = app.get_child_at_index(j)
        if w is not None and w.get_state_set().contains(Atspi.StateType.SHOWING):
            return w
    return None


def dump(rows, path):
    with open(path, "w") as f:
        for depth, role, name, showing, actions, _ in rows:
            f.write(f"{'  ' * depth}{role}: {name!r}{' showing' if showing else ''}{' ' + str(actions) if actions else ''}\n")


def run(args, checks):
    Atspi = atspi()
    import warnings
    warnings.simplefilter("ignore", DeprecationWarning)
    from gi.repository import GLib
    address, bus_pid = session_bus(args.shots)
    x = xs.Xvfb(log_dir=args.shots)
    game = xs.GameCopy(args.game, args.info)
    try:
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address  # for this script's AT-SPI client too
        os.environ["DISPLAY"] = x.display
        proc = game.start(x, log=os.path.join(args.shots, "kadro.log"), DBUS_SESSION_BUS_ADDRESS=address,
                          QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), "the start screen appears"):
            return
        app = xs.wait_for(lambda: application(Atspi), 10.0, 0.2)
        if not checks.check(bool(app), "the program is on the AT-SPI bus as KALEIDROP"):
            return
        window = xs.wait_for(lambda: showing_window(Atspi, app), 10.0, 0.2)
        rows = tree(Atspi, window)
        dump(rows, os.path.join(args.shots, "start-screen.txt"))
        buttons = {name for _, role, name, showing, actions, _ in rows if role == "push button" and "Press" in actions}
        checks.check({"Weiter", "Abbruch"} <= buttons, "the start screen's buttons", str(sorted(buttons)))
        keys = {name: key_of(node) for _, role, name, _, _, node in rows if role in ("push button", "check box")}
        checks.check(keys.get("Weiter") == "W" and keys.get("Abbruch") == "A" and keys.get("Info") == "I",
                     "the start screen's buttons carry their keys", str(keys))
        switches = [(showing, checked(Atspi, node), key_of(node)) for _, role, name, showing, _, node in rows
                    if role == "check box" and name == "Ton ein / aus"]
        checks.check((True, True, "L") in switches, "the start screen's sound switch: a check box, on, key L",
                     str(switches))

        x.run("xdotool", "windowfocus", "--sync", str(start))
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: (w := xs.find_window(x)) and w != start and w, 10.0)
        if not checks.check(bool(wid), "the game window appears"):
            return
        xs.wait_for(lambda: xs.window_geometry(x, wid)[2:] == (654, 1000), 10.0)
        window = xs.wait_for(lambda: (w := showing_window(Atspi, app)) and w.get_child_count() > 5 and w, 10.0, 0.2)
        rows = tree(Atspi, window)
        dump(rows, os.path.join(args.shots, "game-screen.txt"))
        buttons = {name for _, role, name, showing, actions, _ in rows if role == "push button" and "Press" in actions}
        want = {"Start", "Programm beenden", "Minimieren", "Punkte-Liste", "Anzeige schließen"}
        checks.check(want <= buttons, "the game screen's buttons, each with Press", str(sorted(buttons)))
        keys = {name: key_of(node) for _, role, name, _, _, node in rows if role in ("push button", "check box")}
        want = {"Start": "S", "Programm beenden": "E", "Minimieren": "M", "Punkte-Liste": "B", "Info": "I",
                "Ton ein / aus": "L", "Fallen lassen": "space", "Anzeige schließen": "B"}
        checks.check(all(keys.get(k) == v for k, v in want.items()), "the game screen's buttons carry their keys",
                     str(keys))
        sound = [node for _, role, name, _, _, node in rows if role == "check box" and name == "Ton ein / aus"]
        checks.check(len(sound) == 1 and checked(Atspi, sound[0]), "the sound switch: a check box, on",
                     str([r[1:3] for r in rows if r[2] == "Ton ein / aus"]))
        shapes = [(key_of(node), checked(Atspi, node)) for _, role, name, _, _, node in rows
                  if role == "check box" and name == "Formen auf den Steinen"]
        checks.check(shapes == [("F", False)], "the shapes: a check box of the tree, off, key F", str(shapes))
        items = [name for _, role, name, *_ in rows if role == "list item"]
        checks.check(items == [f"{i}. Platz frei" for i in range(1, 6)], "the score list: five empty places",
                     str(items))
        labels = [name for _, role, name, *_ in rows if role == "label"]
        checks.check("360" in labels and "000" in labels and labels.count("000") == 1,
                     "the clock and the points as labels, once each", str(labels))
        statuses = [r for r in rows if r[1] == "notification"]
        checks.check(len(statuses) == 1, "a status line", str([r[2] for r in statuses]))

        # Start through AT-SPI, stop with S: the end is announced on the status line, which
        # shows (a notification that shows is what a screen reader speaks wherever it is).
        heard = []
        kinds = ("object:property-change:accessible-name", "object:state-changed:showing",
                 "object:state-changed:visible", "object:state-changed:checked")
        listener = Atspi.EventListener.new(lambda e: heard.append((e.type, e.source.get_role_name(),
                                                                   e.source.get_name(), e.detail1)))
        for kind in kinds:
            listener.register(kind)
        context = GLib.MainContext.default()

        def listen(seconds, done=lambda: False):
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline and not done():
                context.iteration(False)
                time.sleep(0.02)

        start_button = next(r[5] for r in rows if r[1] == "push button" and r[2] == "Start")
        start_button.get_action_iface().do_action(0)
        running = xs.wait_for(lambda: "Stop" in [r[2] for r in tree(Atspi, window) if r[1] == "push button"], 5.0, 0.1)
        checks.check(bool(running), "Press on Start starts a game (the button says Stop)")
        listen(3.0)
        # Every object once: the clock's text comes once per second, not once more from its shadow.
        ticks = [h[2] for h in heard if h[0].endswith("accessible-name") and h[1] == "label" and h[2].isdigit()]
        checks.check(ticks and len(ticks) == len(set(ticks)), "each change of the clock is told once", str(ticks))
        shown = [h for h in heard if h[0].endswith(":visible") and h[1] == "label" and h[3] == 1]
        checks.check(bool(shown), "the clock that shows says it is visible", str(heard[:10]))
        x.run("xdotool", "windowfocus", "--sync", str(wid))
        x.run("xdotool", "key", "l")
        switched = lambda: [h for h in heard if h[0].endswith(":checked") and h[2] == "Ton ein / aus"]  # noqa: E731
        listen(5.0, switched)
        checks.check(switched() and switched()[-1][3] == 0, "L switches the sound off, told as its state",
                     str(switched()))
        x.run("xdotool", "key", "s")
        said = lambda: [h for h in heard if h[1] == "notification" and h[2].startswith("Spiel beendet")]  # noqa: E731
        told = lambda: [h for h in said() if h[0].endswith(":showing") and h[3] == 1]  # noqa: E731
        listen(5.0, told)
        for kind in kinds:
            listener.deregister(kind)
        checks.check(bool(told()), "the end of the game is announced: the status line shows",
                     str(said() or heard[-5:]))
        x.run("xdotool", "key", "Escape")
        checks.check(xs.exit_status(proc, 10.0) == 0, "Esc ends the program", str(proc.poll()))
    finally:
        if game.proc and game.proc.poll() is None:
            xs.stop(game.proc)
        game.close()
        x.close()
        end_tree(bus_pid)


def missing():
    """What this machine lacks for an AT-SPI test (printed as the skip), or None.

    The AT-SPI bindings are Debian's, for its own Python: without them here, the test starts
    again under that Python."""
    if atspi() is None:
        if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON):
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, "-B"] + sys.argv)
        return "python3-gi with gir1.2-atspi-2.0 is missing"
    if not shutil.which("dbus-daemon") or not os.path.exists("/usr/share/dbus-1/services/org.a11y.Bus.service"):
        return "dbus-daemon or at-spi2-core is missing"
    return None


def main():
    lack = missing()
    if lack:
        print(f"skipped: {lack}")
        return 77
    return xs.harness(run, __doc__, time_limit=90.0)


if __name__ == "__main__":
    sys.exit(main())
