#!/usr/bin/env python3
"""The player's own keys as a screen reader hears them: the real program on a private X server,
with a private session bus and the AT-SPI bus on it (as e2e_atspi).

Starts the game with keys of the player's from the command line (--key) and from the settings
file, reads the key of each game-screen control through AT-SPI (getKeyBinding), then gives the
start button another key in the settings window while the game runs and reads it again.

Exit status: 0 passed, 1 failed, 77 skipped (a tool or the AT-SPI bindings are missing).
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402
import e2e_atspi as at  # noqa: E402

# (where the key comes from, the action, the key given, the control's accessible name and role,
# the key AT-SPI tells)
GIVEN = [
    ("--key", "start_stop", "K", "Start", "push button", "K"),
    ("--key", "drop", "Down", "Fallen lassen", "push button", "Down"),
    ("--key", "scores", "Space", "Punkte-Liste", "push button", "space"),
    ("file", "shapes", "Y", "Formen auf den Steinen", "check box", "Y"),
    ("file", "sound", "7", "Ton ein / aus", "check box", "7"),
]
# Left as they are.
UNCHANGED = {"Programm beenden": "E", "Minimieren": "M", "Info": "I"}


def keys_of(Atspi, window):
    return {(name, role): at.key_of(node) for _, role, name, _, _, node in at.tree(Atspi, window)
            if role in ("push button", "check box")}


def window_named(Atspi, app, name):
    for j in range(app.get_child_count()):
        w = app.get_child_at_index(j)
        if w is not None and w.get_name() == name and w.get_state_set().contains(Atspi.StateType.SHOWING):
            return w
    return None


def run(args, checks):
    Atspi = at.atspi()
    import warnings
    warnings.simplefilter("ignore", DeprecationWarning)
    address, bus_pid = at.session_bus(args.shots)
    x = xs.Xvfb(log_dir=args.shots)
    game = xs.GameCopy(args.game, args.info)
    try:
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address  # for this script's AT-SPI client too
        os.environ["DISPLAY"] = x.display
        os.makedirs(os.path.dirname(game.settings_file), exist_ok=True)
        with open(game.settings_file, "w") as f:
            f.write("[Keys]\n" + "".join(f"{a}={k}\n" for src, a, k, *_ in GIVEN if src == "file"))
        argv = [w for src, a, k, *_ in GIVEN if src == "--key" for w in ("--key", f"{a}={k}")]
        proc = game.start(x, log=os.path.join(args.shots, "kadro.log"), args=argv, DBUS_SESSION_BUS_ADDRESS=address,
                          QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), "the start screen appears"):
            return
        app = xs.wait_for(lambda: at.application(Atspi), 10.0, 0.2)
        if not checks.check(bool(app), "the program is on the AT-SPI bus as KALEIDROP"):
            return
        x.run("xdotool", "windowfocus", "--sync", str(start))
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: (w := xs.find_window(x)) and w != start and w, 10.0)
        if not checks.check(bool(wid), "the game window appears"):
            return
        window = xs.wait_for(lambda: (w := at.showing_window(Atspi, app)) and w.get_child_count() > 5 and w, 10.0, 0.2)
        at.dump(at.tree(Atspi, window), os.path.join(args.shots, "game-screen.txt"))
        told = keys_of(Atspi, window)
        for src, action, key, name, role, want in GIVEN:
            checks.check(told.get((name, role)) == want, f"{action}={key} ({src}): {name} tells {want}",
                         str(told.get((name, role))))
        for name, want in UNCHANGED.items():
            checks.check(told.get((name, "push button")) == want, f"{name} keeps {want}", str(told.get((name, "push button"))))

        # While the game runs: the settings window (O) gives Start the key J.
        x.run("xdotool", "windowfocus", "--sync", str(wid))
        x.run("xdotool", "key", "o")
        settings = xs.wait_for(lambda: window_named(Atspi, app, "Einstellungen"), 10.0, 0.2)
        if not checks.check(bool(settings), "O opens the settings window, on the AT-SPI bus"):
            return
        button = next((node for _, role, name, _, _, node in at.tree(Atspi, settings)
                       if role == "push button" and name.startswith("Spiel starten / stoppen:")), None)
        if not checks.check(button is not None, "the start key's button in the settings window"):
            return
        swid = xs.wait_for(lambda: next(iter(xs.visible_windows(x, "Einstellungen")), None), 5.0, 0.1)
        xs.focus(x, swid)
        button.get_component_iface().grab_focus()
        xs.wait_for(lambda: button.get_state_set().contains(Atspi.StateType.FOCUSED), 5.0, 0.1)
        button.get_action_iface().do_action(0)  # waits for the key
        time.sleep(0.3)
        x.run("xdotool", "key", "j")
        changed = xs.wait_for(lambda: button.get_name().endswith(": J"), 5.0, 0.1)
        checks.check(bool(changed), "the settings window takes J for Start", button.get_name())
        x.run("xdotool", "key", "Escape")
        checks.check(xs.wait_for(lambda: not xs.visible_windows(x, "Einstellungen"), 5.0, 0.1),
                     "Esc closes the settings window")
        now = xs.wait_for(lambda: (k := keys_of(Atspi, window).get(("Start", "push button"))) == "J" and k, 5.0, 0.1)
        checks.check(now == "J", "Start now tells J", str(keys_of(Atspi, window).get(("Start", "push button"))))
        # And J is what starts the game.
        xs.focus(x, wid)
        x.run("xdotool", "key", "j")
        running = xs.wait_for(lambda: "Stop" in [r[2] for r in at.tree(Atspi, window) if r[1] == "push button"], 5.0, 0.1)
        checks.check(bool(running), "J starts a game (the button says Stop)")
        x.run("xdotool", "key", "Escape")
        checks.check(xs.exit_status(proc, 10.0) == 0, "Esc ends the program", str(proc.poll()))
    finally:
        if game.proc and game.proc.poll() is None:
            xs.stop(game.proc)
        game.close()
        x.close()
        at.end_tree(bus_pid)


def main():
    lack = at.missing()
    if lack:
        print(f"skipped: {lack}")
        return 77
    return xs.harness(run, __doc__, time_limit=90.0)


if __name__ == "__main__":
    sys.exit(main())
