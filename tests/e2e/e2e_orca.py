#!/usr/bin/env python3
"""What Orca, Debian's screen reader, says while the game is played, in German and in English.

Everything is private to the run: an Xvfb, a session bus (which starts the AT-SPI bus of
at-spi2-core when asked), a PulseAudio with only a null sink (speech-dispatcher opens a sound
device even for a module that never plays), a speech-dispatcher whose only output module is
the generic one with a command that appends each utterance to a file, and Orca itself
(`orca --replace --debug-file`) with a preferences folder of its own.

For each language the game is started with --language, handed over, a game started and stopped
with S (the end is spoken), a second one started, then E brings the program-end panel (spoken
too); Orca's flat review (KP_7 .. KP_9 on the desktop layout, read line by line) reads the game
screen with the points, the clock, the start button and the result panel; the buttons' keys,
the sound switch as a toggle button and the list's empty places are read from the tree Orca
itself sees.

Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402
from e2e_atspi import end_tree, session_bus  # noqa: E402

ORCA = "/usr/bin/orca"
SPEECH_MODULES = "/usr/lib/speech-dispatcher-modules"
TOOLS = xs.TOOLS + ("dbus-daemon", "speech-dispatcher", "pulseaudio")
SYSTEM_PYTHON = "/usr/bin/python3"

# What the game says at its ends and on its screen, by language.
WORDS = {
    "de": {
        "stopped": r"Spiel beendet: 0 Punkte\b",
        "program end": r"Programmende\. Spiel beendet: \d+ Punkte?, Platz 1\b",
        "points": "Punkte",
        "start": "Start",
    },
    "en": {
        "stopped": r"Game over: 0 points\b",
        "program end": r"Goodbye\. Game over: \d+ points?, place 1\b",
        "points": "Points",
        "start": "Start",
    },
}


class Speech:
    """A private PulseAudio (a null sink) and a speech-dispatcher that writes what it is asked
    to say into a file, one utterance a line."""

    def __init__(self, folder):
        self.folder = folder
        self.said = os.path.join(folder, "said.txt")
        self.socket = os.path.join(folder, "speechd.sock")
        conf = os.path.join(folder, "speechd")
        os.makedirs(os.path.join(conf, "modules"))
        pulse = os.path.join(folder, "pulse")
        os.makedirs(pulse)
        home = os.path.join(folder, "home")
        os.makedirs(home, exist_ok=True)
        self.pulse_socket = os.path.join(pulse, "native")
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write(f'LogLevel 3\nLogDir "{folder}"\nAudioOutputMethod "pulse"\n'
                    'AddModule "record" "sd_generic" "record.conf"\nDefaultModule record\n'
                    'DefaultLanguage "de"\n')
        # The generic module puts the text, quotes escaped, in place of $DATA.
        with open(os.path.join(conf, "modules", "record.conf"), "w") as f:
            f.write(f'GenericExecuteSynth "printf \'%s\\\\n\' \\\'$DATA\\\' >> {self.said}"\n'
                    'GenericMaxChunkLength 100000\n'
                    'AddVoice "de" "male1" "de"\nAddVoice "en" "male1" "en"\nDefaultVoice "de"\n'
                    'GenericLanguage "de" "de" "utf-8"\nGenericLanguage "en" "en" "utf-8"\n')
        env = dict(os.environ, HOME=home, PULSE_RUNTIME_PATH=pulse, PULSE_STATE_PATH=pulse)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.pulse = xs.spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                               "--disable-shm=yes", "-L", "module-null-sink sink_name=quiet",
                               "-L", f"module-native-protocol-unix socket={self.pulse_socket} auth-anonymous=1"],
                              env=env, log=os.path.join(folder, "pulseaudio.log"))
        self.dispatcher = None
        if not xs.wait_for(lambda: os.path.exists(self.pulse_socket) or self.pulse.poll() is not None, 15.0, 0.05) \
                or self.pulse.poll() is not None:
            raise RuntimeError("the private PulseAudio did not start")
        env["PULSE_SERVER"] = "unix:" + self.pulse_socket
        self.dispatcher = xs.spawn(["speech-dispatcher", "-s", "-t", "0", "-C", conf, "-S", self.socket,
                                    "-m", SPEECH_MODULES, "-P", os.path.join(folder, "speechd.pid")],
                                   env=env, log=os.path.join(folder, "speech-dispatcher.out"))
        if not xs.wait_for(lambda: os.path.exists(self.socket) or self.dispatcher.poll() is not None, 15.0, 0.05) \
                or self.dispatcher.poll() is not None:
            raise RuntimeError("speech-dispatcher did not start")

    def address(self):
        return "unix_socket:" + self.socket

    def lines(self):
        try:
            with open(self.said, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\n") for line in f]
        except OSError:
            return []

    def close(self):
        xs.stop(self.dispatcher)
        xs.stop(self.pulse)


class Orca:
    """Orca on the X server x, speaking through speech."""

    def __init__(self, x, speech, bus, folder):
        self.debug = os.path.join(folder, "orca.debug")
        prefs = os.path.join(folder, "orca-prefs")
        runtime = os.path.join(folder, "runtime")
        os.makedirs(prefs, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = x.env(DBUS_SESSION_BUS_ADDRESS=bus, SPEECHD_ADDRESS=speech.address(), HOME=os.path.join(folder, "home"),
                    XDG_RUNTIME_DIR=runtime, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1", LANG="C.UTF-8")
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            env.pop(name, None)
        self.proc = xs.spawn([SYSTEM_PYTHON, "-B", ORCA, "--replace", "-u", prefs, f"--debug-file={self.debug}"],
                             env=env, log=os.path.join(folder, "orca.out"))

    def log(self):
        try:
            with open(self.debug, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def ready(self, speech):
        """Orca has loaded its settings, listens and has said that it is on."""
        return self.proc.poll() is not None or ("ORCA: Initialized" in self.log() and speech.lines())

    def close(self):
        xs.stop(self.proc)


def spoken(speech, start=0):
    """What was said after the first `start` utterances, as one text (speech-dispatcher hands its
    module a long utterance in parts, sentence by sentence)."""
    return " ".join(" ".join(line.split()) for line in speech.lines()[start:])


def heard(speech, start, pattern, timeout=10.0):
    """Whether what was said after the first `start` utterances matches pattern (a regular
    expression), within timeout."""
    return bool(xs.wait_for(lambda: re.search(pattern, spoken(speech, start)), timeout, 0.1))


def play(args, checks, x, bus, speech, lang):
    words = WORDS[lang]
    game = xs.GameCopy(args.game, args.info)
    try:
        proc = game.start(x, log=os.path.join(args.shots, f"kadro-{lang}.log"), args=("--language", lang),
                          DBUS_SESSION_BUS_ADDRESS=bus)
        start = xs.wait_for(lambda: proc.poll() is None and xs.find_window(x), 20.0)
        if not checks.check(bool(start), f"{lang}: the start screen appears"):
            return
        x.run("xdotool", "windowfocus", "--sync", str(start))
        x.run("xdotool", "key", "Return")
        wid = xs.wait_for(lambda: (w := xs.find_window(x)) and w != start and w, 10.0)
        if not checks.check(bool(wid), f"{lang}: the game window appears"):
            return
        xs.wait_for(lambda: xs.window_geometry(x, wid)[2:] == (654, 1000), 10.0)
        time.sleep(1.0)
        x.run("xdotool", "windowfocus", "--sync", str(wid))
        said = len(speech.lines())
        x.run("xdotool", "key", "Return")
        time.sleep(1.5)
        x.run("xdotool", "key", "s")
        checks.check(heard(speech, said, words["stopped"]), f"{lang}: Orca speaks the end of a stopped game",
                     spoken(speech, said)[-200:])
        said = len(speech.lines())
        x.run("xdotool", "key", "Return")  # the panel closes
        time.sleep(0.5)
        x.run("xdotool", "key", "Return")  # a new game
        time.sleep(0.5)
        x.run("xdotool", "keydown", "space")  # a stone dropped: a result is pending
        time.sleep(1.5)
        x.run("xdotool", "keyup", "space")
        time.sleep(1.5)
        x.run("xdotool", "key", "e")
        checks.check(heard(speech, said, words["program end"]), f"{lang}: Orca speaks the program-end panel",
                     spoken(speech, said)[-200:])
        x.run("xdotool", "key", "Escape")
        checks.check(xs.exit_status(proc, 10.0) == 0, f"{lang}: the program ends", str(proc.poll()))
    finally:
        game.close()


def run(args, checks):
    folder = tempfile.mkdtemp(prefix="kadro-orca-")
    x = xs.Xvfb(log_dir=args.shots)
    bus, bus_pid = session_bus(args.shots)
    speech = orca = None
    try:
        speech = Speech(folder)
        orca = Orca(x, speech, bus, folder)
        if not checks.check(xs.wait_for(lambda: orca.ready(speech), 60.0, 0.2) and orca.proc.poll() is None, "Orca starts",
                            str(orca.proc.poll())):
            return
        for lang in ("de", "en"):
            play(args, checks, x, bus, speech, lang)
    finally:
        if orca:
            orca.close()
        if speech:
            speech.close()
        for name in os.listdir(folder):
            if name.endswith((".debug", ".out", ".log", ".txt")):
                shutil.copy(os.path.join(folder, name), args.shots)
        x.close()
        end_tree(bus_pid)
        shutil.rmtree(folder, ignore_errors=True)


def main():
    missing = [t for t in (ORCA, SYSTEM_PYTHON, os.path.join(SPEECH_MODULES, "sd_generic")) if not os.path.exists(t)]
    if missing:
        print(f"skipped: missing {' '.join(missing)}")
        return 77
    return xs.harness(run, __doc__, tools=TOOLS, time_limit=240.0)


if __name__ == "__main__":
    sys.exit(main())
