#!/usr/bin/env python3
"""The program's first seconds on a private X server with a window manager (openbox).

On a screen whose window manager keeps room for panels, checks that the start screen glides from
the work area's bottom-left corner to its target in the steps of its rule (each place read from
the server), that Enter hands over to the game screen, which unfolds to 654 x 1000 at its place,
that a second start ends with exit status 0 and brings the running copy back from the task bar,
that of two copies started at the same instant exactly one runs, that a killed copy does not
block the next start, and that an end before the hand-over leaves the score file as it found it,
byte for byte.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool or openbox is missing).
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

START_W, START_H = 594, 407
GAME_W, GAME_H, GAME_TOP = 654, 1000, 10
# A score file's plain form: the settings (sound off, the clock in minutes) and an empty list.
PLAIN_SCORES = b"[Setup]\r\nTon=0\r\nAnz=1\r\n"
# A screen whose window manager keeps room for panels at the left and the bottom (one at the top
# would push the game screen, which stands 10 pixels below the screen's top, down).
SCREEN_W, SCREEN_H = 1600, 1200
PANEL_TOP, PANEL_LEFT, PANEL_BOTTOM = 0, 48, 40
OPENBOX_CONFIG = f"""<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>{PANEL_TOP}</top><bottom>{PANEL_BOTTOM}</bottom><left>{PANEL_LEFT}</left><right>0</right></margins>
</openbox_config>
"""


def div(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def glide(area):
    """The start screen's places, written out from its rule: from the work area's bottom-left
    corner, 33rd parts of the way to a target measured from the screen's corner, until a step
    would pass it. The first place is before any step."""
    left, top, width, height = area
    zll, zlt = div(width - START_W, 2), div(height - START_H, 2)
    la, oa = left, top + height - START_H
    lstep, ostep = div(zll - la, 33), div(zlt - oa, 33)
    places = [(la, oa)]
    while places[-1] != (zll, zlt):
        la += lstep
        if la > zll:
            places.append((zll, zlt))
            continue
        oa += ostep
        places.append((la, oa) if oa >= zlt else (zll, zlt))
    return places


def run(args, checks):
    x = xs.Xvfb(width=SCREEN_W, height=SCREEN_H, log_dir=args.shots)
    wm = game = grabber = None
    extra = []
    try:
        config = os.path.join(args.shots, "openbox-rc.xml")
        with open(config, "w") as f:
            f.write(OPENBOX_CONFIG)
        wm = xs.spawn(["openbox", "--sm-disable", "--config-file", config], env=x.env(),
                      log=os.path.join(args.shots, "openbox.log"))
        area = (PANEL_LEFT, PANEL_TOP, SCREEN_W - PANEL_LEFT, SCREEN_H - PANEL_TOP - PANEL_BOTTOM)

        def work_area():
            out = x.run("xprop", "-root", "_NET_WORKAREA", check=False)
            return "=" in out and tuple(int(v) for v in out.split("=")[1].split(",")[:4]) == area

        if not checks.check(xs.wait_for(work_area, 10.0, 0.05), "openbox keeps room for the panels", str(area)):
            return
        game = xs.GameCopy(args.game, args.info)
        env = game.env(x)

        def launch(name):
            return xs.spawn([game.exe], env=env, cwd=game.dir, log=os.path.join(args.shots, name))

        grabber = xs.FrameGrabber(x)
        places = glide(area)
        t0 = time.monotonic()
        proc = game.proc = launch("kadro.log")
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0, 0.002)
        if not checks.check(bool(start), "the start screen appears",
                            f"after {time.monotonic() - t0:.3f} s" if start else f"exit status {proc.poll()}"):
            return

        # The glide, its places read from the server far more often than it steps.
        seen = []
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            p = grabber.position(start)
            if p and (not seen or seen[-1] != p):
                seen.append(p)
            if p == places[-1]:
                break
        print(f"     glide: {len(places) - 1} steps by the rule, {len(seen)} places seen", flush=True)
        # Each place seen is one of the rule's, in their order.
        indices = [places.index(p) if p in places else -1 for p in seen]
        checks.check(seen and seen[-1] == places[-1], "the start screen glides to its target",
                     f"ends at {seen[-1] if seen else None}, expected {places[-1]} after {len(places) - 1} steps")
        checks.check(-1 not in indices and indices == sorted(indices),
                     "every place of the glide is the rule's, in its order",
                     f"not the rule's: {[p for p, i in zip(seen, indices) if i < 0][:5]}")
        # The window manager passes on moves as they come: nearly every step is seen.
        checks.check(len(set(indices)) >= (len(places) - 1) // 2, "the glide is seen step by step",
                     f"{len(set(indices))} of {len(places)} places seen")
        xs.screenshot(x).save_png(os.path.join(args.shots, "start-screen.png"))

        # Enter hands over: the game screen unfolds at its final top-left corner.
        x.run("xdotool", "windowactivate", "--sync", str(start), check=False)
        x.run("xdotool", "windowfocus", "--sync", str(start))
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0, 0.005)
        if not checks.check(bool(wid), "the game screen appears after Enter"):
            return
        sizes, grown = [], []
        final = (div(area[2] - GAME_W, 2), GAME_TOP, GAME_W, GAME_H)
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

        # A killed copy leaves its lock behind; the next start takes it over. It finds a score
        # file in its stored form.
        proc.kill()
        proc.wait()
        mrk = game.score_file
        seed = os.path.join(game.dir, "seed")
        with open(seed, "wb") as f:
            f.write(PLAIN_SCORES)
        stored = xs.scrambled(args.score_text, seed)
        os.makedirs(os.path.dirname(mrk), exist_ok=True)
        with open(mrk, "wb") as f:
            f.write(stored or b"")
        again = game.proc = launch("again.log")
        appeared = xs.wait_for(lambda: again.poll() is None and xs.find_window(x), 20.0)
        checks.check(bool(appeared), "after a killed copy the next start runs")
        # A termination signal ends it in order: exit status 0, the score file stored.
        time.sleep(0.5)
        again.terminate()
        code = xs.exit_status(again)
        xs.stop(again)
        checks.check(code == 0, "SIGTERM ends the program in order", f"status {code}")
        # An end before the hand-over leaves the file as it found it, byte for byte: unscrambled
        # at the start, scrambled again at the end, nothing else written.
        after = read_bytes(mrk)
        checks.check(stored is not None and after == stored, "the score file is left in its stored form, as it was",
                     f"{len(after or b'')} bytes, {len(stored or b'')} before")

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
        after = read_bytes(mrk)
        checks.check(stored is not None and after == stored, "Esc leaves the score file as it was, byte for byte",
                     f"{len(after or b'')} bytes, {len(stored or b'')} before")
        checks.check(xs.scrambled(args.score_text, mrk) == PLAIN_SCORES, "unscrambled it is the same plain file")
        leftovers = [f for f in os.listdir(game.runtime) if not f.startswith(".")]
        checks.check(not any(f.endswith(".lock") for f in leftovers), "an orderly end leaves no lock file",
                     " ".join(leftovers))
    finally:
        if grabber:
            grabber.close()
        for p in extra:
            xs.stop(p)
        if game:
            game.close()
        xs.stop(wm)
        x.close()


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def main():
    return xs.harness(run, __doc__, tools=xs.TOOLS + ("openbox", "xprop"), time_limit=150.0,
                      extra_args=lambda p: p.add_argument(
                          "--score-text", required=True, help="kadro-score-text, which unscrambles a score file"))


if __name__ == "__main__":
    sys.exit(main())
