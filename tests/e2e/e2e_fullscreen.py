#!/usr/bin/env python3
"""Full screen on the real program: F11, the pointer at rest, Esc, on two screens.

On a 1920 x 1080 screen in German and a 3840 x 2160 one in English (openbox): the game screen
unfolds, F11 puts one window over the whole screen in the window manager's full-screen state
(_NET_WM_STATE_FULLSCREEN), the game screen in its middle as high as the screen (1.08 and 2.16
times its own 654 x 1000), the rest a plain backdrop of the game's green; the pointer left at
rest over it is hidden after three seconds and comes back when it moves; a game started there
runs (its clock counts down); Esc leaves full screen, the game screen back in its own window at
its old place with the game still running, and the program goes on (no end, no display notice);
F11 and F11 again the same; then Esc ends the program with 0. Screenshots of both screens in full
screen are saved to be looked at.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool or openbox is missing).
"""

import hashlib
import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

GAME_W, GAME_H = 654, 1000
# The clock's box on the game screen (its own pixels), right of the board.
CLOCK = (570, 470, 60, 36)


def geometry(x, wid):
    """The window's geometry, None when it has gone meanwhile (windows come and go as it switches)."""
    try:
        return xs.window_geometry(x, wid)
    except RuntimeError:
        return None


def fullscreen_state(x, wid):
    return "_NET_WM_STATE_FULLSCREEN" in x.run("xprop", "-id", str(wid), "_NET_WM_STATE", check=False)


def pointer_hidden(grabber):
    """True when the pointer's picture has no visible pixel (XFixes)."""
    picture = grabber.pointer_picture()
    if not picture:
        return None
    w, h, _, _, digest = picture
    return w * h == 0 or digest == hashlib.sha1(bytes(4 * w * h)).hexdigest()


def edges(row, backdrop):
    """The first and the last pixel of a row that is not the backdrop's colour."""
    inside = [i for i, p in enumerate(row) if max(abs(a - b) for a, b in zip(p, backdrop)) > 12]
    return (inside[0], inside[-1]) if inside else None


def one_screen(args, checks, width, height, language):
    name = f"{width}x{height} {language}"
    x = xs.Xvfb(width=width, height=height, log_dir=args.shots)
    wm = game = grabber = None
    try:
        wm = xs.spawn(["openbox", "--sm-disable"], env=x.env(), log=os.path.join(args.shots, f"openbox-{width}.log"))
        game = xs.GameCopy(args.game, args.info)
        proc = game.start(x, log=os.path.join(args.shots, f"kadro-{width}.log"), args=("--language", language))
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), f"{name}: the start screen appears", f"exit status {proc.poll()}"):
            return
        time.sleep(1.0)  # the glide
        xs.focus(x, start)
        x.run("xdotool", "key", "Return")

        def game_window():
            for w in xs.visible_windows(x):
                if w != start and (geometry(x, w) or (0, 0, 0, 0))[2:] == (GAME_W, GAME_H):
                    return w
            return None

        wid = xs.wait_for(game_window, 15.0)
        if not checks.check(bool(wid), f"{name}: the game screen unfolds"):
            return
        windowed = xs.window_geometry(x, wid)
        xs.focus(x, wid)
        x.run("xdotool", "key", "F11")

        def stage():
            for w in xs.visible_windows(x):
                if geometry(x, w) == (0, 0, width, height):
                    return w
            return None

        full = xs.wait_for(stage, 10.0)
        if not checks.check(bool(full), f"{name}: F11 puts a window over the whole screen",
                            str([geometry(x, w) for w in xs.visible_windows(x)])):
            return
        checks.check(xs.wait_for(lambda: fullscreen_state(x, full), 5.0),
                     f"{name}: in the window manager's full-screen state")
        time.sleep(0.5)
        shot = xs.screenshot(x)
        shot.save_png(os.path.join(args.shots, f"full-{width}x{height}-{language}.png"))
        scale = height / GAME_H
        backdrop = shot.pixel(5, 5)
        quiet = all(shot.pixel(px, py) == backdrop
                    for px in (5, width // 8, width - 6) for py in (5, height // 2, height - 6))
        checks.check(quiet and backdrop[1] > 2 * max(backdrop[0], backdrop[2]),
                     f"{name}: a plain green backdrop around the game screen", f"RGB{backdrop}")
        found = edges(shot.region(0, height // 2, width, 1), backdrop)
        want = ((width - GAME_W * scale) / 2, (width + GAME_W * scale) / 2 - 1)
        checks.check(found and abs(found[0] - want[0]) <= 3 and abs(found[1] - want[1]) <= 3,
                     f"{name}: the game screen in the middle, {scale:.2f} times its size",
                     f"columns {found}, expected about {tuple(round(v) for v in want)}")
        column = edges([shot.pixel(width // 2, py) for py in range(height)], backdrop)
        checks.check(column == (0, height - 1) or column is None or (column[0] <= 1 and column[1] >= height - 2),
                     f"{name}: as high as the screen", str(column))

        # The pointer at rest over the backdrop hides; moving it brings it back.
        grabber = xs.FrameGrabber(x)
        x.run("xdotool", "mousemove", "20", str(height // 2))
        time.sleep(0.3)
        x.run("xdotool", "mousemove", "30", str(height // 2))
        shown = pointer_hidden(grabber)
        if shown is not None:
            checks.check(shown is False, f"{name}: the pointer shows while it moves")
            hidden = xs.wait_for(lambda: pointer_hidden(grabber), 8.0, 0.2)
            checks.check(bool(hidden), f"{name}: the pointer hides at rest")
            x.run("xdotool", "mousemove", "60", str(height // 2 + 10))
            back = xs.wait_for(lambda: pointer_hidden(grabber) is False, 3.0, 0.05)
            checks.check(bool(back), f"{name}: and shows again when moved")

        # A game runs in full screen: its clock counts.
        x.run("xdotool", "key", "Return")
        left, top = round(want[0]), 0

        def clock():
            s = xs.screenshot(x)
            return s.region(left + round(CLOCK[0] * scale), top + round(CLOCK[1] * scale), round(CLOCK[2] * scale),
                            round(CLOCK[3] * scale))

        first = clock()
        changed = xs.wait_for(lambda: clock() != first, 4.0, 0.2)
        checks.check(bool(changed), f"{name}: a game started in full screen runs")

        # Esc leaves full screen only: the game screen back where it was, the program on.
        x.run("xdotool", "key", "Escape")
        back = xs.wait_for(lambda: wid_of_size(x, GAME_W, GAME_H), 10.0)
        placed = xs.window_geometry(x, back) if back else None
        checks.check(bool(back) and placed == windowed, f"{name}: Esc puts the game screen back in its window",
                     f"{placed}, before {windowed}")
        time.sleep(1.0)
        checks.check(proc.poll() is None, f"{name}: Esc in full screen does not end the program",
                     f"exit status {proc.poll()}")
        checks.check(not stage(), f"{name}: the backdrop is gone")
        shown_windows = [geometry(x, w) for w in xs.visible_windows(x)]
        checks.check(shown_windows == [windowed], f"{name}: no other window shows (no display notice)",
                     str(shown_windows))
        if back:
            first = clock_at(x, placed)
            checks.check(bool(xs.wait_for(lambda: clock_at(x, placed) != first, 4.0, 0.2)),
                         f"{name}: the game goes on in the window")

            # F11 there and back again.
            xs.focus(x, back)
            x.run("xdotool", "key", "F11")
            checks.check(bool(xs.wait_for(stage, 10.0)), f"{name}: F11 again: full screen")
            x.run("xdotool", "key", "F11")
            again = xs.wait_for(lambda: not stage() and wid_of_size(x, GAME_W, GAME_H), 10.0)
            checks.check(bool(again), f"{name}: and F11 back to the window")
            if again:
                checks.check(xs.window_geometry(x, again) == windowed, f"{name}: at its old place",
                             str(xs.window_geometry(x, again)))
                xs.focus(x, again)
        x.run("xdotool", "key", "Escape")
        status = xs.exit_status(proc)
        checks.check(status == 0, f"{name}: Esc in the window ends the program", f"exit status {status}")
    finally:
        if grabber:
            grabber.close()
        if game:
            game.close()
        xs.stop(wm)
        x.close()


def wid_of_size(x, w, h):
    for wid in xs.visible_windows(x):
        if (geometry(x, wid) or (0, 0, 0, 0))[2:] == (w, h):
            return wid
    return None


def clock_at(x, geometry):
    s = xs.screenshot(x)
    return s.region(geometry[0] + CLOCK[0], geometry[1] + CLOCK[1], CLOCK[2], CLOCK[3])


def run(args, checks):
    one_screen(args, checks, 1920, 1080, "de")
    one_screen(args, checks, 3840, 2160, "en")


def main():
    return xs.harness(run, __doc__, tools=xs.TOOLS + ("openbox", "xprop"), time_limit=150.0)


if __name__ == "__main__":
    sys.exit(main())
