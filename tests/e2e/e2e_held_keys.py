#!/usr/bin/env python3
"""Keys held down on a real X server whose auto-repeat is on, as a player holds them.

Xvfb with auto-repeat on (xset r on, read back from xset q); the game without a sound server,
printing each cue it asks for (the logging category kadro.sound.cues), since most actions begin
with a cue. Each key is held for 2 s (xdotool keydown, keyup) and must act once, on its release:
Enter on the start screen hands over (and starts no game on the game screen, which its repeats
reach), Enter starts a game, B opens the list, P closes it, L switches the sound off and on (the
score file's "Ton"), F the shapes on and off (the settings file), M minimises (nothing to do on
bare X: its cue once), I asks for the document once (a stand-in opener counts), S stops the game
(the result panel), Space held drops stone after stone until one
tops out, N starts the new game, E shows the program-end panel and the program stays, A ends it.
Halfway through each hold nothing may have happened yet. Before the fix an auto-repeat gave a
release every 40 ms: S toggled the game 40 times, E ended the program. Three parts, each with an
X server and a game of its own, run side by side: the keys up to S, Space and N, E and A.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool is missing).
"""

import os
import re
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

HOLD_S = 2.0
CUE_LINE = re.compile(r"cue (\w+) (wait|async) at (\d+)")
PANEL_INSIDE = (78 + 10, 243 + 10, 505 - 20, 315 - 20)  # the panel, window coordinates
LIST_GREEN, RESULT_GREEN = (0, 153, 0), (0, 120, 0)
GAME_W, GAME_H = 654, 1000


class Game:
    def __init__(self, args, x):
        self.x = x
        self.copy = xs.GameCopy(args.game, args.info)
        self.log = os.path.join(args.shots, "kadro.log")
        self.opened = os.path.join(self.copy.dir, "opened.txt")
        stub_dir = os.path.join(self.copy.dir, "stub")
        os.makedirs(stub_dir)
        with open(os.path.join(stub_dir, "xdg-open"), "w") as f:
            f.write(f"#!/bin/sh\necho \"$1\" >> '{self.opened}'\nexit 0\n")
        os.chmod(os.path.join(stub_dir, "xdg-open"), 0o700)
        path = stub_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")
        nowhere = os.path.join(self.copy.dir, "no-sound-server")
        self.proc = self.copy.start(x, log=self.log, PATH=path, PULSE_SERVER=f"unix:{nowhere}",
                                    QT_LOGGING_RULES="kadro.sound.cues.debug=true")
        self.origin = None

    def cues(self):
        try:
            with open(self.log, errors="replace") as f:
                return [m.group(1) for m in CUE_LINE.finditer(f.read())]
        except OSError:
            return []

    def alive(self):
        return self.proc.poll() is None

    def panel(self):
        """The panel's colour on the screen: 'list', 'result' or None (no panel)."""
        left, top, width, height = PANEL_INSIDE
        shot = xs.screenshot(self.x, (self.origin[0] + left, self.origin[1] + top, width, height))
        pixels = shot.region(0, 0, width, height)
        for name, colour in (("list", LIST_GREEN), ("result", RESULT_GREEN)):
            if sum(1 for p in pixels if p == colour) > len(pixels) // 4:
                return name
        return None

    def score_value(self, key):
        try:
            with open(self.copy.score_file, "rb") as f:
                text = f.read().decode("utf-8", errors="replace")
        except OSError:
            return None
        m = re.search(rf"^{key}=(.*?)\r?$", text, re.M)
        return m.group(1) if m else None

    def setting(self, key):
        m = re.search(rf"^{key}=(.*)$", self.copy.settings_text(), re.M)
        return m.group(1).strip() if m else None

    def opened_count(self):
        try:
            with open(self.opened) as f:
                return len(f.read().splitlines())
        except OSError:
            return 0

    def close(self):
        self.copy.close()


def hold(x, game, key, probe):
    """Holds key for HOLD_S; returns (what probe() gave halfway, the cues asked for meanwhile,
    what probe() gives after the release, the cues since the press)."""
    before = len(game.cues())
    x.run("xdotool", "keydown", key)
    time.sleep(HOLD_S / 2)
    during, cues_during = probe(), game.cues()[before:]
    time.sleep(HOLD_S / 2)
    x.run("xdotool", "keyup", key)
    time.sleep(0.8)
    return during, cues_during, probe(), game.cues()[before:]


def count(cues, name="blub"):
    return sum(1 for c in cues if c == name)


def on_repeating_server(step):
    """A part on an X server of its own whose auto-repeat is on, with a game of its own."""
    def part(args, checks):
        x = xs.Xvfb(log_dir=args.shots)
        game = None
        try:
            x.run("xset", "r", "on")
            repeat = x.run("xset", "q")
            if not checks.check(re.search(r"auto repeat:\s+on", repeat) is not None, "the X server repeats held keys",
                                repeat.splitlines()[1].strip() if len(repeat.splitlines()) > 1 else repeat):
                return
            game = Game(args, x)
            start = xs.wait_for(lambda: game.alive() and xs.find_window(x), 20.0)
            if not checks.check(bool(start), "the start screen appears"):
                return
            time.sleep(1.5)
            x.run("xdotool", "windowfocus", "--sync", str(start))
            step(x, checks, game, start)
        finally:
            if game:
                game.close()
            x.close()
    return part


def game_screen(x, checks, game, start):
    """Enter pressed (not held) on the start screen, and a game started with Enter on the game
    screen once it has unfolded. The game screen, with the focus."""
    x.run("xdotool", "key", "Return")
    wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
    if not checks.check(bool(wid), "Enter on the start screen hands over"):
        return None
    xs.wait_for(lambda: xs.window_geometry(x, wid)[2:] == (GAME_W, GAME_H), 10.0)
    time.sleep(0.5)
    game.origin = xs.window_geometry(x, wid)[:2]
    x.run("xdotool", "windowfocus", "--sync", str(wid))
    mark = len(game.cues())
    x.run("xdotool", "key", "Return")
    # The stone bounces at once, every 0.65 s.
    if not checks.check(bool(xs.wait_for(lambda: "stoss" in game.cues()[mark:], 10.0, 0.05)),
                        "Enter on the game screen starts a game"):
        return None
    return wid


def running(game):
    """Whether the game runs: a bounce comes every 0.65 s while it does (a loaded machine may
    hold one back)."""
    mark = len(game.cues())
    return bool(xs.wait_for(lambda: "stoss" in game.cues()[mark:], 3.0, 0.05))


def keys_in_a_game(x, checks, game, start):
    """From the start screen to a stopped game: Enter, B, P, L, F, M, I and S held."""
    # Enter held on the start screen: Weiter once; its repeats reach the game screen.
    _, during, _, cues = hold(x, game, "Return", lambda: None)
    wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
    if not checks.check(bool(wid), "Enter held on the start screen hands over"):
        return
    time.sleep(1.0)
    cues = game.cues()
    checks.check(count(cues, "blub") == 1 and "stoss" not in cues,
                 "Enter held on the start screen hands over once and starts no game", " ".join(cues))
    game.origin = xs.window_geometry(x, wid)[:2]
    x.run("xdotool", "windowfocus", "--sync", str(wid))

    # Key-up keys: nothing halfway, one action after the release.
    _, during, _, cues = hold(x, game, "Return", lambda: None)
    checks.check(during == [] and count(cues) == 1 and running(game), "Enter held starts one game",
                 f"halfway {during}, then {cues}")

    _, during, shown, cues = hold(x, game, "b", game.panel)
    checks.check(count(cues) == 0 and shown == "list", "B held opens the list once", f"{shown}, {cues}")
    _, during, shown, cues = hold(x, game, "p", game.panel)
    checks.check(count(during) == 0 and count(cues) == 1 and shown is None and running(game),
                 "P held closes the list once", f"{shown}, {cues}")

    ton0 = game.score_value("Ton")
    halfway, during, ton, cues = hold(x, game, "l", lambda: game.score_value("Ton"))
    checks.check(halfway == ton0 and ton == "0" and count(cues) == 0, "L held switches the sound off once",
                 f"Ton {ton0} -> {halfway} -> {ton}, {cues}")
    halfway, during, ton, cues = hold(x, game, "l", lambda: game.score_value("Ton"))
    checks.check(halfway == "0" and ton == "1" and count(cues) == 1, "L held switches the sound on again once",
                 f"Ton -> {halfway} -> {ton}, {cues}")

    shapes0 = game.setting("Shapes")
    halfway, _, shapes, _ = hold(x, game, "f", lambda: game.setting("Shapes"))
    checks.check(halfway == shapes0 and shapes == "true", "F held puts the shapes on once",
                 f"{shapes0} -> {halfway} -> {shapes}")
    halfway, _, shapes, _ = hold(x, game, "f", lambda: game.setting("Shapes"))
    checks.check(halfway == "true" and shapes == "false", "F held takes them off again once",
                 f"-> {halfway} -> {shapes}")

    _, during, _, cues = hold(x, game, "m", lambda: None)
    checks.check(count(during) == 0 and count(cues) == 1 and running(game),
                 "M held asks to minimise once (bare X: the game goes on)", " ".join(cues))

    halfway, _, opened, _ = hold(x, game, "i", game.opened_count)
    checks.check(halfway == 0 and opened == 1, "I held asks for the document once", f"{halfway} -> {opened}")
    time.sleep(1.0)
    x.run("xdotool", "windowfocus", "--sync", str(wid))

    _, during, shown, cues = hold(x, game, "s", game.panel)
    checks.check(count(during) == 0 and count(cues) == 1 and shown == "result" and not running(game),
                 "S held stops the game once", f"{shown}, {cues}")


def space_until_top_out(x, checks, game, start):
    """A game, Space held until a stone tops out, and N held."""
    if not game_screen(x, checks, game, start):
        return

    # Space held: stone after stone drops until one tops out.
    mark = len(game.cues())
    x.run("xdotool", "keydown", "space")
    topped = xs.wait_for(lambda: "ende" in game.cues()[mark:], 90.0, 0.1)
    x.run("xdotool", "keyup", "space")
    landed = count(game.cues()[mark:], "klick")
    checks.check(bool(topped) and landed >= 5, "Space held drops stone after stone until one tops out",
                 f"{landed} landings")
    time.sleep(1.5)

    _, during, _, cues = hold(x, game, "n", lambda: None)
    checks.check(count(during) == 0 and count(cues) == 1 and running(game), "N held starts one new game",
                 " ".join(cues))


def the_end(x, checks, game, start):
    """A game with a landed stone: E held shows the program-end panel, A held ends the program."""
    if not game_screen(x, checks, game, start):
        return
    # A stone lands, so that a result is pending: E then announces the end on the panel.
    mark = len(game.cues())
    x.run("xdotool", "keydown", "space")
    xs.wait_for(lambda: "klick" in game.cues()[mark:], 10.0, 0.05)
    x.run("xdotool", "keyup", "space")
    time.sleep(1.0)
    alive_halfway, _, _, cues = hold(x, game, "e", game.alive)
    time.sleep(1.0)
    checks.check(alive_halfway and game.alive() and count(cues) == 1 and game.panel() is not None,
                 "E held shows the program-end panel once, and the program stays", " ".join(cues))
    alive_halfway, _, _, _ = hold(x, game, "a", game.alive)
    status = xs.exit_status(game.proc, 20.0)
    checks.check(alive_halfway and status == 0, "A held ends the program, on its release",
                 f"alive halfway {alive_halfway}, status {status}")


PARTS = [("keys", on_repeating_server(keys_in_a_game)),
         ("space", on_repeating_server(space_until_top_out)),
         ("end", on_repeating_server(the_end))]


def main():
    return xs.harness(PARTS, __doc__, tools=xs.TOOLS + ("xset",), time_limit=220.0)


if __name__ == "__main__":
    sys.exit(main())
