#!/usr/bin/env python3
"""Termination signals (a logout, a shutdown) on the real program, whatever it is doing.

Checks that SIGTERM ends a start-up that blocks: a FIFO in the score file's place, a display
that accepts the connection and never answers; that it ends the program when the save at its
end fails (the failure goes to standard error, no message box waits for a player who has
gone); that the error box of an end the player asked for does not keep SIGTERM from ending it;
and that a second signal ends an end that waits for good (a FIFO in the score file's place). A failing save is made by a folder in the score file's place after the start, which every
write refuses (root included).

Exit status: 0 passed, 1 failed, 77 skipped (an X tool is missing).
"""

import os
import signal
import socket
import stat
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

NOT_WRITABLE = "kann nicht geschrieben werden"


def ends_on_sigterm(proc, timeout=5.0):
    """Sends SIGTERM and returns the exit status, or None when the program still runs after
    timeout seconds (it is then killed)."""
    proc.send_signal(signal.SIGTERM)
    status = xs.exit_status(proc, timeout)
    xs.stop(proc)
    return status


def guard_files(game):
    return [f for f in os.listdir(game.runtime) if f.endswith((".lock", ".sock"))]


def read_log(path):
    with open(path, errors="replace") as f:
        return f.read()


def to_game_screen(x, proc, checks):
    """Waits for the start screen, hands over with Enter; returns the game screen's id."""
    start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
    if not checks.check(bool(start), "the start screen appears", f"exit status {proc.poll()}"):
        return None
    time.sleep(0.5)  # the glide's first steps; Enter ends it early all the same
    xs.focus(x, start)
    x.run("xdotool", "key", "Return")
    wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
    checks.check(bool(wid), "the game screen appears after Enter")
    return wid


def blocked_score_file(args, checks, x):
    game = xs.GameCopy(args.game, args.info)
    try:
        os.makedirs(os.path.dirname(game.score_file))
        os.mkfifo(game.score_file, 0o600)
        proc = game.start(x, log=os.path.join(args.shots, "fifo.log"))
        time.sleep(2.0)
        checks.check(proc.poll() is None, "with a FIFO as the score file the program is still there after 2 s",
                     f"exit status {proc.poll()}")
        status = ends_on_sigterm(proc)
        checks.check(status == 0, "SIGTERM ends it (a FIFO as the score file)", f"exit status {status}")
        checks.check(stat.S_ISFIFO(os.lstat(game.score_file).st_mode), "the FIFO is left as it was")
        checks.check(not guard_files(game), "no lock or socket is left behind", " ".join(guard_files(game)))
    finally:
        game.close()


def mute_display(args, checks):
    """A display that takes the connection and never answers: the start-up waits in Qt's
    connection to it."""
    claim = xs.DisplayClaim.first_free()
    if claim is None:
        checks.check(False, "a free display number for the display that does not answer")
        return
    number = claim.number
    path = f"/tmp/.X11-unix/X{number}"
    os.makedirs("/tmp/.X11-unix", exist_ok=True)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    game = None
    try:
        server.bind(path)
        server.listen(4)
        game = xs.GameCopy(args.game, args.info)
        env = dict(os.environ, DISPLAY=f":{number}", QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=game.runtime,
                   XDG_DATA_HOME=game.data)
        proc = game.proc = xs.spawn([game.exe], env=env, cwd=game.dir, log=os.path.join(args.shots, "mute.log"))
        server.settimeout(10.0)
        try:
            client, _ = server.accept()
        except socket.timeout:
            client = None
        if not checks.check(client is not None, "the program connects to the display that does not answer",
                            f"exit status {proc.poll()}"):
            return
        time.sleep(0.5)
        status = ends_on_sigterm(proc)
        client.close()
        checks.check(status == 0, "SIGTERM ends it (a display that does not answer)", f"exit status {status}")
        checks.check(not guard_files(game), "no lock or socket is left behind", " ".join(guard_files(game)))
    finally:
        server.close()
        if os.path.exists(path):
            os.unlink(path)
        if game:
            game.close()
        claim.close()


def failing_save_at_a_signal(args, checks, x):
    game = xs.GameCopy(args.game, args.info)
    try:
        log = os.path.join(args.shots, "save-signal.log")
        proc = game.start(x, log=log)
        if not to_game_screen(x, proc, checks):
            return
        # From now on every write of the score file fails.
        if os.path.lexists(game.score_file):
            os.unlink(game.score_file)
        os.mkdir(game.score_file)
        proc.send_signal(signal.SIGTERM)
        box = xs.wait_for(lambda: xs.visible_windows(x), 2.0, 0.05)
        if box:
            xs.screenshot(x).save_png(os.path.join(args.shots, "save-signal-box.png"))
        status = xs.exit_status(proc, 5.0)
        xs.stop(proc)
        checks.check(status == 0, "SIGTERM ends the program when the save at its end fails", f"exit status {status}")
        checks.check(not box, "no message box waits for an answer")
        checks.check(NOT_WRITABLE in read_log(log), "the failed save is reported on standard error",
                     read_log(log).strip().splitlines()[-1:] and read_log(log).strip().splitlines()[-1])
    finally:
        game.close()


def error_box_of_the_players_end(args, checks, x):
    game = xs.GameCopy(args.game, args.info)
    try:
        proc = game.start(x, log=os.path.join(args.shots, "save-box.log"))
        wid = to_game_screen(x, proc, checks)
        if not wid:
            return
        if os.path.lexists(game.score_file):
            os.unlink(game.score_file)
        os.mkdir(game.score_file)
        time.sleep(0.8)  # the unfolding
        xs.focus(x, wid)
        x.run("xdotool", "key", "Escape")
        box = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != wid), None), 5.0, 0.05)
        if not checks.check(bool(box), "Esc with a score file that cannot be written shows the error box"):
            return
        xs.screenshot(x).save_png(os.path.join(args.shots, "save-box.png"))
        status = ends_on_sigterm(proc)
        checks.check(status == 0, "SIGTERM ends the program while the error box is open", f"exit status {status}")
    finally:
        game.close()


def second_signal(args, checks, x):
    """A FIFO put in the score file's place after the start: the save at the end may wait on it
    for good (where opening it blocks); a second signal ends the program all the same."""
    game = xs.GameCopy(args.game, args.info)
    try:
        proc = game.start(x, log=os.path.join(args.shots, "second.log"))
        if not to_game_screen(x, proc, checks):
            return
        if os.path.lexists(game.score_file):
            os.unlink(game.score_file)
        os.mkfifo(game.score_file, 0o600)
        proc.send_signal(signal.SIGTERM)
        first = xs.exit_status(proc, 1.0)
        if first is None:
            proc.send_signal(signal.SIGTERM)
        status = first if first is not None else xs.exit_status(proc, 5.0)
        xs.stop(proc)
        # In order (0) when the save could give up at once, else at once by the second (128 + 15).
        checks.check(status in (0, 128 + signal.SIGTERM), "a second SIGTERM ends an end that waits",
                     f"exit status {status}, {'one signal' if first is not None else 'two signals'}")
        checks.check(stat.S_ISFIFO(os.lstat(game.score_file).st_mode), "the FIFO is left as it was")
    finally:
        game.close()


def run(args, checks):
    x = xs.Xvfb(log_dir=args.shots)
    try:
        blocked_score_file(args, checks, x)
        mute_display(args, checks)
        failing_save_at_a_signal(args, checks, x)
        error_box_of_the_players_end(args, checks, x)
        second_signal(args, checks, x)
    finally:
        x.close()


def main():
    return xs.harness(run, __doc__, time_limit=140.0)


if __name__ == "__main__":
    sys.exit(main())
