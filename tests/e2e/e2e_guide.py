#!/usr/bin/env python3
"""The aiming guide on the real program, on every screen it is looked at on.

On each screen (1x in German and in English, 1366 x 768 with a panel, scale 2): in a running
game, G lays the guide's lit column over the board (a row of the board just below the lane shows
the guide's light where it was plain board green), and G again takes it away. Screenshots are
saved with the guide on. On the first screen the settings file's round trip: G is kept
("AimingGuide=true"), the next start shows the guide at once, G switches it off and that is kept,
and --guide shows it for one run without changing what is kept.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool or openbox is missing).
"""

import shutil
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402
import game_screen as gs  # noqa: E402

BOARD_GREEN = (0, 68, 0)
PROBE_ROW = gs.BOARD[1] + 48 + 6 + 6 + 30  # just below the lane, above any stone of a new game


def lit(g):
    """Pixels of the probe row that show the guide's light over the board."""
    row = g.region(gs.BOARD[0] + 8, PROBE_ROW, gs.BOARD[2] - 16, 1)
    return sum(1 for p in row.data[1::3] if 74 <= p <= 110) // 1


def kept(game):
    return game.settings_text()


def one_screen(args, checks, screen, game, arguments=(), expect_on=False, toggle=True, tag=""):
    g = gs.GameScreen(args, checks, screen, game, extra_args=arguments)
    name = f"{screen.name}{tag}"
    try:
        if not g.start():
            return
        g.key("Return")  # the game starts
        time.sleep(0.5)
        shows = xs.wait_for(lambda: (lit(g) > 0) == expect_on, 3.0, 0.1)
        checks.check(shows, f"{name}: the guide is {'on' if expect_on else 'off'} as the game starts", str(lit(g)))
        if toggle:
            g.key("g")
            now_on = not expect_on
            ok = xs.wait_for(lambda: (lit(g) > 0) == now_on, 3.0, 0.05)
            checks.check(ok, f"{name}: G switches the guide {'on' if now_on else 'off'}", str(lit(g)))
            if now_on:
                g.shot("guide")
                width = lit(g)
                checks.check(width >= round(40 * g.f), f"{name}: a column's width is lit", str(width))
        checks.check(g.end() == 0, f"{name}: Esc ends the program")
    finally:
        g.close()


def run(args, checks):
    if not shutil.which("openbox"):
        print("skipped: openbox is missing")
        raise SystemExit(77)
    first, *others = gs.SCREENS
    game = xs.GameCopy(args.game, args.info)
    try:
        one_screen(args, checks, first, game)
        checks.check("AimingGuide=true" in kept(game), "the settings file keeps the guide", kept(game))
        one_screen(args, checks, first, game, expect_on=True, tag=" (kept)")
        checks.check("AimingGuide=false" in kept(game), "switched off, that is kept", kept(game))
        one_screen(args, checks, first, game, arguments=["--guide"], expect_on=True, toggle=False, tag=" (--guide)")
        checks.check("AimingGuide=false" in kept(game), "--guide changes nothing kept", kept(game))
    finally:
        game.close()
    for screen in others:
        game = xs.GameCopy(args.game, args.info)
        try:
            one_screen(args, checks, screen, game)
        finally:
            game.close()


def main():
    return xs.harness(run, __doc__, time_limit=280.0)


if __name__ == "__main__":
    sys.exit(main())
