#!/usr/bin/python3
"""What a flood of the settings portal's SettingChanged costs the real program.

    bench/calm/portal_flood.py build/ci/bin/kadro [seconds]

A private dbus-daemon; on it a stand-in for the settings portal (org.freedesktop.portal.Desktop,
answering Read with reduced-motion 0), and the game on a private Xvfb (a display of
KADRO_E2E_DISPLAYS) at its start screen. Then, each for the given seconds (default 5): nothing;
the portal itself flooding reduced-motion, toggling; another connection flooding the same signal
(anyone on a bus may send it); the portal flooding another setting. Reported: the signals sent
per second and the game's CPU time (user + system, from /proc) as a share of one core.

Needs python3-gi (Debian's Python), dbus-daemon, Xvfb and xdotool.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import xsession as xs  # noqa: E402

PORTAL = r'''
import sys, time
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
bus, role = sys.argv[1], sys.argv[2]
conn = Gio.DBusConnection.new_for_address_sync(
    bus, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
if role == "portal":
    xml = """<node><interface name="org.freedesktop.portal.Settings">
      <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
      <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal></interface></node>"""
    iface = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]
    conn.register_object("/org/freedesktop/portal/desktop", iface,
                         lambda c, s, p, i, m, a, inv: inv.return_value(GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("u", 0)),))),
                         None, None)
    conn.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                   GLib.Variant("(su)", ("org.freedesktop.portal.Desktop", 4)), None, 0, -1, None)
print("ready", flush=True)
ctx = GLib.MainContext.default()
loop = GLib.MainLoop()


def flood(_source, _condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    key, seconds = line.split()
    end = time.monotonic() + float(seconds)
    sent = 0
    while time.monotonic() < end:
        for _ in range(200):
            conn.emit_signal(None, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged",
                             GLib.Variant("(ssv)", ("org.freedesktop.appearance", key, GLib.Variant("u", sent % 2))))
            sent += 1
        conn.flush_sync(None)
        while ctx.pending():
            ctx.iteration(False)
    print(sent, flush=True)
    return True


GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, flood)
loop.run()
'''


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    game_exe = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
    folder = tempfile.mkdtemp(prefix="kadro-flood-")
    conf = os.path.join(folder, "bus.conf")
    with open(conf, "w") as f:
        f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"\n'
                ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                f'<busconfig><type>session</type><listen>unix:tmpdir={folder}</listen><auth>EXTERNAL</auth>'
                '<limit name="max_incoming_bytes">1000000000</limit>'
                '<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>'
                '<allow own="*"/></policy></busconfig>\n')
    daemon = subprocess.Popen(["dbus-daemon", f"--config-file={conf}", "--nofork", "--print-address=1"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, preexec_fn=xs._die_with_parent)
    address = daemon.stdout.readline().decode().strip()
    script = os.path.join(folder, "portal.py")
    with open(script, "w") as f:
        f.write(PORTAL)
    flooders = {}
    x = xs.Xvfb()
    game = xs.GameCopy(game_exe)
    try:
        for role in ("portal", "other"):
            p = subprocess.Popen(["/usr/bin/python3", script, address, role], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True, preexec_fn=xs._die_with_parent)
            assert p.stdout.readline().strip() == "ready"
            flooders[role] = p
        proc = game.start(x, DBUS_SESSION_BUS_ADDRESS=address)
        if not xs.wait_for(lambda: xs.find_window(x), 20.0):
            raise SystemExit("no window")
        time.sleep(2.0)  # past the start screen's first steps
        print(f"{'what':<44} {'signals/s':>10} {'game CPU':>9}")
        for label, role, key in (("nothing", None, None),
                                 ("the portal: reduced-motion, toggling", "portal", "reduced-motion"),
                                 ("another connection: the same signal", "other", "reduced-motion"),
                                 ("the portal: another setting", "portal", "color-scheme")):
            before, t0 = cpu_seconds(proc.pid), time.monotonic()
            sent = 0
            if role:
                flooders[role].stdin.write(f"{key} {seconds}\n")
                flooders[role].stdin.flush()
                sent = int(flooders[role].stdout.readline())
            else:
                time.sleep(seconds)
            time.sleep(0.5)  # what is still queued
            spent, wall = cpu_seconds(proc.pid) - before, time.monotonic() - t0
            print(f"{label:<44} {sent / seconds:>10.0f} {100 * spent / wall:>8.1f}%", flush=True)
    finally:
        for p in flooders.values():
            xs.stop(p)
        game.close()
        x.close()
        xs.stop(daemon)


if __name__ == "__main__":
    main()
