#!/usr/bin/env python3
"""The CPU cost of full screen beside the windowed game at the same scale, in interleaved rounds.

For each screen (1920 x 1080 and 3840 x 2160 by default) two variants, each started fresh on its
own Xvfb with openbox, one after the other and in alternating order, round after round:
"full": the game on the screen itself, F11 on the game screen, drawn at the screen's height over
its 1000 pixels (1.08 and 2.16); "window": the game in its window at that same scale
(QT_SCALE_FACTOR), on a screen tall enough that the program does not fit itself smaller. In both a
game is started and the stone shuttles; measured: CPU of the program and of its X server (their
threads' run time, in % of one core) and the program's wake-ups a second. Reports the medians and
the ratio full / window.

Usage: bench/e2e/fullscreen.py --game BUILD/bin/kadro [--rounds 5] [--seconds 10]
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "e2e"))
sys.path.insert(0, here)
import xsession as xs  # noqa: E402
from bench import cpu_share  # noqa: E402

GAME_H = 1000


def one_round(args, width, height, mode):
    """(program CPU %, program wake-ups/s, X CPU %) of one fresh run."""
    scale = height / GAME_H
    # The windowed game at the same scale needs room for it: 10 pixels above and the unfolding.
    screen_h = height if mode == "full" else int(height * 1.12)
    x = xs.Xvfb(width=width, height=screen_h, log_dir=args.work)
    wm = copy = None
    try:
        wm = xs.spawn(["openbox", "--sm-disable"], env=x.env(), log=os.path.join(args.work, "openbox.log"))
        copy = xs.GameCopy(args.game, args.info)
        extra = {} if mode == "full" else {"QT_SCALE_FACTOR": f"{scale:.2f}"}
        proc = copy.start(x, log=os.path.join(args.work, f"kadro-{mode}-{width}.log"), **extra)
        start = xs.wait_for(lambda: xs.find_window(x), 20.0)
        if not start:
            raise RuntimeError("no start screen")
        time.sleep(1.0)
        xs.focus(x, start)
        x.run("xdotool", "key", "Return")
        game = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
        if not game:
            raise RuntimeError("no game screen")
        time.sleep(1.0)
        xs.focus(x, game)
        if mode == "full":
            x.run("xdotool", "key", "F11")
            stage = xs.wait_for(lambda: next((w for w in xs.visible_windows(x)
                                              if xs.window_geometry(x, w) == (0, 0, width, height)), None), 10.0)
            if not stage:
                raise RuntimeError("no full screen")
            time.sleep(0.5)
            xs.focus(x, stage)
        x.run("xdotool", "key", "Return")  # a game: the stone shuttles
        # The pointer away from the game, so that it is hidden in full screen as a player's is.
        x.run("xdotool", "mousemove", "5", "5")
        time.sleep(args.settle)
        cpu = cpu_share([proc.pid, x.proc.pid], args.seconds)
        if proc.poll() is not None:
            raise RuntimeError(f"the game ended ({proc.poll()})")
        return cpu[proc.pid][0], cpu[proc.pid][1], cpu[x.proc.pid][0]
    finally:
        if copy:
            copy.close()
        xs.stop(wm)
        x.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--info")
    parser.add_argument("--work", help="folder for logs (default: a temporary one)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each sample")
    parser.add_argument("--settle", type=float, default=2.0, help="wait after the game starts")
    parser.add_argument("--screens", default="1920x1080,3840x2160")
    args = parser.parse_args()
    args.work = args.work or tempfile.mkdtemp(prefix="kadro-bench-fullscreen-")
    os.makedirs(args.work, exist_ok=True)
    screens = [tuple(int(v) for v in s.split("x")) for s in args.screens.split(",")]
    samples = {}
    for r in range(args.rounds):
        for width, height in screens:
            # Alternating order, so that neither variant always runs on a warmer machine.
            for mode in (("full", "window") if r % 2 == 0 else ("window", "full")):
                figures = one_round(args, width, height, mode)
                samples.setdefault((width, height, mode), []).append(figures)
                print(f"round {r + 1} {width}x{height} {mode:6}: program {figures[0]:5.1f} %, "
                      f"{figures[1]:5.0f} wake-ups/s, X {figures[2]:5.1f} %", flush=True)
    print()
    print("| screen | scale | variant | program CPU % | program + X CPU % | wake-ups/s |")
    print("|---|---|---|---|---|---|")
    for width, height in screens:
        med = {}
        for mode in ("window", "full"):
            s = samples[(width, height, mode)]
            prog = statistics.median(v[0] for v in s)
            both = statistics.median(v[0] + v[2] for v in s)
            wake = statistics.median(v[1] for v in s)
            med[mode] = (prog, both, wake)
            print(f"| {width} x {height} | {height / GAME_H:.2f} | {mode} | {prog:.1f} | {both:.1f} | {wake:.0f} |")
        print(f"| {width} x {height} | | full / window | {med['full'][0] / med['window'][0]:.2f} x | "
              f"{med['full'][1] / med['window'][1]:.2f} x | {med['full'][2] / med['window'][2]:.2f} x |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
