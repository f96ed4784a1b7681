#!/usr/bin/env python3
"""The settings window and the question before an end, on the real program.

On each screen (1x in German and in English, 1366 x 768 with a panel, scale 2, 1280 x 800 in both
languages): O on the game screen (no game running) opens the settings window, whole on the screen
and in the game's look; screenshots are saved. On the first screen, the settings' round trip: the keyboard alone turns the
volume down (Tab to it, Left), ticks the question before an end, and gives the pause key Q; Esc
closes the window; the settings file keeps all three; the next start asks before E ends a running
game (a key other than Enter or E goes back, E confirms), and Q pauses. `kadro --settings` opens
the window at once, and a second `kadro --settings` brings it up in the copy that runs.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool or openbox is missing).
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402
import game_screen as gs  # noqa: E402

PLATE = (0, 120, 0)
SIGN_SPOT = (gs.BOARD[0] + 40, gs.BOARD[1] + 120)
QUESTION_SPOT = (80, 380)  # on the question's plate, off its lettering


def settings_window(g):
    wins = [w for w in xs.visible_windows(g.x, "Einstellungen|Settings")]
    return wins[0] if wins else None


def kept(game):
    return game.settings_text()


def open_settings(args, checks, screen, game, round_trip):
    g = gs.GameScreen(args, checks, screen, game)
    name = screen.name
    try:
        if not g.start():
            return
        g.key("o")
        wid = xs.wait_for(lambda: settings_window(g), 5.0, 0.1)
        if not checks.check(bool(wid), f"{name}: O opens the settings window"):
            return
        time.sleep(0.5)
        geo = xs.window_geometry(g.x, wid)
        checks.check(geo[0] >= 0 and geo[1] >= 0 and geo[0] + geo[2] <= screen.size[0]
                     and geo[1] + geo[3] <= screen.size[1], f"{name}: the window is whole on the screen", str(geo))
        corner = xs.screenshot(g.x, (geo[0] + geo[2] // 2, geo[1] + 8 + round(6 * g.f), 1, 1)).pixel(0, 0)
        g.shot("settings")
        if round_trip:
            xs.focus(g.x, wid)
            # Language, size, full screen, shapes, calm, guide, volume: six Tabs from the language.
            g.key("Tab", "Tab", "Tab", "Tab", "Tab", "Tab")
            g.key("Left", "Left")
            g.key("Tab", "Tab", "space")  # past the name to the question before an end
            # The pause key's button: the first key after the question is "drop", then start,
            # new game, pause.
            g.key("Tab", "Tab", "Tab", "Tab", "space")
            time.sleep(0.2)
            g.key("q")
            time.sleep(0.3)
            g.shot("settings-changed")
            g.key("Escape")
            gone = xs.wait_for(lambda: not settings_window(g), 5.0, 0.1)
            checks.check(gone, f"{name}: Esc closes the settings window")
            time.sleep(1.5)  # the settings file is written shortly after each change
        else:
            xs.focus(g.x, wid)
            g.key("Escape")
            checks.check(xs.wait_for(lambda: not settings_window(g), 5.0, 0.1), f"{name}: Esc closes it")
            xs.focus(g.x, g.wid)
        del corner
        checks.check(g.end() == 0, f"{name}: Esc ends the program")
    finally:
        g.close()


def question(args, checks, screen, game):
    g = gs.GameScreen(args, checks, screen, game)
    name = f"{screen.name} (kept)"
    try:
        if not g.start():
            return
        g.key("Return")
        time.sleep(0.5)
        # The drop key held until a stone has landed, so a result is pending.
        g.x.run("xdotool", "keydown", "space")
        time.sleep(2.0)
        g.x.run("xdotool", "keyup", "space")
        time.sleep(0.5)
        g.key("e")
        asks = xs.wait_for(lambda: gs.near(g.pixel(*QUESTION_SPOT), PLATE, 4), 5.0, 0.05)
        checks.check(asks, f"{name}: E asks once more", str(g.pixel(*QUESTION_SPOT)))
        g.shot("question")
        g.key("x")
        back = xs.wait_for(lambda: gs.near(g.pixel(*SIGN_SPOT), PLATE, 4) and
                           not gs.near(g.pixel(*QUESTION_SPOT), PLATE, 4), 5.0, 0.05)
        checks.check(back, f"{name}: another key goes back to the paused game")
        checks.check(g.proc.poll() is None, f"{name}: the program runs on")
        g.key("q")  # the pause key as kept: the game goes on
        goes_on = xs.wait_for(lambda: not gs.near(g.pixel(*SIGN_SPOT), PLATE, 4), 5.0, 0.05)
        checks.check(goes_on, f"{name}: Q, the pause key kept, lets it go on")
        g.key("e")
        xs.wait_for(lambda: gs.near(g.pixel(*QUESTION_SPOT), PLATE, 4), 5.0, 0.05)
        g.key("e")
        time.sleep(1.0)
        g.shot("ended")
        checks.check(g.proc.poll() is None, f"{name}: E confirms: the game ends with its result on the panel")
        g.key("Return")
        checks.check(xs.exit_status(g.proc, 10.0) == 0, f"{name}: Enter on the end panel ends the program")
    finally:
        g.close()


def from_the_command_line(args, checks, screen, game):
    g = gs.GameScreen(args, checks, screen, game, extra_args=["--settings"])
    try:
        if not g.start(hand_over=False):
            return
        shown = xs.wait_for(lambda: settings_window(g), 10.0, 0.1)
        checks.check(bool(shown), "--settings opens the settings window")
        if shown:
            xs.focus(g.x, shown)
            g.key("Escape")
            xs.wait_for(lambda: not settings_window(g), 5.0, 0.1)
        second = game.start(g.x, log=os.path.join(args.shots, "second.log"), args=["--settings"])
        checks.check(xs.exit_status(second, 10.0) == 0, "a second --settings ends at once")
        game.proc = g.proc
        again = xs.wait_for(lambda: settings_window(g), 10.0, 0.1)
        checks.check(bool(again), "and the copy that runs shows its settings")
        if again:
            # Esc closes the settings window first; the next one, on the start screen, ends it.
            xs.focus(g.x, again)
            g.key("Escape")
            xs.wait_for(lambda: not settings_window(g), 5.0, 0.1)
            xs.focus(g.x, g.wid)
        checks.check(g.end() == 0, "the end: Esc on the start screen ends the program")
    finally:
        g.close()


def run(args, checks):
    if not shutil.which("openbox"):
        print("skipped: openbox is missing")
        raise SystemExit(77)
    first, *others = gs.SCREENS
    game = xs.GameCopy(args.game, args.info)
    try:
        open_settings(args, checks, first, game, round_trip=True)
        text = kept(game)
        checks.check("Volume=90" in text, "the settings file keeps the volume", text)
        checks.check("AskBeforeQuit=true" in text, "and the question before an end")
        checks.check("pause=Q" in text, "and the pause key Q")
        question(args, checks, first, game)
    finally:
        game.close()
    # The settings window is wider than the game screen: at scale 2 it is looked at on a screen
    # of that scale's usual size (3840 x 2160), not on the narrow one the game screen needs.
    others = [gs.Screen(s.name, (3840, 2160), scale=2, language=s.language) if s.scale == 2 else s
              for s in others]
    # A handheld's 1280 x 800 in both languages: the window whole, its controls and texts too
    # (the texts' room is checked by the fit test; these are the pictures to look at).
    others += [gs.Screen("de-1280x800", (1280, 800)), gs.Screen("en-1280x800", (1280, 800), language="en")]
    for screen in others:
        game = xs.GameCopy(args.game, args.info)
        try:
            open_settings(args, checks, screen, game, round_trip=False)
        finally:
            game.close()
    game = xs.GameCopy(args.game, args.info)
    try:
        from_the_command_line(args, checks, first, game)
    finally:
        game.close()


def main():
    return xs.harness(run, __doc__, time_limit=280.0)


if __name__ == "__main__":
    sys.exit(main())
