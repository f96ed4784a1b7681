#!/usr/bin/env python3
"""The keys on screen on the real program, on every screen it is looked at on.

On each screen (1x in German and in English, 1366 x 768 with a panel, scale 2): F1 on the start
screen lays the keys panel over it, and F1 takes it away; on the game screen, in a running game,
F1 lays the panel over the screen and pauses the game (the clock stands still), and ? takes it
away and lets the game go on. On the first two screens the pointer rests on the minimise button,
whose tip then names its key. Screenshots are saved of both panels and the tip.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool or openbox is missing).
"""

import shutil
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402
import game_screen as gs  # noqa: E402

PLATE = (0, 120, 0)
START_SPOT = (300, 300)      # on the start screen's panel, below its rows (start screen units)
GAME_SPOT = (30, 300)        # on the game screen's panel, beside the board
CLOCK = (565, 470, 80, 40)
MIN_BUTTON = (575, 35)       # the minimise button, 15 pixels from the top
TIP = (0xFF, 0xE0, 0x60)     # the tool tips' colour


def start_pixel(g, wid, px, py):
    ox, oy = xs.window_geometry(g.x, wid)[:2]
    sx, sy = ox + round(px * g.f), oy + round(py * g.f)
    return xs.screenshot(g.x, (sx, sy, 1, 1)).pixel(0, 0)


def one_screen(args, checks, screen, tips):
    game = xs.GameCopy(args.game, args.info)
    g = gs.GameScreen(args, checks, screen, game)
    name = screen.name
    try:
        start = g.start(hand_over=False)
        if not start:
            return
        # The glide ends where the window then stays.
        def resting():
            now = xs.window_geometry(g.x, start)
            time.sleep(0.2)
            return xs.window_geometry(g.x, start) == now
        xs.wait_for(resting, 10.0, 0.05)
        xs.focus(g.x, start)
        g.key("F1")
        shown = xs.wait_for(lambda: gs.near(start_pixel(g, start, *START_SPOT), PLATE, 4), 5.0, 0.05)
        checks.check(shown, f"{name}: F1 shows the start screen's keys", str(start_pixel(g, start, *START_SPOT)))
        g.shot("keys-start")
        g.key("F1")
        gone = xs.wait_for(lambda: not gs.near(start_pixel(g, start, *START_SPOT), PLATE, 4), 5.0, 0.05)
        checks.check(gone, f"{name}: F1 again takes them away")
        g.key("Return")
        wid = xs.wait_for(lambda: (w := xs.find_window(g.x)) and w != start and w, 10.0)
        if not checks.check(bool(wid), f"{name}: the game screen appears"):
            return
        g.wid = wid
        full = (round(gs.GAME_W * g.f), round(gs.GAME_H * g.f))
        xs.wait_for(lambda: all(abs(a - b) <= 1 for a, b in zip(xs.window_geometry(g.x, wid)[2:], full)), 10.0)
        xs.focus(g.x, wid)
        g.key("Return")
        time.sleep(1.0)
        g.key("F1")
        shown = xs.wait_for(lambda: gs.near(g.pixel(*GAME_SPOT), PLATE, 4), 5.0, 0.05)
        checks.check(shown, f"{name}: F1 shows the game screen's keys", str(g.pixel(*GAME_SPOT)))
        g.shot("keys-game")
        time.sleep(1.0)  # what was under way has finished
        before = g.wakeups()
        time.sleep(2.0)
        paused = g.wakeups() - before
        checks.check(paused <= 20, f"{name}: the game is paused under the panel (next to no wake-ups)", str(paused))
        g.key("question")
        gone = xs.wait_for(lambda: not gs.near(g.pixel(*GAME_SPOT), PLATE, 4), 5.0, 0.05)
        checks.check(gone, f"{name}: ? takes them away")
        clock = g.region(*CLOCK).data
        counts = xs.wait_for(lambda: g.region(*CLOCK).data != clock, 3.0, 0.1)
        checks.check(counts, f"{name}: and the game goes on")
        if tips:
            g.key("s")  # stopped: the tip is looked at on a quiet screen
            sx, sy = g.at(*MIN_BUTTON)
            g.x.run("xdotool", "mousemove", str(sx), str(sy))
            time.sleep(0.3)
            g.x.run("xdotool", "mousemove", str(sx + 2), str(sy + 1))

            def tip_width():
                shot = xs.screenshot(g.x, (sx - 300, sy, 600, round(120 * g.f)))
                xs_ = [i for j in range(shot.height) for i in range(shot.width) if shot.pixel(i, j) == TIP]
                return max(xs_) - min(xs_) + 1 if xs_ else 0

            width = xs.wait_for(tip_width, 5.0, 0.1)
            checks.check(bool(width), f"{name}: the minimise button shows its tip", f"{width} pixels wide")
            g.shot("tip")
        checks.check(g.end() == 0, f"{name}: Esc ends the program")
    finally:
        g.close()
        game.close()


def on_screen(i, screen):
    """The part of one screen (the run of each is one CTest entry)."""
    def part(args, checks):
        if not shutil.which("openbox"):
            print("skipped: openbox is missing")
            raise SystemExit(77)
        one_screen(args, checks, screen, tips=i < 2)
    return screen.name, part


PARTS = [on_screen(i, screen) for i, screen in enumerate(gs.SCREENS)]


def main():
    return xs.harness(PARTS, __doc__, time_limit=240.0)


if __name__ == "__main__":
    sys.exit(main())
