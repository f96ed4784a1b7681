#!/usr/bin/env python3
"""Whole-process figures of the real game, side by side with Debian's kblocks and a minimal Qt program.

Each program runs on its own Xvfb (one after the other, never both at once). Measured:
time from fork to the first mapped window, CPU (the time its threads ran, from their
schedstat, as a share of one core) of the program and of its X server while idle and while playing, resident memory
(VmRSS, VmHWM) and, for the game, the shuttle's real step rate from screenshots of the lane.
Then interleaved rounds of CPU and wake-ups: the game shuttling and with the drop held, against
the minimal program (kadro-bench-reference) drawing the same moving pictures, with and without
MIT-SHM; the game's figures are given as ratios to it.
"""

import argparse
import os
import random
import shutil
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import xsession as xs  # noqa: E402

KBLOCKS = "/usr/games/kblocks"

# Game screen geometry (window pixels): the lane above the board and the shuttling stone in it.
LANE = (106, 134 + 6, 446, 54)
STONE_TOP_IN_LANE = 143 - LANE[1]
STONE_LEFT_MIN, STONE_LEFT_MAX = 113, 497
CELL, STEP_PX = 48, 6


def memory_kib(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0])
    return values


def wakeups(pid):
    """Times each thread of pid has gone to sleep and been woken, by thread id (its voluntary
    context switches; being preempted is no wake-up)."""
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        counts[tid] = int(line.split()[1])
        except OSError:
            pass  # the thread ended meanwhile
    return counts


def thread_names(pid):
    names = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                names[tid] = f.read().strip()
        except OSError:
            pass
    return names


def wakeups_by_thread(pid, seconds):
    """Wake-ups per second of each thread of pid over the next seconds, by thread name."""
    before, t0 = wakeups(pid), time.monotonic()
    time.sleep(seconds)
    now, wall = wakeups(pid), time.monotonic() - t0
    names = thread_names(pid)
    rates = {}
    for tid, n in now.items():
        if tid in before:
            key = names.get(tid, tid)
            rates[key] = rates.get(key, 0.0) + (n - before[tid]) / wall
    return rates


def cpu_ns(pid):
    """Time the threads of pid have run, in ns (from each thread's schedstat)."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # the thread ended meanwhile
    return total


def bytes_written(pid):
    """Bytes pid has written so far (wchar; a program here writes little but to its X server:
    the server's own count misses what it receives with recvmsg)."""
    with open(f"/proc/{pid}/io") as f:
        for line in f:
            if line.startswith("wchar:"):
                return int(line.split()[1])
    return 0


def cpu_share(pids, seconds):
    """CPU of each pid over the next seconds, in % of one core, and its threads' wake-ups
    per second (threads that live through the whole stretch)."""
    before = {p: cpu_ns(p) for p in pids}
    woken = {p: wakeups(p) for p in pids}
    t0 = time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - t0
    result = {}
    for p in pids:
        now = wakeups(p)
        runs = sum(now[t] - n for t, n in woken[p].items() if t in now)
        result[p] = ((cpu_ns(p) - before[p]) / 1e9 / wall * 100.0, runs / wall)
    return result


class Subject:
    """One program under test: how to start it, find its window and play it."""

    name = ""
    window = ("--name", "")

    def __init__(self, work):
        self.work = work
        self.proc = None

    def start(self, x):
        raise NotImplementedError

    def begin_play(self, x, wid):
        raise NotImplementedError

    def end_play(self, x):
        pass

    def stop(self):
        xs.stop(self.proc)
        self.proc = None

    def close(self):
        self.stop()


class Kadro(Subject):
    name = "kadro"
    window = ("--name", xs.WINDOW_NAME)

    def __init__(self, work, game, info):
        super().__init__(work)
        self.copy = xs.GameCopy(game, info)

    def start(self, x):
        self.proc = self.copy.start(x, log=os.path.join(self.work, "kadro.log"))
        return self.proc

    def begin_play(self, x, wid):
        x.run("xdotool", "windowfocus", "--sync", str(wid))
        x.run("xdotool", "key", "Return", "keydown", "space")

    def end_play(self, x):
        x.run("xdotool", "keyup", "space")

    def close(self):
        super().close()
        self.copy.close()


class KBlocks(Subject):
    name = "kblocks"
    window = ("--class", "kblocks")  # its main window has an empty WM_NAME

    def __init__(self, work):
        super().__init__(work)
        self.home = tempfile.mkdtemp(prefix="kblocks-bench-")
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        # A private session bus: kblocks does not start without one.
        self.bus = os.path.join(self.runtime, "bus")
        self.dbus = xs.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                              f"--address=unix:path={self.bus}"], log=os.path.join(work, "dbus.log"))
        if not xs.wait_for(lambda: os.path.exists(self.bus), 5.0):
            raise RuntimeError("dbus-daemon did not start")

    def start(self, x):
        env = x.env(HOME=self.home, XDG_RUNTIME_DIR=self.runtime, QT_QPA_PLATFORM="xcb",
                    DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.bus}")
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
            env.pop(key, None)
        self.proc = xs.spawn([KBLOCKS], env=env, cwd=self.home, log=os.path.join(self.work, "kblocks.log"))
        return self.proc

    def begin_play(self, x, wid):
        # A single game; its stones fall by themselves (Easy level).
        x.run("xdotool", "windowfocus", "--sync", str(wid))
        x.run("xdotool", "key", "ctrl+n")

    def close(self):
        super().close()
        xs.stop(self.dbus)
        shutil.rmtree(self.home, ignore_errors=True)


def first_window(x, subject, timeout=20.0):
    """Starts the subject and returns (seconds from fork to a mapped window, window id)."""
    t0 = time.monotonic()
    proc = subject.start(x)
    while True:
        wid = xs.find_window(x, subject.window[1], subject.window[0])
        if wid:
            return time.monotonic() - t0, wid
        if proc.poll() is not None:
            raise RuntimeError(f"{subject.name} exited with status {proc.returncode} before its window")
        if time.monotonic() - t0 > timeout:
            raise RuntimeError(f"no {subject.name} window within {timeout:.0f} s")
        time.sleep(0.002)


def find_stone(lane, template):
    """Left edge (window x) of the shuttling stone in a lane picture, or None."""
    off = xs.find_tinted_row(lane.region(0, STONE_TOP_IN_LANE + 24, lane.width, 1),
                             template.region(0, 24, CELL, 1))
    return None if off is None else LANE[0] + off


def lane_samples(x, origin, template, shots, gap):
    """(time, stone left) of timed lane screenshots, gap seconds (0 = back to back, else
    gap to 1.5 x gap, so the times do not fall into step with the stone) apart."""
    crop = (origin[0] + LANE[0], origin[1] + LANE[1], LANE[2], LANE[3])
    samples = []
    for i in range(shots):
        if i and gap:
            time.sleep(gap * (1 + 0.5 * random.random()))
        t0 = time.monotonic()
        pic = xs.screenshot(x, crop)
        t1 = time.monotonic()
        samples.append(((t0 + t1) / 2, find_stone(pic, template)))
    return samples


def rate_between_shots(samples):
    """Back-to-back shots: only intervals in which the stone cannot have reached a wall count
    (a bounce turns it round and costs a step without moving); the rate is their summed
    distance / 6 px / time. Returns (steps/s or None, intervals used)."""
    distance = elapsed = 0.0
    used = 0
    for (ta, xa), (tb, xb) in zip(samples, samples[1:]):
        if xa is None or xb is None:
            continue
        dt = tb - ta
        margin = STEP_PX * 150 * dt  # no bounce possible at up to 150 steps/s
        if min(xa, xb) - STONE_LEFT_MIN <= margin or STONE_LEFT_MAX - max(xa, xb) <= margin:
            continue
        distance += abs(xb - xa)
        elapsed += dt
        used += 1
    return (distance / STEP_PX / elapsed if used else None), used


# One shuttle cycle of a one-cell stone: a bounce at the right end (497), 64 steps of 6 px
# to the left end (113), a bounce there and 64 steps back: 130 steps.
CYCLE = 2 * ((STONE_LEFT_MAX - STONE_LEFT_MIN) // STEP_PX + 1)


def cycle_phases(left):
    """The places in the cycle (in steps, middle of the step's stay) that show this left edge."""
    k = (STONE_LEFT_MAX - left) // STEP_PX
    if k <= 0:
        return [0.0]
    if k >= CYCLE // 2 - 1:
        return [CYCLE / 2]
    return [k + 0.5, CYCLE - 0.5 - k]


def fit_rate(samples, tolerance=2.5):
    """Sparse shots: the steps per second whose cycle puts the most shots (then with the
    smallest error) where they were seen. Returns (steps/s or None, shots that fit)."""
    seen = [(t, x) for t, x in samples if x is not None]
    if len(seen) < 5:
        return None, 0
    t0 = seen[0][0]

    def score(rate):
        cands = sorted(((p - rate * (t - t0)) % CYCLE, i) for i, (t, x) in enumerate(seen)
                       for p in cycle_phases(x))
        best = (0, 0.0)
        doubled = cands + [(c + CYCLE, i) for c, i in cands]
        for a, (ca, _) in enumerate(cands):
            window = [(c, i) for c, i in doubled[a:a + len(cands)] if c - ca <= 2 * tolerance]
            hits = {}
            for c, i in window:
                hits.setdefault(i, c)
            centre = statistics.median(hits.values())
            error = sum((c - centre) ** 2 for c in hits.values())
            best = max(best, (len(hits), -error))
        return best

    coarse = max((score(r / 10), r / 10) for r in range(300, 1501))
    fine = max((score(r / 1000), r / 1000) for r in range(int(coarse[1] * 1000) - 200,
                                                           int(coarse[1] * 1000) + 201, 5))
    return fine[1], fine[0][0]


def measure(subject, args, template):
    x = xs.Xvfb(log_dir=args.work)
    result = {"name": subject.name, "display": x.display}
    try:
        starts = []
        for i in range(args.starts + 1):
            seconds, _ = first_window(x, subject)
            if i:  # the first start warms the file cache and is not counted
                starts.append(seconds)
            subject.stop()
        result["start_ms"] = [s * 1000 for s in starts]

        proc = subject.start(x)
        wid = xs.wait_for(lambda: xs.find_window(x, subject.window[1], subject.window[0]), 20.0, 0.002)
        if not wid:
            raise RuntimeError(f"no {subject.name} window")
        if isinstance(subject, Kadro):
            # The start screen: its start cue and glide (about 0.7 s), then waiting with the
            # logo moving; Enter hands over to the game screen.
            cpu = cpu_share([proc.pid, x.proc.pid], 0.7)
            result["glide_cpu"], result["glide_x_cpu"] = cpu[proc.pid], cpu[x.proc.pid]
            time.sleep(args.settle)
            cpu = cpu_share([proc.pid, x.proc.pid], args.seconds)
            result["logo_cpu"], result["logo_x_cpu"] = cpu[proc.pid], cpu[x.proc.pid]
            start = wid
            x.run("xdotool", "windowfocus", "--sync", str(start))
            x.run("xdotool", "key", "Return")
            wid = xs.wait_for(lambda: (w := xs.find_window(x, subject.window[1], subject.window[0])) != start
                              and w, 10.0)
            if not wid:
                raise RuntimeError("no game screen after the hand-over")
        time.sleep(args.settle)
        cpu = cpu_share([proc.pid, x.proc.pid], args.seconds)
        result["idle_cpu"], result["idle_x_cpu"] = cpu[proc.pid], cpu[x.proc.pid]
        result["idle_mem"] = memory_kib(proc.pid)

        if isinstance(subject, Kadro):
            # The shuttle first: a game with no drop, the first stone going to and fro.
            x.run("xdotool", "windowfocus", "--sync", str(wid))
            x.run("xdotool", "key", "Return")
            time.sleep(0.3)
            origin = xs.window_geometry(x, wid)[:2]
            sparse = lane_samples(x, origin, template, args.shots, args.gap)
            dense = lane_samples(x, origin, template, args.shots, 0)
            result["shuttle_fit"] = fit_rate(sparse) + (sum(p is not None for _, p in sparse),)
            result["shuttle_dense"] = rate_between_shots(dense) + (sum(p is not None for _, p in dense),)
            x.run("xdotool", "keydown", "space")
        else:
            subject.begin_play(x, wid)
        time.sleep(1.0)
        cpu = cpu_share([proc.pid, x.proc.pid], args.seconds)
        result["play_cpu"], result["play_x_cpu"] = cpu[proc.pid], cpu[x.proc.pid]
        result["play_mem"] = memory_kib(proc.pid)
        shot = xs.screenshot(x)
        shot.save_png(os.path.join(args.work, f"{subject.name}-playing.png"))
        subject.end_play(x)
        result["alive"] = proc.poll() is None
    finally:
        subject.close()
        x.close()
    return result


class Variant:
    """One program in one state for the CPU rounds: started fresh on its own X server.
    shm: True or False sets MIT-SHM for the program (QT_XCB_NO_MITSHM=0 keeps it in the game,
    =1 turns it off); None leaves the environment as it is."""

    def __init__(self, name, program, exe, drop, shm, args):
        self.name, self.program, self.exe, self.drop, self.shm = name, program, exe, drop, shm
        self.work, self.info = args.work, args.info
        self.scale = args.scale

    def run(self, x, seconds, settle):
        """(program CPU %, program wake-ups/s, X CPU %, X wake-ups/s, ok, threads, MB/s the
        program wrote: to its X server)."""
        extra = {} if self.shm is None else {"QT_XCB_NO_MITSHM": "0" if self.shm else "1"}
        if self.program == "reference" and self.shm:
            extra = {}  # Qt's own default
        if self.scale:
            extra["QT_SCALE_FACTOR"] = self.scale
        copy = proc = None
        log = os.path.join(self.work, f"round-{self.name.replace(' ', '_')}.log")
        try:
            if self.program == "kadro":
                copy = xs.GameCopy(self.exe, self.info)
                env = x.env(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=copy.runtime, **extra)
                proc = copy.proc = xs.spawn([copy.exe], env=env, cwd=copy.dir, log=log)
                wid = xs.wait_for(lambda: xs.find_window(x), 20.0, 0.01)
                if not wid:
                    raise RuntimeError("no start screen")
                time.sleep(1.0)
                x.run("xdotool", "windowfocus", "--sync", str(wid))
                x.run("xdotool", "key", "Return")
                game = xs.wait_for(lambda: (w := xs.find_window(x)) != wid and w, 10.0)
                if not game:
                    raise RuntimeError("no game screen after the hand-over")
                time.sleep(0.5)
                x.run("xdotool", "windowfocus", "--sync", str(game))
                x.run("xdotool", "key", "Return")
            else:
                env = x.env(QT_QPA_PLATFORM="xcb", **extra)
                proc = xs.spawn([self.exe] + (["--drop"] if self.drop else []), env=env, log=log)
                game = xs.wait_for(lambda: xs.find_window(x, "KADRO-REFERENCE"), 20.0, 0.01)
                if not game:
                    raise RuntimeError("no reference window")
                x.run("xdotool", "windowfocus", "--sync", str(game))
            if self.drop:
                # The reference gets the same key held, so both get its auto-repeat.
                x.run("xdotool", "keydown", "space")
            time.sleep(settle)
            written, t0 = bytes_written(proc.pid), time.monotonic()
            cpu = cpu_share([proc.pid, x.proc.pid], seconds)
            sent = (bytes_written(proc.pid) - written) / (time.monotonic() - t0) / 1e6
            threads = wakeups_by_thread(proc.pid, 1.0)
            ok = proc.poll() is None
            if self.program == "kadro":
                # The game still runs: its start button shows "Stop" in red.
                origin = xs.window_geometry(x, xs.find_window(x))[:2]
                f = float(self.scale or 1)
                r, g, _ = xs.screenshot(x, (origin[0] + int(300 * f), origin[1] + int(950 * f), 1, 1)).pixel(0, 0)
                ok = ok and r > g
            if self.drop:
                x.run("xdotool", "keyup", "space")
            return cpu[proc.pid] + cpu[x.proc.pid] + (ok, threads, sent)
        finally:
            if copy:
                copy.close()
            elif proc:
                xs.stop(proc)


def cpu_rounds(args):
    # (name, program, executable, drop held, MIT-SHM); the game's name without a MIT-SHM
    # label runs with its own choice.
    names = [("kadro, a stone shuttling", "kadro", args.game, False, None),
             ("kadro, drop held", "kadro", args.game, True, None),
             ("reference, a stone shuttling, no MIT-SHM", "reference", args.reference, False, False),
             ("reference, drop held, no MIT-SHM", "reference", args.reference, True, False)]
    if args.mitshm:
        names += [("kadro, a stone shuttling, MIT-SHM", "kadro", args.game, False, True),
                  ("kadro, drop held, MIT-SHM", "kadro", args.game, True, True),
                  ("reference, a stone shuttling, MIT-SHM", "reference", args.reference, False, True),
                  ("reference, drop held, MIT-SHM", "reference", args.reference, True, True)]
    if args.baseline:
        names += [("baseline, a stone shuttling, MIT-SHM", "kadro", args.baseline, False, None),
                  ("baseline, drop held, MIT-SHM", "kadro", args.baseline, True, None)]
    variants = [Variant(*n, args) for n in names]
    samples = {v.name: [] for v in variants}
    for r in range(args.rounds):
        for v in variants:
            for attempt in range(3):  # a server that went away under the program: once more
                x = xs.Xvfb(width=args.screen[0], height=args.screen[1], log_dir=args.work)
                try:
                    samples[v.name].append(v.run(x, args.round_seconds, args.settle))
                    break
                except RuntimeError as e:
                    if attempt == 2:
                        raise
                    print(f"  round {r + 1}: {v.name}: {e}; again", flush=True)
                finally:
                    x.close()
            got = samples[v.name][-1]
            print(f"  round {r + 1}: {v.name}: {got[0]:.2f} % ({got[1]:.0f}/s), X {got[2]:.2f} % ({got[3]:.0f}/s)"
                  f", to X {got[6]:.2f} MB/s"
                  + ("" if got[4] else " (ended early: not counted)"), flush=True)
    return variants, {name: [s for s in got if s[4]] or got for name, got in samples.items()}


def report_rounds(variants, samples, args):
    def med(name, i):
        return statistics.median(s[i] for s in samples[name])

    def cell(name, i, unit):
        values = [s[i] for s in samples[name]]
        places = 0 if unit == "/s" else 2
        return f"{statistics.median(values):.{places}f} ({min(values):.{places}f}-{max(values):.{places}f})"

    scale = f", QT_SCALE_FACTOR={args.scale}" if args.scale else ""
    lines = [f"Xvfb {args.screen[0]} x {args.screen[1]}{scale}, no window manager, {args.rounds} interleaved rounds of {args.round_seconds:g} s, "
             "median (min-max); a game that ended early is left out of its medians", "",
             "| program | CPU, program (%) | CPU, X server (%) | wake-ups/s, program | wake-ups/s, X server "
             "| to the X server (MB/s) |",
             "|---|---|---|---|---|---|"]
    for v in variants:
        lines.append(f"| {v.name} | {cell(v.name, 0, '%')} | {cell(v.name, 2, '%')} | {cell(v.name, 1, '/s')} | "
                     f"{cell(v.name, 3, '/s')} | {cell(v.name, 6, 'MB/s')} |")
    lines += ["", "The game as a ratio to the reference in the same state, with the same MIT-SHM setting "
              "(medians):", "",
              "| state | CPU, program | CPU, X server | wake-ups, program | wake-ups, X server |", "|---|---|---|---|---|"]
    for v in variants:
        if v.program != "kadro":
            continue
        state = "drop held" if v.drop else "a stone shuttling"
        shm = v.shm if v.shm is not None else (v.name.endswith("MIT-SHM") and not v.name.endswith("no MIT-SHM"))
        ref = f"reference, {state}, {'MIT-SHM' if shm else 'no MIT-SHM'}"
        if ref not in samples:
            continue
        # In the columns' order: CPU (program, X server), then wake-ups (program, X server).
        ratios = [med(v.name, i) / med(ref, i) if med(ref, i) else float("nan") for i in (0, 2, 1, 3)]
        lines.append(f"| {v.name} | " + " | ".join(f"{q:.2f} x" for q in ratios) + " |")
    lines += ["", "Wake-ups per second by thread (last round):", ""]
    for v in variants:
        threads = samples[v.name][-1][5]
        lines.append(f"- {v.name}: " + ", ".join(f"{n} {w:.0f}" for n, w in sorted(threads.items(), key=lambda t: -t[1])))
    return "\n".join(lines)


def mib(kib):
    return f"{kib / 1024:.1f}"


def report(results, args):
    lines = ["| figure | target | " + " | ".join(r["name"] for r in results) + " |",
             "|---|---|" + "---|" * len(results)]

    def row(label, target, cell):
        lines.append(f"| {label} | {target} | " + " | ".join(cell(r) for r in results) + " |")

    row("first window (median of %d, ms)" % args.starts, "<= 150",
        lambda r: f"{statistics.median(r['start_ms']):.0f} ({min(r['start_ms']):.0f}-{max(r['start_ms']):.0f})")
    def cpu(key):
        return lambda r: f"{r[key][0]:.1f} ({r[key][1]:.0f}/s)"

    def cpu_or_na(key):
        return lambda r: cpu(key)(r) if key in r else "n/a"

    row("CPU start screen gliding, program (%, 0.7 s; wake-ups)", "", cpu_or_na("glide_cpu"))
    row("CPU start screen gliding, X server (%; wake-ups)", "", cpu_or_na("glide_x_cpu"))
    row(f"CPU start screen waiting, logo moving, program (%, {args.seconds:.0f} s; wake-ups)", "",
        cpu_or_na("logo_cpu"))
    row("CPU start screen waiting, X server (%; wake-ups)", "", cpu_or_na("logo_x_cpu"))
    row(f"CPU idle, program (%, {args.seconds:.0f} s; wake-ups)", "0.0", cpu("idle_cpu"))
    row("CPU idle, X server (%; wake-ups)", "0.0", cpu("idle_x_cpu"))
    row(f"CPU playing, program (%, {args.seconds:.0f} s; wake-ups)", "<= 2", cpu("play_cpu"))
    row("CPU playing, X server (%; wake-ups)", "<= 1", cpu("play_x_cpu"))
    row("VmRSS idle / playing (MiB)", "<= 45",
        lambda r: f"{mib(r['idle_mem']['VmRSS'])} / {mib(r['play_mem']['VmRSS'])}")
    row("VmHWM after playing (MiB)", "<= 45", lambda r: mib(r["play_mem"]["VmHWM"]))

    def shuttle(key, what):
        def cell(r):
            if key not in r:
                return "n/a"
            rate, used, found = r[key]
            if rate is None:
                return f"not measured (stone in {found}/{args.shots} shots)"
            return f"{rate:.1f} ({used} {what}; stone in {found}/{args.shots} shots)"
        return cell

    row(f"shuttle steps/s, {args.shots} shots {args.gap:g}-{1.5 * args.gap:g} s apart (fit)", "100",
        shuttle("shuttle_fit", "shots fit"))
    row(f"shuttle steps/s, {args.shots} shots back to back", "100", shuttle("shuttle_dense", "intervals"))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--info")
    parser.add_argument("--template", required=True, help="the stone template picture (BLCK.png)")
    parser.add_argument("--work", help="folder for logs and screenshots (default: a temporary one)")
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each CPU sample")
    parser.add_argument("--settle", type=float, default=2.0, help="wait after the window appears")
    parser.add_argument("--starts", type=int, default=5, help="timed starts (after one warm-up)")
    parser.add_argument("--shots", type=int, default=20, help="lane screenshots for each step rate")
    parser.add_argument("--gap", type=float, default=1.0, help="least time between the sparse shots")
    parser.add_argument("--no-kblocks", action="store_true")
    parser.add_argument("--reference", help="the minimal Qt program (kadro-bench-reference)")
    parser.add_argument("--rounds", type=int, default=6, help="interleaved CPU rounds (0: none)")
    parser.add_argument("--round-seconds", type=float, default=12.0, help="length of each round's sample")
    parser.add_argument("--mitshm", action="store_true", help="also each program with QT_XCB_NO_MITSHM=1")
    parser.add_argument("--baseline", help="another build of the game, measured in the same rounds")
    parser.add_argument("--only-rounds", action="store_true", help="skip the figures of each program alone")
    parser.add_argument("--displays", default="90-99", help="X displays to use, FIRST-LAST")
    parser.add_argument("--screen", default="1920x1080", help="the rounds' Xvfb size, WxH")
    parser.add_argument("--scale", help="QT_SCALE_FACTOR for every program in the rounds (2: HiDPI)")
    args = parser.parse_args()
    first, last = (int(n) for n in args.displays.split("-"))
    xs.DISPLAYS = range(first, last + 1)
    args.screen = tuple(int(n) for n in args.screen.lower().split("x"))

    missing = xs.missing_tools()
    if missing:
        sys.exit(f"missing X tools: {' '.join(missing)} (Debian: xvfb xdotool imagemagick x11-utils)")
    own_work = args.work is None
    args.work = args.work or tempfile.mkdtemp(prefix="kadro-bench-")
    os.makedirs(args.work, exist_ok=True)
    template = xs.read_picture(args.template)

    subjects = [lambda: Kadro(args.work, args.game, args.info)]
    if not args.no_kblocks:
        if not os.access(KBLOCKS, os.X_OK):
            sys.exit(f"{KBLOCKS} missing (apt-get install kblocks), or pass --no-kblocks")
        subjects.append(lambda: KBlocks(args.work))

    results = []
    for make in subjects if not args.only_rounds else []:
        subject = make()
        print(f"measuring {subject.name} ...", flush=True)
        results.append(measure(subject, args, template))
        if not results[-1]["alive"]:
            print(f"warning: {subject.name} ended during the run", flush=True)
    rounds = None
    if args.rounds and args.reference:
        print("CPU rounds ...", flush=True)
        rounds = cpu_rounds(args)
    if results:
        print()
        print(report(results, args))
    if rounds:
        print()
        print(report_rounds(*rounds, args))
    print()
    print(f"logs and screenshots: {args.work}" + (" (temporary; remove when done)" if own_work else ""))


if __name__ == "__main__":
    main()
