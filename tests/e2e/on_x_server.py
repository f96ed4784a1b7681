#!/usr/bin/env python3
"""Runs a command on an X server of its own: on_x_server.py [--size WxH] -- COMMAND...

A fresh Xvfb on a display claimed from the tests' range (xsession.DisplayClaim), ended with
the command; the command's exit status is this one's. Without Xvfb: 77 (skipped).
"""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size", default="1280x1024")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command")
    missing = xs.missing_tools(("Xvfb", "xdpyinfo"))
    if missing:
        print("skipped: missing", ", ".join(missing))
        return 77
    width, height = (int(v) for v in args.size.split("x"))
    x = xs.Xvfb(width, height)
    try:
        return subprocess.run(command, env=x.env(QT_QPA_PLATFORM="xcb")).returncode
    finally:
        x.close()


if __name__ == "__main__":
    sys.exit(main())
