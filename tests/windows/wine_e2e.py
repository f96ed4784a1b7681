#!/usr/bin/env python3
"""The Windows program under Wine, as a player meets it (scripts/windows --test).

On an Xvfb of its own (a display of KADRO_E2E_DISPLAYS) and a fresh Wine prefix:
- the handed-out folder's kadro.exe: the start screen appears, Enter unfolds the game screen,
  a held drop lands a stone (the board's pixels change), Esc ends with status 0, and the score
  file is kept scrambled in %APPDATA%\\ZEL-Software\\KALEIDROP;
- --version prints "KALEIDROP <version>" and --help names the program "kadro";
- the history imported from CSV into %APPDATA% (twice: no game added twice) and exported as it
  came, without a window;
- a second start while one runs ends at once with status 0 and opens no window; after a killed
  copy the next start shows its window;
- a logoff (wineboot --end-session) ends a running game in order, the list stored;
- the installer installs silently (/S), the installed game starts, the uninstaller removes it.

Exit status: 0 passed, 1 failed.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xsession as xs  # noqa: E402

GAME_W, GAME_H = 654, 1000
WINE = os.environ.get("KADRO_WINE") or shutil.which("wine64") or "/usr/lib/wine/wine64"
WINESERVER = os.environ.get("KADRO_WINESERVER") or shutil.which("wineserver") or "/usr/lib/wine/wineserver"
BOARD = (106 + 7, 134 + 60, 9 * 48, 14 * 48)  # the board inside its frame, in window pixels
# One game of the history as the program writes it (CSV, CR LF).
HISTORY_CSV = (b"ended_at,player,points,seconds,ending,landed,removed,struck,shapes,calm,aiming\r\n"
               b"2027-01-03T17:45:00.000Z,Ada,5,360,time,20,9,1,0,0,0\r\n")
# Wine starts a program in a second or two on an idle machine; a loaded one may take far longer.
START_LIMIT = 90.0


def windows_path(path):
    """The Windows name of a path of this machine (Wine's drive Z:)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Wine:
    """A Wine prefix of this run's own; its wineserver ends with close()."""

    def __init__(self, prefix, x, dll_paths=()):
        self.prefix = prefix
        self.x = x
        shutil.rmtree(prefix, ignore_errors=True)
        os.makedirs(prefix)
        self.env = x.env(WINEPREFIX=prefix, WINEARCH="win64", WINEDEBUG="-all",
                         WINEDLLOVERRIDES="mscoree,mshtml=", QT_QPA_PLATFORM="windows")
        if dll_paths:
            self.env["WINEPATH"] = ";".join("Z:" + p.replace("/", "\\") for p in dll_paths)
        subprocess.run([WINE, "wineboot", "--init"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
        self.server_wait()

    def server_wait(self):
        subprocess.run([WINESERVER, "-w"], env=self.env, timeout=300)

    def user_folder(self, *parts):
        users = os.path.join(self.prefix, "drive_c", "users")
        names = [n for n in os.listdir(users) if n != "Public"]
        return os.path.join(users, names[0], *parts)

    def start(self, exe, args=(), log=None):
        return xs.spawn([WINE, exe, *args], env=self.env, cwd=os.path.dirname(exe), log=log)

    def run(self, exe, args=(), timeout=START_LIMIT):
        """Runs exe to its end. Its output goes to files, not pipes: Wine's own processes (a
        console program's conhost.exe among them) inherit the handles and may outlive it, and
        reading a pipe to its end would wait for them too."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            p = subprocess.Popen([WINE, exe, *args], env=self.env, cwd=os.path.dirname(exe),
                                 stdin=subprocess.DEVNULL, stdout=out, stderr=err)
            try:
                p.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
                raise
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(p.args, p.returncode, out.read(), err.read())

    def close(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


class Counted(xs.Checks):
    """The checks, counting those that passed too."""

    def __init__(self):
        super().__init__()
        self.passed = 0

    def check(self, ok, what, detail=""):
        self.passed += 1 if ok else 0
        return super().check(ok, what, detail)


def game_windows(x):
    """The mapped windows named KALEIDROP, with their geometry."""
    out = []
    for wid in xs.visible_windows(x):
        try:
            out.append((wid, xs.window_geometry(x, wid)))
        except RuntimeError:
            pass
    return out


def the_game_screen(x):
    for wid, g in game_windows(x):
        if g[2:] == (GAME_W, GAME_H):
            return wid, g
    return None


def pe_facts(path):
    """(subsystem, has a version resource naming the game, has an icon) of a Windows program."""
    import struct
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    subsystem = struct.unpack_from("<H", data, pe + 24 + 68)[0]
    version = "VS_VERSION_INFO".encode("utf-16-le") in data and \
        "KALEIDROP".encode("utf-16-le") in data
    # The resource directory's type entries: 14 is RT_GROUP_ICON.
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional = struct.unpack_from("<H", data, pe + 20)[0]
    icon = False
    for i in range(sections):
        at = pe + 24 + optional + 40 * i
        name = data[at:at + 8].rstrip(b"\0")
        if name == b".rsrc":
            raw = struct.unpack_from("<I", data, at + 20)[0]
            named, ids = struct.unpack_from("<HH", data, raw + 12)
            for e in range(named + ids):
                kind = struct.unpack_from("<I", data, raw + 16 + 8 * e)[0]
                icon = icon or kind == 14
    return subsystem, version, icon


def unscrambled(data, key):
    return bytes(b ^ key[i % len(key)] for i, b in enumerate(data))


def play(wine, x, exe, key, shots, checks, what):
    """Start, Enter, a held drop, Esc; returns whether the game came up."""
    log = os.path.join(shots, f"{what}.log")
    t0 = time.monotonic()
    proc = wine.start(exe, log=log)
    try:
        start = xs.wait_for(lambda: proc.poll() is None and game_windows(x), START_LIMIT, 0.2)
        if not checks.check(bool(start), f"{what}: the start screen appears",
                            f"after {time.monotonic() - t0:.1f} s" if start else f"exit status {proc.poll()}"):
            return False
        wid = start[0][0]
        # The start screen glides in; Enter hands over once it has the focus.
        time.sleep(2.0)
        xs.focus(x, wid)
        x.run("xdotool", "key", "--clearmodifiers", "Return")
        screen = xs.wait_for(lambda: the_game_screen(x), 30.0, 0.2)
        if not checks.check(bool(screen), f"{what}: Enter unfolds the game screen",
                            str(game_windows(x))):
            return True
        wid, g = screen
        time.sleep(1.0)
        xs.focus(x, wid)
        left, top = g[0] + BOARD[0], g[1] + BOARD[1]
        before = xs.screenshot(x, (left, top, BOARD[2], BOARD[3]))
        # Enter starts a game; the held drop lets the shuttling stone fall and land.
        x.run("xdotool", "key", "--clearmodifiers", "Return")
        time.sleep(1.0)
        x.run("xdotool", "keydown", "space")
        time.sleep(2.0)
        x.run("xdotool", "keyup", "space")
        landed = xs.wait_for(
            lambda: sum(1 for p, q in zip(before.region(0, 0, BOARD[2], BOARD[3]),
                                          xs.screenshot(x, (left, top, BOARD[2], BOARD[3])).region(
                                              0, 0, BOARD[2], BOARD[3])) if p != q) > 400, 10.0, 0.3)
        full = xs.screenshot(x)
        full.save_png(os.path.join(shots, f"{what}-played.png"))
        checks.check(bool(landed), f"{what}: a held drop lands a stone (the board's pixels change)")
        x.run("xdotool", "key", "--clearmodifiers", "Escape")
        status = xs.exit_status(proc, 30.0)
        checks.check(status == 0, f"{what}: Esc ends the program with status 0", f"status {status}")
        return True
    finally:
        xs.stop(proc)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--stage", required=True, help="the handed-out folder (kadro.exe and its DLLs)")
    parser.add_argument("--setup", required=True, help="the installer")
    parser.add_argument("--version", required=True)
    parser.add_argument("--key", required=True, help="the score file's scramble key")
    parser.add_argument("--work", required=True, help="scratch folder: the prefix, screenshots, logs")
    args = parser.parse_args()
    args.stage, args.setup, args.work = (os.path.abspath(p) for p in (args.stage, args.setup, args.work))
    missing = xs.missing_tools()
    if missing or not os.path.exists(WINE):
        print(f"FAIL: missing tools: {' '.join(missing) or 'wine64'}")
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    shots = os.path.join(args.work, "shots")
    os.makedirs(shots)
    key = bytes(ord(c) & 0xFF for c in args.key)

    def interrupted(signum, _frame):
        raise SystemExit(f"stopped by signal {signum}")

    signal.signal(signal.SIGTERM, interrupted)
    checks = Counted()
    started = time.monotonic()
    x = xs.Xvfb(log_dir=shots)
    wine = None
    try:
        wine = Wine(os.path.join(args.work, "prefix"), x)
        exe = os.path.join(args.stage, "kadro.exe")

        subsystem, version, icon = pe_facts(exe)
        checks.check(subsystem == 2 and version and icon,
                     "kadro.exe is a GUI program with its version and its icon",
                     f"subsystem {subsystem}, version {version}, icon {icon}")
        r = wine.run(exe, ["--version"])
        checks.check(r.returncode == 0 and r.stdout == f"KALEIDROP {args.version}\n".encode(),
                     "--version prints the version", repr(r.stdout))
        r = wine.run(exe, ["--help"])
        checks.check(r.returncode == 0 and r.stdout.startswith(b"Usage: kadro [")
                     and b"\r" not in r.stdout, "--help names the program kadro, lines end in LF alone",
                     repr(r.stdout[:60]))
        r = wine.run(exe, ["--bogus"])
        checks.check(r.returncode == 2 and b"Try 'kadro --help'" in r.stderr, "a bad option: status 2",
                     repr(r.stderr[:120]))

        # The history as CSV, without a window: in %APPDATA%, out as it came in, no game twice.
        games = os.path.join(args.work, "games.csv")
        with open(games, "wb") as f:
            f.write(HISTORY_CSV)
        exported = os.path.join(args.work, "exported.csv")
        statuses = [wine.run(exe, ["--import-history", windows_path(games)]).returncode for _ in range(2)]
        statuses.append(wine.run(exe, ["--export-history", windows_path(exported)]).returncode)
        history = wine.user_folder("AppData", "Roaming", "ZEL-Software", "KALEIDROP", "history.sqlite")
        out = open(exported, "rb").read() if os.path.exists(exported) else b""
        checks.check(statuses == [0, 0, 0] and os.path.exists(history) and out == HISTORY_CSV,
                     "the history is imported twice into %APPDATA% and exported once as it came",
                     f"statuses {statuses}, {history} {'exists' if os.path.exists(history) else 'missing'}, "
                     f"exported {out!r}")

        if play(wine, x, exe, key, shots, checks, "zip"):
            score = wine.user_folder("AppData", "Roaming", "ZEL-Software", "KALEIDROP", "KD_MRK")
            data = open(score, "rb").read() if os.path.exists(score) else b""
            plain = unscrambled(data, key)
            checks.check(bool(data) and b"PT1=" not in data and b"PT1=" in plain,
                         "KD_MRK is kept scrambled in %APPDATA%", f"{len(data)} bytes at {score}")
            leftovers = [n for n in os.listdir(os.path.dirname(score))
                         if n.startswith((".KD_MRK", "KD_MRK."))] if data else []
            checks.check(not leftovers, "no temporary files beside KD_MRK", str(leftovers))

        # One copy: a second start ends at once while the first runs.
        first = wine.start(exe, log=os.path.join(shots, "first.log"))
        try:
            up = xs.wait_for(lambda: first.poll() is None and game_windows(x), START_LIMIT, 0.2)
            checks.check(bool(up), "one copy: the first start shows its window")
            if up:
                r = wine.run(exe)
                checks.check(r.returncode == 0, "a second start ends at once with status 0",
                             f"status {r.returncode}")
                checks.check(len(game_windows(x)) == 1, "the second start opened no window",
                             str(game_windows(x)))
            # A copy that dies leaves nothing that blocks the next start.
            first.kill()
            first.wait()
            xs.wait_for(lambda: not game_windows(x), 30.0, 0.2)
        finally:
            xs.stop(first)
        after = wine.start(exe, log=os.path.join(shots, "after-kill.log"))
        try:
            shown = xs.wait_for(lambda: after.poll() is None and game_windows(x), START_LIMIT, 0.2)
            checks.check(bool(shown), "after a killed copy the next start shows its window",
                         f"exit status {after.poll()}")
            if shown:
                xs.focus(x, shown[0][0])
                x.run("xdotool", "key", "--clearmodifiers", "Escape")
                checks.check(xs.exit_status(after, 30.0) == 0, "and Esc ends it with status 0")
        finally:
            xs.stop(after)

        # A logoff or a shutdown ends a running game in order: the list is stored (scrambled
        # again; while the game runs the file is plain).
        score = wine.user_folder("AppData", "Roaming", "ZEL-Software", "KALEIDROP", "KD_MRK")
        proc = wine.start(exe, log=os.path.join(shots, "session-end.log"))
        try:
            shown = xs.wait_for(lambda: proc.poll() is None and game_windows(x), START_LIMIT, 0.2)
            checks.check(bool(shown), "a start for the logoff shows its window")
            if shown:
                time.sleep(2.0)
                xs.focus(x, shown[0][0])
                x.run("xdotool", "key", "--clearmodifiers", "Return")
                screen = xs.wait_for(lambda: the_game_screen(x), 30.0, 0.2)
                plain = lambda: os.path.exists(score) and b"PT1=" in open(score, "rb").read()
                checks.check(bool(screen) and bool(xs.wait_for(plain, 10.0, 0.2)),
                             "the score file is plain while the game runs")
                r = subprocess.run([WINE, "wineboot", "--end-session"], env=wine.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, timeout=START_LIMIT)
                status = xs.exit_status(proc, 30.0)
                checks.check(status == 0 and not plain(), "a logoff ends the game in order and stores the list",
                             f"wineboot {r.returncode}, status {status}, plain {plain()}")
        finally:
            xs.stop(proc)

        # The installer, silent, for this user.
        r = wine.run(args.setup, ["/S"], timeout=300)
        wine.server_wait()
        installed = wine.user_folder("AppData", "Local", "Programs", "KALEIDROP")
        found = [os.path.join(d, "kadro.exe") for d in (installed,)
                 if os.path.exists(os.path.join(d, "kadro.exe"))]
        if not found:
            # Wherever this Wine puts a user's programs.
            for root, _dirs, files in os.walk(os.path.join(wine.prefix, "drive_c")):
                if "kadro.exe" in files and "uninstall.exe" in files:
                    found.append(os.path.join(root, "kadro.exe"))
        checks.check(r.returncode == 0 and bool(found), "the installer installs silently",
                     f"status {r.returncode}, {found}")
        menu = wine.user_folder("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                                "KALEIDROP.lnk")
        checks.check(os.path.exists(menu), "a Start-menu entry", menu)
        if found:
            game = found[0]
            proc = wine.start(game, log=os.path.join(shots, "installed.log"))
            try:
                shown = xs.wait_for(lambda: proc.poll() is None and game_windows(x), START_LIMIT, 0.2)
                checks.check(bool(shown), "the installed game starts")
                if shown:
                    xs.focus(x, shown[0][0])
                    x.run("xdotool", "key", "--clearmodifiers", "Escape")
                    checks.check(xs.exit_status(proc, 30.0) == 0, "and Esc ends it with status 0")
            finally:
                xs.stop(proc)
            folder = os.path.dirname(game)
            r = wine.run(os.path.join(folder, "uninstall.exe"), ["/S"], timeout=300)
            # The uninstaller runs on from a copy of itself in the temporary folder.
            gone = xs.wait_for(lambda: not os.path.exists(folder) and not os.path.exists(menu), 120.0, 0.5)
            checks.check(r.returncode == 0 and bool(gone), "the uninstaller removes the game and its entry",
                         f"status {r.returncode}, left: {os.listdir(folder) if os.path.exists(folder) else []}")
    except (RuntimeError, OSError, subprocess.TimeoutExpired) as e:
        checks.check(False, "the run completes", str(e))
    finally:
        if wine:
            wine.close()
        x.close()
    print(f"{'FAILED' if checks.failed else 'passed'} in {time.monotonic() - started:.1f} s; screenshots in {shots}")
    if checks.failed:
        for name in sorted(os.listdir(shots)):
            if name.endswith(".log"):
                with open(os.path.join(shots, name), errors="replace") as f:
                    # Wine's words on the missing sound card are no news.
                    text = "".join(l for l in f if not l.startswith("ALSA lib "))
                    print(f"--- {name} ---\n{text}", flush=True)
    print(f"wine_e2e: {checks.passed} passed, {len(checks.failed)} failed")
    for what in checks.failed:
        print(f"wine_e2e FAILED: {what}")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
