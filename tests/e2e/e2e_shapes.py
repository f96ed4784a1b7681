#!/usr/bin/env python3
"""Shapes on the stones on the real screen, at 1x and at 2x.

First run, on an ordinary screen: a stone is dropped into the empty board and shows its plain
tinted picture; the key F puts its shape on it at once. The game ends with Esc and the settings
file keeps the choice. Second run, with Qt's scale factor 2 on a larger screen: the remembered
setting shows the shape from the start, drawn from the stone's twin at twice the size. The cells
are compared with the pictures kadro-shape-stones writes. Screenshots are saved, not compared
with stored ones.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool is missing).
"""

import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

CELL = 48
BOARD_LEFT, BOARD_TOP = 106, 134
DROP_COLUMN, DROP_ROW = 8, 13
CODES = [1, 2, 3, 4, 5, 6, 7, 100]


def cell_origin(col, row):
    return BOARD_LEFT + CELL * col + 7, BOARD_TOP + CELL * row + 60


def matches(cell, want, tolerance=2):
    return all(abs(p[c] - w[c]) <= tolerance for p, w in zip(cell, want) for c in range(3))


def which(cell, pictures):
    """The code whose picture the cell shows, or None."""
    for code, picture in pictures.items():
        if matches(cell, picture):
            return code
    return None


def one_run(args, checks, game, scale, marked, plain, press_f):
    size = (1280, 1024) if scale == 1 else (2 * 654 + 200, 2 * 1010 + 60)
    x = xs.Xvfb(width=size[0], height=size[1], log_dir=args.shots)
    try:
        print(f"X server on {x.display}, scale {scale}", flush=True)
        env = {} if scale == 1 else {"QT_SCALE_FACTOR": "2"}
        proc = game.start(x, log=os.path.join(args.shots, f"kadro-{scale}x.log"), **env)
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), f"{scale}x: the start screen appears"):
            return
        x.run("xdotool", "windowfocus", "--sync", str(start))
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: (w := xs.find_window(x)) and w != start and w, 10.0)
        if not checks.check(bool(wid), f"{scale}x: the game window appears"):
            return
        full = (654 * scale, 1000 * scale)
        geometry = xs.wait_for(lambda: (g := xs.window_geometry(x, wid))[2:] == full and g, 10.0)
        if not checks.check(bool(geometry), f"{scale}x: the game window unfolds", str(xs.window_geometry(x, wid))):
            return
        x.run("xdotool", "windowfocus", "--sync", str(wid))
        cx, cy = cell_origin(DROP_COLUMN, DROP_ROW)
        crop = (geometry[0] + cx * scale, geometry[1] + cy * scale, CELL * scale, CELL * scale)

        def cell():
            return xs.screenshot(x, crop).region(0, 0, CELL * scale, CELL * scale)

        # One stone: Space until it has landed in the empty right column.
        x.run("xdotool", "key", "Return", "keydown", "space")
        landed = xs.wait_for(lambda: which(cell(), plain) or which(cell(), marked), 10.0, 0.05)
        x.run("xdotool", "keyup", "space")
        if not checks.check(bool(landed), f"{scale}x: a stone lands in cell ({DROP_COLUMN}, {DROP_ROW})"):
            xs.screenshot(x).save_png(os.path.join(args.shots, f"no-stone-{scale}x.png"))
            return
        if press_f:
            code = which(cell(), plain)
            checks.check(code is not None and which(cell(), marked) is None,
                         f"{scale}x: without shapes the stone is plain", f"code {code}")
            xs.screenshot(x).save_png(os.path.join(args.shots, f"plain-{scale}x.png"))
            x.run("xdotool", "key", "f")
        code = xs.wait_for(lambda: which(cell(), marked), 5.0, 0.05)
        checks.check(code is not None, f"{scale}x: the stone shows its shape", f"code {code}")
        if code is not None and code != 100:
            checks.check(which(cell(), plain) is None, f"{scale}x: and differs from the plain stone")
        xs.screenshot(x).save_png(os.path.join(args.shots, f"shapes-{scale}x.png"))
        x.run("xdotool", "key", "Escape")
        checks.check(xs.exit_status(proc, 10.0) == 0, f"{scale}x: Esc ends the game", str(proc.poll()))
    finally:
        game.proc and game.proc.poll() is None and xs.stop(game.proc)
        x.close()


def run(args, checks):
    stones = tempfile.mkdtemp(prefix="kadro-stones-")
    made = subprocess.run([args.stones_tool, stones], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if made.returncode != 0:
        raise RuntimeError(f"kadro-shape-stones failed ({made.returncode}): {made.stderr.strip()}")
    template = xs.read_picture(os.path.join(args.generated, "BLCK.png")).region(0, 0, CELL, CELL)
    template2 = xs.read_picture(os.path.join(args.generated, "BLCK@2x.png")) \
        if os.path.exists(os.path.join(args.generated, "BLCK@2x.png")) else None

    def picture(code, scale):
        name = f"stone{code}{'' if scale == 1 else '@2x'}.png"
        return xs.read_picture(os.path.join(stones, name)).region(0, 0, CELL * scale, CELL * scale)

    marked1 = {c: picture(c, 1) for c in CODES}
    marked2 = {c: picture(c, 2) for c in CODES}
    plain1 = {i + 1: xs.tinted(template, colour) for i, colour in enumerate(xs.STONE_COLOURS)}
    plain1[100] = xs.read_picture(os.path.join(args.generated, "TOT.png")).region(0, 0, CELL, CELL)
    plain2 = {i + 1: xs.tinted(template2.region(0, 0, 2 * CELL, 2 * CELL), colour)
              for i, colour in enumerate(xs.STONE_COLOURS)} if template2 else {}
    game = xs.GameCopy(args.game, args.info)
    try:
        one_run(args, checks, game, 1, marked1, plain1, press_f=True)
        kept = "Shapes=true" in game.settings_text()
        checks.check(kept, "the settings file keeps the shapes", game.settings_file)
        one_run(args, checks, game, 2, marked2, plain2, press_f=False)
    finally:
        game.close()
        for name in os.listdir(stones):
            os.remove(os.path.join(stones, name))
        os.rmdir(stones)


def main():
    def extra(parser):
        parser.add_argument("--stones-tool", required=True, help="kadro-shape-stones")
        parser.add_argument("--generated", required=True, help="the generated assets (BLCK.png, TOT.png)")

    return xs.harness(run, __doc__, time_limit=150.0, extra_args=extra)


if __name__ == "__main__":
    sys.exit(main())
