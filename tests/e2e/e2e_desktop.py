#!/usr/bin/env python3
"""How the program's windows meet the desktop: openbox on a private 1920 x 1080 Xvfb, the game
in the plain "C" locale of a bare session.

Checks: each window's title reaches the X server as it is (_NET_WM_NAME in UTF-8 with nothing
appended, WM_NAME as a Latin-1 STRING), in the "C" locale and in a UTF-8 one; the game screen
unfolds without a frame that shows white in the strips each step adds (every frame read from
the server), also on a low screen, to which the program scales itself down, and at
QT_SCALE_FACTOR=2, where the pointer is drawn at twice the size too; with another window in
front the five title buttons stand on the grey-green title, also after one was repainted for
the pointer, and on the green one again when the focus comes back; the information notice is a
dialog of the game screen with no task-bar entry of its own.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool or openbox is missing).
"""

import ctypes.util
import math
import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

SCREEN_W, SCREEN_H = 1920, 1080
START_W, START_H = 594, 407
GAME_W, GAME_H, GAME_TOP = 654, 1000, 10
NOTICE_W, NOTICE_H = 354, 213
START_CAPTION, CAPTION = " KALEIDROP\u00a0", "KALEIDROP"
# The title buttons from the right: aus, min, best, lsp, ifo, 40 px wide, 3 px apart, 15 from the
# right edge and the top.
BUTTONS = [GAME_W - 15 - 40 - i * 43 for i in range(5)]
BUTTON_TOP = 15
ACTIVE, INACTIVE = (0, 128, 0), (0x60, 0xC0, 0x70)
WHITE = 0xFFFFFF
STEP_W, STEP_H = 18, 28  # what each step of the unfolding adds at the right and at the bottom


def corners(shot, origin):
    """The top-left corner pixel of each title button: outside its round picture."""
    return [shot.pixel(origin[0] + left + 1, origin[1] + BUTTON_TOP + 1) for left in BUTTONS]


def start_copy(x, game, env, log):
    proc = game.proc = xs.spawn([game.exe], env=env, cwd=game.dir, log=log)
    start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
    return proc, start


# The widest strips a step adds, in device pixels: at the largest scale looked at (2).
STRIP_W, STRIP_H = 2 * STEP_W, 2 * STEP_H


class Strips:
    """What a frame of the unfolding is read for: the window's size, and its pixels at the right
    and at the bottom as wide as a step adds at the largest scale (reading only these, a frame
    takes a fraction of the whole window's time, so a loaded machine still sees every step)."""

    def __init__(self, width, height, right, bottom):
        self.width, self.height, self.right, self.bottom = width, height, right, bottom

    @staticmethod
    def grab(grabber, wid):
        size = grabber.size(wid)
        if not size or min(size) < 1:
            return None
        w, h = size
        rw, bh = min(w, STRIP_W), min(h, STRIP_H)
        right = grabber.grab(wid, (w - rw, 0, rw, h))
        bottom = grabber.grab(wid, (0, h - bh, w, bh))
        if not right or not bottom or (grabber.size(wid) != size):
            return None  # the window changed its size meanwhile
        return Strips(w, h, right, bottom)

    def white(self, sw, sh):
        """The white pixels in the strips of sw columns at the right and sh rows at the bottom."""
        return (self.right.count(WHITE, self.right.width - sw, 0, sw, self.height)
                + self.bottom.count(WHITE, 0, self.bottom.height - sh, self.width - sw, sh))

    def save_png(self, path):
        self.right.picture().save_png(path.replace(".png", "-right.png"))
        self.bottom.picture().save_png(path.replace(".png", "-bottom.png"))


def watch_unfolding(grabber, wid, seconds=30.0):
    """Every frame of the game screen the server has while it unfolds, as (size, white pixels in
    the strips a step adds at the right and at the bottom)."""
    frames = []
    deadline = time.monotonic() + seconds
    changed = time.monotonic()
    while time.monotonic() < deadline:
        f = Strips.grab(grabber, wid)
        if f:
            if frames and (frames[-1].width, frames[-1].height) != (f.width, f.height):
                changed = time.monotonic()
            frames.append(f)
        # Done when the screen has its final shape and its size has stood still for a while: the
        # steps come every 10 ms, but a loaded machine may hold one back for longer than that.
        # Every step before the last is higher for its width than the final 654 x 1000, at any
        # scale the program runs at (a low screen scales it to more than half).
        final = f and f.width >= 300 and f.height * GAME_W <= 1.01 * f.width * GAME_H
        if len(frames) > 1 and final and time.monotonic() - changed > 0.4:
            break
    if not frames:
        return []
    # In device pixels: the program may be scaled.
    scale = frames[-1].width / GAME_W
    sw, sh = math.ceil(STEP_W * scale), math.ceil(STEP_H * scale)
    return [((f.width, f.height), f.white(sw, sh), f) for f in frames]


def check_unfolding(x, checks, args, grabber, start, what):
    """Enter on the start screen, and every frame of the unfolding read from the server: none
    shows white where the window grew. Returns the game screen's window."""
    xs.focus(x, start)
    x.run("xdotool", "key", "Return")
    wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0, 0.001)
    if not checks.check(bool(wid), f"{what}: the game screen appears after Enter"):
        return None
    frames = watch_unfolding(grabber, wid)
    sizes = {size for size, _, _ in frames}
    white = [(size, n) for size, n, _ in frames if n]
    print(f"     {what}: {len(frames)} frames of {len(sizes)} sizes read", flush=True)
    checks.check(len(sizes) >= 10, f"{what}: the unfolding is seen step by step", f"{len(sizes)} sizes")
    checks.check(not white, f"{what}: no frame of the unfolding shows white where it grew",
                 f"{len(white)} of {len(frames)} frames: {white[:5]}")
    shown = next((f for _, n, f in frames if n), None)
    if shown:
        shown.save_png(os.path.join(args.shots, f"unfolding-white-{what.replace(' ', '-')}.png"))
    return wid


def glided(x, wid):
    """The window's geometry once it stands where the glide ends (to a pixel or two of rounding at
    a scale), else None: the middle of the screen for the designed 594 x 407 at the program's
    scale (a low screen's taller start screen grows downwards from there)."""
    g = xs.window_geometry(x, wid)
    scale = g[2] / START_W
    middle = ((x.width - g[2]) / 2, (x.height - START_H * scale) / 2)
    return g if abs(g[0] - middle[0]) <= 2 and abs(g[1] - middle[1]) <= 2 else None


def with_openbox(width, height, log_dir):
    x = xs.Xvfb(width=width, height=height, log_dir=log_dir)
    wm = xs.spawn(["openbox", "--sm-disable"], env=x.env(), log=os.path.join(log_dir, f"openbox-{width}.log"))
    xs.wait_for(lambda: "_NET_SUPPORTING_WM_CHECK" in x.run("xprop", "-root", check=False), 10.0, 0.05)
    return x, wm


def unfold_elsewhere(args, checks, game, width, height, what, pointer, **env):
    """The unfolding alone, on another screen; before it the pointer's picture over the start
    screen (width, height, hot spot)."""
    x, wm = with_openbox(width, height, args.shots)
    grabber = None
    try:
        grabber = xs.FrameGrabber(x)
        proc, start = start_copy(x, game, game.env(x, **env), os.path.join(args.shots, f"kadro-{width}.log"))
        if not checks.check(bool(start), f"{what}: the start screen appears"):
            return
        # The glide ends in the middle of the screen (openbox keeps no room for panels), whatever
        # the scale; the pointer goes where the start screen has come to rest.
        g = xs.wait_for(lambda: glided(x, start), 20.0, 0.05) or xs.window_geometry(x, start)
        x.run("xdotool", "mousemove", str(g[0] + g[2] // 2), str(g[1] + g[3] - 10))
        if ctypes.util.find_library("Xfixes"):
            shape = xs.wait_for(lambda: grabber.pointer_shape() == pointer and pointer, 2.0)
            checks.check(bool(shape), f"{what}: the pointer over the start screen is {pointer[0]} x {pointer[1]}",
                         f"{grabber.pointer_shape()}, expected {pointer} (width, height, hot spot)")
        else:
            print(f"     {what}: the pointer's picture is not checked (no libXfixes)", flush=True)
        wid = check_unfolding(x, checks, args, grabber, start, what)
        if wid:
            xs.focus(x, wid)
            x.run("xdotool", "key", "Escape")
        checks.check(xs.exit_status(proc) == 0, f"{what}: Esc ends the program")
    finally:
        if grabber:
            grabber.close()
        xs.stop(game.proc)
        xs.stop(wm)
        x.close()


def run(args, checks):
    x = xs.Xvfb(width=SCREEN_W, height=SCREEN_H, log_dir=args.shots)
    wm = game = other = grabber = None
    try:
        wm = xs.spawn(["openbox", "--sm-disable"], env=x.env(), log=os.path.join(args.shots, "openbox.log"))
        xs.wait_for(lambda: "_NET_SUPPORTING_WM_CHECK" in x.run("xprop", "-root", check=False), 10.0, 0.05)
        game = xs.GameCopy(args.game, args.info)
        # A stand-in for the desktop's opener that refuses every document.
        env = game.env(x, PATH=game.stand_in_opener(3), LC_ALL="C", LANG="C")
        proc, start = start_copy(x, game, env, os.path.join(args.shots, "kadro.log"))
        if not checks.check(bool(start), "the start screen appears"):
            return
        xs.check_titles(x, checks, start, START_CAPTION, "start screen, C locale")
        middle = ((SCREEN_W - START_W) // 2, (SCREEN_H - START_H) // 2, START_W, START_H)
        xs.wait_for(lambda: xs.window_geometry(x, start) == middle, 10.0)

        # Enter: every frame of the unfolding, read from the server.
        grabber = xs.FrameGrabber(x)
        wid = check_unfolding(x, checks, args, grabber, start, "1920 x 1080")
        if not wid:
            return
        final = ((SCREEN_W - GAME_W) // 2, GAME_TOP, GAME_W, GAME_H)
        xs.wait_for(lambda: xs.window_geometry(x, wid) == final, 10.0)
        xs.check_titles(x, checks, wid, CAPTION, "game screen")

        # Another window takes the focus: the title buttons stand on the grey-green title.
        xs.focus(x, wid)
        time.sleep(0.3)
        origin = final[:2]
        active = corners(xs.screenshot(x), origin)
        checks.check(all(p == ACTIVE for p in active), "the title buttons on the green title", str(active))
        other = xs.spawn(["xmessage", "-geometry", "+1500+900", "another program"], env=x.env())
        other_wid = xs.wait_for(lambda: xs.find_window(x, "xmessage", "--class"), 10.0)
        if other_wid:
            xs.focus(x, other_wid)
        time.sleep(0.5)
        # The pointer over a button repaints it while the title is grey-green.
        x.run("xdotool", "mousemove", str(origin[0] + BUTTONS[1] + 20), str(origin[1] + BUTTON_TOP + 20))
        time.sleep(0.3)
        x.run("xdotool", "mousemove", str(origin[0] + 30), str(origin[1] + 300))
        time.sleep(0.3)
        shot = xs.screenshot(x)
        shot.save_png(os.path.join(args.shots, "inactive-title.png"))
        inactive = corners(shot, origin)
        checks.check(all(p == INACTIVE for p in inactive), "the title buttons on the grey-green title",
                     str(inactive))
        xs.focus(x, wid)
        time.sleep(0.5)
        back = corners(xs.screenshot(x), origin)
        checks.check(all(p == ACTIVE for p in back), "the title buttons on the green title again", str(back))
        xs.stop(other)
        other = None

        # A refused document from the game screen's information button: the notice.
        xs.focus(x, wid)
        x.run("xdotool", "mousemove", str(origin[0] + BUTTONS[4] + 20), str(origin[1] + BUTTON_TOP + 20),
              "click", "1")
        notice = xs.wait_for(lambda: next((w for w in xs.visible_windows(x)
                                           if xs.window_geometry(x, w)[2:] == (NOTICE_W, NOTICE_H)), None), 10.0)
        if checks.check(bool(notice), "a refusal shows the information notice"):
            xs.check_titles(x, checks, notice, CAPTION, "information notice")
            transient = x.run("xprop", "-id", str(notice), "WM_TRANSIENT_FOR", check=False)
            checks.check(transient.strip().endswith(hex(wid)), "the notice is a dialog of the game screen",
                         transient.strip())
            state = x.run("xprop", "-id", str(notice), "_NET_WM_STATE", check=False)
            checks.check("_NET_WM_STATE_SKIP_TASKBAR" in state, "the notice has no task-bar entry", state.strip())
            game_state = x.run("xprop", "-id", str(wid), "_NET_WM_STATE", check=False)
            checks.check("SKIP_TASKBAR" not in game_state, "the game screen keeps its entry", game_state.strip())
            xs.focus(x, notice)
            x.run("xdotool", "key", "Escape")
        status = xs.exit_status(proc)
        checks.check(status == 0, "Esc on the notice ends the program", f"status {status}")

        # The start screen's titles in a UTF-8 locale.
        proc, start = start_copy(x, game, game.env(x, LC_ALL="C.UTF-8"), os.path.join(args.shots, "kadro-utf8.log"))
        if checks.check(bool(start), "a second run's start screen appears"):
            xs.check_titles(x, checks, start, START_CAPTION, "start screen, UTF-8 locale")
            xs.focus(x, start)
            x.run("xdotool", "key", "Escape")
        status = xs.exit_status(proc)
        checks.check(status == 0, "Esc ends the second run", f"status {status}")

        # The unfolding on a low screen, which the program scales down to fit, and at twice the size.
        # The cursors: drawn at twice the size where a pixel has two device pixels.
        unfold_elsewhere(args, checks, game, 1366, 768, "1366 x 768 scaled", (32, 32, 1, 1))
        unfold_elsewhere(args, checks, game, 1400, 2100, "scale 2", (64, 64, 2, 2), QT_SCALE_FACTOR="2")
    finally:
        if grabber:
            grabber.close()
        xs.stop(other)
        if game:
            game.close()
        xs.stop(wm)
        x.close()


def main():
    return xs.harness(run, __doc__, tools=xs.TOOLS + ("openbox", "xprop", "xmessage"), time_limit=120.0)


if __name__ == "__main__":
    sys.exit(main())
