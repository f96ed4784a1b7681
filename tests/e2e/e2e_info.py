#!/usr/bin/env python3
"""The information document with the real program on a private X server.

A stand-in `xdg-open` first on PATH notes its argument and answers with the exit status the
test chooses. Checks: the key I on the start screen hands the document's full path to it; after
the hand-over a refusal (exit status 3) from the game screen's information button shows the
notice, centred over the game screen on the notice colour; its close button closes it; Esc on the
game screen ends the program. In a second run a refusal of the key I on the start screen shows the
notice again, centred over the start screen, and Esc on that notice ends the program at once,
leaving the score file byte for byte as it was.

Exit status: 0 passed, 1 failed, 77 skipped (an X tool is missing).
"""

import os
import stat
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402

GAME_W, GAME_H = 654, 1000
NOTICE_W, NOTICE_H = 354, 213
IFO = (GAME_W - 15 - 5 * 40 - 4 * 3, 15)  # from the right: aus, min, best, lsp, ifo, 3 px apart
NOTICE = (0x0A, 0xB6, 0x12)




def run(args, checks):
    x = xs.Xvfb(width=1280, height=1024, log_dir=args.shots)
    game = None
    try:
        game = xs.GameCopy(args.game, args.info)
        stub_dir = os.path.join(game.dir, "stub")
        os.mkdir(stub_dir)
        asked = os.path.join(game.dir, "asked")
        answer = os.path.join(game.dir, "answer")
        inherited = os.path.join(game.dir, "inherited")
        stub = os.path.join(stub_dir, "xdg-open")
        with open(stub, "w") as f:
            f.write(f"#!/bin/sh\nprintf '%s\\n' \"${{QT_XCB_NO_MITSHM-unset}}\" > '{inherited}'\n"
                    f"printf '%s\\n' \"$1\" >> '{asked}'\nexit $(cat '{answer}')\n")
        os.chmod(stub, stat.S_IRWXU)
        with open(answer, "w") as f:
            f.write("0")
        env = game.env(x, PATH=stub_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"))
        proc = game.proc = xs.spawn([game.exe], env=env, cwd=game.dir, log=os.path.join(args.shots, "kadro.log"))
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), "the start screen appears"):
            return
        middle = ((x.width - 594) // 2, (x.height - 407) // 2, 594, 407)
        xs.wait_for(lambda: xs.window_geometry(x, start) == middle, 10.0)
        x.run("xdotool", "windowfocus", "--sync", str(start))

        # I on the start screen: the document's path reaches the opener, which takes it.
        x.run("xdotool", "key", "i")
        got = xs.wait_for(lambda: os.path.exists(asked) and open(asked).read().strip(), 10.0)
        expected = os.path.join(game.dir, "KD_INFO.pdf")
        checks.check(got == expected, "the opener gets the document's path", f"{got!r}")
        seen = open(inherited).read().strip() if os.path.exists(inherited) else None
        checks.check(seen == "unset", "the opener inherits none of the program's own X11 settings", f"{seen!r}")
        time.sleep(1.2)
        checks.check(len(xs.visible_windows(x)) == 1, "an accepted request shows no notice")

        # Hand over; a refusal from the game screen's information button shows the notice.
        x.run("xdotool", "windowfocus", "--sync", str(start))
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: next((w for w in xs.visible_windows(x) if w != start), None), 10.0)
        if not checks.check(bool(wid), "the game screen appears"):
            return
        final = ((x.width - GAME_W) // 2, 10, GAME_W, GAME_H)
        xs.wait_for(lambda: xs.window_geometry(x, wid) == final, 10.0)
        with open(answer, "w") as f:
            f.write("3")
        bx, by = final[0] + IFO[0] + 20, final[1] + IFO[1] + 20
        x.run("xdotool", "mousemove", str(bx), str(by), "click", "1")
        notice = xs.wait_for(lambda: next((w for w in xs.visible_windows(x)
                                           if xs.window_geometry(x, w)[2:] == (NOTICE_W, NOTICE_H)), None), 10.0)
        shot = xs.screenshot(x)
        shot.save_png(os.path.join(args.shots, "info-notice.png"))
        if not checks.check(bool(notice), "a refusal shows the information notice"):
            return
        g = xs.window_geometry(x, notice)
        centred = (final[0] + (GAME_W - NOTICE_W) // 2, final[1] + (GAME_H - NOTICE_H) // 2)
        checks.check(g[:2] == centred, "the notice is centred over the game screen", f"at {g[:2]}, expected {centred}")
        checks.check(shot.pixel(g[0] + 20, g[1] + 190) == NOTICE, "the notice on 0x12B60A",
                     str(shot.pixel(g[0] + 20, g[1] + 190)))
        ifo = shot.region(final[0] + IFO[0] + 10, final[1] + IFO[1] + 10, 20, 20)
        checks.check(not any(p[2] > 150 and p[0] > 100 for p in ifo), "the information button is gone")

        # Its close button closes it.
        x.run("xdotool", "mousemove", str(g[0] + 285 + 20), str(g[1] + 21 + 20), "click", "1")
        gone = xs.wait_for(lambda: notice not in xs.visible_windows(x), 5.0)
        checks.check(gone, "the close button closes the notice")

        # The game screen's key I alone takes no failure path; Esc ends the program.
        x.run("xdotool", "windowfocus", "--sync", str(wid))
        x.run("xdotool", "key", "Escape")
        status = xs.exit_status(proc)
        checks.check(status == 0, "Esc ends the program", f"status {status}")

        # A second run: the key I refused on the start screen, and Esc on the notice.
        with open(game.score_file, "rb") as f:
            stored = f.read()
        proc = game.proc = xs.spawn([game.exe], env=env, cwd=game.dir, log=os.path.join(args.shots, "kadro-2.log"))
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), "the second run's start screen appears"):
            return
        xs.wait_for(lambda: xs.window_geometry(x, start) == middle, 10.0)
        x.run("xdotool", "windowfocus", "--sync", str(start))
        x.run("xdotool", "key", "i")
        notice = xs.wait_for(lambda: next((w for w in xs.visible_windows(x)
                                           if xs.window_geometry(x, w)[2:] == (NOTICE_W, NOTICE_H)), None), 10.0)
        if not checks.check(bool(notice), "a refusal on the start screen shows the notice"):
            return
        g = xs.window_geometry(x, notice)
        centred = (middle[0] + (594 - NOTICE_W) // 2, middle[1] + (407 - NOTICE_H) // 2)
        checks.check(g[:2] == centred, "the notice is centred over the start screen", f"at {g[:2]}, expected {centred}")
        xs.focus(x, notice)
        x.run("xdotool", "key", "Escape")
        status = xs.exit_status(proc, 5.0)
        checks.check(status == 0, "Esc on the notice ends the program", f"status {status}")
        with open(game.score_file, "rb") as f:
            checks.check(f.read() == stored, "the score file is left as it was, byte for byte")
    finally:
        if game:
            game.close()
        x.close()


def main():
    return xs.harness(run, __doc__, tools=xs.TOOLS, time_limit=120.0)


if __name__ == "__main__":
    sys.exit(main())
