#!/usr/bin/env python3
"""Soak test of the game rules: random kadro-sim scripts, the report's invariants checked.

Each script plays from a random seed: held and released drops, stops and new starts at random
moments (some in bursts a few milliseconds apart, inside landings), clock clicks, sometimes an
`until`. Every run must exit 0 with nothing on standard error (the sanitizer build aborts on
undefined behaviour and reports leaks and bad accesses there) and a report that holds:

  end is time, topout, maximum, stopped or running; 0 <= points <= 500 (500 at maximum);
  0 <= seconds_left <= 360 (0 at time); clock_text shows seconds_left; board has 14 rows of nine
  codes 0..7 or 100, and is empty after a stop; cues come in time order with known names, and a
  game that ended by itself sounded its end cue.

Every script also plays into a game history of its own (kadro-sim --history): each recorded game
is whole (points 0..500, seconds 0..360, a known end, at least one stone landed), there are no
more records than starts, and a last game that ended by itself with points is recorded as its report says
(end, points, seconds played).

Usage: soak.py --sim build/asan/bin/kadro-sim [--count N] [--seed S] [--jobs J] [--keep DIR]
A failing script is written to DIR (default: the current folder) to replay with kadro-sim.
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

TIME_LIMIT = 400000  # ms, the scenario runner's limit
CUES = {"blub", "stoss", "klick", "plup", "laser", "ende", "app"}
CODES = set(range(8)) | {100}


def make_script(rng):
    """A random script: its text and how many start clicks it holds."""
    lines = [f"seed {rng.randrange(2**32)}"]
    t = rng.randrange(0, 500)
    starts = 0
    held = False
    # Most games are short; some run long or to the end of the clock.
    horizon = rng.choice([5000, 20000, 60000, 120000, 380000])
    end = min(TIME_LIMIT, t + rng.randrange(1000, horizon))

    def at(ms, what):
        lines.append(f"at {ms} {what}")

    if rng.random() < 0.3:
        at(t, "drop on")
        held = True
    at(t, "start")
    starts += 1
    while t < end:
        t += int(rng.expovariate(1 / 700)) + 1
        if t > end:
            break
        r = rng.random()
        if r < 0.45:
            at(t, "drop off" if held else "drop on")
            held = not held
        elif r < 0.60:
            at(t, "start")  # a stop, or a new game after one ended
            starts += 1
        elif r < 0.75:
            # A burst: stop and start again within a few ms, now and then a third click.
            at(t, "start")
            t += rng.choice([0, 1, 2, 5, 10, 17, 23])
            at(t, "start")
            starts += 2
            if rng.random() < 0.2:
                t += rng.randrange(0, 30)
                at(t, "start")
                starts += 1
        elif r < 0.80:
            at(t, "clock")
        else:
            # Hold the drop a while: stones land, and a stop may fall inside the landing.
            if not held:
                at(t, "drop on")
                held = True
            t += rng.randrange(30, 3000)
            if t <= end:
                at(t, "start")
                starts += 1
    if rng.random() < 0.25:
        lines.append(f"until {rng.randrange(min(t, TIME_LIMIT), TIME_LIMIT + 1)}")
    return "\n".join(lines) + "\n", starts


def clock_texts(seconds):
    return {f"{seconds:03d}", f"{seconds // 60}:{seconds % 60:02d}"}


def check_report(out):
    """The invariants of one report; a list of what is wrong."""
    problems = []
    lines = out.split("\n")
    fields = {}
    for line in lines[:5]:
        name, _, value = line.partition(": ")
        fields[name] = value
    try:
        end = fields["end"]
        points = int(fields["points"])
        seconds = int(fields["seconds_left"])
        clock = fields["clock_text"]
        stones = int(fields["stones"])
    except (KeyError, ValueError):
        return [f"the report's head is malformed: {lines[:5]}"]
    if end not in {"time", "topout", "maximum", "stopped", "running"}:
        problems.append(f"end '{end}'")
    if not 0 <= points <= 500:
        problems.append(f"points {points}")
    if end == "maximum" and points != 500:
        problems.append(f"maximum with {points} points")
    if not 0 <= seconds <= 360:
        problems.append(f"seconds_left {seconds}")
    if end == "time" and seconds != 0:
        problems.append(f"time ended with {seconds} s left")
    if clock not in clock_texts(seconds):
        problems.append(f"clock_text '{clock}' for {seconds} s")
    if stones < 1:
        problems.append(f"stones {stones}")
    if len(lines) < 6 or lines[5] != "board:":
        return problems + ["no board"]
    board = lines[6:20]
    cells = []
    for row in board:
        try:
            codes = [int(c) for c in row.split(" ")]
        except ValueError:
            problems.append(f"board row '{row}'")
            continue
        if len(codes) != 9 or not set(codes) <= CODES:
            problems.append(f"board row '{row}'")
        cells += codes
    if len(board) != 14:
        problems.append(f"{len(board)} board rows")
    if end == "stopped" and any(cells):
        problems.append("the board is not empty after a stop")
    if len(lines) < 21 or lines[20] != "cues:":
        return problems + ["no cues"]
    last = -1
    names = []
    for line in lines[21:]:
        if not line:
            continue
        m = re.fullmatch(r"(\d+) (\w+)", line)
        if not m:
            problems.append(f"cue line '{line}'")
            continue
        at, name = int(m.group(1)), m.group(2).lower()
        if at < last:
            problems.append(f"cue at {at} after {last}")
        if at > TIME_LIMIT + 5000:
            problems.append(f"cue at {at}")
        if name not in CUES:
            problems.append(f"cue '{name}'")
        last = at
        names.append(name)
    if end in ("time", "topout") and "ende" not in names:
        problems.append(f"{end} without the 'ende' cue")
    if end == "maximum" and "app" not in names:
        problems.append("maximum without the 'app' cue")
    return problems


ENDINGS = {"time", "topout", "maximum", "stopped", "programend", "quit"}


def check_history(path, report, starts):
    """The recorded games against the script's report; a list of what is wrong."""
    problems = []
    try:
        with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as db:
            rows = db.execute("SELECT points, seconds, ending, landed, removed, struck FROM games ORDER BY id").fetchall()
    except sqlite3.Error as e:
        return [f"the history cannot be read: {e}"]
    if len(rows) > starts:
        problems.append(f"{len(rows)} games recorded for {starts} start clicks")
    for points, seconds, ending, landed, removed, struck in rows:
        if not (0 <= points <= 500 and 0 <= seconds <= 360 and ending in ENDINGS and landed >= 1
                and removed >= 0 and struck >= 0):
            problems.append(f"recorded game {(points, seconds, ending, landed, removed, struck)}")
    fields = dict(line.partition(": ")[::2] for line in report.split("\n")[:5])
    end = fields.get("end")
    # A game without points landed nothing, and has no record (it had no result).
    if end in ("time", "topout", "maximum") and int(fields.get("points", 0)) > 0:
        want = (int(fields["points"]), 360 - int(fields["seconds_left"]), end)
        if not rows:
            problems.append(f"the {end} game is not recorded")
        elif tuple(rows[-1][:3]) != want:
            problems.append(f"last recorded game {tuple(rows[-1][:3])}, reported {want}")
    return problems


def run_one(sim, env, index, seed, timeout):
    rng = random.Random(f"{seed}/{index}")
    script, starts = make_script(rng)
    started = time.monotonic()
    folder = tempfile.mkdtemp(prefix="kadro-soak-history-")
    history = os.path.join(folder, "history.sqlite")
    try:
        p = subprocess.run([sim, "--history", history], input=script.encode(), capture_output=True,
                           timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        shutil.rmtree(folder, ignore_errors=True)
        return index, script, [f"no end within {timeout} s"], 0.0, None
    elapsed = time.monotonic() - started
    problems = []
    if p.returncode != 0:
        problems.append(f"exit code {p.returncode}")
    err = p.stderr.decode(errors="replace").strip()
    if err:
        problems.append("standard error: " + err[:2000])
    out = p.stdout.decode(errors="replace")
    if p.returncode == 0:
        problems += check_report(out)
        problems += check_history(history, out, starts)
    shutil.rmtree(folder, ignore_errors=True)
    end = out.split("\n", 1)[0].partition(": ")[2] if out else None
    return index, script, problems, elapsed, end


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sim", required=True, help="the kadro-sim executable")
    ap.add_argument("--count", type=int, default=500)
    ap.add_argument("--seed", default="1207")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--timeout", type=float, default=300.0, help="seconds one script may take")
    ap.add_argument("--keep", default=".", help="folder for failing scripts")
    ap.add_argument("--supp", help="LeakSanitizer suppressions (tests/lsan.supp)")
    args = ap.parse_args()

    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["QT_AUDIO_BACKEND"] = "none"
    env.setdefault("XDG_RUNTIME_DIR", tempfile.mkdtemp(prefix="kadro-soak-"))
    if args.supp:
        env["LSAN_OPTIONS"] = f"suppressions={os.path.abspath(args.supp)}"

    started = time.monotonic()
    ends = {}
    failures = []
    busy = 0.0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_one, args.sim, env, i, args.seed, args.timeout) for i in range(args.count)]
        for f in concurrent.futures.as_completed(futures):
            index, script, problems, elapsed, end = f.result()
            busy += elapsed
            ends[end] = ends.get(end, 0) + 1
            if problems:
                failures.append((index, script, problems))
    wall = time.monotonic() - started

    summary = ", ".join(f"{k} {v}" for k, v in sorted(ends.items(), key=lambda kv: str(kv[0])))
    print(f"soak: {args.count} scripts (seed {args.seed}) in {wall:.1f} s, {busy / max(1, args.count):.2f} s each; "
          f"ends: {summary}; failures: {len(failures)}")
    for index, script, problems in sorted(failures)[:10]:
        path = os.path.join(args.keep, f"soak-failure-{args.seed}-{index}.txt")
        with open(path, "w") as out:
            out.write(script)
        print(f"FAILED script {index} ({path}):")
        for p in problems[:10]:
            print("   ", p)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
