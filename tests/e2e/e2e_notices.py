#!/usr/bin/env python3
"""The notices and the pause with a real X server, with and without a window manager.

On a nested X server (Xephyr, resizeable) inside a private Xvfb, with openbox:
- the display notice after a resolution change during the busy cursor of a request for the
  information document shows the normal cursor; a second start brings the notice to the front,
  not the frozen game screen; its close request (Alt+F4) ends the program as Enter does, with the
  score file written and scrambled;
- Enter held on the start screen until the game screen has the focus hands over and starts no
  game there;
- the information notice (the stand-in opener refuses) keeps the game paused through a focus
  round trip and through a minimise and restore, which brings the notice back with its screen;
  its close button lets the game go on.
On a bare Xvfb (no window manager, so nothing minimises): M pauses only for a moment, then the
game goes on.

Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402
from e2e_window import GAME_H, GAME_W, AUS, Nested, hand_over  # noqa: E402

LANE = (112, 140, 433, 50)     # the lane in the game screen: the shuttle and its band
MIN = (AUS[0] - 3 - 40, AUS[1])  # the minimise button, left of the end button
IFO = (GAME_W - 15 - 5 * 40 - 4 * 3, 15)
DISPLAY_NOTICE, INFO_NOTICE = (545, 350), (354, 213)


class Cursor:
    """The pointer's current picture on an X server (XFixes), as a digest; None without the
    libraries."""

    def __init__(self, x):
        self.grabber = xs.FrameGrabber(x)

    def now(self):
        return self.grabber.pointer_picture()

    def sample(self, seconds, step=0.015):
        seen = set()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            seen.add(self.now())
            time.sleep(step)
        seen.discard(None)
        return seen

    def close(self):
        self.grabber.close()


def window_of_size(x, size):
    return next((w for w in xs.visible_windows(x) if xs.window_geometry(x, w)[2:] == size), None)


def lane(x, wid):
    g = xs.window_geometry(x, wid)
    return xs.screenshot(x, (g[0] + LANE[0], g[1] + LANE[1], LANE[2], LANE[3])).data


def lane_still(x, wid, seconds=0.6):
    before = lane(x, wid)
    time.sleep(seconds)
    return lane(x, wid) == before


def start_game(x, checks, game, env, log):
    """The game copy started, handed over and a game begun with Enter; its process and screen."""
    proc = game.proc = xs.spawn([game.exe], env=env, cwd=game.dir, log=log)
    wid = hand_over(x, checks, proc)
    if wid:
        x.run("xdotool", "key", "Return")
        time.sleep(0.5)
    return proc, wid


def display_notice(x, checks, game, shots):
    env = game.env(x, PATH=game.stand_in_opener(0))
    proc, wid = start_game(x, checks, game, env, os.path.join(shots, "kadro-display.log"))
    if not wid:
        return
    cursor = Cursor(x)
    try:
        # I asks for the document: the busy cursor, over the game screen where the pointer goes.
        x.run("xdotool", "key", "i")
        busy = cursor.sample(0.5)
        x.run("xrandr", "-s", "1280x1024", check=False)
        x.width, x.height = 1280, 1024
        notice = xs.wait_for(lambda: window_of_size(x, DISPLAY_NOTICE), 10.0)
        if not checks.check(bool(notice), "a resolution change shows the display notice"):
            return
        g = xs.window_geometry(x, notice)
        x.run("xdotool", "mousemove", str(g[0] + 30), str(g[1] + 100))
        time.sleep(1.0)  # past the time the busy cursor would have lasted
        over = cursor.sample(0.4)
        if busy and over:
            checks.check(not (over & busy), "the normal cursor over the notice, not the busy one",
                         f"{len(busy)} busy pictures, {len(over)} seen over the notice")
        else:
            print("skipped: the pointer's picture cannot be read (libXfixes)")

        # A second start: the notice comes to the front, the game screen stays away.
        second = xs.spawn([game.exe], env=env, cwd=game.dir, log=os.path.join(shots, "kadro-second.log"))
        checks.check(xs.exit_status(second) == 0, "the second start ends")
        time.sleep(0.5)
        xs.screenshot(x).save_png(os.path.join(shots, "display-notice-raised.png"))
        checks.check(xs.visible_windows(x) == [notice], "only the notice is on the screen after a second start",
                     f"{xs.visible_windows(x)}, notice {notice}")
        active = x.run("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False)
        checks.check(active.strip().endswith(hex(notice)), "the notice is the active window", active.strip())

        # Its close request ends the program as Enter does.
        xs.focus(x, notice)
        x.run("xdotool", "key", "alt+F4")
        status = xs.exit_status(proc, 5.0)
        checks.check(status == 0, "Alt+F4 on the notice ends the program", f"status {status}")
        written = os.path.exists(game.score_file)
        with open(game.score_file, "rb") if written else open(os.devnull, "rb") as f:
            checks.check(written and b"[Setup]" not in f.read(), "the score file is written and scrambled")
    finally:
        cursor.close()


def held_enter_hand_over(x, checks, proc):
    """Enter held on the start screen until the game screen has the focus, then let go: the
    hand-over alone, no game. The game screen's id, and whether a game runs all the same."""
    start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
    if not checks.check(bool(start), "the start screen appears"):
        return None, False
    middle = ((x.width - 594) // 2, (x.height - 407) // 2, 594, 407)
    xs.wait_for(lambda: xs.window_geometry(x, start) == middle, 10.0)
    xs.focus(x, start)
    x.run("xset", "r", "off", check=False)  # a held key, not its repeats
    try:
        x.run("xdotool", "keydown", "Return")
        wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
        if not checks.check(bool(wid), "the game screen appears after Enter"):
            return None, False
        xs.wait_for(lambda: x.run("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False).strip().endswith(hex(wid)),
                    5.0)
        x.run("xdotool", "keyup", "Return")
    finally:
        x.run("xset", "r", "on", check=False)
    final = ((x.width - GAME_W) // 2, 10, GAME_W, GAME_H)
    xs.wait_for(lambda: xs.window_geometry(x, wid) == final, 10.0)
    time.sleep(0.3)
    idle = checks.check(lane_still(x, wid), "the hand-over's Enter, let go on the game screen, starts no game")
    return wid, not idle


def info_notice(x, checks, game, shots):
    proc = game.proc = xs.spawn([game.exe], env=game.env(x, PATH=game.stand_in_opener(3)), cwd=game.dir,
                                log=os.path.join(shots, "kadro-info.log"))
    wid, running = held_enter_hand_over(x, checks, proc)
    if not wid:
        return
    if not running:
        xs.focus(x, wid)
        x.run("xdotool", "key", "Return")
        time.sleep(0.5)
    g = xs.window_geometry(x, wid)
    x.run("xdotool", "mousemove", str(g[0] + IFO[0] + 20), str(g[1] + IFO[1] + 20), "click", "1")
    notice = xs.wait_for(lambda: window_of_size(x, INFO_NOTICE), 10.0)
    if not checks.check(bool(notice), "a refusal shows the information notice"):
        return
    checks.check(lane_still(x, wid), "the notice pauses the game")

    other = xs.spawn(["xmessage", "-geometry", "+1000+900", "another program"], env=x.env())
    try:
        other_wid = xs.wait_for(lambda: xs.find_window(x, "xmessage", "--class"), 10.0)
        if other_wid:
            xs.focus(x, other_wid)
        time.sleep(0.3)
        # Not waiting for the game screen to be active: the notice takes the focus over.
        x.run("xdotool", "windowactivate", str(wid), check=False)
        time.sleep(0.3)
        checks.check(lane_still(x, wid), "after a focus round trip the game stays paused under the notice")
    finally:
        xs.stop(other)

    # The minimise button (the notice is modeless), then the screen restored.
    x.run("xdotool", "mousemove", str(g[0] + MIN[0] + 20), str(g[1] + MIN[1] + 20), "click", "1")
    checks.check(xs.wait_for(lambda: not xs.viewable(x, wid), 5.0), "the minimise button minimises")
    x.run("xdotool", "windowactivate", str(wid), check=False)
    checks.check(xs.wait_for(lambda: xs.viewable(x, wid), 5.0), "the game screen is restored")
    back = xs.wait_for(lambda: xs.viewable(x, notice), 3.0)
    xs.screenshot(x).save_png(os.path.join(shots, "info-notice-restored.png"))
    checks.check(back, "the notice comes back with its screen")
    checks.check(lane_still(x, wid), "after the restore the game stays paused under the notice")

    n = xs.window_geometry(x, notice)
    x.run("xdotool", "mousemove", str(n[0] + 285 + 20), str(n[1] + 21 + 20), "click", "1")
    xs.wait_for(lambda: not xs.viewable(x, notice), 5.0)
    time.sleep(0.3)
    checks.check(not lane_still(x, wid), "closing the notice lets the game go on")
    xs.focus(x, wid)
    x.run("xdotool", "key", "Escape")
    checks.check(xs.exit_status(proc) == 0, "Esc ends the program")


def bare_minimise(args, checks):
    x = xs.Xvfb(width=1280, height=1024, log_dir=args.shots)
    game = None
    try:
        game = xs.GameCopy(args.game, args.info)
        proc, wid = start_game(x, checks, game, game.env(x), os.path.join(args.shots, "kadro-bare.log"))
        if not wid:
            return
        x.run("xdotool", "key", "m")
        time.sleep(1.0)
        checks.check(xs.viewable(x, wid), "without a window manager M leaves the window on the screen")
        checks.check(not lane_still(x, wid), "and the game goes on a moment later")
        x.run("xdotool", "key", "Escape")
        checks.check(xs.exit_status(proc) == 0, "Esc ends the program")
    finally:
        if game:
            game.close()
        x.close()


def run(args, checks):
    outer = xs.Xvfb(width=1920, height=1200, log_dir=args.shots)
    x = wm = None
    try:
        x = Nested(outer, args.shots)
        wm = xs.spawn(["openbox", "--sm-disable"], env=x.env(), log=os.path.join(args.shots, "openbox.log"))
        xs.wait_for(lambda: "_NET_SUPPORTING_WM_CHECK" in x.run("xprop", "-root", check=False), 10.0, 0.05)
        for part in (display_notice, info_notice):
            game = xs.GameCopy(args.game, args.info)
            try:
                part(x, checks, game, args.shots)
            finally:
                game.close()
    finally:
        xs.stop(wm)
        if x:
            x.close()
        outer.close()
    bare_minimise(args, checks)


def main():
    return xs.harness(run, __doc__, tools=xs.TOOLS + ("openbox", "xprop", "Xephyr", "xrandr", "xmessage"),
                      time_limit=150.0)


if __name__ == "__main__":
    sys.exit(main())
