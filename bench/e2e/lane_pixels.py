#!/usr/bin/env python3
"""The lane as two builds of the game show it, pixel for pixel: lane_pixels.py --game A --other B
[--scale 2]. Each build plays on an Xvfb of its own; many frames of the lane are read from the X
server while the band scrolls and a stone shuttles. A frame of one build matches when a frame of
the other shows the same pixels in every column but for the stones (at most two runs of columns,
each no wider than a stone). Also the idle game screen, whole, before the game starts.
"""

import argparse
import os
import random
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import xsession as xs  # noqa: E402

LANE = (106, 140, 446, 54)  # window pixels at scale 1
CELL = 48


def frames(game, scale, count):
    f = float(scale)
    x = xs.Xvfb(int(1920 * f), int(1080 * f))
    copy = xs.GameCopy(game, os.path.join(os.path.dirname(game), "KD_INFO.pdf"))
    grabber = xs.FrameGrabber(x)
    try:
        env = x.env(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=copy.runtime, QT_SCALE_FACTOR=scale)
        copy.proc = xs.spawn([copy.exe], env=env, cwd=copy.dir)
        wid = xs.wait_for(lambda: xs.find_window(x), 20.0, 0.01)
        time.sleep(1.0)
        x.run("xdotool", "windowfocus", "--sync", str(wid))
        x.run("xdotool", "key", "Return")
        game_wid = xs.wait_for(lambda: (w := xs.find_window(x)) != wid and w, 10.0)
        time.sleep(1.5)
        idle = grabber.grab(game_wid)
        x.run("xdotool", "windowfocus", "--sync", str(game_wid))
        x.run("xdotool", "key", "Return")
        time.sleep(0.5)
        left, top, width, height = (int(v * f) for v in LANE)
        lanes = []
        for _ in range(count):
            fr = grabber.grab(game_wid)
            rows = [fr.raw[(top + r) * fr.stride + left * 4:(top + r) * fr.stride + (left + width) * 4]
                    for r in range(height)]
            # By column: the column's pixels top to bottom.
            lanes.append([b"".join(row[c * 4:c * 4 + 3] for row in rows) for c in range(width)])
            time.sleep(random.uniform(0.005, 0.03))
        return idle, lanes
    finally:
        grabber.close()
        copy.close()
        x.close()


def runs_of(a, b):
    runs, start = [], None
    for c, (p, q) in enumerate(zip(a, b)):
        if p != q and start is None:
            start = c
        elif p == q and start is not None:
            runs.append(c - start)
            start = None
    if start is not None:
        runs.append(len(a) - start)
    return runs


def stone_runs(a, b, widest, overlapping=False):
    """True when the columns where a and b differ form at most two runs, each at most widest
    (the two stones), or with overlapping one run at most twice as wide (the stones overlap)."""
    runs = runs_of(a, b)
    if overlapping and len(runs) == 1:
        return runs[0] <= 2 * widest
    return len(runs) <= 2 and all(r <= widest for r in runs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--other", required=True)
    parser.add_argument("--scale", default="1")
    parser.add_argument("--frames", type=int, default=200)
    args = parser.parse_args()
    idle_a, lanes_a = frames(args.game, args.scale, args.frames)
    idle_b, lanes_b = frames(args.other, args.scale, args.frames)
    same_idle = idle_a.raw == idle_b.raw
    print(f"idle game screen: {'the same' if same_idle else 'DIFFERENT'} ({idle_a.width} x {idle_a.height})")
    widest = int(CELL * float(args.scale))
    for name, mine, theirs in (("game", lanes_a, lanes_b), ("other", lanes_b, lanes_a)):
        apart = sum(any(stone_runs(m, t, widest) for t in theirs) for m in mine)
        matched = sum(any(stone_runs(m, t, widest, True) for t in theirs) for m in mine)
        print(f"{name}: {matched} of {len(mine)} lane frames match a frame of the other "
              f"({apart} with the stones apart)")
        if os.environ.get("LANE_DEBUG"):
            for m in mine:
                if not any(stone_runs(m, t, widest, True) for t in theirs):
                    best = min((runs_of(m, t) for t in theirs), key=lambda r: sum(r))
                    print("    unmatched; nearest differs in runs of", best)


if __name__ == "__main__":
    main()
