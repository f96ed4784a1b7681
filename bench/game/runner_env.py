"""The environment the scenario runner is started with by the bench scripts: no screen, no
sound, and a runtime folder of its own (made once a process) unless one is set."""
import functools
import os
import tempfile


@functools.lru_cache(maxsize=None)
def runner_env(prefix):
    e = dict(os.environ)
    e["QT_QPA_PLATFORM"] = "offscreen"
    e["QT_AUDIO_BACKEND"] = "none"
    if "XDG_RUNTIME_DIR" not in e:
        e["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix=prefix)
    return e
