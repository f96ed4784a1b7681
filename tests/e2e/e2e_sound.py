#!/usr/bin/env python3
"""What reaches the speakers: the real game on a private Xvfb plays to a private PulseAudio
whose only output is a null sink; parec records that sink's monitor while a scripted game runs.

The game prints each cue it asks for (the logging category kadro.sound.cues, with the time on
the monotonic clock). Each cue is looked for in the recording by its correlation with the cue's
own samples (the WAVs the build generated and embedded) near the time it was asked for: every cue asked for
must be heard, in order, from its first sample, and whole unless the next cue cuts it. Two games
are played and recorded, each on a server and a sound server of its own (parts that run side
by side): the start screen ("start"), Weiter ("blub", then "ee"), then in the first Enter
(start), the stone's bounces, Space held until a stone tops out (landings, removals, perhaps a
laser strike, "ende") and Enter (close), in the second a quiet while in which the output is
suspended and Enter and S (start and stop); in both the end button and its closing cue. Then a
run with no sound server at all: the game plays and ends as before and prints nothing.

Figures (each cue's delay after its request, relative to the earliest) are printed; the checks
keep a bound well above the output's buffer, so a loaded machine decides nothing.

Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing: Xvfb, xdotool, pulseaudio, parec, pacat).
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import wave

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

try:
    import numpy as np
except ImportError:  # the Python on the path may lack Debian's numpy: run with Debian's own
    np = None
SYSTEM_PYTHON = "/usr/bin/python3"

RATE = 44100
CUE_LINE = re.compile(r"cue (\w+) (wait|async) at (\d+)")
# A cue counts as heard where its first 10 ms (or all of it, when shorter) correlate this well
# with the recording, and whole where each of its pieces does: the path to the null sink is
# digital, so a cue gives about 1.0; on a loaded machine a gap of a few milliseconds where the
# output ran late lowers the piece it falls in (the figures are printed).
HEARD = 0.75
WHOLE = 0.75
PREFIX_MS = 10
PIECE_MS = 20
CUT_MS = 250.0  # more lost than this (or half the cue) is a cue cut short, not a late output
GAPS_MS = 60.0  # what a cue may lose to brief gaps where the output ran late (a loaded machine), in all
# Where a cue is looked for around its expected place (from its request, on the start cue's
# alignment): a little before (the start cue itself may have come late) and well after; the same
# cue asked for earlier lies further back. The bound on its delay beyond the earliest one leaves
# room for a loaded machine (the output's buffer is 60 ms).
BEFORE_MS, AFTER_MS = 100, 300
LATE_MS = 150
QUIET_S = 11.5  # longer than the output's 10 s to close
# The sound server, the recorder and the game run ahead of other programs where they may (as
# root), as a desktop runs its sound (real-time threads): on a machine loaded beyond its
# processors a starved output or recorder loses a cue's first milliseconds, which says nothing
# of the program; what the load leaves is measured (the delays and the gaps are printed).
AHEAD = ["nice", "-n", "-10"] if os.geteuid() == 0 and shutil.which("nice") else []


def cue_samples(folder, name):
    with wave.open(os.path.join(folder, f"{name.upper()}.wav")) as w:
        if w.getframerate() != RATE or w.getnchannels() != 1 or w.getsampwidth() != 2:
            raise RuntimeError(f"{name}: not 44.1 kHz mono 16-bit")
        return np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)


def sliding_products(seg, tmpl):
    """np.correlate(seg, tmpl, "valid") (tmpl's dot product with seg at each offset) through the
    FFT: the same to rounding, where the direct sum over a stretch of seconds takes seconds."""
    size = 1 << (len(seg) + len(tmpl) - 1).bit_length()
    spectrum = np.fft.rfft(seg, size) * np.conj(np.fft.rfft(tmpl, size))
    return np.fft.irfft(spectrum, size)[:len(seg) - len(tmpl) + 1]


def correlation(rec, tmpl, start, stop):
    """Normalised correlation of tmpl with rec at every offset in [start, stop)."""
    start, stop = max(0, start), min(len(rec) - len(tmpl), stop)
    if stop <= start:
        return np.zeros(0), start
    seg = rec[start:stop + len(tmpl)]
    n = len(tmpl)
    full = sliding_products(seg, tmpl)
    energy = np.concatenate(([0.0], np.cumsum(seg * seg)))
    local = np.sqrt(np.maximum(energy[n:] - energy[:-n], 1e-9))
    return full / (local * max(np.linalg.norm(tmpl), 1e-9)), start


def whole(rec, tmpl, found):
    """Whether the cue found at `found` is in the recording whole: each 20 ms piece of it where
    it is not near silence, in order, each a little later than the one before at most (a brief
    gap where the output ran late; the piece the gap falls in is found only in part). Returns
    (the worst piece's correlation, gaps not at a gap excepted, and the gaps in ms)."""
    piece, slack = PIECE_MS * RATE // 1000, int(GAPS_MS) * RATE // 1000
    shift, worst, suspect = 0, 1.0, None
    for start in range(0, len(tmpl) - piece + 1, piece):
        part = tmpl[start:start + piece]
        if np.sqrt(np.mean(part * part)) < 300:  # too quiet to tell in 16 bits
            continue
        corr, base = correlation(rec, part, found + start + shift - 2, found + start + shift + slack)
        if len(corr) == 0:
            return 0.0, shift * 1000.0 / RATE
        best = float(corr.max())
        moved = base + int(np.argmax(corr)) - found - start
        if best < WHOLE:
            # Forgiven when the next good piece lies later: a gap fell inside these.
            suspect = best if suspect is None else min(suspect, best)
            continue
        if suspect is not None and moved <= shift + 1:
            worst = min(worst, suspect)  # no gap after them: those pieces were wrong
        suspect = None
        shift = max(shift, moved)
    if suspect is not None:
        worst = min(worst, suspect)
    return worst, shift * 1000.0 / RATE


class Pulse:
    """A private PulseAudio: a null sink, a native socket in a folder of its own; ended by pid."""

    def __init__(self, folder, log):
        self.folder = folder
        self.socket = os.path.join(folder, "native")
        env = dict(os.environ, XDG_RUNTIME_DIR=folder, HOME=folder, PULSE_STATE_PATH=folder)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.proc = xs.spawn([*AHEAD, "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                              "--disable-shm=yes", "--log-target=stderr",
                              "-L", f"module-null-sink sink_name=kadro rate={RATE} channels=1",
                              "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
                             env=env, log=log)
        if not xs.wait_for(lambda: self.proc.poll() is not None or self.answers(), 20.0, 0.05) \
                or self.proc.poll() is not None:
            raise RuntimeError("pulseaudio does not start")

    def env(self):
        return {"PULSE_SERVER": f"unix:{self.socket}", "PULSE_COOKIE": os.path.join(self.folder, "cookie")}

    def answers(self):
        return subprocess.run(["pactl", "info"], env=dict(os.environ, **self.env()), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def close(self):
        xs.stop(self.proc)


def requests(log):
    try:
        with open(log, errors="replace") as f:
            return [(m.group(1), m.group(2) == "wait", int(m.group(3))) for m in CUE_LINE.finditer(f.read())]
    except OSError:
        return []


def wait_for_cue(log, name, after, timeout):
    return xs.wait_for(lambda: any(n == name and i >= after for i, (n, _, _) in enumerate(requests(log))),
                       timeout, 0.05)


def key(x, name, hold=0.0):
    if hold:
        x.run("xdotool", "keydown", name)
        time.sleep(hold)
        x.run("xdotool", "keyup", name)
    else:
        x.run("xdotool", "key", name)


def top_out(x, checks, log):
    """A game whose stone bounces, Space held until a stone tops out, the result closed."""
    key(x, "Return")  # start
    time.sleep(2.5)  # bounces
    # Space held: every stone drops at once, into the same columns, until one tops out.
    n = len(requests(log))
    x.run("xdotool", "keydown", "space")
    topped = wait_for_cue(log, "ende", n, 90.0)
    x.run("xdotool", "keyup", "space")
    checks.check(bool(topped), "a stone tops out while Space is held (cue ende)")
    time.sleep(1.5)
    key(x, "Return")  # close the result
    time.sleep(0.8)


def after_quiet(x, checks, log):
    """A quiet while in which the output is suspended, then a game started and stopped."""
    time.sleep(QUIET_S)  # the output goes quiet
    key(x, "Return")  # start again: the first cue after the quiet
    time.sleep(1.5)
    key(x, "s")  # stop
    time.sleep(1.0)
    key(x, "Return")
    time.sleep(0.8)


# The parts of the recorded game, each on a server, a sound server and a recording of its own:
# what is played between the hand-over and the end button, and the cues it must ask for.
RECORDED = {
    "topout": (top_out, ("start", "blub", "ee", "stoss", "klick", "ende", "aus")),
    "quiet": (after_quiet, ("start", "blub", "ee", "stoss", "aus")),
}


def play_recorded(args, checks, x, pulse, cues, part):
    steps, musts = RECORDED[part]
    game = xs.GameCopy(args.game, args.info)
    rec_path = os.path.join(args.shots, f"monitor-{part}.raw")
    log = os.path.join(args.shots, f"kadro-{part}.log")
    for stale in (rec_path, log):
        if os.path.exists(stale):
            os.remove(stale)
    parec = keeper = None
    try:
        penv = dict(os.environ, **pulse.env())
        # Silence played into the sink all along: a null sink with nothing playing into it stops
        # rendering, and its monitor's recording would skip the quiet whiles.
        with open("/dev/zero", "rb") as zero:
            keeper = subprocess.Popen([*AHEAD, "pacat", "--playback", "--raw", "-d", "kadro", "--format=s16le",
                                       f"--rate={RATE}", "--channels=1"], env=penv, stdin=zero,
                                      stdout=subprocess.DEVNULL, stderr=open(os.path.join(args.shots, "pacat.log"), "wb"),
                                      preexec_fn=xs._die_with_parent)
        if not xs.wait_for(lambda: "RUNNING" in subprocess.run(["pactl", "list", "short", "sinks"], env=penv,
                                                               text=True, stdout=subprocess.PIPE).stdout, 10.0, 0.05):
            raise RuntimeError("the null sink does not run")
        parec = subprocess.Popen([*AHEAD, "parec", "-d", "kadro.monitor", "--format=s16le", f"--rate={RATE}", "--channels=1",
                                  "--latency-msec=100", "--raw", rec_path], env=penv, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=open(os.path.join(args.shots, "parec.log"), "wb"),
                                 preexec_fn=xs._die_with_parent)
        # The recording runs (a second of it written) before the game starts.
        if not xs.wait_for(lambda: os.path.exists(rec_path) and os.path.getsize(rec_path) > 2 * RATE, 30.0, 0.05):
            raise RuntimeError("parec records nothing")
        proc = game.proc = xs.spawn([*AHEAD, game.exe], cwd=game.dir, log=log,
                                    env=game.env(x, QT_LOGGING_RULES="kadro.sound.cues.debug=true", **pulse.env()))
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), "the start screen appears"):
            return
        wait_for_cue(log, "start", 0, 10.0)
        time.sleep(1.5)  # the start cue waits its length
        xs.focus(x, start)
        key(x, "Return")  # Weiter
        if not checks.check(bool(wait_for_cue(log, "ee", 0, 10.0)), "the game screen opens (cue ee)"):
            return
        wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
        if wid:  # keys count once the game screen has unfolded
            xs.wait_for(lambda: xs.window_geometry(x, wid)[2:] == (654, 1000), 10.0)
        time.sleep(1.0)
        xs.focus(x, wid)
        steps(x, checks, log)
        key(x, "e")  # the end: blub, then the closing cue "aus" (it waits its length)
        status = xs.exit_status(proc, 20.0)
        checks.check(status == 0, "the end button ends the game", f"status {status}")
        time.sleep(0.5)
    finally:
        if parec:
            parec.terminate()
            try:
                parec.wait(5)
            except subprocess.TimeoutExpired:
                parec.kill()
                parec.wait()
        xs.stop(keeper)
        game.close()

    asked = requests(log)
    names = [n for n, _, _ in asked]
    print("cues asked for:", " ".join(names), flush=True)
    for must in musts:
        checks.check(must in names, f"the game asks for '{must}'")
    with open(rec_path, "rb") as f:
        rec = np.frombuffer(f.read(), dtype="<i2").astype(np.float64)
    # The recording and the game's clock meet at the first cue, "start" (1.15 s, the only one
    # for a second and a half): its place in the first seconds of the recording.
    if not asked or asked[0][0] != "start":
        checks.check(False, "the first cue asked for is 'start'", " ".join(names[:3]))
        return
    # Where each 20 ms piece of it lies; the place most of them agree on (a brief gap moves a few).
    tmpl, piece, places = cues["start"], PIECE_MS * RATE // 1000, []
    for off in range(0, len(tmpl) - piece + 1, 4 * piece):
        corr, base = correlation(rec, tmpl[off:off + piece], 0, 30 * RATE)
        if len(corr) and corr.max() >= HEARD:
            places.append(base + int(np.argmax(corr)) - off)
    if not checks.check(len(places) >= 5, "the start cue is heard", f"{len(places)} of its pieces"):
        return
    anchor = sorted(places)[len(places) // 2]
    rec_start = asked[0][2] / 1000.0 - anchor / RATE
    heard, delays, faults, table, gaps_seen, peaks = [], [], [], [], [], []
    previous = 0
    for i, (name, _, at) in enumerate(asked):
        tmpl = cues[name]
        prefix = tmpl[:min(len(tmpl), PREFIX_MS * RATE // 1000)]
        expected = int((at / 1000.0 - rec_start) * RATE)
        lo = max(previous, expected - BEFORE_MS * RATE // 1000)
        corr, base = correlation(rec, prefix, lo, expected + AFTER_MS * RATE // 1000)
        nxt = asked[i + 1][2] if i + 1 < len(asked) else None
        if (len(corr) == 0 or corr.max() < HEARD) and nxt is not None and nxt - at <= PREFIX_MS:
            # Cut by the next cue before its first moments could sound: asked for together.
            table.append(f"{name:6} asked {at - asked[0][2]:6d} ms  cut at once by the next")
            continue
        if len(corr) == 0 or corr.max() < HEARD:
            faults.append(f"{name} asked at {at} not heard (best {corr.max() if len(corr) else 0:.2f})")
            continue
        # The first offset that correlates (a cue repeated soon after would give a later peak).
        idx = int(np.argmax(corr >= HEARD))
        idx += int(np.argmax(corr[idx:idx + RATE // 100]))
        found = base + idx
        delay = (found - expected) * 1000.0 / RATE
        previous = found + len(prefix)
        # Whole, unless the next cue asked for comes before its end.
        length_ms = len(tmpl) * 1000.0 / RATE
        if nxt is None or nxt - at > length_ms + LATE_MS:
            worst, gaps = whole(rec, tmpl, found)
            # Brief gaps where a starved output ran late are figures (printed below); a cue that
            # lost a large part of itself was cut short, and that is a fault.
            if gaps > GAPS_MS:
                print(f"{name} asked at {at}: {gaps:.1f} ms of gaps, a piece at {worst:.2f}", flush=True)
            if gaps > max(CUT_MS, length_ms / 2):
                faults.append(f"{name} asked at {at} is not heard whole (a piece at {worst:.2f}, "
                              f"{gaps:.1f} ms of gaps)")
            gaps_seen.append(gaps)
        heard.append(name)
        delays.append(delay)
        peaks.append(float(corr.max()))
        table.append(f"{name:6} asked {at - asked[0][2]:6d} ms  heard {delay:+7.1f} ms  peak {corr.max():.2f}")
    with open(os.path.join(args.shots, f"cues-{part}.txt"), "w") as f:
        f.write("\n".join(table) + "\n")
    checks.check(not faults, f"every cue asked for is heard from its start, in order ({len(heard)} of {len(asked)})",
                 "; ".join(faults[:8]))
    if delays:
        first = min(delays)
        late = [d - first for d in delays]
        print(f"delays after the request (ms, against the earliest, {first:+.0f} ms from the start cue's): "
              f"max {max(late):.0f}, median {sorted(late)[len(late) // 2]:.0f}", flush=True)
        print(f"first moments of the cues heard: {sum(1 for p in peaks if p >= 0.99)} of {len(peaks)} "
              f"correlate at 0.99 or more, the lowest at {min(peaks):.2f}", flush=True)
        if gaps_seen:
            print(f"gaps inside whole cues: {sum(1 for g in gaps_seen if g > 0)} of {len(gaps_seen)} cues, "
                  f"at most {max(gaps_seen):.1f} ms", flush=True)
        checks.check(max(late) <= LATE_MS, f"every cue on time (within {LATE_MS} ms of the earliest delay)",
                     f"late by up to {max(late):.0f} ms")


def play_silent(args, checks, x):
    """No sound server: the game plays and ends as with one, and prints nothing."""
    game = xs.GameCopy(args.game, args.info)
    log = os.path.join(args.shots, "kadro-silent.log")
    try:
        folder = tempfile.mkdtemp(prefix="kadro-nopulse-")
        proc = game.start(x, log=log, PULSE_SERVER=f"unix:{os.path.join(folder, 'none')}")
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), "without a sound server the start screen appears"):
            return
        time.sleep(1.0)
        xs.focus(x, start)
        key(x, "Return")
        wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
        time.sleep(1.0)
        if wid:
            xs.focus(x, wid)
        key(x, "Return")
        key(x, "space", hold=1.0)
        key(x, "s")
        time.sleep(0.5)
        key(x, "Return")
        time.sleep(0.5)
        key(x, "e")
        status = xs.exit_status(proc, 20.0)
        checks.check(status == 0, "without a sound server the game plays and ends", f"status {status}")
        os.rmdir(folder)
    finally:
        game.close()
    with open(log, errors="replace") as f:
        said = f.read().strip()
    checks.check(said == "", "without a sound server the game prints nothing", said[:300])


def load_cues(folder):
    return {name: cue_samples(folder, name)
            for name in ("start", "blub", "ee", "stoss", "klick", "plup", "laser", "ende", "app", "aus", "error")}


def recorded(part):
    def run(args, checks):
        cues = load_cues(args.generated)
        x = xs.Xvfb(log_dir=args.shots)
        folder = tempfile.mkdtemp(prefix="kadro-pulse-")
        os.chmod(folder, 0o700)
        pulse = None
        try:
            pulse = Pulse(folder, os.path.join(args.shots, f"pulseaudio-{part}.log"))
            play_recorded(args, checks, x, pulse, cues, part)
        finally:
            if pulse:
                pulse.close()
            x.close()
            subprocess.run(["rm", "-rf", folder])
    return run


def silent(args, checks):
    x = xs.Xvfb(log_dir=args.shots)
    try:
        play_silent(args, checks, x)
    finally:
        x.close()


PARTS = [(part, recorded(part)) for part in RECORDED] + [("silent", silent)]


def main():
    if np is None:
        if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON):
            probe = subprocess.run([SYSTEM_PYTHON, "-c", "import numpy"], stderr=subprocess.DEVNULL)
            if probe.returncode == 0:
                os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, *sys.argv])
        print("skipped: python3-numpy is missing")
        return 77

    def extra(parser):
        parser.add_argument("--generated", required=True, help="the assets the build made and embedded (the WAVs)")

    return xs.harness(PARTS, __doc__, tools=xs.TOOLS + ("pulseaudio", "parec", "pacat", "pactl"), time_limit=220.0,
                      extra_args=extra)


if __name__ == "__main__":
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    sys.exit(main())
