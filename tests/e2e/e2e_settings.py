#!/usr/bin/env python3
"""The settings file on the real program: whatever lies at the place of KALEIDROP.conf, the start
screen shows, Return hands over, F switches the shapes and Esc ends the program at once.

The cases: no file (the control: F writes it, 0600), a FIFO, a folder, a symbolic link to a
settings file (read, not written through), a 100 MB file, random bytes, QSettings' lock files
left behind (another host's, a folder, a FIFO, a chain of .rmlock files), and as root a read-only
file system and a full one. Each reports the time to the first window and the time from F to
the program's end (the write of the change included); the checks ask for them within generous
bounds. Afterwards what was there is as it was (only a regular file of the form is rewritten),
and what could not be used or kept is said once on standard error.

Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
"""

import os
import random
import shutil
import signal
import stat
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

SETTINGS = b"[Look]\nShapes=false\n"


def put(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def snapshot(folder):
    """What lies in folder: name -> (kind, size, bytes of small regular files, link target)."""
    out = {}
    for name in sorted(os.listdir(folder)):
        p = os.path.join(folder, name)
        st = os.lstat(p)
        data = None
        if stat.S_ISREG(st.st_mode) and st.st_size <= 1 << 16:
            with open(p, "rb") as f:
                data = f.read()
        out[name] = (stat.S_IFMT(st.st_mode), st.st_size, data, os.readlink(p) if stat.S_ISLNK(st.st_mode) else None)
    return out


class Mount:
    """A small tmpfs over a folder (root only), read-only or filled on request."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.ok = os.geteuid() == 0 and subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=64k,mode=0700", "kadro-e2e", folder],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0

    def read_only(self):
        return subprocess.run(["mount", "-o", "remount,ro", self.folder], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def fill(self):
        try:
            with open(os.path.join(self.folder, "filler"), "wb") as f:
                while True:
                    f.write(b"x" * 512)
                    f.flush()
        except OSError:
            pass

    def close(self):
        if self.ok:
            subprocess.run(["umount", "-l", self.folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def one_case(x, args, checks, name, make, rewritten, said):
    """make(path, mounts) prepares the place; rewritten: F's change reaches the file; said: a line
    of standard error names the file."""
    game = xs.GameCopy(args.game, args.info)
    mounts = []
    log = os.path.join(args.shots, f"kadro-{name.replace(' ', '-')}.log")
    try:
        path = game.settings_file
        folder = os.path.dirname(path)
        os.makedirs(folder, exist_ok=True)
        if make(path, mounts) is False:
            print(f"     {name}: not possible here (needs root and tmpfs)", flush=True)
            return
        before = snapshot(folder)
        t0 = time.monotonic()
        proc = game.start(x, log=log)
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        window = time.monotonic() - t0
        if not checks.check(bool(start), f"{name}: the start screen appears", f"after {window:.2f} s"):
            return
        x.run("xdotool", "windowfocus", "--sync", str(start))
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
        if not checks.check(bool(wid), f"{name}: Return hands over to the game screen"):
            return
        x.run("xdotool", "windowfocus", "--sync", str(wid))
        t1 = time.monotonic()
        x.run("xdotool", "key", "f", "Escape")
        status = xs.exit_status(proc, 10.0)
        ended = time.monotonic() - t1
        checks.check(status == 0, f"{name}: F, then Esc ends the program", f"exit status {status} after {ended:.2f} s")
        print(f"     {name}: first window {window:.2f} s, F and Esc to the end {ended:.2f} s", flush=True)
        after = snapshot(folder)
        if rewritten:
            text = open(path, "rb").read() if os.path.isfile(path) else b""
            checks.check(b"Shapes=true" in text, f"{name}: the change is kept", text.decode(errors="replace"))
            if "KALEIDROP.conf" not in before:
                checks.check(stat.S_IMODE(os.stat(path).st_mode) == 0o600, f"{name}: a new file is the user's alone",
                             oct(os.stat(path).st_mode))
            others = {k: v for k, v in after.items() if k != "KALEIDROP.conf"}
            checks.check(others == {k: v for k, v in before.items() if k != "KALEIDROP.conf"},
                         f"{name}: everything beside it as it was", str(sorted(others)))
        else:
            checks.check(after == before, f"{name}: what was there is as it was",
                         str(sorted(set(after) ^ set(before))))
        with open(log, errors="replace") as f:
            lines = [l for l in f if l.startswith("kadro: ") and "KALEIDROP.conf" in l]
        if said:
            checks.check(len(lines) == 1, f"{name}: said once", "".join(lines))
        else:
            checks.check(not lines, f"{name}: nothing said", "".join(lines))
    finally:
        game.proc and game.proc.poll() is None and xs.stop(game.proc)
        for m in mounts:
            m.close()
        game.close()


def run(args, checks):
    def fifo(p, _m):
        os.mkfifo(p, 0o600)

    def folder(p, _m):
        os.mkdir(p)

    def link(p, _m):
        target = os.path.join(os.path.dirname(p), "elsewhere.conf")
        put(target, SETTINGS)
        os.symlink(target, p)

    def huge(p, _m):
        with open(p, "wb") as f:
            f.write(SETTINGS)
            f.truncate(100 << 20)

    def garbage(p, _m):
        rng = random.Random(28)
        put(p, bytes(rng.randrange(256) for _ in range(4096)))

    def with_lock(kind):
        def make(p, _m):
            put(p, SETTINGS)
            lock = p + ".lock"
            if kind == "host":
                put(lock, b"4242\nkadro\nanother-host\n")
            elif kind == "folder":
                os.mkdir(lock)
            elif kind == "fifo":
                os.mkfifo(lock, 0o600)
            else:
                put(lock, b"1\nkadro\nhere\n")
                while len(os.path.basename(lock)) + 7 <= 255:
                    lock += ".rmlock"
                    put(lock, b"1\nkadro\nhere\n")
        return make

    def read_only(p, mounts):
        m = Mount(os.path.dirname(p))
        mounts.append(m)
        if not m.ok:
            return False
        put(p, SETTINGS)
        return m.read_only()

    def full(p, mounts):
        m = Mount(os.path.dirname(p))
        mounts.append(m)
        if not m.ok:
            return False
        put(p, SETTINGS)
        m.fill()
        return True

    x = xs.Xvfb(log_dir=args.shots)
    try:
        cases = [
            ("no file", lambda p, m: None, True, False),
            ("a FIFO", fifo, False, True),
            ("a folder", folder, False, True),
            ("a link to a settings file", link, False, True),
            ("100 MB", huge, False, True),
            ("random bytes", garbage, False, True),
            ("a lock of another host", with_lock("host"), True, False),
            ("a lock that is a folder", with_lock("folder"), True, False),
            ("a lock that is a FIFO", with_lock("fifo"), True, False),
            ("a chain of stale .rmlock files", with_lock("chain"), True, False),
            ("a read-only file system", read_only, False, True),
            ("a full disk", full, False, True),
        ]
        for name, make, rewritten, said in cases:
            one_case(x, args, checks, name, make, rewritten, said)
    finally:
        x.close()


def main():
    return xs.harness(run, __doc__, time_limit=200.0)


if __name__ == "__main__":
    sys.exit(main())
