#!/usr/bin/env python3
"""Copies of the game that share a temporary folder, and what another user can plant there.

Checks that two copies of one user under different runtime folders (a second login, a nested
session), started together again and again, both reach their start screen: neither removes what
the other needs (the busy cursor used to go through a file in the shared temporary folder, which
every start cleared of every copy's files). Then, without a runtime folder, that another user cannot keep the game
from starting: a lock planted in the shared temporary folder under the guard's name, naming a
live process of the program's name, and a file where Qt would make its fallback runtime folder;
as root also a folder of another user under the name of the program's own folder.

The shared temporary folder is one of the test's own (TMPDIR), open to all as /tmp is.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool is missing).
"""

import hashlib
import os
import pwd
import shutil
import signal
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

START_W = 594
INSTANCE = "89C5D18B-ZEL-20260725-B725-90BC23AD500B"


def start_screen_of(x, pid):
    """The id of the visible start screen of process pid, or None."""
    r = x.run("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "KALEIDROP", check=False)
    for wid in r.split():
        try:
            if xs.window_geometry(x, int(wid))[2] == START_W:
                return int(wid)
        except (RuntimeError, KeyError):
            pass
    return None


def end(proc):
    proc.send_signal(signal.SIGTERM)
    status = xs.exit_status(proc, 10.0)
    xs.stop(proc)
    return status


def pairs(args, checks, x, shared_tmp):
    copies = [xs.GameCopy(args.game, args.info) for _ in range(args.copies)]
    lock = None
    # The busy-cursor file of a copy of an earlier version, which that copy may be reading back.
    others = os.path.join(shared_tmp, "kadro-busy-Ab12Cd.ani")
    with open(others, "wb") as f:
        f.write(b"RIFF")
    try:
        failed, slowest = [], 0.0
        for n in range(args.pairs):
            logs = [os.path.join(args.shots, f"pair-{n}-{i}.log") for i in range(len(copies))]
            procs = [xs.spawn([c.exe], env=c.env(x, TMPDIR=shared_tmp), cwd=c.dir, log=log)
                     for c, log in zip(copies, logs)]
            t0 = time.monotonic()
            both = xs.wait_for(lambda: all(start_screen_of(x, p.pid) for p in procs), 20.0, 0.05)
            slowest = max(slowest, time.monotonic() - t0)
            if not both:
                xs.screenshot(x).save_png(os.path.join(args.shots, f"pair-{n}.png"))
                failed.append(n)
            if lock is None:
                found = [f for f in os.listdir(copies[0].runtime) if f.endswith(".lock")]
                if found:
                    with open(os.path.join(copies[0].runtime, found[0]), "rb") as f:
                        lock = f.read()
            statuses = [end(p) for p in procs]
            if any(statuses):
                failed.append(f"{n}: exit status {statuses}")
            elif both:
                for log in logs:  # the logs of a pair that failed are kept
                    os.unlink(log)
        print(f"     {args.pairs} times {args.copies} copies, all start screens within {slowest:.2f} s at the most",
              flush=True)
        checks.check(not failed, f"{args.copies} copies under different runtime folders all start, {args.pairs} times",
                     f"failed: {failed}")
        left = [f for f in os.listdir(shared_tmp) if f.startswith("kadro-busy-")]
        checks.check(left == [os.path.basename(others)],
                     "no copy makes a busy-cursor file or removes another's", " ".join(left))
    finally:
        for c in copies:
            c.close()
    return lock


def planted_guard(args, checks, x, shared_tmp, live_lock):
    user = pwd.getpwuid(os.geteuid()).pw_name
    digest = hashlib.sha256(user.encode()).hexdigest()[:16]
    # Where Qt would make its runtime folder without XDG_RUNTIME_DIR: held by someone else.
    squat = os.path.join(shared_tmp, f"runtime-{user}")
    with open(squat, "w"):
        pass
    # A live copy's lock where the old guard looked, naming a live process of the program's name
    # (a stand-in: sleep under the name kadro).
    standin_dir = tempfile.mkdtemp(prefix="kadro-e2e-standin-")
    standin = os.path.join(standin_dir, "kadro")
    shutil.copy2(shutil.which("sleep"), standin)
    holder = xs.spawn([standin, "300"])
    planted = os.path.join(shared_tmp, f"{INSTANCE}-{digest}.lock")
    planted_lock = str(holder.pid).encode() + live_lock[live_lock.index(b"\n"):]
    with open(planted, "wb") as f:
        f.write(planted_lock)
    game = xs.GameCopy(args.game, args.info)
    try:
        env = game.env(x, TMPDIR=shared_tmp)
        del env["XDG_RUNTIME_DIR"]

        def starts(what):
            proc = xs.spawn([game.exe], env=env, cwd=game.dir, log=os.path.join(args.shots, "planted.log"))
            screen = xs.wait_for(lambda: proc.poll() is not None or start_screen_of(x, proc.pid), 20.0, 0.05)
            ok = checks.check(proc.poll() is None and bool(screen), f"the game starts ({what})",
                              f"exit status {proc.poll()}")
            status = end(proc)
            checks.check(status == 0, f"SIGTERM ends it ({what})", f"exit status {status}")
            return ok

        own = os.path.join(shared_tmp, f"kadro-{os.geteuid()}")
        if starts("a lock of another user in the temporary folder"):
            st = os.lstat(own) if os.path.lexists(own) else None
            checks.check(st and st.st_uid == os.geteuid() and (st.st_mode & 0o7777) == 0o700,
                         "the guard lives in a folder of its own, 0700", oct(st.st_mode) if st else "none")
        with open(planted, "rb") as f:
            checks.check(f.read() == planted_lock, "the planted lock is left alone")
        if os.geteuid() != 0:
            print("     skipped: a folder of another user in the program's folder's place needs root", flush=True)
            return
        shutil.rmtree(own, ignore_errors=True)
        os.mkdir(own)
        os.chmod(own, 0o777)
        nobody = pwd.getpwnam("nobody")
        os.chown(own, nobody.pw_uid, nobody.pw_gid)
        starts("another user's folder in the place of its own")
        checks.check(not os.listdir(own), "nothing is put into another user's folder", " ".join(os.listdir(own)))
    finally:
        game.close()
        xs.stop(holder)
        shutil.rmtree(standin_dir, ignore_errors=True)


def run(args, checks):
    x = xs.Xvfb(log_dir=args.shots)
    shared_tmp = tempfile.mkdtemp(prefix="kadro-e2e-tmp-")
    os.chmod(shared_tmp, 0o1777)
    try:
        lock = pairs(args, checks, x, shared_tmp)
        if checks.check(bool(lock), "a running copy's lock is seen"):
            planted_guard(args, checks, x, shared_tmp, lock)
    finally:
        shutil.rmtree(shared_tmp, ignore_errors=True)
        x.close()


def main():
    def extra(parser):
        parser.add_argument("--pairs", type=int, default=40, help="how many times copies are started together")
        parser.add_argument("--copies", type=int, default=2, help="how many copies are started together")

    return xs.harness(run, __doc__, time_limit=170.0, extra_args=extra)


if __name__ == "__main__":
    sys.exit(main())
