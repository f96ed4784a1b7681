#!/usr/bin/env python3
"""Buses that do not behave, for the end-to-end test of the start-up (e2e_buses.py).

    fake_buses.py silent PATH             a Unix socket that takes every connection and never answers
    fake_buses.py handshake PATH          one that says OK to the authentication and then nothing
    fake_buses.py launcher BUS ADDRESS    org.a11y.Bus on the session bus BUS: a screen reader is on,
                                          and the accessibility bus is at ADDRESS (needs python3-gi)

Each prints "ready" on standard output once it listens (or owns its name) and runs until it is
ended.
"""

import os
import socket
import sys


def listen(path):
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.bind(path)
    s.listen(64)
    return s


def silent(path):
    s = listen(path)
    print("ready", flush=True)
    kept = []
    while True:
        c, _ = s.accept()
        kept.append(c)  # held open, never read


def handshake(path):
    import select
    s = listen(path)
    print("ready", flush=True)
    clients = {}
    begun = set()
    while True:
        ready, _, _ = select.select([s, *clients], [], [])
        for r in ready:
            if r is s:
                c, _ = s.accept()
                clients[c] = b""
                continue
            data = r.recv(4096)
            if not data:
                del clients[r]
                begun.discard(r)
                r.close()
                continue
            if r in begun:
                continue  # the bus protocol: never looked at, never answered
            clients[r] += data
            # Every line of the authentication is answered; what follows BEGIN never is.
            while b"\r\n" in clients[r]:
                line, clients[r] = clients[r].split(b"\r\n", 1)
                line = line.lstrip(b"\0")
                if line.startswith(b"AUTH"):
                    r.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
                elif line.startswith(b"NEGOTIATE_UNIX_FD"):
                    r.sendall(b"AGREE_UNIX_FD\r\n")
                elif line.startswith(b"BEGIN"):
                    begun.add(r)
                    clients[r] = b""
                    break


def launcher(bus, address):
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
    xml = """<node>
      <interface name="org.a11y.Bus"><method name="GetAddress"><arg type="s" direction="out"/></method></interface>
      <interface name="org.a11y.Status">
        <property name="IsEnabled" type="b" access="readwrite"/>
        <property name="ScreenReaderEnabled" type="b" access="readwrite"/>
      </interface></node>"""
    node = Gio.DBusNodeInfo.new_for_xml(xml)
    conn = Gio.DBusConnection.new_for_address_sync(
        bus, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def call(_c, _sender, _path, _iface, method, _params, invocation):
        invocation.return_value(GLib.Variant("(s)", (address,)))

    def get(_c, _sender, _path, _iface, _name):
        return GLib.Variant("b", True)

    for iface in node.interfaces:
        conn.register_object("/org/a11y/bus", iface, call, get, None)
    loop = GLib.MainLoop()

    def owned(*_):
        print("ready", flush=True)

    Gio.bus_own_name_on_connection(conn, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE, owned, lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    kind = sys.argv[1]
    if kind == "silent":
        silent(sys.argv[2])
    elif kind == "handshake":
        handshake(sys.argv[2])
    elif kind == "launcher":
        launcher(sys.argv[2], sys.argv[3])
    else:
        sys.exit(f"unknown kind {kind}")
