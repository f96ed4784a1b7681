#!/usr/bin/env python3
"""Whole 360 s games a second through kadro-sim, in interleaved rounds.

Two scripts: no drop (the clock runs out: every timer of the game ticks for 360 s) and a drop
every 6 s (60 stones land, rows are struck and removed, the clock still runs out). Each round
runs the new build with --games copies of a script in one process, and, with --old, the old
build with one process a script (a build from before the runner took several scripts) for
--old-games of them, one after the other, or with --old-one-run as the new one, --games copies
in one process; both see the same load. Figures are CPU seconds of the child (user + system, from
os.wait4), as games per CPU second; wall seconds beside them. The machine is shared: take the
median of the rounds.

Usage: sim_rate.py --new NEW/kadro-sim [--old OLD/kadro-sim [--old-one-run]] [--games 500]
       [--old-games 50] [--rounds 5]
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

from runner_env import runner_env

IDLE = "at 0 start\n"
PLAYED = "seed 4\nat 0 start\n" + "".join(f"at {t} drop on\nat {t + 80} drop off\n" for t in range(700, 360000, 6000))



def run(cmd):
    """CPU and wall seconds of one process."""
    started = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=runner_env("kadro-rate-"))
    _, status, usage = os.wait4(p.pid, 0)
    err = p.stderr.read().decode(errors="replace")
    p.stderr.close()
    if status != 0:
        raise RuntimeError(f"{cmd[0]}: status {status}: {err[:300]}")
    return usage.ru_utime + usage.ru_stime, time.monotonic() - started


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--new", required=True)
    ap.add_argument("--old")
    ap.add_argument("--games", type=int, default=500)
    ap.add_argument("--old-games", type=int, default=50)
    ap.add_argument("--old-one-run", action="store_true")
    ap.add_argument("--rounds", type=int, default=5)
    args = ap.parse_args()

    folder = tempfile.mkdtemp(prefix="kadro-rate-")
    scripts = {}
    for name, text in (("no drop", IDLE), ("a drop every 6 s", PLAYED)):
        path = os.path.join(folder, name.replace(" ", "_") + ".txt")
        with open(path, "w") as f:
            f.write(text)
        scripts[name] = path

    figures = {}
    for r in range(args.rounds):
        for name, path in scripts.items():
            cpu, wall = run([args.new] + [path] * args.games)
            figures.setdefault(("new, one run", name), []).append((args.games / cpu, args.games / wall))
            if args.old and args.old_one_run:
                cpu, wall = run([args.old] + [path] * args.games)
                figures.setdefault(("old, one run", name), []).append((args.games / cpu, args.games / wall))
            elif args.old:
                cpu = wall = 0.0
                for _ in range(args.old_games):
                    c, w = run([args.old, path])
                    cpu += c
                    wall += w
                figures.setdefault(("old, a process a game", name), []).append((args.old_games / cpu, args.old_games / wall))
    print(f"{args.rounds} interleaved rounds; games per CPU second (per wall second), median (min-max)")
    for (build, name), values in figures.items():
        cpu = [v[0] for v in values]
        wall = [v[1] for v in values]
        print(f"{build:24} {name:18} {statistics.median(cpu):7.1f} ({min(cpu):.1f}-{max(cpu):.1f})"
              f"   wall {statistics.median(wall):7.1f}")


if __name__ == "__main__":
    main()
