#!/usr/bin/env python3
"""Compares the reports of two kadro-sim builds, script by script, byte for byte.

The corpus: the soak's random scripts (tests/soak/soak.py, the same seeds and indices), the
scripts of the whole-game tests, and whole 360 s games (no drop, a drop now and then, the drop
held). The old build plays each script in a process of its own, as it always did; the new one
plays them all in runs of --batch scripts (kadro-sim A B C ...), and, for --alone of them, one
script a process as well. Any difference is printed with the script; exit code 1.

Usage: compare_reports.py --old OLD/kadro-sim --new NEW/kadro-sim [--count 2000] [--seed 1207]
       [--batch 500] [--alone 50] [--jobs 4] [--keep DIR]
"""
import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile
import time

from runner_env import runner_env

HERE = os.path.dirname(os.path.abspath(__file__))
SEPARATOR = "---\n"

# The scripts the whole-game tests play through the scenario runner.
TEST_SCRIPTS = [
    "# a game\nseed 42\nat 0 start  # go\n\nat 100 drop on\n",
    "at 0 start\n",
    "at 0 drop on\nat 0 start\n",
    "at 0 start\nat 1000 clock\nuntil 65500\n",
    "seed 99\nat 0 start\nat 300 drop on\nuntil 40000\n",
    "at 0 drop on\nat 3510 start\nat 7309 drop off\nat 8063 drop on\nat 9162 drop off\n"
    "at 23067 drop on\nat 39983 start\nat 39993 start\nat 41613 drop off\nat 44301 drop on\n",
    "at 400000 start\nuntil 400000\n",
]


def whole_games(rng, n):
    """Whole games of 360 s: the clock runs out unless the board fills."""
    out = []
    for i in range(n):
        at = [(0, "start")]
        gap = rng.choice([0, 900, 1700, 3000, 6000])
        if gap:
            t = rng.randrange(100, 900)
            while t < 360000:
                at.append((t, "drop on"))
                at.append((t + rng.randrange(20, 200), "drop off"))
                t += gap + rng.randrange(0, 400)
        if rng.random() < 0.2:
            at.append((rng.randrange(1000, 300000), "clock"))
        at.sort(key=lambda c: c[0])  # stable: a drop's on before its off
        out.append(f"seed {rng.randrange(2**32)}\n" + "".join(f"at {t} {what}\n" for t, what in at))
    return out


def soak_scripts(seed, count):
    sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "soak"))
    import soak  # the soak's own script maker, so both play the same scripts
    return [soak.make_script(random.Random(f"{seed}/{i}"))[0] for i in range(count)]



def run(cmd, stdin=None):
    p = subprocess.run(cmd, input=stdin, capture_output=True, env=runner_env("kadro-compare-"))
    if p.returncode != 0 or p.stderr:
        raise RuntimeError(f"{cmd[0]} exited {p.returncode}: {p.stderr.decode(errors='replace')[:500]}")
    return p.stdout.decode()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--old", required=True)
    ap.add_argument("--new", required=True)
    ap.add_argument("--count", type=int, default=2000, help="soak scripts")
    ap.add_argument("--games", type=int, default=200, help="whole 360 s games")
    ap.add_argument("--seed", default="1207")
    ap.add_argument("--batch", type=int, default=500)
    ap.add_argument("--alone", type=int, default=50)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--keep", default=None, help="folder for the scripts (default: a temporary one)")
    args = ap.parse_args()

    scripts = TEST_SCRIPTS + whole_games(random.Random(args.seed), args.games) + soak_scripts(args.seed, args.count)
    folder = args.keep or tempfile.mkdtemp(prefix="kadro-compare-")
    os.makedirs(folder, exist_ok=True)
    paths = []
    for i, s in enumerate(scripts):
        path = os.path.join(folder, f"script-{i:05d}.txt")
        with open(path, "w") as f:
            f.write(s)
        paths.append(path)

    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        old = list(pool.map(lambda p: run([args.old, p]), paths))
    old_secs = time.monotonic() - started

    started = time.monotonic()
    new = []
    for i in range(0, len(paths), args.batch):
        part = paths[i:i + args.batch]
        reports = run([args.new] + part).split(SEPARATOR)
        if len(reports) != len(part):
            print(f"batch at {i}: {len(reports)} reports for {len(part)} scripts")
            return 1
        new += reports
    new_secs = time.monotonic() - started
    alone = [run([args.new], open(p, "rb").read()) for p in paths[: args.alone]]  # standard input

    bad = [i for i in range(len(paths)) if old[i] != new[i]]
    bad += [i for i in range(len(alone)) if alone[i] != old[i] and i not in bad]
    print(f"{len(paths)} scripts ({len(TEST_SCRIPTS)} of the tests, {args.games} whole games, {args.count} soak, "
          f"seed {args.seed}): old {old_secs:.1f} s in {len(paths)} processes ({args.jobs} at a time), "
          f"new {new_secs:.1f} s in {(len(paths) + args.batch - 1) // args.batch} runs; {len(bad)} differ")
    for i in bad[:5]:
        print(f"--- {paths[i]}\n{scripts[i]}--- old\n{old[i]}--- new\n{new[i]}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
