"""Shared steps of the end-to-end tests of the game screen's additions (the pause key, the aiming
guide, the keys panel, the settings window, the question before an end): the screens they are
looked at on (1x in German and in English, a 1366 x 768 screen with a panel, Qt's scale 2), the
way to the game screen, and points of the screen in its own units."""

import math
import os

import xsession as xs

GAME_W, GAME_H, GAME_TOP = 654, 1000, 10
BOARD = (106, 134, 446, 739)  # the board picture in the game screen's units


class Screen:
    def __init__(self, name, size, scale=1, panel=0, language=None):
        self.name, self.size, self.scale, self.panel, self.language = name, size, scale, panel, language

    def fit(self):
        """The factor the program draws at on this screen (its own fit times Qt's scale)."""
        h = self.size[1] - self.panel
        if self.scale != 1 or (self.size[0] >= GAME_W and h >= GAME_TOP + GAME_H):
            return float(self.scale)
        return math.floor(min(h / (GAME_TOP + 1009), self.size[0] / GAME_W) * 1000) / 1000


SCREENS = [
    Screen("de-1x", (1280, 1024)),
    Screen("en-1x", (1280, 1024), language="en"),
    Screen("de-1366x768", (1366, 768), panel=36),
    Screen("en-2x", (2 * GAME_W + 200, 2 * (GAME_TOP + GAME_H) + 60), scale=2, language="en"),
]


class GameScreen:
    """A copy of the game on its own X server with openbox, handed over to the game screen."""

    def __init__(self, args, checks, screen, game, extra_args=(), **env):
        self.args, self.checks, self.screen, self.game = args, checks, screen, game
        self.x = xs.Xvfb(width=screen.size[0], height=screen.size[1], log_dir=args.shots)
        self.wm = None
        self.proc = None
        self.wid = None
        self.f = screen.fit()
        config = os.path.join(args.shots, f"openbox-{screen.name}.xml")
        with open(config, "w") as out:
            out.write('<?xml version="1.0" encoding="UTF-8"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc">'
                      f'<margins><top>0</top><bottom>{screen.panel}</bottom><left>0</left><right>0</right></margins>'
                      '</openbox_config>\n')
        self.wm = xs.spawn(["openbox", "--sm-disable", "--config-file", config], env=self.x.env(),
                           log=os.path.join(args.shots, f"openbox-{screen.name}.log"))
        def work_area_kept():
            out = self.x.run("xprop", "-root", "_NET_WORKAREA", check=False)
            return "=" in out and int(out.split("=")[1].split(",")[3]) == screen.size[1] - screen.panel

        # The program measures the work area as it starts: the window manager's first.
        xs.wait_for(work_area_kept, 10.0, 0.05)
        if screen.scale != 1:
            env["QT_SCALE_FACTOR"] = str(screen.scale)
        arguments = list(extra_args)
        if screen.language:
            arguments += ["--language", screen.language]
        self.arguments, self.env = arguments, env

    def start(self, hand_over=True):
        """Starts the copy; with hand_over, Enter on the start screen and the game screen unfolded.
        Returns the game screen's window (or the start screen's), None when it did not appear."""
        name = self.screen.name
        self.proc = self.game.start(self.x, log=os.path.join(self.args.shots, f"kadro-{name}.log"),
                                    args=self.arguments, **self.env)
        start = xs.wait_for(lambda: self.proc.poll() is None and xs.find_window(self.x), 20.0)
        if not self.checks.check(bool(start), f"{name}: the start screen appears", str(self.proc.poll())):
            return None
        if not hand_over:
            self.wid = start
            return start
        xs.focus(self.x, start)
        self.x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: (w := xs.find_window(self.x)) and w != start and w, 10.0)
        if not self.checks.check(bool(wid), f"{name}: the game screen appears"):
            return None
        full = (round(GAME_W * self.f), round(GAME_H * self.f))
        unfolded = xs.wait_for(lambda: all(abs(a - b) <= 1 for a, b in zip(xs.window_geometry(self.x, wid)[2:], full)),
                               10.0)
        if not self.checks.check(unfolded, f"{name}: the game screen unfolds", str(xs.window_geometry(self.x, wid))):
            return None
        self.wid = wid
        xs.focus(self.x, wid)
        return wid

    def origin(self):
        return xs.window_geometry(self.x, self.wid)[:2]

    def at(self, px, py):
        """A point of the game screen (its own units) on the X screen."""
        ox, oy = self.origin()
        return ox + round(px * self.f), oy + round(py * self.f)

    def pixel(self, px, py):
        sx, sy = self.at(px, py)
        return xs.screenshot(self.x, (sx, sy, 1, 1)).pixel(0, 0)

    def region(self, left, top, width, height):
        sx, sy = self.at(left, top)
        return xs.screenshot(self.x, (sx, sy, max(1, round(width * self.f)), max(1, round(height * self.f))))

    def key(self, *keys):
        self.x.run("xdotool", "key", *keys)

    def shot(self, what):
        xs.screenshot(self.x).save_png(os.path.join(self.args.shots, f"{what}-{self.screen.name}.png"))

    def wakeups(self):
        """Context switches of every thread of the program so far: how often it has woken."""
        total = 0
        task = f"/proc/{self.proc.pid}/task"
        for t in os.listdir(task):
            try:
                with open(os.path.join(task, t, "status")) as f:
                    for line in f:
                        if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                            total += int(line.split()[1])
            except OSError:
                pass
        return total

    def end(self):
        """Esc, and the exit status."""
        if self.proc and self.proc.poll() is None:
            self.key("Escape")
        return xs.exit_status(self.proc, 10.0) if self.proc else None

    def close(self):
        if self.proc and self.proc.poll() is None:
            xs.stop(self.proc)
        if self.wm and self.wm.poll() is None:
            xs.stop(self.wm)
        self.x.close()


def near(a, b, tolerance=12):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))
