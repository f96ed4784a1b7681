#!/usr/bin/env python3
"""Gamepads on the real program, through SDL's virtual pad that the test-only variable
KADRO_TEST_GAMEPAD_SCRIPT plugs in and plays inside the program.

Without a pad the program wakes no more often than with the gamepads turned off: on a paused
game its threads' context switches in 2 s, each way (the figures are printed). With the virtual
pad: Start on the start screen opens the game screen, Start again starts a game, a held south
button is a held drop key (the drop button hides) and drops stones onto the board, unplugged
during the drop it is let go (the drop button is back) and the game goes on; a screenshot of each
step is saved.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool or openbox is missing).
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402
import game_screen as gs  # noqa: E402

SCREEN = gs.Screen("de-1x", (1280, 1024))
SIGN_SPOT = (gs.BOARD[0] + 40, gs.BOARD[1] + 120)
PLATE = (0, 120, 0)
CLOCK = (565, 470, 80, 40)
# A spot of the drop button beneath the board, and its colour there.
ARROW, ARROW_COLOUR = (300, 906), (248, 173, 48)
# The board's lower half, where landed stones lie.
LOWER_BOARD = (gs.BOARD[0], gs.BOARD[1] + gs.BOARD[3] // 2, gs.BOARD[2], gs.BOARD[3] // 2)


def paused_wakeups(args, checks, pads_on):
    """Wake-ups in 2 s of a paused game, and of the running game before it."""
    name = "pads on" if pads_on else "pads off"
    game = xs.GameCopy(args.game, args.info)
    if not pads_on:
        os.makedirs(os.path.dirname(game.settings_file), exist_ok=True)
        with open(game.settings_file, "w") as f:
            f.write("[Input]\nGamepad=false\n")
    g = gs.GameScreen(args, checks, SCREEN, game, extra_args=("--calm",))
    try:
        if not g.start():
            return None
        g.key("Return")
        time.sleep(1.0)
        running_from = g.wakeups()
        time.sleep(2.0)
        running = g.wakeups() - running_from
        g.key("h")
        checks.check(xs.wait_for(lambda: gs.near(g.pixel(*SIGN_SPOT), PLATE, 4), 5.0, 0.05), f"{name}: paused")
        time.sleep(1.0)
        paused_from = g.wakeups()
        time.sleep(2.0)
        paused = g.wakeups() - paused_from
        print(f"     {name}: wake-ups in 2 s: {running} running, {paused} paused", flush=True)
        checks.check(g.end() == 0, f"{name}: Esc ends the program")
        if pads_on:
            checks.check(game.settings_text().find("Gamepad=false") < 0, "the gamepad is on by default")
        return running, paused
    finally:
        g.close()
        game.close()


def scripted(args, checks):
    script = ";".join([
        "attach", "wait 3000",
        "down start", "wait 150", "up start", "wait 4000",  # "Weiter"
        "down start", "wait 150", "up start", "wait 1500",  # the game starts
        "down a", "wait 5000",                               # stones drop while it is held
        "detach",                                            # unplugged during the drop
    ])
    game = xs.GameCopy(args.game, args.info)
    g = gs.GameScreen(args, checks, SCREEN, game, extra_args=("--calm",), KADRO_TEST_GAMEPAD_SCRIPT=script)
    try:
        start = g.start(hand_over=False)
        if not start:
            return
        xs.focus(g.x, start)
        wid = xs.wait_for(lambda: (w := xs.find_window(g.x)) and w != start and w, 15.0)
        if not checks.check(bool(wid), "Start on the start screen opens the game screen"):
            return
        g.wid = wid
        full = (gs.GAME_W, gs.GAME_H)
        xs.wait_for(lambda: xs.window_geometry(g.x, wid)[2:] == full, 10.0)
        xs.focus(g.x, wid)
        empty = g.region(*LOWER_BOARD).data
        g.shot("gamepad-game-screen")
        clock = g.region(*CLOCK).data
        counts = xs.wait_for(lambda: g.region(*CLOCK).data != clock, 12.0, 0.1)
        checks.check(counts, "Start starts a game: the clock counts")
        # While a drop key is held the drop button beneath the board hides.
        held = xs.wait_for(lambda: not gs.near(g.pixel(*ARROW), ARROW_COLOUR, 30), 8.0, 0.05)
        checks.check(held, "the held south button is a held drop key", str(g.pixel(*ARROW)))
        landed = xs.wait_for(lambda: g.region(*LOWER_BOARD).data != empty, 8.0, 0.1)
        time.sleep(1.0)  # a stone that lies there stays
        checks.check(landed and g.region(*LOWER_BOARD).data != empty, "the stones drop onto the board")
        g.shot("gamepad-dropping")
        back = xs.wait_for(lambda: gs.near(g.pixel(*ARROW), ARROW_COLOUR, 30), 10.0, 0.05)
        checks.check(back, "unplugged during the drop, the drop is let go: the drop button is back",
                     str(g.pixel(*ARROW)))
        clock = g.region(*CLOCK).data
        checks.check(xs.wait_for(lambda: g.region(*CLOCK).data != clock, 3.0, 0.1), "the game goes on")
        g.shot("gamepad-unplugged")
        checks.check(g.end() == 0, "Esc ends the program")
    finally:
        g.close()
        game.close()


def run(args, checks):
    if not shutil.which("openbox"):
        print("skipped: openbox is missing")
        raise SystemExit(77)
    on = paused_wakeups(args, checks, True)
    off = paused_wakeups(args, checks, False)
    if on and off:
        # Paused, both wake next to never; the pads add no wake-ups of their own.
        checks.check(on[1] * 10 <= on[0], "with the gamepads on and no pad, a paused game wakes next to never",
                     f"{on[1]} against {on[0]}")
        checks.check(on[1] <= off[1] + 4, "no more wake-ups than with the gamepads off", f"{on[1]} against {off[1]}")
    scripted(args, checks)


def main():
    return xs.harness(run, __doc__, time_limit=200.0)


if __name__ == "__main__":
    sys.exit(main())
