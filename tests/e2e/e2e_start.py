#!/usr/bin/env python3
"""The program's first seconds on a private X server with a window manager (openbox).

Checks that the start screen glides from the bottom-left corner to the middle, that Enter hands
over to the game screen, which unfolds to 654 x 1000 at its place, that a second start ends with
exit status 0 and brings the running copy back from the task bar, that of two copies started at
the same instant exactly one runs, and that a killed copy does not block the next start.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool or openbox is missing).
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

START_W, START_H = 594, 407
GAME_W, GAME_H, GAME_TOP = 654, 1000, 10




def run(args, checks):
    x = xs.Xvfb(log_dir=args.shots)
    wm = game = None
    extra = []
    try:
        wm = xs.spawn(["openbox", "--sm-disable"], env=x.env(), log=os.path.join(args.shots, "openbox.log"))
        xs.wait_for(lambda: "_NET_SUPPORTING_WM_CHECK" in x.run("xprop", "-root", check=False), 10.0, 0.05)
        game = xs.GameCopy(args.game, args.info)
        env = game.env(x)

        def launch(name):
            return xs.spawn([game.exe], env=env, cwd=game.dir, log=os.path.join(args.shots, name))

        middle = ((x.width - START_W) // 2, (x.height - START_H) // 2, START_W, START_H)
        t0 = time.monotonic()
        proc = game.proc = launch("kadro.log")
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0, 0.005)
        if not checks.check(bool(start), "the start screen appears",
                            f"after {time.monotonic() - t0:.3f} s" if start else f"exit status {proc.poll()}"):
            return

        # The glide: the window moves right and up in steps until it rests in the middle.
        seen, times = [], []
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            g = xs.window_geometry(x, start)
            if not seen or seen[-1] != g:
                seen.append(g)
                times.append(time.monotonic())
            if g == middle:
                break
        lefts = [g[0] for g in seen]
        if len(times) > 2:
            # From the first place seen after the start cue to the middle; steps are 20 px here.
            steps = (seen[-1][0] - seen[1][0]) / max(1, (middle[0] - seen[0][0]) // 34)
            print(f"     glide: {steps:.0f} steps in {times[-1] - times[1]:.3f} s", flush=True)
        checks.check(seen and seen[-1] == middle, "the start screen glides to the middle of the work area",
                     f"ends at {seen[-1] if seen else None}, expected {middle}")
        checks.check(len(seen) >= 5 and lefts == sorted(lefts), "it moves in steps, rightwards",
                     f"{len(seen)} places seen")
        xs.screenshot(x).save_png(os.path.join(args.shots, "start-screen.png"))

        # Enter hands over: the game screen unfolds at its final top-left corner.
        x.run("xdotool", "windowactivate", "--sync", str(start), check=False)
        x.run("xdotool", "windowfocus", "--sync", str(start))
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0, 0.005)
        if not checks.check(bool(wid), "the game screen appears after Enter"):
            return
        sizes, grown = [], []
        final = ((x.width - GAME_W) // 2, GAME_TOP, GAME_W, GAME_H)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            g = xs.window_geometry(x, wid)
            if not sizes or sizes[-1] != g:
                sizes.append(g)
                grown.append(time.monotonic())
            if g == final:
                break
        if len(grown) > 1:
            print(f"     unfolding: {len(sizes)} sizes seen in {grown[-1] - grown[0]:.3f} s (37 ticks)", flush=True)
        checks.check(sizes and sizes[-1] == final, "the game screen unfolds to 654 x 1000 at its place",
                     f"ends at {sizes[-1] if sizes else None}, expected {final}")
        checks.check(len(sizes) >= 3 and all(g[:2] == final[:2] for g in sizes),
                     "it grows from its top-left corner", f"{len(sizes)} sizes seen")
        checks.check(not xs.viewable(x, start), "the start screen has left the screen")
        xs.screenshot(x).save_png(os.path.join(args.shots, "game-screen.png"))

        # A second start while the game screen is minimised: it comes back, and the newcomer ends.
        x.run("xdotool", "windowminimize", "--sync", str(wid), check=False)
        gone = xs.wait_for(lambda: not xs.viewable(x, wid), 5.0)
        checks.check(gone, "the game screen can be minimised")
        second = launch("second.log")
        status = xs.exit_status(second)
        checks.check(status == 0, "a second start ends with exit status 0", f"status {status}")
        back = xs.wait_for(lambda: xs.viewable(x, wid), 5.0)
        checks.check(back, "the running copy comes back to the screen")
        checks.check(proc.poll() is None, "the first copy still runs")
        checks.check(len(xs.visible_windows(x)) == 1, "one window of the game on the screen",
                     f"{len(xs.visible_windows(x))} visible")

        # A killed copy leaves its lock behind; the next start takes it over.
        proc.kill()
        proc.wait()
        again = game.proc = launch("again.log")
        appeared = xs.wait_for(lambda: again.poll() is None and xs.find_window(x), 20.0)
        checks.check(bool(appeared), "after a killed copy the next start runs")
        # A termination signal ends it in order: exit status 0, the score file stored.
        time.sleep(0.5)
        again.terminate()
        code = xs.exit_status(again)
        xs.stop(again)
        checks.check(code == 0, "SIGTERM ends the program in order", f"status {code}")
        mrk = game.score_file
        if os.path.exists(mrk):
            with open(mrk, "rb") as f:
                checks.check(b"[Setup]" not in f.read(), "the score file is left in its stored form")

        # Two copies at the same instant: exactly one stays.
        xs.wait_for(lambda: not xs.visible_windows(x), 5.0)
        pair = [launch("pair-1.log"), launch("pair-2.log")]
        extra.extend(pair)
        xs.wait_for(lambda: any(p.poll() is not None for p in pair), 10.0)
        time.sleep(0.5)
        running = [p for p in pair if p.poll() is None]
        ended = [p.returncode for p in pair if p.poll() is not None]
        checks.check(len(running) == 1 and ended == [0], "of two copies started at once exactly one runs",
                     f"{len(running)} running, exit status of the others {ended}")
        for p in running:
            # Esc ends the start screen at once; the copy must leave in order.
            w = xs.wait_for(lambda: xs.find_window(x), 10.0)
            if w:
                x.run("xdotool", "windowactivate", "--sync", str(w), check=False)
                x.run("xdotool", "windowfocus", "--sync", str(w), check=False)
                x.run("xdotool", "key", "Escape")
            code = xs.exit_status(p)
            checks.check(code == 0, "Esc on the start screen ends the program", f"status {code}")
        leftovers = [f for f in os.listdir(game.runtime) if not f.startswith(".")]
        checks.check(not any(f.endswith(".lock") for f in leftovers), "an orderly end leaves no lock file",
                     " ".join(leftovers))
    finally:
        for p in extra:
            xs.stop(p)
        if game:
            game.close()
        xs.stop(wm)
        x.close()


def main():
    return xs.harness(run, __doc__, tools=xs.TOOLS + ("openbox", "xprop"), time_limit=150.0)


if __name__ == "__main__":
    sys.exit(main())
