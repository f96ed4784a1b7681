#!/usr/bin/env python3
"""The game screen as a window, under a window manager, on a screen whose resolution can change.

Runs a nested X server (Xephyr, resizeable) inside a private Xvfb, openbox on it, and the game.
Checks: the title bar turns 0x70C060 and the clock stands still while another window has the
focus, and both come back with the focus; M minimises and the game comes back when restored; a
tool tip on the tip colour 5 pixels below the platform's place; the end button twice (the
"Programmende" panel, then the end, with the game's result in the score file); and in a second run a resolution change with xrandr shows
the display notice, whose Enter ends the program with the score file written.

Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

GAME_W, GAME_H = 654, 1000
NEST_W, NEST_H = 1600, 1100
TITLE_POINT = (30, 40)          # a point of the title bar `oben`, left of the title picture
CLOCK = (560, 460, 90, 60)      # around the clock at the right margin
AUS = (GAME_W - 40 - 15, 15)    # the end button's top-left corner in the window
PANEL = (78, 243, 505, 315)
ACTIVE, INACTIVE = (0, 128, 0), (0x60, 0xC0, 0x70)
TIP = (0xFF, 0xE0, 0x60)
NOTICE = (0x0A, 0xB6, 0x12)
CELL, BOARD_LEFT, BOARD_TOP = 48, 106, 134



class Nested:
    """Xephyr on the Xvfb, shaped like the Xvfb class of xsession for the helpers there."""

    def __init__(self, outer, log_dir):
        self.width, self.height = NEST_W, NEST_H
        self.proc, self.display, self.claim = xs.start_server(
            lambda n: ["Xephyr", f":{n}", "-screen", f"{NEST_W}x{NEST_H}", "-resizeable", "-ac", "-nolisten", "tcp",
                       "-noreset"],
            env=outer.env(), log_dir=log_dir, name="xephyr")

    env = xs.Xvfb.env
    run = xs.Xvfb.run

    def close(self):
        xs.stop(self.proc)
        self.claim.close()



def near(p, colour, tol=8):
    return all(abs(a - b) <= tol for a, b in zip(p, colour))



def hand_over(x, checks, proc):
    start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
    if not checks.check(bool(start), "the start screen appears"):
        return None
    middle = ((x.width - 594) // 2, (x.height - 407) // 2, 594, 407)
    xs.wait_for(lambda: xs.window_geometry(x, start) == middle, 10.0)
    xs.focus(x, start)
    x.run("xdotool", "key", "Return")
    wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
    if not checks.check(bool(wid), "the game screen appears after Enter"):
        return None
    final = ((x.width - GAME_W) // 2, 10, GAME_W, GAME_H)
    xs.wait_for(lambda: xs.window_geometry(x, wid) == final, 10.0)
    xs.focus(x, wid)
    return wid


def run(args, checks):
    outer = xs.Xvfb(width=1920, height=1200, log_dir=args.shots)
    x = wm = game = other = None
    try:
        x = Nested(outer, args.shots)
        wm = xs.spawn(["openbox", "--sm-disable"], env=x.env(), log=os.path.join(args.shots, "openbox.log"))
        xs.wait_for(lambda: "_NET_SUPPORTING_WM_CHECK" in x.run("xprop", "-root", check=False), 10.0, 0.05)
        game = xs.GameCopy(args.game, args.info)
        env = game.env(x)
        proc = game.proc = xs.spawn([game.exe], env=env, cwd=game.dir, log=os.path.join(args.shots, "kadro.log"))
        wid = hand_over(x, checks, proc)
        if not wid:
            return
        origin = xs.window_geometry(x, wid)[:2]

        def shot():
            return xs.screenshot(x)

        def at(s, p):
            return s.pixel(origin[0] + p[0], origin[1] + p[1])

        def clock(s):
            return s.region(origin[0] + CLOCK[0], origin[1] + CLOCK[1], CLOCK[2], CLOCK[3])

        # A game with one stone landed: Enter starts, Space held drops.
        x.run("xdotool", "key", "Return", "keydown", "space")
        time.sleep(1.5)
        x.run("xdotool", "keyup", "space")
        time.sleep(1.2)
        s = shot()
        checks.check(near(at(s, TITLE_POINT), ACTIVE), "title bar green while the game has the focus",
                     str(at(s, TITLE_POINT)))

        # Another window takes the focus: grey-green title, the clock stands still.
        other = xs.spawn(["xmessage", "-geometry", "+1200+900", "another program"], env=x.env())
        other_wid = xs.wait_for(lambda: xs.find_window(x, "xmessage", "--class"), 10.0)
        if other_wid:
            xs.focus(x, other_wid)
        time.sleep(0.5)
        s1 = shot()
        checks.check(near(at(s1, TITLE_POINT), INACTIVE), "title bar 0x70C060 while another window has the focus",
                     str(at(s1, TITLE_POINT)))
        time.sleep(2.2)
        s2 = shot()
        s2.save_png(os.path.join(args.shots, "inactive.png"))
        checks.check(clock(s1) == clock(s2), "the clock stands still meanwhile")
        xs.focus(x, wid)
        time.sleep(0.3)
        s3 = shot()
        checks.check(near(at(s3, TITLE_POINT), ACTIVE), "title bar green again with the focus back",
                     str(at(s3, TITLE_POINT)))
        time.sleep(2.2)
        checks.check(clock(shot()) != clock(s3), "the clock runs again")

        # M minimises; restored, the game goes on.
        x.run("xdotool", "key", "m")
        gone = xs.wait_for(lambda: not xs.viewable(x, wid), 5.0)
        checks.check(gone, "M minimises the game screen")
        x.run("xdotool", "windowactivate", "--sync", str(wid), check=False)
        back = xs.wait_for(lambda: xs.viewable(x, wid), 5.0)
        checks.check(back, "the game screen comes back when restored")
        xs.focus(x, wid)
        time.sleep(0.5)
        s4 = shot()
        time.sleep(2.2)
        checks.check(clock(shot()) != clock(s4), "the clock runs after the restore")

        # A tool tip over the end button.
        px, py = origin[0] + AUS[0] + 20, origin[1] + AUS[1] + 20
        x.run("xdotool", "mousemove", str(px), str(py))
        time.sleep(0.2)
        x.run("xdotool", "mousemove", str(px + 1), str(py))

        def tip_box():
            s = shot()
            found = [(i, j) for j in range(py, min(py + 120, x.height)) for i in range(px - 260, min(px + 260, x.width))
                     if s.pixel(i, j) == TIP]
            if not found:
                return None
            return min(i for i, _ in found), min(j for _, j in found), s

        box = xs.wait_for(tip_box, 5.0, 0.1)
        if box:
            box[2].save_png(os.path.join(args.shots, "tooltip.png"))
        checks.check(bool(box), "a tool tip on the tip colour RGB(255,224,96)")
        if box:
            # The platform puts a tip 2 pixels right of the pointer and 16 below it; ours is 5
            # pixels lower. The pointer stands at px + 1, py.
            checks.check((box[0], box[1]) == (px + 1 + 2, py + 16 + 5),
                         "the tip stands 5 pixels below the platform's place",
                         f"at {box[:2]}, pointer at {(px + 1, py)}")

        # The end button twice: the announcement with the button on the panel, then the end.
        x.run("xdotool", "click", "1")
        time.sleep(0.8)
        s5 = shot()
        s5.save_png(os.path.join(args.shots, "programmende.png"))
        inside = s5.region(origin[0] + PANEL[0] + 10, origin[1] + PANEL[1] + 10, PANEL[2] - 20, PANEL[3] - 20)
        green = sum(1 for p in inside if p == (0, 120, 0)) / len(inside)
        checks.check(green > 0.5 and proc.poll() is None, "the end button shows the program-end panel",
                     f"{green:.0%} panel green")
        bx, by = origin[0] + PANEL[0] + PANEL[2] - 40 - 15 + 20, origin[1] + PANEL[1] + 15 + 20
        x.run("xdotool", "mousemove", str(bx), str(by), "click", "1")
        status = xs.exit_status(proc)
        checks.check(status == 0, "the end button on the panel ends the program", f"status {status}")
        checks.check(os.path.exists(game.score_file), "the score file is written")
        # Stones came to rest (a point a cell at least) in seconds of play: the game's result is
        # the first entry of a list that was empty.
        text = xs.score_text(args.score_text, game.score_file) if os.path.exists(game.score_file) else None
        entries = xs.score_entries(text or "")
        points, seconds = entries.get(1, (0, 0))
        checks.check(points >= 1 and 1 <= seconds < 60 and all(e == (0, 0) for n, e in entries.items() if n > 1)
                     and len(entries) == 5, "the score file holds the game's result", f"{entries}")

        # A second run: the display notice after a resolution change.
        proc = game.proc = xs.spawn([game.exe], env=env, cwd=game.dir, log=os.path.join(args.shots, "kadro-2.log"))
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        time.sleep(0.8)
        x.run("xrandr", "-s", "1280x1024", check=False)
        x.width, x.height = 1280, 1024
        notice = xs.wait_for(lambda: next((w for w in xs.visible_windows(x)
                                           if xs.window_geometry(x, w)[2:] == (545, 350)), None), 10.0)
        s6 = shot()
        s6.save_png(os.path.join(args.shots, "display-notice.png"))
        checks.check(bool(notice), "a resolution change shows the display notice")
        if notice:
            g = xs.window_geometry(x, notice)
            checks.check(near(s6.pixel(g[0] + 30, g[1] + 100), NOTICE), "the notice on 0x12B60A",
                         str(s6.pixel(g[0] + 30, g[1] + 100)))
            checks.check(start not in xs.visible_windows(x), "the start screen has left the screen")
            xs.check_titles(x, checks, notice, "KALEIDROP", "display notice")
            transient = x.run("xprop", "-id", str(notice), "WM_TRANSIENT_FOR", check=False).strip()
            checks.check(transient.endswith(hex(start)), "the notice is a dialog of the start screen", transient)
            state = x.run("xprop", "-id", str(notice), "_NET_WM_STATE", check=False).strip()
            checks.check("_NET_WM_STATE_SKIP_TASKBAR" in state, "the notice has no task-bar entry", state)
            xs.focus(x, notice)
            x.run("xdotool", "key", "Return")
        status = xs.exit_status(proc)
        checks.check(status == 0, "Enter on the notice ends the program", f"status {status}")
        with open(game.score_file, "rb") as f:
            checks.check(b"[Setup]" not in f.read(), "the score file is left scrambled")
    finally:
        xs.stop(other)
        if game:
            game.close()
        xs.stop(wm)
        if x:
            x.close()
        outer.close()


def main():
    return xs.harness(run, __doc__, tools=xs.TOOLS + ("openbox", "xprop", "Xephyr", "xrandr", "xmessage"),
                      time_limit=150.0, extra_args=lambda p: p.add_argument(
                          "--score-text", required=True, help="kadro-score-text, which unscrambles a score file"))


if __name__ == "__main__":
    sys.exit(main())
