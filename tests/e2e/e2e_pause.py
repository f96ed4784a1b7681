#!/usr/bin/env python3
"""The pause key on the real program, on every screen it is looked at on.

On each screen (1x in German and in English, 1366 x 768 with a panel, scale 2): a game is started
with Enter, H pauses it: a sign in the game's look covers the whole board and the title goes grey;
while it is paused the program wakes (almost) never, counted in its threads' context switches
against the same time of the running game; H again lets it go on: the board shows, the title is
green, the clock counts on. The Pause key does the same on the first screen. Screenshots of the
paused screen are saved for each.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool or openbox is missing).
"""

import shutil
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402
import game_screen as gs  # noqa: E402

PLATE = (0, 120, 0)          # the sign's plate, the score panel's colour
TITLE_GREY = (96, 192, 112)  # the title strip without the focus (or paused)
TITLE_GREEN = (0, 128, 0)
SIGN_SPOT = (gs.BOARD[0] + 40, gs.BOARD[1] + 120)  # on the plate, off its lettering
TITLE_SPOT = (60, 40)
CLOCK = (565, 470, 80, 40)


def one_screen(args, checks, screen, keys):
    game = xs.GameCopy(args.game, args.info)
    g = gs.GameScreen(args, checks, screen, game)
    name = screen.name
    try:
        if not g.start():
            return
        g.key("Return")  # the game starts
        time.sleep(1.0)
        for key in keys:
            before = g.pixel(*SIGN_SPOT)
            checks.check(not gs.near(before, PLATE), f"{name}: the board shows while the game runs", str(before))
            running_from = g.wakeups()
            time.sleep(2.0)
            running = g.wakeups() - running_from
            g.key(key)
            sign = xs.wait_for(lambda: gs.near(g.pixel(*SIGN_SPOT), PLATE, 4), 5.0, 0.05)
            checks.check(sign, f"{name}: {key} lays the sign over the board", str(g.pixel(*SIGN_SPOT)))
            corners = [g.pixel(gs.BOARD[0] + dx, gs.BOARD[1] + dy)
                       for dx, dy in ((10, 10), (gs.BOARD[2] - 10, 10), (10, gs.BOARD[3] - 10),
                                      (gs.BOARD[2] - 10, gs.BOARD[3] - 10))]
            checks.check(all(not gs.near(c, (0, 68, 0), 4) for c in corners),
                         f"{name}: no part of the board peeks out", str(corners))
            checks.check(gs.near(g.pixel(*TITLE_SPOT), TITLE_GREY, 4), f"{name}: the title is grey",
                         str(g.pixel(*TITLE_SPOT)))
            g.shot(f"paused-{key}")
            clock = g.region(*CLOCK).data
            time.sleep(1.0)  # what was under way has finished
            paused_from = g.wakeups()
            time.sleep(2.0)
            paused = g.wakeups() - paused_from
            print(f"     {name}: wake-ups in 2 s: {running} running, {paused} paused", flush=True)
            checks.check(paused * 10 <= running, f"{name}: paused, the program wakes next to never",
                         f"{paused} against {running}")
            checks.check(g.region(*CLOCK).data == clock, f"{name}: the clock stands still")
            g.key(key)
            shows = xs.wait_for(lambda: not gs.near(g.pixel(*SIGN_SPOT), PLATE, 4), 5.0, 0.05)
            checks.check(shows, f"{name}: {key} again shows the board")
            checks.check(gs.near(g.pixel(*TITLE_SPOT), TITLE_GREEN, 4), f"{name}: the title is green again",
                         str(g.pixel(*TITLE_SPOT)))
            counts = xs.wait_for(lambda: g.region(*CLOCK).data != clock, 3.0, 0.1)
            checks.check(counts, f"{name}: the clock counts on")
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
        one_screen(args, checks, screen, ["h", "Pause"] if i == 0 else ["h"])
    return screen.name, part


PARTS = [on_screen(i, screen) for i, screen in enumerate(gs.SCREENS)]


def main():
    return xs.harness(PARTS, __doc__, time_limit=240.0)


if __name__ == "__main__":
    sys.exit(main())
