#!/usr/bin/env python3
"""The score file on the real program: a FIFO in its place, and a result on the end panel.

First run: a FIFO lies where the score file belongs. The start screen still appears, the message
"In <path> kann nicht geschrieben werden" comes up over it, Enter closes the message, Esc ends the
program with status 0, and the FIFO is still a FIFO. Second run, a fresh copy: a game with a
stone landed, E shows the "Programmende" panel, and the program is killed (SIGKILL) while the
panel is up: the score file on disk holds the result.

Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
"""

import os
import re
import signal
import stat
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

START_W, START_H = 594, 407
GAME_W, GAME_H = 654, 1000
PANEL = (78, 243, 505, 315)        # the score panel in the game window
PANEL_GREEN = (0, 120, 0)


def fifo_in_place(x, args, checks):
    game = xs.GameCopy(args.game, args.info)
    try:
        os.makedirs(os.path.dirname(game.score_file))
        os.mkfifo(game.score_file, 0o600)
        proc = game.proc = xs.spawn([game.exe], env=game.env(x), cwd=game.dir,
                                    log=os.path.join(args.shots, "kadro-fifo.log"))
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), "with a FIFO as the score file the start screen appears",
                            f"exit status {proc.poll()}"):
            return
        # The message box: a window of the program smaller than the start screen.
        message = xs.wait_for(lambda: next((w for w in xs.visible_windows(x)
                                             if xs.window_geometry(x, w)[2] < START_W), None), 10.0)
        xs.screenshot(x).save_png(os.path.join(args.shots, "fifo-message.png"))
        if checks.check(bool(message), "the message that the file cannot be written comes"):
            xs.focus(x, message)
            x.run("xdotool", "key", "Return")
            gone = xs.wait_for(lambda: message not in xs.visible_windows(x), 5.0)
            checks.check(gone, "Enter closes the message")
        xs.focus(x, start)
        x.run("xdotool", "key", "Escape")
        status = xs.exit_status(proc)
        checks.check(status == 0, "Esc ends the program", f"exit status {status}")
        checks.check(stat.S_ISFIFO(os.lstat(game.score_file).st_mode), "the FIFO is left as it was")
    finally:
        game.close()


def result_on_the_end_panel(x, args, checks):
    game = xs.GameCopy(args.game, args.info)
    try:
        proc = game.proc = xs.spawn([game.exe], env=game.env(x), cwd=game.dir,
                                    log=os.path.join(args.shots, "kadro-kill.log"))
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), "the start screen appears"):
            return
        middle = ((x.width - START_W) // 2, (x.height - START_H) // 2, START_W, START_H)
        xs.wait_for(lambda: xs.window_geometry(x, start) == middle, 10.0)
        xs.focus(x, start)
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
        if not checks.check(bool(wid), "the game screen appears after Enter"):
            return
        final = ((x.width - GAME_W) // 2, 10, GAME_W, GAME_H)
        xs.wait_for(lambda: xs.window_geometry(x, wid) == final, 10.0)
        xs.focus(x, wid)
        origin = xs.window_geometry(x, wid)[:2]

        # A game with a stone landed: Enter starts, Space held drops; then E.
        x.run("xdotool", "key", "Return", "keydown", "space")
        time.sleep(1.5)
        x.run("xdotool", "keyup", "space")
        time.sleep(1.2)
        x.run("xdotool", "key", "e")

        def panel_up():
            s = xs.screenshot(x)
            inside = s.region(origin[0] + PANEL[0] + 10, origin[1] + PANEL[1] + 10, PANEL[2] - 20, PANEL[3] - 20)
            return s if sum(1 for p in inside if p == PANEL_GREEN) / len(inside) > 0.5 else None

        shown = xs.wait_for(panel_up, 5.0, 0.1)
        if shown:
            shown.save_png(os.path.join(args.shots, "programmende.png"))
        if not checks.check(bool(shown) and proc.poll() is None, "E shows the program-end panel"):
            return
        proc.send_signal(signal.SIGKILL)
        proc.wait(10)
        # Killed in a run, the file is in its plain working form.
        try:
            with open(game.score_file, "rb") as f:
                text = f.read().decode("utf-8", "replace")
        except OSError as e:
            text = ""
            checks.check(False, "the score file is there after the kill", str(e))
        points = [int(m.group(1)) for m in re.finditer(r"^PT[1-5]=(\d{3})  \d{3}\d{10}\r?$", text, re.M)]
        checks.check(any(p > 0 for p in points), "the result is in the file while the panel is up",
                     f"points on disk {points}")
    finally:
        game.close()


def run(args, checks):
    x = xs.Xvfb(width=1280, height=1024, log_dir=args.shots)
    try:
        fifo_in_place(x, args, checks)
        result_on_the_end_panel(x, args, checks)
    finally:
        x.close()


def main():
    return xs.harness(run, __doc__, time_limit=100.0)


if __name__ == "__main__":
    sys.exit(main())
