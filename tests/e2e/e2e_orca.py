#!/usr/bin/env python3
"""What Orca, Debian's screen reader, says while the game is played, in German and in English.

Everything is private to the run: an Xvfb, a session bus (which starts the AT-SPI bus of
at-spi2-core when asked), a PulseAudio with only a null sink (speech-dispatcher opens a sound
device even for a module that never plays), a speech-dispatcher whose only output module is
the generic one with a command that appends each utterance to a file, and Orca itself
(`orca --debug-file`, no braille) with a preferences folder of its own. An Orca this user runs
already is left alone: the test is skipped then (Orca starts only where none runs, and its
--replace would end a person's own screen reader).

For each language (a session bus, its AT-SPI bus and an Orca of their own) the game is started
with --language and handed over; the information button, whose document the desktop's opener
(a stand-in) refuses, brings the information notice, which Orca speaks as an alert with its
text; a game is started, and Orca's flat review (KP_Subtract, then
line by line with KP_Home and KP_Page_Up) reads the points, the clock and the buttons; S stops
it, and Orca speaks the end ("Spiel beendet: 0 Punkte") and reads the result panel with the
list's empty places in flat review; a second game with a stone dropped (a result pending) is
ended with E, and Orca speaks the program-end panel with the result and its place.

The words expected are taken from the game's catalogues (translations/), so a changed wording
changes the test with it.

Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing, or this user runs Orca already).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # keep the source folder free of caches
import xsession as xs  # noqa: E402
from e2e_atspi import end_tree, session_bus  # noqa: E402

ORCA = "/usr/bin/orca"
SPEECH_MODULES = "/usr/lib/speech-dispatcher-modules"
TOOLS = xs.TOOLS + ("dbus-daemon", "speech-dispatcher", "pulseaudio")
SYSTEM_PYTHON = "/usr/bin/python3"
INFO_BUTTON = (654 - 15 - 5 * 40 - 4 * 3 + 20, 15 + 20)  # in the game window

TRANSLATIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "translations")


class Catalogue:
    """The game's texts in a language, from its catalogue (translations/kadro_<lang>.ts): the
    German sources themselves where the German catalogue has no form of its own (it holds the
    plural forms only)."""

    def __init__(self, lang):
        self.texts = {}
        path = os.path.join(TRANSLATIONS, f"kadro_{lang}.ts")
        if os.path.exists(path):
            for message in ET.parse(path).getroot().iter("message"):
                source, translation = message.find("source"), message.find("translation")
                forms = [f.text or "" for f in translation.iter("numerusform")] if translation is not None else []
                if forms or (translation is not None and translation.text and translation.get("type") != "unfinished"):
                    self.texts.setdefault(source.text, forms or [translation.text])

    def text(self, source, n=None):
        forms = self.texts.get(source, [source])
        return forms[0 if n == 1 or len(forms) == 1 else 1]

    def pattern(self, source, n=None, **values):
        """A regular expression of the text: %n the count (any number in either form when n is
        None), %1.. the values given."""
        forms = self.texts.get(source, [source]) if n is None else [self.text(source, n)]
        patterns = []
        for form in forms:
            text = re.escape(form.strip()).replace("%n", r"\d+" if n is None else str(n))
            for key, value in values.items():
                text = text.replace("%" + key[1:], re.escape(str(value)))
            patterns.append(text)
        return patterns[0] if len(patterns) == 1 else "(?:" + "|".join(patterns) + ")"


def words_of(lang):
    """What Orca should say, in the game's words of lang, as regular expressions."""
    c = Catalogue(lang)
    ended = "Spiel beendet: %n Punkte"
    goodbye = c.text("• • • • •  Programmende  • • • • •").strip("• ")
    notice = c.text("Die Info-Datei konnte nicht geöffnet werden. Der zugehörige Button wurde entfernt.")
    return {
        "notice": r"\balert\b.*" + re.escape(notice.split(".")[0]),
        "stopped": c.pattern(ended, 0) + r"\b",
        "program end": re.escape(goodbye) + r"\. " + c.pattern(ended) + ", " + c.pattern("Platz 1") + r"\b",
        "playing": ["^" + c.pattern("Punkte:") + " 000$", r"^[1-3]\d\d$", "^" + c.pattern("Fallen lassen") + "$",
                    r"\b" + c.pattern("Stop") + r"\b"],
        "result": [c.pattern(" Punkte ") + r" \(0\) " + c.pattern("Anzeige schließen") + "$",
                   "^" + c.pattern("%1. Platz frei", _1=1) + "$", "^" + c.pattern("%1. Platz frei", _1=5) + "$",
                   "^" + c.pattern("Spiel beendet") + "$", "^" + c.pattern("Start") + "$"],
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

    def __init__(self, x, speech, bus, folder, name):
        self.debug = os.path.join(folder, f"orca-{name}.debug")
        prefs = os.path.join(folder, f"orca-prefs-{name}")
        runtime = os.path.join(folder, "runtime")
        os.makedirs(prefs, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = x.env(DBUS_SESSION_BUS_ADDRESS=bus, SPEECHD_ADDRESS=speech.address(), HOME=os.path.join(folder, "home"),
                    XDG_RUNTIME_DIR=runtime, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1", LANG="C.UTF-8")
        for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            env.pop(variable, None)
        self.said_before = len(speech.lines())
        self.out = os.path.join(folder, f"orca-{name}.out")
        # No braille display: Orca would look for one again and again.
        self.proc = xs.spawn([SYSTEM_PYTHON, "-B", ORCA, "-d", "braille", "-d", "braille-monitor",
                              "-u", prefs, f"--debug-file={self.debug}"],
                             env=env, log=self.out)

    def ready(self, speech):
        """Orca has said that it is on, which it does once it listens (its debug file comes in
        blocks)."""
        return self.proc.poll() is not None or len(speech.lines()) > self.said_before

    def refused(self):
        """Orca ended at its start because another one runs for this user."""
        try:
            with open(self.out, errors="replace") as f:
                return "Another screen reader process is already running" in f.read()
        except OSError:
            return False

    def close(self):
        xs.stop(self.proc)


class OrcaTaken(Exception):
    """This user runs another Orca (a person's own, or another test's): it is left alone."""


def spoken(speech, start=0):
    """What was said after the first `start` utterances, as one text (speech-dispatcher hands its
    module a long utterance in parts, sentence by sentence)."""
    return " ".join(" ".join(line.split()) for line in speech.lines()[start:])


def heard(speech, start, pattern, timeout=10.0):
    """Whether what was said after the first `start` utterances matches pattern (a regular
    expression), within timeout."""
    return bool(xs.wait_for(lambda: re.search(pattern, spoken(speech, start)), timeout, 0.1))


def review(x, speech):
    """Orca's flat review of the window in front, line by line: into it (KP_Subtract, which
    reads where it is), to its last line (Orca+KP_Page_Up, which reads it), to its top line
    (Orca+KP_Home), down line by line (KP_Page_Up) until the last line is read again, out again.
    The lines read from the top down. (Line by line to an edge, Orca says nothing more: only a
    quiet while would tell that it has been reached.)"""
    def press(key, quiet=3.0):
        before = len(speech.lines())
        x.run("xdotool", "key", key)
        if xs.wait_for(lambda: len(speech.lines()) > before, quiet, 0.05):
            time.sleep(0.3)  # the rest of the line, in parts
        return spoken(speech, before)

    press("KP_Subtract", 10.0)
    last = press("KP_Insert+KP_Page_Up")
    lines = [press("KP_Insert+KP_Home")]
    while lines[-1] and lines[-1] != last and len(lines) < 24:
        lines.append(press("KP_Page_Up"))
    press("KP_Subtract")
    return [line for line in lines if line]


def reviewed(checks, lines, patterns, what):
    missing = [p for p in patterns if not any(re.search(p, line) for line in lines)]
    checks.check(not missing, what, f"missing {missing} in {lines}")


def play(args, checks, x, speech, lang, folder):
    # A session bus (with its AT-SPI bus) and an Orca of their own for each run of the game: an
    # Orca that has seen a program go may take its time over the next one, and one started
    # after another has gone may find the AT-SPI registry still busy with the one before.
    bus, bus_pid = session_bus(args.shots)
    orca = None
    try:
        if other_orcas():
            raise OrcaTaken(other_orcas())
        orca = Orca(x, speech, bus, folder, lang)
        ready = xs.wait_for(lambda: orca.ready(speech), 60.0, 0.2)
        if orca.proc.poll() is not None and orca.refused():
            raise OrcaTaken(other_orcas())  # another one came in between
        if checks.check(ready and orca.proc.poll() is None, f"{lang}: Orca starts", str(orca.proc.poll())):
            play_game(args, checks, x, bus, speech, lang)
    finally:
        if orca:
            orca.close()
        end_tree(bus_pid)


def play_game(args, checks, x, bus, speech, lang):
    words = words_of(lang)
    game = xs.GameCopy(args.game, args.info)
    try:
        # The desktop's opener refuses the information document: the information notice comes.
        proc = game.start(x, log=os.path.join(args.shots, f"kadro-{lang}.log"), args=("--language", lang),
                          DBUS_SESSION_BUS_ADDRESS=bus, PATH=game.stand_in_opener(1))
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
        said = len(speech.lines())
        left, top = xs.window_geometry(x, wid)[:2]
        x.run("xdotool", "mousemove", str(left + INFO_BUTTON[0]), str(top + INFO_BUTTON[1]), "click", "1")
        checks.check(heard(speech, said, words["notice"]), f"{lang}: Orca speaks the information notice as an alert",
                     spoken(speech, said)[-200:])
        x.run("xdotool", "key", "Return")  # the notice closes
        xs.wait_for(lambda: xs.find_window(x) == wid, 10.0)
        x.run("xdotool", "windowfocus", "--sync", str(wid))
        x.run("xdotool", "key", "Return")
        time.sleep(1.5)
        reviewed(checks, review(x, speech), words["playing"],
                 f"{lang}: flat review reads the points, the clock and the buttons of a game")
        said = len(speech.lines())
        x.run("xdotool", "key", "s")
        checks.check(heard(speech, said, words["stopped"]), f"{lang}: Orca speaks the end of a stopped game",
                     spoken(speech, said)[-200:])
        reviewed(checks, review(x, speech), words["result"], f"{lang}: flat review reads the result panel")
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


TAKEN = []  # the Orcas of this user that made the run give way


def run(args, checks):
    try:
        run_with_orca(args, checks)
    except OrcaTaken as taken:
        TAKEN.extend(taken.args[0] or ["?"])


def run_with_orca(args, checks):
    folder = tempfile.mkdtemp(prefix="kadro-orca-")
    x = xs.Xvfb(log_dir=args.shots)
    speech = None
    try:
        speech = Speech(folder)
        for lang in ("de", "en"):
            play(args, checks, x, speech, lang, folder)
    finally:
        if speech:
            speech.close()
        for name in os.listdir(folder):
            if name.endswith((".debug", ".out", ".log", ".txt")):
                shutil.copy(os.path.join(folder, name), args.shots)
        x.close()
        shutil.rmtree(folder, ignore_errors=True)


def other_orcas():
    """The ids of the Orcas this user runs already (Orca starts only where none runs, and its
    --replace would end a person's own screen reader)."""
    if not shutil.which("pgrep"):
        return []
    r = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, text=True)
    return r.stdout.split()


def main():
    missing = [t for t in (ORCA, SYSTEM_PYTHON, os.path.join(SPEECH_MODULES, "sd_generic")) if not os.path.exists(t)]
    if missing:
        print(f"skipped: missing {' '.join(missing)}")
        return 77
    if other_orcas():
        print(f"skipped: Orca runs already for this user (process {' '.join(other_orcas())}), and is left alone")
        return 77
    status = xs.harness(run, __doc__, tools=TOOLS, time_limit=240.0)
    if TAKEN and status == 0:
        print(f"skipped: Orca runs already for this user (process {' '.join(TAKEN)}), and is left alone")
        return 77
    return status


if __name__ == "__main__":
    sys.exit(main())
