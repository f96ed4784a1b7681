#!/usr/bin/env python3
"""The game on Wayland itself (QT_QPA_PLATFORM=wayland, no X display), under weston.

First under weston's headless back-end, as a compositor without a screen runs it: the start
screen appears whole (weston places it: Wayland lets no window place itself) and shows on
weston's own screenshot, and a termination signal ends the program with 0. The headless back-end
has no keyboard, so then a weston whose output is a window on a private Xvfb (its x11 back-end)
takes xdotool's keys: Enter hands over, the game screen opens whole, 654 x 1000, inside the
output, Enter starts a game and a held Space lands a stone in the bottom-right cell, F11 puts the
game screen in full screen (the whole output, the game screen in its middle as high as it) and
Esc back in its window with the program running, a second
start ends with 0 and leaves the first running, Esc ends with 0 and the score file is kept.
Where the windows are comes from weston's scene graph (weston-debug), the pictures from
weston-screenshooter; both need weston's --debug.

Exit status: 0 passed, 1 failed, 77 skipped (weston, Qt's Wayland platform or an X tool missing).
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402
import e2e_play as play  # noqa: E402

OUTPUT_W, OUTPUT_H = 1280, 1080
START_SIZE = (594, 407)
GAME_SIZE = (play.WIN_W, play.WIN_H)
TOOLS = ("weston", "weston-debug", "weston-screenshooter", "Xvfb", "xdpyinfo", "xdotool", "convert")


def wayland_platform_missing():
    """Qt's Wayland platform plug-in (Debian: qt6-wayland) is needed; None when it is there."""
    found = glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so") + \
        glob.glob("/usr/lib/qt6/plugins/platforms/libqwayland-generic.so")
    return None if found else "Qt's Wayland platform (qt6-wayland)"


class Weston:
    """A weston of our own in a private runtime folder, on a socket named for this run: headless
    (the pixman renderer, so there is a picture to take), or with its output a window on the X
    server x."""

    def __init__(self, shots, x=None):
        self.runtime = tempfile.mkdtemp(prefix="kadro-wl-")
        os.chmod(self.runtime, 0o700)
        self.socket = f"kadro-wl-{os.getpid()}-{'x11' if x else 'headless'}"
        self.path = os.path.join(self.runtime, self.socket)
        argv = ["weston", f"--socket={self.socket}", "--idle-time=0", "--no-config", "--debug", "--use-pixman",
                f"--width={OUTPUT_W}", f"--height={OUTPUT_H}"]
        argv.append("--backend=x11-backend.so" if x else "--backend=headless-backend.so")
        env = x.env() if x else {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env["XDG_RUNTIME_DIR"] = self.runtime
        self.log = os.path.join(shots, f"weston-{'x11' if x else 'headless'}.log")
        self.proc = xs.spawn(argv, env=env, log=self.log)
        if not xs.wait_for(lambda: self.proc.poll() is not None or os.path.exists(self.path), 15.0, 0.05) \
                or self.proc.poll() is not None:
            raise RuntimeError(f"weston does not start (see {self.log})")

    def x11_window(self):
        """The X window that shows the x11 back-end's output, as weston logs it; None before."""
        with open(self.log, errors="replace") as f:
            m = re.search(r"x11 output \d+x\d+, window id (\d+)", f.read())
        return m.group(1) if m else None

    def client_env(self, **extra):
        """The environment of a Wayland client of this weston: no X display, the socket by its path
        (the client keeps a runtime folder of its own)."""
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(WAYLAND_DISPLAY=self.path, XDG_RUNTIME_DIR=self.runtime, QT_QPA_PLATFORM="wayland")
        env.update(extra)
        return env

    def toplevels(self):
        """Weston's top-level windows: a list of (pid, title, (left, top, width, height))."""
        r = subprocess.run(["weston-debug", "scene-graph"], env=self.client_env(), stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True, timeout=10)
        found = []
        for m in re.finditer(r"role xdg_toplevel, PID (\d+), .*?top-level window '([^']*)'.*?\n"
                             r"\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", r.stdout):
            left, top, right, bottom = (int(v) for v in m.groups()[2:])
            found.append((int(m.group(1)), m.group(2), (left, top, right - left, bottom - top)))
        return found

    def window(self, pid, size):
        """The place of the process's window of the given size, or None."""
        for p, _title, rect in self.toplevels():
            if p == pid and rect[2:] == size:
                return rect
        return None

    def screenshot(self):
        """The whole output, as weston draws it."""
        folder = tempfile.mkdtemp(prefix="kadro-wl-shot-")
        try:
            subprocess.run(["weston-screenshooter"], env=self.client_env(), cwd=folder, timeout=20,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            shots = glob.glob(os.path.join(folder, "*.png"))
            if not shots:
                raise RuntimeError("weston-screenshooter wrote no picture")
            return xs.read_picture(shots[0])
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def close(self):
        xs.stop(self.proc)
        shutil.rmtree(self.runtime, ignore_errors=True)


def start_game(weston, game, log):
    env = weston.client_env(XDG_RUNTIME_DIR=game.runtime, XDG_DATA_HOME=game.data)
    game.proc = xs.spawn([game.exe], env=env, cwd=game.dir, log=log)
    return game.proc


def hand_over(x, weston, proc, start, presses=3, wait=10.0):
    """Enter on the start screen (at start, its place); the game screen's place once it is
    there, else None.

    The key reaches the program only where weston has handed its keyboard to the start screen.
    On a loaded machine weston at times has not, for good, though its output window has the X
    focus and the start screen is its only window: Enter pressed again and again goes nowhere.
    So while the start screen stands alone, still waiting, a click on its plain background (where
    the program does nothing but let the system move the window, which a click without a motion
    leaves in place) lets weston activate it, and Enter is pressed again. The gaps are long: a key
    the program got opens the game screen long before the next one, which would start a game."""
    output = weston.x11_window()
    rect = None
    for press in range(presses):
        if press:
            x.run("xdotool", "windowfocus", "--sync", output, check=False)
            focused = xs.wait_for(lambda: x.run("xdotool", "getwindowfocus", check=False).strip() == output,
                                  10.0, 0.05)
            print(f"     after {wait:.0f} s the start screen still waits (the X focus "
                  f"{'on' if focused else 'not on'} weston's output): a click on it, Enter again", flush=True)
            x.run("xdotool", "mousemove", str(start[0] + 40), str(start[1] + 250), "click", "1")
            # Weston draws its pointer into its pictures: back into the output's corner.
            x.run("xdotool", "mousemove", str(OUTPUT_W - 2), str(OUTPUT_H - 2))
            time.sleep(0.5)
        x.run("xdotool", "key", "Return")
        rect = xs.wait_for(lambda: weston.window(proc.pid, GAME_SIZE), wait, 0.1)
        if rect or proc.poll() is not None or not weston.window(proc.pid, START_SIZE):
            break
    # The start screen has gone: the game screen may still be on its way.
    return rect or xs.wait_for(lambda: weston.window(proc.pid, GAME_SIZE), wait, 0.1)


def inside_output(rect):
    left, top, width, height = rect
    return left >= 0 and top >= 0 and left + width <= OUTPUT_W and top + height <= OUTPUT_H


def headless(args, checks):
    weston = game = None
    try:
        weston = Weston(args.shots)
        game = xs.GameCopy(args.game, args.info)
        proc = start_game(weston, game, os.path.join(args.shots, "kadro-headless.log"))
        rect = xs.wait_for(lambda: proc.poll() is None and weston.window(proc.pid, START_SIZE), 20.0, 0.1)
        if not checks.check(bool(rect), "headless: the start screen appears, 594 x 407",
                            str(rect) if rect else f"{weston.toplevels()}, exit status {proc.poll()}"):
            return
        checks.check(inside_output(rect), "headless: weston places it whole in the output", str(rect))
        left, top = rect[:2]

        def start_screen(s):
            """The start screen's light frame and its green "Weiter" button, and whether both show."""
            frame = s.pixel(left + 3, top + 3)
            weiter = play.mean(s.region(left + 140, top + 320, 90, 25))
            return frame, weiter, min(frame) >= 200 and max(frame) - min(frame) <= 8 and weiter[1] > weiter[0] + 60

        # Weston fades its desktop in as it starts, and on a loaded machine the first picture of
        # the window may come late: the picture is taken once the start screen shows.
        shot = xs.wait_for(lambda: (s := weston.screenshot()) and start_screen(s)[2] and s, 20.0, 0.2) \
            or weston.screenshot()
        shot.save_png(os.path.join(args.shots, "wayland-headless-start.png"))
        frame, weiter, shown = start_screen(shot)
        checks.check(shown,
                     "headless: the screenshot shows the start screen",
                     f"frame RGB{frame}, Weiter mean RGB({weiter[0]:.0f},{weiter[1]:.0f},{weiter[2]:.0f})")
        proc.terminate()
        status = xs.exit_status(proc)
        checks.check(status == 0, "headless: a termination signal ends it with 0", f"exit status {status}")
    finally:
        if game:
            game.close()
        if weston:
            weston.close()


def with_keys(args, checks):
    x = weston = game = second = None
    try:
        x = xs.Xvfb(width=OUTPUT_W, height=OUTPUT_H, log_dir=args.shots)
        weston = Weston(args.shots, x)
        game = xs.GameCopy(args.game, args.info)
        proc = start_game(weston, game, os.path.join(args.shots, "kadro-x11.log"))
        rect = xs.wait_for(lambda: proc.poll() is None and weston.window(proc.pid, START_SIZE), 20.0, 0.1)
        if not checks.check(bool(rect), "the start screen appears", str(rect) if rect else f"exit {proc.poll()}"):
            return
        # Weston's window on the X server takes the keys; weston hands them to its active window.
        output = weston.x11_window()
        if not checks.check(bool(output), "weston's output window on the X server"):
            return
        x.run("xdotool", "windowfocus", "--sync", output)
        # Weston draws its pointer into its pictures: out of the way, in the output's corner.
        x.run("xdotool", "mousemove", str(OUTPUT_W - 2), str(OUTPUT_H - 2))
        xs.wait_for(lambda: x.run("xdotool", "getwindowfocus", check=False).strip() == str(output), 10.0, 0.05)
        time.sleep(0.5)
        rect = hand_over(x, weston, proc, rect)
        if not checks.check(bool(rect), "Enter hands over: the game screen appears, 654 x 1000",
                            str(weston.toplevels())):
            return
        checks.check(inside_output(rect), "the game screen opens whole inside the output", str(rect))
        origin = rect[:2]

        def idle_ready():
            s = weston.screenshot()
            board = play.share(play.to_window(s, origin).region(*play.PLAY_AREA), play.BOARD_GREEN)
            return s if board == 1.0 else None

        idle = xs.wait_for(idle_ready, 20.0, 0.2) or weston.screenshot()
        idle.save_png(os.path.join(args.shots, "wayland-idle.png"))
        v = play.to_window(idle, origin)
        board = play.share(v.region(*play.PLAY_AREA), play.BOARD_GREEN)
        checks.check(board == 1.0, "the game screen is drawn whole: an empty board, no game running",
                     f"{board:.1%} of the board RGB(0,68,0)")
        idle_points = v.region(*play.POINTS_LABEL)

        x.run("xdotool", "key", "Return", "keydown", "space")
        time.sleep(play.HOLD_SECONDS)
        x.run("xdotool", "keyup", "space")

        def landed():
            s = weston.screenshot()
            w = play.to_window(s, origin)
            colour = play.tint_match(w, args.template, play.DROP_COLUMN, play.DROP_ROW)
            changed = play.differing(w.region(*play.POINTS_LABEL), idle_points)
            return (s, colour) if colour is not None and changed >= 20 else None

        found = xs.wait_for(landed, 20.0, 0.1)
        shot = found[0] if found else weston.screenshot()
        shot.save_png(os.path.join(args.shots, "wayland-dropped.png"))
        checks.check(bool(found), f"a stone lands in cell ({play.DROP_COLUMN}, {play.DROP_ROW}) and scores",
                     f"tinted {play.COLOUR_NAMES[found[1]]}" if found else "")

        # Full screen on Wayland: F11 asks the compositor for it; the game screen, as high as the
        # output (1.08 times), stands in its middle; Esc goes back to the window, the game on.
        x.run("xdotool", "key", "F11")
        full = xs.wait_for(lambda: weston.window(proc.pid, (OUTPUT_W, OUTPUT_H)), 10.0, 0.1)
        checks.check(bool(full), "F11: one window over the whole output (the compositor's full screen)",
                     str(weston.toplevels()))
        if full:
            time.sleep(0.5)
            shot = weston.screenshot()
            shot.save_png(os.path.join(args.shots, "wayland-full-screen.png"))
            scale = OUTPUT_H / GAME_SIZE[1]
            backdrop = shot.pixel(5, OUTPUT_H // 2)
            row = shot.region(0, OUTPUT_H // 2, OUTPUT_W, 1)
            inside = [i for i, p in enumerate(row) if max(abs(a - b) for a, b in zip(p, backdrop)) > 12]
            want = (OUTPUT_W - GAME_SIZE[0] * scale) / 2
            checks.check(bool(inside) and abs(inside[0] - want) <= 3 and abs(inside[-1] - (OUTPUT_W - 1 - want)) <= 3,
                         "the game screen in its middle, as high as the output",
                         f"columns {(inside[0], inside[-1]) if inside else None}, expected about {round(want)}")
            x.run("xdotool", "key", "Escape")
            back = xs.wait_for(lambda: weston.window(proc.pid, GAME_SIZE), 10.0, 0.1)
            checks.check(bool(back) and proc.poll() is None, "Esc: the game screen back in its window, the program on",
                         f"{weston.toplevels()}, exit status {proc.poll()}")

        # A second start hands over to the running copy and ends; the first stays.
        second = xs.spawn([game.exe], env=weston.client_env(XDG_RUNTIME_DIR=game.runtime, XDG_DATA_HOME=game.data),
                          cwd=game.dir, log=os.path.join(args.shots, "kadro-second.log"))
        status = xs.exit_status(second, 15.0)
        checks.check(status == 0 and proc.poll() is None, "a second start ends with 0, the first runs on",
                     f"exit status {status}")

        x.run("xdotool", "key", "Escape")
        status = xs.exit_status(proc)
        checks.check(status == 0, "Esc ends the program with 0", f"exit status {status}")
        checks.check(os.path.exists(game.score_file), "the score file is kept in the user's data folder")
    finally:
        xs.stop(second)
        if game:
            game.close()
        if weston:
            weston.close()
        if x:
            x.close()


def run(args, checks):
    args.template = xs.read_picture(args.template)
    headless(args, checks)
    with_keys(args, checks)


def main():
    def template(parser):
        parser.add_argument("--template", required=True, help="the stone template picture (BLCK.png)")

    missing = wayland_platform_missing()
    if missing:
        print(f"skipped: {missing} missing")
        return 77
    return xs.harness(run, __doc__, tools=TOOLS, time_limit=150.0, extra_args=template)


if __name__ == "__main__":
    sys.exit(main())
