#!/usr/bin/env python3
"""Plays the real game on a private X server and checks what the screen shows.

Starts Xvfb on a free display of :90..:99, runs a private copy of the game there, hands over
from the start screen with Enter, then presses Enter (start), holds Space (drop) and S (stop), and checks pixels of screenshots at
known places of the 654 x 1000 game screen. The screenshots are saved as PNG files.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool is missing).
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

# Window and board geometry of the game screen, in window pixels.
WIN_W, WIN_H, WIN_TOP = 654, 1000, 10
CELL = 48
BOARD_LEFT, BOARD_TOP = 106, 134


def cell_origin(col, row):
    """Window position of the top-left corner of board cell (col, row)."""
    return BOARD_LEFT + CELL * col + 7, BOARD_TOP + CELL * row + 60


PLAY_AREA = (BOARD_LEFT + 7, BOARD_TOP + 60, 9 * CELL, 14 * CELL)  # rows 0..13, inside the frame
LANE_POINTS = [(BOARD_LEFT + x, BOARD_TOP + 30) for x in (20, 150, 300, 420)]
LANE_LINE_Y = BOARD_TOP + 59
LANE_STONE_ROW = BOARD_TOP + 9 + 24  # the middle row of a stone shuttling in the lane
POINTS_LABEL = (140, 70, 374, 50)  # "Punkte: 000"
START_BUTTON = (266, 943, 121, 41)
PANEL = (78, 243, 505, 315)
PANEL_INSIDE = (78 + 10, 243 + 10, 505 - 20, 315 - 20)
PANEL_MESSAGE = (78 + 20, 243 + 255, 505 - 40, 28)  # the white message line

BOARD_GREEN = (0, 68, 0)
LANE_GREEN = (0, 128, 0)
LANE_LINE = (0x77, 0xBB, 0x77)
PANEL_GREEN = (0, 120, 0)
COLOUR_NAMES = ["light green", "light blue", "pink", "yellow", "green", "magenta", "cyan"]

DROP_COLUMN, DROP_ROW = 8, 13
HOLD_SECONDS = 1.5



def to_window(shot, origin):
    """A picture that reads window coordinates of a full-screen shot."""
    left, top = origin

    class View:
        def pixel(self, px, py):
            return shot.pixel(left + px, top + py)

        def region(self, x, y, w, h):
            return shot.region(left + x, top + y, w, h)

    return View()


def share(pixels, colour):
    return sum(1 for p in pixels if p == colour) / max(1, len(pixels))


def mean(pixels):
    n = max(1, len(pixels))
    return tuple(sum(p[i] for p in pixels) / n for i in range(3))


def tint_match(view, template, col, row, tolerance=2):
    """The index of the stone colour that cell (col, row) shows, or None: every pixel of the
    cell must equal the template's pixel times that colour (within tolerance)."""
    cx, cy = cell_origin(col, row)
    cell = view.region(cx, cy, CELL, CELL)
    tpl = template.region(0, 0, CELL, CELL)
    for index, colour in enumerate(xs.STONE_COLOURS):
        if all(abs(p[c] - w[c]) <= tolerance for p, w in zip(cell, xs.tinted(tpl, colour)) for c in range(3)):
            return index
    return None


def differing(a, b):
    return sum(1 for p, q in zip(a, b) if p != q)


def x_send_buffer(game_pid, server_pid):
    """The send buffer (bytes, as Linux reports it) of the game's socket to its X server, from
    `ss -xmp`; None when ss is missing or the socket is not found."""
    import re
    import shutil
    import subprocess
    if not shutil.which("ss"):
        return None
    lines = subprocess.run(["ss", "-x", "-m", "-p"], capture_output=True, text=True).stdout.splitlines()
    server_ends, game_ends = set(), {}
    for line in lines:
        # u_str ESTAB 0 0 LOCAL INODE PEER PEER_INODE users:(("name",pid=N,fd=F)) skmem:(...,tbSIZE,...)
        m = re.search(r"\s(\d+)\s+\S+\s+(\d+)\s+users:.*pid=(\d+),.*tb(\d+)", line)
        if not m:
            continue
        inode, peer, pid, tb = (int(v) for v in m.groups())
        if pid == server_pid:
            server_ends.add(inode)
        elif pid == game_pid:
            game_ends[peer] = tb
    sizes = [tb for peer, tb in game_ends.items() if peer in server_ends]
    return max(sizes) if sizes else None


def play(args, checks):
    args.template = xs.read_picture(args.template)
    x = xs.Xvfb(log_dir=args.shots)
    game = None
    try:
        print(f"X server on {x.display}", flush=True)
        game = xs.GameCopy(args.game, args.info)
        log = os.path.join(args.shots, "kadro.log")
        t0 = time.monotonic()
        proc = game.start(x, log=log)
        # The start screen comes first; Enter hands over to the game screen.
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), "the start screen appears",
                            f"after {time.monotonic() - t0:.2f} s" if start else f"exit status {proc.poll()}"):
            return
        root_w = int(x.run("xwininfo", "-root").split("Width:")[1].split()[0])
        root_h = int(x.run("xwininfo", "-root").split("Height:")[1].split()[0])
        middle = ((root_w - 594) // 2, (root_h - 407) // 2, 594, 407)
        arrived = xs.wait_for(lambda: xs.window_geometry(x, start) == middle, 10.0)
        checks.check(arrived, "the start screen glides to the middle", str(xs.window_geometry(x, start)))
        x.run("xdotool", "windowfocus", "--sync", str(start))
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: (w := xs.find_window(x)) and w != start and w, 10.0)
        if not checks.check(bool(wid), "the game window appears after Enter"):
            return
        expected = ((root_w - WIN_W) // 2, WIN_TOP, WIN_W, WIN_H)
        # The window may be mapped before it reaches its final place and size.
        geometry = xs.wait_for(lambda: (g := xs.window_geometry(x, wid)) == expected and g, 5.0) \
            or xs.window_geometry(x, wid)
        checks.check(geometry == expected, "window place and size",
                     f"left {geometry[0]} top {geometry[1]} size {geometry[2]}x{geometry[3]}, "
                     f"expected {expected[0]} {expected[1]} {expected[2]}x{expected[3]}")
        origin = geometry[:2]
        x.run("xdotool", "windowfocus", "--sync", str(wid))
        # The X connection's send buffer is widened to 2 MiB, as far as the system allows
        # (net.core.wmem_max); Linux reports twice the size it was given.
        with open("/proc/sys/net/core/wmem_max") as f:
            allowed = 2 * min(int(f.read()), 2 << 20)
        sndbuf = x_send_buffer(game.proc.pid, x.proc.pid)
        if sndbuf is not None:
            checks.check(sndbuf >= allowed, "the X connection's send buffer is widened", f"{sndbuf} bytes")

        # Idle screen: empty dark-green board, green lane with its light border, green start button.
        def idle_ready():
            s = xs.screenshot(x)
            return s if share(to_window(s, origin).region(*PLAY_AREA), BOARD_GREEN) == 1.0 else None

        idle = xs.wait_for(idle_ready, 5.0, 0.1) or xs.screenshot(x)
        idle.save_png(os.path.join(args.shots, "idle.png"))
        v = to_window(idle, origin)
        board = share(v.region(*PLAY_AREA), BOARD_GREEN)
        checks.check(board == 1.0, "idle board is dark green RGB(0,68,0)", f"{board:.1%} of its pixels")
        lane = [v.pixel(*p) for p in LANE_POINTS]
        checks.check(all(p == LANE_GREEN for p in lane), "idle lane is green RGB(0,128,0)", str(lane))
        line = v.region(BOARD_LEFT + 7, LANE_LINE_Y, 9 * CELL, 1)
        checks.check(share(line, LANE_LINE) == 1.0, "light line between lane and board",
                     f"{share(line, LANE_LINE):.1%} RGB(119,187,119)")
        r, g, b = mean(v.region(*START_BUTTON))
        checks.check(g > r + 60 and g > b + 60, "idle start button is green", f"mean RGB({r:.0f},{g:.0f},{b:.0f})")
        checks.check(share(v.region(*PANEL_INSIDE), PANEL_GREEN) < 0.05, "no panel at idle")
        idle_points = v.region(*POINTS_LABEL)

        # Enter starts a game; Space is pressed at once, so the first stone falls from the right end.
        x.run("xdotool", "key", "Return", "keydown", "space")
        held_from = time.monotonic()
        seen_colour, running = None, None
        while True:
            shot = xs.screenshot(x)
            v = to_window(shot, origin)
            if running is None:
                running = shot
            if seen_colour is None:
                seen_colour = tint_match(v, args.template, DROP_COLUMN, DROP_ROW)
                if seen_colour is not None:
                    running = shot
            if time.monotonic() - held_from >= HOLD_SECONDS:
                break
        x.run("xdotool", "keyup", "space")
        running.save_png(os.path.join(args.shots, "running.png"))
        v = to_window(running, origin)
        r, g, b = mean(v.region(*START_BUTTON))
        checks.check(r > g + 60, "start button turns red during the game", f"mean RGB({r:.0f},{g:.0f},{b:.0f})")

        # The points display changes once the first stone has come to rest.
        def dropped_ready():
            nonlocal seen_colour
            s = xs.screenshot(x)
            w = to_window(s, origin)
            if seen_colour is None:
                seen_colour = tint_match(w, args.template, DROP_COLUMN, DROP_ROW)
            changed = differing(w.region(*POINTS_LABEL), idle_points)
            return (s, changed) if changed >= 20 and seen_colour is not None else None

        found = xs.wait_for(dropped_ready, 6.0, 0.05)
        dropped = found[0] if found else xs.screenshot(x)
        dropped.save_png(os.path.join(args.shots, "dropped.png"))
        v = to_window(dropped, origin)
        checks.check(seen_colour is not None, f"a stone lands in cell ({DROP_COLUMN}, {DROP_ROW})",
                     f"tinted {COLOUR_NAMES[seen_colour]}" if seen_colour is not None
                     else f"centre RGB{v.pixel(*(c + 24 for c in cell_origin(DROP_COLUMN, DROP_ROW)))}")
        changed = differing(v.region(*POINTS_LABEL), idle_points)
        checks.check(changed >= 20, "the points display changes", f"{changed} pixels differ from idle")

        # S stops the game once no landing is under way (a stone shuttles in the lane again):
        # the "Spiel beendet" panel on RGB(0,120,0), and the board is cleared.
        tpl_row = args.template.region(0, 24, CELL, 1)
        shuttling = xs.wait_for(lambda: xs.find_tinted_row(
            to_window(xs.screenshot(x), origin).region(BOARD_LEFT, LANE_STONE_ROW, 446, 1), tpl_row)
            is not None, 6.0, 0.05)
        checks.check(shuttling, "the next stone shuttles in the lane")
        x.run("xdotool", "key", "s")

        def stopped_ready():
            s = xs.screenshot(x)
            w = to_window(s, origin)
            inside = share(w.region(*PANEL_INSIDE), PANEL_GREEN)
            text = sum(1 for p in w.region(*PANEL_MESSAGE) if min(p) >= 230)
            return (s, inside, text) if inside >= 0.5 and text >= 30 else None

        found = xs.wait_for(stopped_ready, 6.0, 0.05)
        stopped = found[0] if found else xs.screenshot(x)
        stopped.save_png(os.path.join(args.shots, "stopped.png"))
        v = to_window(stopped, origin)
        inside = share(v.region(*PANEL_INSIDE), PANEL_GREEN)
        text = sum(1 for p in v.region(*PANEL_MESSAGE) if min(p) >= 230)
        checks.check(inside >= 0.5, "panel shown after the stop", f"{inside:.1%} of its inside is RGB(0,120,0)")
        checks.check(text >= 30, "panel shows its white message line", f"{text} white pixels")
        cx, cy = cell_origin(DROP_COLUMN, DROP_ROW)
        checks.check(share(v.region(cx, cy, CELL, CELL), BOARD_GREEN) == 1.0, "the board is cleared after the stop")
        r, g, b = mean(v.region(*START_BUTTON))
        checks.check(g > r + 60, "start button is green again", f"mean RGB({r:.0f},{g:.0f},{b:.0f})")

        # Esc ends the program; the score file is written next to the private copy.
        x.run("xdotool", "key", "Escape")
        status = xs.exit_status(proc)
        checks.check(status == 0, "Esc ends the program", f"exit status {status}")
        checks.check(os.path.exists(game.score_file), "score file KD_MRK written in the user's data folder")
    finally:
        if game:
            game.close()
        x.close()
        if checks.failed and os.path.exists(os.path.join(args.shots, "kadro.log")):
            with open(os.path.join(args.shots, "kadro.log"), errors="replace") as f:
                print("--- game output ---\n" + f.read(), flush=True)


def main():
    def template(parser):
        parser.add_argument("--template", required=True, help="the stone template picture (BLCK.png)")

    return xs.harness(play, __doc__, time_limit=120.0, extra_args=template)


if __name__ == "__main__":
    sys.exit(main())
