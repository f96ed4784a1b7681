#!/usr/bin/env python3
"""The game on a 1366 x 768 screen with a panel: scaled to fit, every window whole, playable.

Starts Xvfb at 1366 x 768 with openbox keeping 36 pixels at the bottom for a panel (a work area
of 1366 x 732), runs a private copy of the game and checks that the start screen glides to the
middle of the work area at the program's scale, taller for its low-screen notice, that Enter
hands over to the game screen, which unfolds to the scaled 654 x 1000 fully inside the work
area, that the windows carry the program's icon, and that a game runs to a stone landing; then
that a copy with no folder for its scores says so in a message that SIGTERM can end.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool or openbox is missing).
"""

import math
import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

SCREEN_W, SCREEN_H, PANEL = 1366, 768, 36
START_W, START_H_LOW = 594, 450  # the start screen on a low screen: taller, with its notice
GAME_W, GAME_H, GAME_TOP = 654, 1000, 10
CELL, BOARD_LEFT, BOARD_TOP = 48, 106, 134
BOARD_GREEN = (0, 68, 0)
POINTS_LABEL = (140, 70, 374, 50)

OPENBOX_CONFIG = f"""<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>{PANEL}</bottom><left>0</left><right>0</right></margins>
</openbox_config>
"""


def fit_scale(width, height):
    """The program's factor for a work area (three decimals, rounded down)."""
    if width >= GAME_W and height >= GAME_TOP + GAME_H:
        return 1.0
    # Room for the unfolding's tallest step, 1009 pixels.
    return math.floor(min(height / (GAME_TOP + 1009), width / GAME_W) * 1000) / 1000


def inside(g, area):
    left, top, w, h = g
    return left >= area[0] and top >= area[1] and left + w <= area[0] + area[2] and top + h <= area[1] + area[3]


def mean(pixels):
    n = max(1, len(pixels))
    return tuple(sum(p[i] for p in pixels) / n for i in range(3))


def run(args, checks):
    x = xs.Xvfb(width=SCREEN_W, height=SCREEN_H, log_dir=args.shots)
    wm = game = None
    try:
        config = os.path.join(args.shots, "openbox-rc.xml")
        with open(config, "w") as f:
            f.write(OPENBOX_CONFIG)
        wm = xs.spawn(["openbox", "--sm-disable", "--config-file", config], env=x.env(),
                      log=os.path.join(args.shots, "openbox.log"))
        area = None

        def work_area():
            nonlocal area
            out = x.run("xprop", "-root", "_NET_WORKAREA", check=False)
            if "=" not in out:
                return None
            area = tuple(int(v) for v in out.split("=")[1].split(",")[:4])
            return area[3] == SCREEN_H - PANEL

        checks.check(xs.wait_for(work_area, 10.0, 0.05), "openbox keeps room for a panel", str(area))
        if not area:
            return
        f = fit_scale(area[2], area[3])
        print(f"     work area {area[2]} x {area[3]}: the program draws at {f:.3f}", flush=True)

        game = xs.GameCopy(args.game, args.info)
        proc = game.start(x, log=os.path.join(args.shots, "kadro.log"))
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), "the start screen appears", f"exit status {proc.poll()}"):
            return

        # The glide ends where it does on any screen, in the scaled work area's units: the middle
        # for the designed 594 x 407 (the low screen's taller window grows downwards from there).
        logical_w, logical_h = round(area[2] / f), round(area[3] / f)
        want = (round((logical_w - START_W) // 2 * f), round((logical_h - 407) // 2 * f),
                round(START_W * f), round(START_H_LOW * f))

        def arrived():
            g = xs.window_geometry(x, start)
            return g if all(abs(a - b) <= 1 for a, b in zip(g, want)) else None

        rest = xs.wait_for(arrived, 10.0)
        g = xs.window_geometry(x, start)
        checks.check(bool(rest), "the start screen glides to the middle of the work area, scaled",
                     f"{g}, expected {want}")
        checks.check(inside(g, area), "the start screen lies within the work area", str(g))
        shot = xs.screenshot(x)
        shot.save_png(os.path.join(args.shots, "start-screen.png"))
        # The notice "Die Bildschirmhöhe ist etwas zu klein": dark text in the window's lowest part.
        notice = shot.region(g[0] + g[2] // 4, g[1] + round((START_H_LOW - 62) * f), g[2] // 2, round(24 * f))
        dark = sum(1 for p in notice if max(p) < 90)
        checks.check(dark >= 50, "the low-screen notice shows", f"{dark} dark pixels")

        # Enter hands over; the game screen unfolds to its scaled size, whole in the work area.
        xs.focus(x, start)
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
        if not checks.check(bool(wid), "the game screen appears after Enter"):
            return
        full_w, full_h = round(GAME_W * f), round(GAME_H * f)
        unfolded = xs.wait_for(lambda: (lambda g: abs(g[2] - full_w) <= 1 and abs(g[3] - full_h) <= 1)(
            xs.window_geometry(x, wid)), 10.0)
        geometry = xs.window_geometry(x, wid)
        checks.check(unfolded, "the game screen unfolds to 654 x 1000, scaled", f"{geometry}, expected "
                     f"{full_w} x {full_h}")
        checks.check(inside(geometry, area), "the game screen lies within the work area",
                     f"{geometry} in {area}")
        checks.check(abs(geometry[0] + geometry[2] / 2 - area[2] / 2) <= 2 and abs(geometry[1] - GAME_TOP * f) <= 1,
                     "it stands in the middle, 10 pixels from the top (scaled)", str(geometry))
        for w in xs.visible_windows(x):
            g = xs.window_geometry(x, w)
            checks.check(inside(g, (0, 0, SCREEN_W, SCREEN_H)), f"window {w} is whole on the screen", str(g))
        props = x.run("xprop", "-id", str(wid), "_NET_WM_ICON", "WM_CLASS", check=False)
        checks.check("_NET_WM_ICON(CARDINAL) =" in props, "the window carries the program's icon")
        checks.check('"KALEIDROP"' in props, "the window's class names the program",
                     props.splitlines()[-1] if props else "")

        # A game: Enter starts it, Space held drops the first stone into the right column.
        origin = geometry[:2]

        def window_region(left, top, w, h):
            return shot_now.region(origin[0] + round(left * f), origin[1] + round(top * f),
                                   max(1, round(w * f)), max(1, round(h * f)))

        shot_now = xs.screenshot(x)
        idle_points = window_region(*POINTS_LABEL)
        xs.focus(x, wid)
        x.run("xdotool", "key", "Return", "keydown", "space")
        time.sleep(1.5)
        x.run("xdotool", "keyup", "space")
        cell = (BOARD_LEFT + 7 + CELL * 8 + 12, BOARD_TOP + 60 + CELL * 13 + 12, CELL - 24, CELL - 24)

        def landed():
            nonlocal shot_now
            shot_now = xs.screenshot(x)
            r, g_, b = mean(window_region(*cell))
            stone = abs(r - BOARD_GREEN[0]) + abs(g_ - BOARD_GREEN[1]) + abs(b - BOARD_GREEN[2]) > 90
            points = sum(1 for p, q in zip(window_region(*POINTS_LABEL), idle_points) if p != q)
            return (r, g_, b, points) if stone and points >= 10 else None

        found = xs.wait_for(landed, 8.0, 0.1)
        shot_now.save_png(os.path.join(args.shots, "landed.png"))
        checks.check(bool(found), "a stone lands in the bottom right cell and the points change",
                     f"cell mean RGB{mean(window_region(*cell))}")

        x.run("xdotool", "key", "Escape")
        status = xs.exit_status(proc)
        checks.check(status == 0, "Esc ends the program", f"exit status {status}")
        checks.check(os.path.exists(game.score_file), "the score file is kept in the user's data folder")

        # Without a home there is no folder for the scores: the program says so in a message,
        # drawn at its scale and whole on the screen, and a termination request while that
        # message is open (before the main loop runs) still ends it in order.
        env = game.env(x)
        for key in ("HOME", "XDG_DATA_HOME"):
            env.pop(key, None)
        homeless = game.proc = xs.spawn([game.exe], env=env, cwd=game.dir,
                                        log=os.path.join(args.shots, "homeless.log"))
        message = xs.wait_for(lambda: next((w for w in xs.visible_windows(x)
                                             if xs.window_geometry(x, w)[2] < round(START_W * f)), None), 20.0)
        if checks.check(bool(message), "without a folder for the scores a message comes"):
            g = xs.window_geometry(x, message)
            checks.check(inside(g, (0, 0, SCREEN_W, SCREEN_H)), "the message is whole on the screen", str(g))
            xs.screenshot(x).save_png(os.path.join(args.shots, "no-folder.png"))
        homeless.terminate()
        status = xs.exit_status(homeless)
        checks.check(status == 0, "a termination request while the message is open ends the program",
                     f"exit status {status}")
    finally:
        if game:
            game.close()
        xs.stop(wm)
        x.close()


def main():
    return xs.harness(run, __doc__, tools=xs.TOOLS + ("openbox", "xprop"), time_limit=120.0)


if __name__ == "__main__":
    sys.exit(main())
