"""A private X server and the game in a private folder, for the end-to-end test and the benchmark.

Only the standard library is used. The X tools are Debian's: Xvfb, xdpyinfo and xwininfo
(x11-utils), xdotool and ImageMagick's import and convert.
"""

import array
import ctypes
import ctypes.util
import fcntl
import hashlib
import os
import shutil
import signal
import subprocess
import tempfile
import time
import zlib

# The displays the tests may take; KADRO_E2E_DISPLAYS="FIRST-LAST" gives another range, so that
# several checkouts can run their end-to-end tests at the same time.
def _display_range(text):
    try:
        first, last = (int(v) for v in text.split("-"))
        return range(first, last + 1)
    except ValueError:
        return range(90, 100)


DISPLAYS = _display_range(os.environ.get("KADRO_E2E_DISPLAYS", "90-99"))
# The seven stone colours (R, G, B); a stone is the stone template multiplied by one of them.
STONE_COLOURS = [(177, 255, 177), (170, 170, 255), (255, 176, 176), (255, 255, 0),
                 (80, 216, 80), (234, 0, 234), (0, 255, 255)]
TOOLS = ("Xvfb", "xdpyinfo", "xwininfo", "xdotool", "import", "convert")
WINDOW_NAME = "KALEIDROP"

_PR_SET_PDEATHSIG = 1


def missing_tools(tools=TOOLS):
    return [t for t in tools if shutil.which(t) is None]


def _die_with_parent():
    # A child gets SIGTERM when this process dies, even by SIGKILL (a CTest timeout),
    # so no X server or game outlives the run.
    try:
        ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)
    except (OSError, AttributeError):
        pass


def spawn(argv, env=None, cwd=None, log=None):
    out = open(log, "wb") if log else subprocess.DEVNULL
    try:
        return subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
    finally:
        if log:
            out.close()


def stop(proc, grace=3.0):
    """Ends a process this module started: SIGTERM, then SIGKILL after grace seconds."""
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def exit_status(proc, timeout=10.0):
    """The process's exit status once it has ended, None when it is still running after timeout."""
    try:
        return proc.wait(timeout)
    except subprocess.TimeoutExpired:
        return None


def wait_for(predicate, timeout, step=0.02):
    """Polls predicate until it returns a true value or timeout seconds pass; returns the value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            return value
        time.sleep(step)


def _display_taken(n):
    return os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock")


class DisplayClaim:
    """A display number held by this process alone among the tests that share a range: an
    exclusive lock on a file of its own beside the X servers' lock files, released by close()
    or when the process ends, however it ends. Tests running side by side take different
    numbers this way instead of racing for the same free one."""

    def __init__(self, number, fd):
        self.number, self.fd = number, fd

    @staticmethod
    def take(n):
        """The claim on display n, or None when another test holds it or a server has it."""
        fd = os.open(f"/tmp/.kadro-e2e-display-{n}.lock", os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o600)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            os.close(fd)
            return None
        if _display_taken(n):
            os.close(fd)
            return None
        return DisplayClaim(n, fd)

    @staticmethod
    def first_free(numbers=None, wait=120.0):
        """The claim on the first free display of numbers (DISPLAYS). When all are taken (more
        tests run at once than the range has displays) it waits for one to come free, up to
        wait seconds; None then."""
        numbers = list(numbers if numbers is not None else DISPLAYS)
        deadline = time.monotonic() + wait
        while True:
            for n in numbers:
                claim = DisplayClaim.take(n)
                if claim:
                    return claim
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.2)

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def _server_pid(n):
    """The process id in display n's X lock file (the server that owns it), or None."""
    try:
        with open(f"/tmp/.X{n}-lock") as f:
            return int(f.read().strip() or 0)
    except (OSError, ValueError):
        return None


def start_server(argv_for, numbers=None, env=None, log_dir=None, name="xvfb", timeout=30.0):
    """Starts an X server (argv_for(n) its command line) on a display of numbers (DISPLAYS)
    this process claims; returns (process, ":n", claim) once the server that answers there is
    this one."""
    numbers = list(numbers if numbers is not None else DISPLAYS)
    while numbers:
        claim = DisplayClaim.first_free(numbers)
        if not claim:
            break
        n = claim.number
        log = os.path.join(log_dir, f"{name}-{n}.log") if log_dir else None
        proc = spawn(argv_for(n), env=env, log=log)
        if wait_for(lambda: proc.poll() is not None or (_server_pid(n) == proc.pid and Xvfb._answers(f":{n}")),
                    timeout, 0.05) and proc.poll() is None:
            return proc, f":{n}", claim
        # A server outside the tests took the display meanwhile, or this one did not come up.
        stop(proc)
        claim.close()
        numbers.remove(n)
    raise RuntimeError(f"no free X display in :{DISPLAYS[0]}..:{DISPLAYS[-1]} (or {name} does not start)")


class Xvfb:
    """An Xvfb on the first free display of DISPLAYS (:90..:99 by default); ended by close()."""

    def __init__(self, width=1280, height=1024, log_dir=None):
        self.width, self.height = width, height
        self.proc, self.display, self.claim = start_server(
            # -noreset: the server would start over whenever its last client leaves, and a client
            # connecting meanwhile would be refused (a test that starts the game again and again).
            lambda n: ["Xvfb", f":{n}", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
            log_dir=log_dir)

    @staticmethod
    def _answers(display):
        return subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def env(self, **extra):
        env = dict(os.environ, DISPLAY=self.display)
        env.update(extra)
        return env

    def run(self, *argv, check=True):
        """Runs an X client on this display and returns its standard output as text."""
        r = subprocess.run(list(argv), env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           text=True, timeout=30)
        if check and r.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed ({r.returncode}): {r.stderr.strip()}")
        return r.stdout

    def close(self):
        stop(self.proc)
        self.proc = None
        self.claim.close()


class GameCopy:
    """The game's executable and its information document copied into a private folder, with
    a runtime folder, a data folder and a configuration folder of its own, so its lock, its score
    file (kept per user, in the data folder) and its settings never touch a shared one."""

    def __init__(self, game, info=None):
        self.dir = tempfile.mkdtemp(prefix="kadro-e2e-")
        self.exe = os.path.join(self.dir, os.path.basename(game))
        shutil.copy2(game, self.exe)
        if info and os.path.exists(info):
            shutil.copy2(info, self.dir)
        self.runtime = os.path.join(self.dir, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.data = os.path.join(self.dir, "data")
        self.score_file = os.path.join(self.data, "ZEL-Software", "KALEIDROP", "KD_MRK")
        self.config = os.path.join(self.dir, "config")
        self.settings_file = os.path.join(self.config, "ZEL-Software", "KALEIDROP.conf")
        self.proc = None

    def settings_text(self):
        """The settings file as the copy left it; empty while it has written none."""
        try:
            with open(self.settings_file, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def env(self, x, **extra):
        """The environment the copy runs in on the X server x."""
        return x.env(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=self.runtime, XDG_DATA_HOME=self.data,
                     XDG_CONFIG_HOME=self.config, **extra)

    def start(self, x, log=None, args=(), **env):
        self.proc = spawn([self.exe, *args], env=self.env(x, **env), cwd=self.dir, log=log)
        return self.proc

    def stand_in_opener(self, answer):
        """A PATH whose first folder holds a stand-in for the desktop's opener (xdg-open) that
        answers every document with the exit status answer."""
        stub_dir = os.path.join(self.dir, "stub")
        os.makedirs(stub_dir, exist_ok=True)
        stub = os.path.join(stub_dir, "xdg-open")
        with open(stub, "w") as f:
            f.write(f"#!/bin/sh\nexit {answer}\n")
        os.chmod(stub, 0o700)
        return stub_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")

    def close(self):
        stop(self.proc)
        self.proc = None
        shutil.rmtree(self.dir, ignore_errors=True)


def find_window(x, name=WINDOW_NAME, field="--name"):
    """The id of the visible (mapped) window whose name (or, with field "--class", class)
    matches, or None."""
    r = subprocess.run(["xdotool", "search", "--onlyvisible", field, name], env=x.env(),
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    ids = r.stdout.split()
    return int(ids[0]) if r.returncode == 0 and ids else None


def window_geometry(x, wid):
    """(left, top, width, height) of a window, from xwininfo."""
    info = {}
    for line in x.run("xwininfo", "-id", str(wid)).splitlines():
        key, _, value = line.strip().partition(":")
        info[key] = value.strip()
    return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
            int(info["Width"]), int(info["Height"]))


class Picture:
    """An RGB picture: width, height and rows of bytes (3 per pixel)."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, px, py):
        i = (py * self.width + px) * 3
        return tuple(self.data[i:i + 3])

    def region(self, left, top, width, height):
        """The pixels of a rectangle, row by row, as a list of (r, g, b)."""
        return [self.pixel(px, py) for py in range(top, top + height) for px in range(left, left + width)]

    def save_png(self, path):
        stride = self.width * 3
        raw = b"".join(b"\0" + self.data[y * stride:(y + 1) * stride] for y in range(self.height))

        def chunk(kind, body):
            return (len(body).to_bytes(4, "big") + kind + body
                    + zlib.crc32(kind + body).to_bytes(4, "big"))

        header = self.width.to_bytes(4, "big") + self.height.to_bytes(4, "big") + bytes([8, 2, 0, 0, 0])
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
                    + chunk(b"IEND", b""))


def parse_ppm(blob):
    """Reads a binary PPM (P6, maxval 255) as ImageMagick writes it."""
    fields, pos = [], 0
    while len(fields) < 4:
        while blob[pos:pos + 1].isspace():
            pos += 1
        if blob[pos:pos + 1] == b"#":
            pos = blob.index(b"\n", pos)
            continue
        end = pos
        while not blob[end:end + 1].isspace():
            end += 1
        fields.append(blob[pos:end])
        pos = end
    pos += 1  # the single white space after maxval
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    data = blob[pos:pos + width * height * 3]
    if len(data) != width * height * 3:
        raise ValueError("short PPM")
    return Picture(width, height, data)


def screenshot(x, crop=None):
    """The whole screen (or crop = (left, top, width, height) of it) as a Picture."""
    argv = ["import", "-silent", "-window", "root"]
    if crop:
        left, top, width, height = crop
        argv += ["-crop", f"{width}x{height}+{left}+{top}", "+repage"]
    r = subprocess.run(argv + ["-depth", "8", "ppm:-"], env=x.env(), stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=30)
    if r.returncode != 0:
        raise RuntimeError(f"import failed: {r.stderr.decode(errors='replace').strip()}")
    return parse_ppm(r.stdout)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class _XWindowAttributes(ctypes.Structure):
    # Only the leading fields are read; the rest is room for what Xlib writes.
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("rest", ctypes.c_byte * 256)]


class _XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_x_errors = _X_ERROR_HANDLER(lambda _display, _event: 0)


class Frame:
    """A window's pixels as the X server keeps them: 32 bits a pixel, 0x..RRGGBB."""

    def __init__(self, width, height, stride, bits, raw):
        self.width, self.height, self.stride, self.bits, self.raw = width, height, stride, bits, raw

    def count(self, rgb, left, top, width, height):
        """How many pixels of a rectangle have the colour rgb (0xRRGGBB)."""
        if self.bits != 32:
            raise ValueError(f"{self.bits} bits a pixel")
        n = 0
        for row in range(max(0, top), min(self.height, top + height)):
            line = array.array("I")
            start = row * self.stride + max(0, left) * 4
            line.frombytes(self.raw[start:row * self.stride + min(self.width, left + width) * 4])
            n += line.count(rgb) + line.count(rgb | 0xFF000000)
        return n

    def picture(self):
        data = bytearray()
        for row in range(self.height):
            line = self.raw[row * self.stride:row * self.stride + self.width * 4]
            for i in range(0, len(line), 4):
                data += bytes((line[i + 2], line[i + 1], line[i]))
        return Picture(self.width, self.height, bytes(data))


class FrameGrabber:
    """Reads a window's pixels straight from the X server through Xlib (a few milliseconds a
    frame, fast enough to see each step of an animation, where import takes a tenth of a
    second). None where libX11 cannot be loaded."""

    def __init__(self, x):
        self.lib = self.dpy = None
        name = ctypes.util.find_library("X11")
        if not name:
            return
        lib = ctypes.CDLL(name)
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(_XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                              ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        lib.XSetErrorHandler(_ignore_x_errors)  # a window gone meanwhile is no reason to end
        self.lib, self.dpy = lib, lib.XOpenDisplay(x.display.encode())
        self.root = lib.XDefaultRootWindow(self.dpy) if self.dpy else 0

    def position(self, wid):
        """The window's top-left corner on the screen now (one round trip), or None."""
        if not self.dpy:
            return None
        left, top, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if not self.lib.XTranslateCoordinates(self.dpy, wid, self.root, 0, 0, ctypes.byref(left),
                                              ctypes.byref(top), ctypes.byref(child)):
            return None
        return left.value, top.value

    def size(self, wid):
        """(width, height) of the window now, or None."""
        if not self.dpy:
            return None
        attrs = _XWindowAttributes()
        if not self.lib.XGetWindowAttributes(self.dpy, wid, ctypes.byref(attrs)):
            return None
        return attrs.width, attrs.height

    def grab(self, wid, rect=None):
        """The window's pixels now (or those of rect = (left, top, width, height) inside it), as a
        Frame, or None."""
        if rect is None:
            size = self.size(wid)
            if not size:
                return None
            rect = (0, 0, *size)
        if not self.dpy:
            return None
        img = self.lib.XGetImage(self.dpy, wid, rect[0], rect[1], rect[2], rect[3], 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            return None
        im = img.contents
        frame = Frame(im.width, im.height, im.bytes_per_line, im.bits_per_pixel,
                      ctypes.string_at(im.data, im.bytes_per_line * im.height))
        self.lib.XFree(ctypes.c_void_p(im.data))
        self.lib.XFree(ctypes.cast(img, ctypes.c_void_p))
        return frame

    def pointer_picture(self):
        """(width, height, hot x, hot y, digest of the pixels) of the pointer's picture now
        (XFixes), or None without libXfixes."""
        name = ctypes.util.find_library("Xfixes")
        if not self.dpy or not name:
            return None
        fixes = ctypes.CDLL(name)
        fixes.XFixesGetCursorImage.restype = ctypes.POINTER(_XFixesCursorImage)
        fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        img = fixes.XFixesGetCursorImage(self.dpy)
        if not img:
            return None
        c = img.contents
        n = c.width * c.height
        pixels = bytes(memoryview((ctypes.c_uint32 * n)(*[c.pixels[i] & 0xFFFFFFFF for i in range(n)])))
        picture = (c.width, c.height, c.xhot, c.yhot, hashlib.sha1(pixels).hexdigest())
        self.lib.XFree(ctypes.cast(img, ctypes.c_void_p))
        return picture

    def pointer_shape(self):
        """(width, height, hot x, hot y) of the pointer's picture now (XFixes), or None."""
        picture = self.pointer_picture()
        return picture[:4] if picture else None

    def close(self):
        if self.dpy:
            self.lib.XCloseDisplay(self.dpy)
            self.dpy = None


def read_picture(path):
    """Any picture file ImageMagick reads (PNG here), as a Picture."""
    r = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=30)
    if r.returncode != 0:
        raise RuntimeError(f"convert {path} failed: {r.stderr.decode(errors='replace').strip()}")
    return parse_ppm(r.stdout)


def tinted(pixels, colour):
    """Template pixels multiplied by a stone colour, as the game tints its stones."""
    return [tuple(p[c] * colour[c] // 255 for c in range(3)) for p in pixels]


def find_tinted_row(line, template_row, tolerance=2):
    """The first offset in a row of pixels at which a template row tinted with one of the stone
    colours shows, or None."""
    n = len(template_row)
    for colour in STONE_COLOURS:
        want = tinted(template_row, colour)
        for off in range(len(line) - n + 1):
            if all(abs(line[off + i][c] - want[i][c]) <= tolerance for i in range(n) for c in range(3)):
                return off
    return None


def visible_windows(x, name=WINDOW_NAME):
    """The ids of the mapped windows whose name matches."""
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=x.env(),
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return [int(w) for w in r.stdout.split()]


def viewable(x, wid):
    try:
        return "IsViewable" in x.run("xwininfo", "-id", str(wid))
    except RuntimeError:
        return False


def focus(x, wid):
    """Activates a window through the window manager (where there is one) and gives it the focus."""
    x.run("xdotool", "windowactivate", "--sync", str(wid), check=False)
    x.run("xdotool", "windowfocus", "--sync", str(wid), check=False)


def scrambled(tool, path):
    """A score file's bytes through its scrambling, by kadro-score-text: the plain form of a
    stored file, the stored form of a plain one; None when it cannot be read."""
    r = subprocess.run([tool, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
    return r.stdout if r.returncode == 0 else None


def score_text(tool, path):
    """The plain text of a score file the program stored (scrambled); None when it cannot be read."""
    plain = scrambled(tool, path)
    return plain.decode("utf-8", errors="replace") if plain is not None else None


def score_entries(text):
    """The list's entries of a score file's plain text: {place: (points, seconds)}."""
    entries = {}
    for line in text.splitlines():
        key, _, value = line.partition("=")
        if key.startswith("PT") and key[2:].isdigit() and len(value) >= 8:
            entries[int(key[2:])] = (int(value[0:3]), int(value[5:8]))
    return entries


def property_bytes(x, wid, name):
    """(type, bytes) of an 8-bit property of a window, (None, None) when it is not set."""
    out = x.run("xprop", "-id", str(wid), "-f", name, "8x", name, check=False).strip()
    head, sep, values = out.partition(" = ")
    if not sep or "(" not in head:
        return None, None
    kind = head[head.index("(") + 1:head.index(")")]
    return kind, bytes(int(v, 16) for v in values.split(", "))


def check_titles(x, checks, wid, caption, what):
    """A window's titles as the X server keeps them: _NET_WM_NAME the caption in UTF-8 with
    nothing added, WM_NAME the caption as a Latin-1 STRING."""
    kind, name = property_bytes(x, wid, "_NET_WM_NAME")
    checks.check((kind, name) == ("UTF8_STRING", caption.encode("utf-8")),
                 f"{what}: _NET_WM_NAME is the caption as it is", f"{kind} {name!r}")
    kind, name = property_bytes(x, wid, "WM_NAME")
    checks.check((kind, name) == ("STRING", caption.encode("latin-1")),
                 f"{what}: WM_NAME is the caption in Latin-1", f"{kind} {name!r}")


class Checks:
    def __init__(self):
        self.failed = []

    def check(self, ok, what, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + detail if detail else ''}", flush=True)
        if not ok:
            self.failed.append(what)
        return ok


def harness(run, doc, tools=TOOLS, time_limit=150.0, extra_args=None):
    """The frame of an end-to-end test: its options (--game, --info, --shots, --time-limit and
    what extra_args(parser) adds), skipped (77) without its tools, run(args, checks) under a time
    limit, every way out through run's own clean-up, the logs printed when a check failed.
    Returns the exit status.

    run may instead be a list of parts, (name, function(args, checks)) each, that need nothing
    from one another (each starts its own servers and copies): --part NAME runs that one alone
    (CTest gives each part an entry of its own, and they run side by side); without --part they
    run one after another."""
    import argparse
    parts = run if isinstance(run, (list, tuple)) else None
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--game", required=True, help="the kadro executable")
    parser.add_argument("--info", help="KD_INFO.pdf, copied next to the game")
    parser.add_argument("--shots", required=True, help="folder for screenshots and logs")
    parser.add_argument("--time-limit", type=float, default=time_limit)
    if parts:
        parser.add_argument("--part", choices=[name for name, _ in parts],
                            help="run this part alone (all of them one after another without it)")
    if extra_args:
        extra_args(parser)
    args = parser.parse_args()
    if parts:
        chosen = [(name, part) for name, part in parts if args.part in (None, name)]

        def run(args, checks):
            for name, part in chosen:
                print(f"---- part {name}", flush=True)
                part(args, checks)
    missing = missing_tools(tools)
    if missing:
        print(f"skipped: missing tools: {' '.join(missing)}")
        return 77
    os.makedirs(args.shots, exist_ok=True)

    def interrupted(signum, _frame):
        raise SystemExit(f"stopped by signal {signum}")

    def too_slow(_signum, _frame):
        raise TimeoutError(f"the run took more than {args.time_limit:.0f} s")

    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGINT, interrupted)
    signal.signal(signal.SIGALRM, too_slow)
    signal.alarm(int(args.time_limit))
    checks = Checks()
    started = time.monotonic()
    try:
        run(args, checks)
    except (RuntimeError, TimeoutError, OSError) as e:
        checks.check(False, "the run completes", str(e))
    signal.alarm(0)
    print(f"{'FAILED' if checks.failed else 'passed'} in {time.monotonic() - started:.1f} s; "
          f"screenshots in {args.shots}")
    if checks.failed:
        for name in sorted(os.listdir(args.shots)):
            if name.endswith(".log"):
                with open(os.path.join(args.shots, name), errors="replace") as f:
                    print(f"--- {name} ---\n{f.read()}", flush=True)
    return 1 if checks.failed else 0
