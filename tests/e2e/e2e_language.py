#!/usr/bin/env python3
"""The real game in English and in German on a private X server, compared screen by screen.

Runs the game three times, with LANG=C, LANG=de_DE.UTF-8 and LANG=en_US.UTF-8, and takes the
start screen, the idle game screen and the score panel after a stop. German with a German
locale is the game without a locale, pixel for pixel. English differs from it exactly where
the texts are: the start screen's buttons, the points display, the panel's heading, column
heads and message; everything else is the same picture. (The title logo and the margin stars
animate and are left out.)

Exit status: 0 passed, 1 failed, 77 skipped (an X tool is missing).
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

START_W, START_H = 594, 407
GAME_W, GAME_H, GAME_TOP = 654, 1000, 10
LOGO = (89, 96, 386, 61)                      # the start screen's animated logo
BUTTON_ROW = (9, 317, START_W - 18, 40)       # "Weiter" "Info" "Abbruch"
STAR_MARGINS = [(10, 99, 92, 856), (560, 99, 92, 856)]
POINTS_ROW = (102, 64, 458, 70)               # "Punkte: 000"
PANEL = (78, 243, 505, 315)
PANEL_HEADING = (78 + 6, 243 + 6, 505 - 12, 46)   # " Punkte (0)" (and the close button)
PANEL_HEADS = (78 + 6, 243 + 55, 505 - 12, 26)    # "Benutzer" "Punkte" "Sek."
PANEL_LIST = (78 + 6, 243 + 84, 505 - 12, 150)    # the five places: names and scores
PANEL_MESSAGE = (78 + 6, 243 + 250, 505 - 12, 40)  # "Spiel beendet"
BOARD_GREEN = (0, 68, 0)
PANEL_GREEN = (0, 120, 0)
PLAY_AREA = (113, 194, 432, 672)

LOCALES = [("C", "C"), ("de", "de_DE.UTF-8"), ("en", "en_US.UTF-8")]


def inside(px, py, box):
    x, y, w, h = box
    return x <= px < x + w and y <= py < y + h


def differences(a, b, size, left_out=()):
    """The pixels (x, y) at which two pictures of one window differ, outside the boxes left out."""
    w, h = size
    out = []
    for py in range(h):
        row = slice(py * w * 3, (py + 1) * w * 3)
        if a.data[row] == b.data[row]:
            continue
        out += [(px, py) for px in range(w)
                if a.pixel(px, py) != b.pixel(px, py) and not any(inside(px, py, r) for r in left_out)]
    return out


def same_outside(a, b, width, left_out):
    """Whether two pictures of one window agree outside the boxes left out (row by row, the
    kept stretches of each row compared as bytes)."""
    for py in range(len(a.data) // (width * 3)):
        cuts = sorted((bx, bx + bw) for bx, by, bw, bh in left_out if by <= py < by + bh)
        start = 0
        for left, right in cuts + [(width, width)]:
            if left > start and a.data[(py * width + start) * 3:(py * width + left) * 3] != \
                    b.data[(py * width + start) * 3:(py * width + left) * 3]:
                return False
            start = max(start, right)
    return True


def settled(x, box, ready, left_out, timeout):
    """A screenshot of box once ready(shot) holds and the next one shows the same outside the
    boxes left out: what a key started has been drawn whole, however slowly the machine runs."""
    last = None

    def once():
        nonlocal last
        shot = xs.screenshot(x, box)
        if not ready(shot):
            last = None
            return None
        if last is not None and same_outside(last, shot, box[2], left_out):
            return shot
        last = shot
        return None

    return xs.wait_for(once, timeout, 0.05)


def count_in(points, box):
    return sum(1 for p in points if inside(*p, box))


def outside_all(points, boxes):
    return [p for p in points if not any(inside(*p, b) for b in boxes)]


def run_once(args, checks, label, lang):
    """Plays one round with LANG=lang; returns the three window pictures, or None."""
    x = xs.Xvfb(log_dir=args.shots)
    game = None
    try:
        game = xs.GameCopy(args.game, args.info)
        env = game.env(x, LANG=lang)
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            env.pop(name, None)
        log = os.path.join(args.shots, f"kadro-{label}.log")
        proc = xs.spawn([game.exe], env=env, cwd=game.dir, log=log)
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), f"{label}: the start screen appears"):
            return None
        middle = ((x.width - START_W) // 2, (x.height - START_H) // 2, START_W, START_H)
        arrived = xs.wait_for(lambda: xs.window_geometry(x, start) == middle, 10.0)
        if not checks.check(arrived, f"{label}: the start screen glides to the middle",
                            str(xs.window_geometry(x, start))):
            return None
        time.sleep(0.3)  # the last paint of the glide
        shots = {"start": xs.screenshot(x, middle)}
        x.run("xdotool", "windowfocus", "--sync", str(start))
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: (w := xs.find_window(x)) and w != start and w, 10.0)
        expected = ((x.width - GAME_W) // 2, GAME_TOP, GAME_W, GAME_H)
        if not checks.check(bool(wid) and xs.wait_for(lambda: xs.window_geometry(x, wid) == expected, 5.0),
                            f"{label}: the game screen unfolds"):
            return None
        x.run("xdotool", "windowfocus", "--sync", str(wid))

        def idle(s):
            return all(p == BOARD_GREEN for p in s.region(*PLAY_AREA))

        shots["game"] = settled(x, expected, idle, STAR_MARGINS, 10.0) or xs.screenshot(x, expected)
        # A game started and stopped at once: no stone has landed, the panel shows the list.
        x.run("xdotool", "key", "Return")
        time.sleep(0.3)
        x.run("xdotool", "key", "s")

        def panel(s):
            inner = s.region(PANEL[0] + 10, PANEL[1] + 10, PANEL[2] - 20, PANEL[3] - 20)
            return sum(1 for p in inner if p == PANEL_GREEN) > len(inner) // 2

        shots["panel"] = settled(x, expected, panel, STAR_MARGINS, 10.0) or xs.screenshot(x, expected)
        for name, shot in shots.items():
            shot.save_png(os.path.join(args.shots, f"{label}-{name}.png"))
        x.run("xdotool", "key", "Escape")
        status = xs.exit_status(proc)
        checks.check(status == 0, f"{label}: Esc ends the program", f"exit status {status}")
        return shots
    finally:
        if game:
            game.close()
        x.close()


def compare(args, checks):
    runs = {}
    for label, lang in LOCALES:
        shots = run_once(args, checks, label, lang)
        if shots is None:
            return
        runs[label] = shots
    c, de, en = runs["C"], runs["de"], runs["en"]
    start_size, game_size = (START_W, START_H), (GAME_W, GAME_H)

    # German under a German locale is German without one.
    for name, size, left_out in (("start", start_size, [LOGO]), ("game", game_size, STAR_MARGINS),
                                 ("panel", game_size, STAR_MARGINS)):
        d = differences(c[name], de[name], size, left_out)
        checks.check(not d, f"de_DE shows the {name} screen of LANG=C", f"{len(d)} pixels differ, first {d[:3]}")

    # English: other words on the buttons, the rest of the start screen the same.
    d = differences(de["start"], en["start"], start_size, [LOGO])
    checks.check(count_in(d, BUTTON_ROW) >= 200, "English start screen: the buttons read otherwise",
                 f"{count_in(d, BUTTON_ROW)} pixels differ")
    stray = outside_all(d, [BUTTON_ROW])
    checks.check(not stray, "English start screen: nothing else changes", f"{len(stray)} pixels, first {stray[:3]}")

    # The game screen: the points display only.
    d = differences(de["game"], en["game"], game_size, STAR_MARGINS)
    checks.check(count_in(d, POINTS_ROW) >= 100, "English game screen: the points display reads otherwise",
                 f"{count_in(d, POINTS_ROW)} pixels differ")
    stray = outside_all(d, [POINTS_ROW])
    checks.check(not stray, "English game screen: nothing else changes", f"{len(stray)} pixels, first {stray[:3]}")

    # The panel: heading, column heads and message in English, the list itself the same.
    d = differences(de["panel"], en["panel"], game_size, STAR_MARGINS)
    for what, box in (("heading", PANEL_HEADING), ("column heads", PANEL_HEADS), ("message", PANEL_MESSAGE)):
        checks.check(count_in(d, box) >= 100, f"English panel: the {what} read otherwise",
                     f"{count_in(d, box)} pixels differ")
    checks.check(count_in(d, PANEL_LIST) == 0, "English panel: the list of places is the same",
                 f"{count_in(d, PANEL_LIST)} pixels differ")
    stray = outside_all(d, [PANEL_HEADING, PANEL_HEADS, PANEL_MESSAGE, POINTS_ROW])
    checks.check(not stray, "English panel: nothing else changes", f"{len(stray)} pixels, first {stray[:3]}")
    # The English message is white text inside the panel, clear of its frame.
    white = [(px, py) for py in range(PANEL_MESSAGE[1], PANEL_MESSAGE[1] + PANEL_MESSAGE[3])
             for px in range(PANEL[0], PANEL[0] + PANEL[2]) if min(en["panel"].pixel(px, py)) >= 230]
    checks.check(len(white) >= 30 and all(PANEL[0] + 20 <= px < PANEL[0] + PANEL[2] - 20 for px, _ in white),
                 "English panel: its message is whole and inside the panel", f"{len(white)} white pixels")


def main():
    return xs.harness(compare, __doc__, time_limit=150.0)


if __name__ == "__main__":
    sys.exit(main())
