#!/usr/bin/env python3
"""The game history on the real program: killed at random moments, ended by a signal, and a
FIFO in the history's place.

Kill rounds (KADRO_KILLS, default 12, in three parts of their own that run side by side, each on
its own copy): a fresh start of the same copy plays games with the drop held and stops them (S),
and is killed (SIGKILL) at a random moment; each stopped game is seen
in the history while the program runs (a reader beside the writer, as WAL allows). After every
kill the history opens, passes SQLite's integrity check, holds every game seen and only whole
records. Then SIGTERM in the middle of a game: the program ends with status 0 and the game is
recorded as ended with the program ("quit"). Last, a FIFO lies where the history belongs: the
game starts and plays all the same, says once on standard error why the history is not kept,
and the FIFO is left as it was. Between them, V on the score panel opens the statistics page over
the game screen, and Esc closes it.

Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
"""

import os
import random
import signal
import sqlite3
import stat
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

START_W, START_H = 594, 407
GAME_W, GAME_H = 654, 1000


def history_path(game):
    return os.path.join(os.path.dirname(game.score_file), "history.sqlite")


def read_games(path):
    """The recorded games, or None when the file cannot be read; with its integrity check."""
    if not os.path.exists(path):
        return [], "ok"
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=2.0)
        try:
            rows = db.execute("SELECT points, seconds, ending, landed FROM games ORDER BY id").fetchall()
            check = db.execute("PRAGMA integrity_check").fetchone()[0]
        finally:
            db.close()
    except sqlite3.Error as e:
        return None, str(e)
    return rows, check


def to_game_screen(x, game, log):
    proc = game.start(x, log=log)
    start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
    if not start:
        return proc, None
    middle = ((x.width - START_W) // 2, (x.height - START_H) // 2, START_W, START_H)
    xs.wait_for(lambda: xs.window_geometry(x, start) == middle, 10.0)
    xs.focus(x, start)
    x.run("xdotool", "key", "Return")
    wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
    if wid:
        final = ((x.width - GAME_W) // 2, 10, GAME_W, GAME_H)
        xs.wait_for(lambda: xs.window_geometry(x, wid) == final, 10.0)
        xs.focus(x, wid)
    return proc, wid


def play_until_killed(x, args, checks, game, rng, seen, round_no):
    proc, wid = to_game_screen(x, game, os.path.join(args.shots, f"kill-{round_no}.log"))
    if not checks.check(bool(wid), f"round {round_no}: the game screen appears", f"exit status {proc.poll()}"):
        return False
    path = history_path(game)
    deadline = time.monotonic() + rng.uniform(2.0, 9.0)
    while time.monotonic() < deadline and proc.poll() is None:
        x.run("xdotool", "key", "Return", "keydown", "space")
        time.sleep(rng.uniform(0.8, 2.0))
        x.run("xdotool", "keyup", "space")
        if time.monotonic() >= deadline:
            break
        x.run("xdotool", "key", "s")
        # The stop enters the result: the history has it a moment later.
        want = seen + 1
        rows = xs.wait_for(lambda: (lambda r: r if r and len(r) >= want else None)(read_games(path)[0]), 5.0, 0.05)
        if rows:
            seen = len(rows)
        time.sleep(rng.uniform(0.0, 0.4))
    proc.send_signal(signal.SIGKILL)
    proc.wait(10)
    game.proc = None
    rows, check = read_games(path)
    ok = checks.check(rows is not None and check == "ok", f"round {round_no}: after SIGKILL the history opens whole",
                      check)
    if not ok:
        return False
    checks.check(len(rows) >= seen, f"round {round_no}: every game seen is there", f"{len(rows)} of {seen}")
    whole = all(0 <= p <= 500 and 0 <= s <= 360 and e in ("stopped", "topout", "time", "maximum") and n >= 1
                for p, s, e, n in rows)
    checks.check(whole, f"round {round_no}: every record is whole", repr(rows[-3:]))
    return len(rows)


KILL_PARTS = 3


def kills(x, args, checks, part):
    """The kill rounds of one part (of KILL_PARTS) on a copy of its own; the last part then opens
    the statistics page of its history."""
    game = xs.GameCopy(args.game, args.info)
    try:
        total = int(os.environ.get("KADRO_KILLS", "12"))
        first, end = total * part // KILL_PARTS, total * (part + 1) // KILL_PARTS
        rng = random.Random(1207 + part)
        seen = 0
        for r in range(first, end):
            got = play_until_killed(x, args, checks, game, rng, seen, r)
            if got is False:
                return
            seen = got
        print(f"kill rounds {first}..{end - 1}: games in the history {seen}", flush=True)
        checks.check(seen >= (end - first) // 2, "games were recorded in the kill rounds", str(seen))
        if part == KILL_PARTS - 1:
            statistics_page(x, args, checks, game)
    finally:
        game.close()


def statistics_page(x, args, checks, game):
    """B opens the list on the panel, V the statistics page over the game screen; Esc closes the
    page (and only the page), and the program plays on."""
    proc, wid = to_game_screen(x, game, os.path.join(args.shots, "statistics.log"))
    if not checks.check(bool(wid), "the game screen appears (statistics)"):
        return
    x.run("xdotool", "key", "b")
    time.sleep(0.5)
    x.run("xdotool", "key", "v")
    page = xs.wait_for(lambda: next((w for w in xs.visible_windows(x, "Spielverlauf") if w != wid), None), 5.0)
    if not checks.check(bool(page), "V on the panel opens the statistics page"):
        return
    time.sleep(0.5)
    xs.screenshot(x).save_png(os.path.join(args.shots, "statistics.png"))
    geometry = xs.window_geometry(x, page)
    checks.check(geometry[2:] == [560, 830] or tuple(geometry[2:]) == (560, 830), "the page has its size",
                 repr(geometry))
    game_x = xs.window_geometry(x, wid)
    checks.check(game_x[0] <= geometry[0] and geometry[0] + geometry[2] <= game_x[0] + game_x[2],
                 "the page stands over the game screen", f"{geometry} over {game_x}")
    xs.focus(x, page)
    x.run("xdotool", "key", "Escape")
    gone = xs.wait_for(lambda: page not in xs.visible_windows(x, "Spielverlauf"), 5.0)
    checks.check(gone and proc.poll() is None, "Esc closes the page and the program plays on")
    proc.send_signal(signal.SIGTERM)
    xs.exit_status(proc, 10.0)
    game.proc = None


def signal_mid_game(x, args, checks):
    game = xs.GameCopy(args.game, args.info)
    try:
        proc, wid = to_game_screen(x, game, os.path.join(args.shots, "sigterm.log"))
        if not checks.check(bool(wid), "the game screen appears (SIGTERM)"):
            return
        x.run("xdotool", "key", "Return", "keydown", "space")
        time.sleep(1.5)
        x.run("xdotool", "keyup", "space")
        time.sleep(1.0)
        proc.send_signal(signal.SIGTERM)
        status = xs.exit_status(proc, 10.0)
        game.proc = None
        checks.check(status == 0, "SIGTERM in the middle of a game ends the program", f"exit status {status}")
        rows, check = read_games(history_path(game))
        checks.check(bool(rows) and rows[-1][2] == "quit" and rows[-1][0] > 0,
                     "the game is recorded as ended with the program", repr(rows))
    finally:
        game.close()


def fifo_in_place(x, args, checks):
    game = xs.GameCopy(args.game, args.info)
    try:
        path = history_path(game)
        os.makedirs(os.path.dirname(path))
        os.mkfifo(path, 0o600)
        log = os.path.join(args.shots, "fifo.log")
        proc, wid = to_game_screen(x, game, log)
        if not checks.check(bool(wid), "with a FIFO as the history the game screen appears", f"exit status {proc.poll()}"):
            return
        x.run("xdotool", "key", "Return", "keydown", "space")
        time.sleep(1.5)
        x.run("xdotool", "keyup", "space")
        x.run("xdotool", "key", "s")
        time.sleep(0.5)
        x.run("xdotool", "key", "Return")  # a second game
        time.sleep(1.0)
        x.run("xdotool", "key", "s")
        time.sleep(0.5)
        checks.check(proc.poll() is None, "the game plays on")
        x.run("xdotool", "key", "Escape")
        status = xs.exit_status(proc, 10.0)
        game.proc = None
        checks.check(status == 0, "Esc ends it", f"exit status {status}")
        with open(log, errors="replace") as f:
            said = [line for line in f if "history" in line]
        checks.check(len(said) == 1 and "not a regular file" in said[0], "standard error says once why",
                     "".join(said))
        checks.check(stat.S_ISFIFO(os.lstat(path).st_mode), "the FIFO is left as it was")
        checks.check(os.path.isfile(game.score_file), "the score file is kept as usual")
    finally:
        game.close()


def on_own_server(step, *more):
    def part(args, checks):
        x = xs.Xvfb(width=1280, height=1024, log_dir=args.shots)
        try:
            step(x, args, checks, *more)
        finally:
            x.close()
    return part


PARTS = [(f"kills{k + 1}", on_own_server(kills, k)) for k in range(KILL_PARTS)] + [
    ("sigterm", on_own_server(signal_mid_game)),
    ("fifo", on_own_server(fifo_in_place)),
]


def main():
    return xs.harness(PARTS, __doc__, time_limit=280.0)


if __name__ == "__main__":
    sys.exit(main())
