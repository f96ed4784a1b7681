"""The Debian package: debian/changelog names the project's version; dpkg-buildpackage builds the
package from a clean copy of the sources, lintian finds no error and no warning, the package holds
exactly the listed files, and the packaged program answers --version from the unpacked tree.

--twice builds the package a second time in another folder and compares the two byte for byte
(diffoscope, when there, shows where they differ). Exit status 77: skipped (Debian's tools
missing).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
TOOLS = ("dpkg-buildpackage", "dpkg-parsechangelog", "dpkg-deb", "dh", "lintian")


def fail(message):
    print(f"FAILED: {message}")
    sys.exit(1)


def changelog_version(source):
    """The version of debian/changelog's first entry, read without Debian's tools."""
    with open(os.path.join(source, "debian", "changelog"), encoding="utf-8") as f:
        m = re.match(r"(\S+) \(([^)]+)\)", f.readline())
    if not m:
        fail("debian/changelog does not begin with 'NAME (VERSION)'")
    return m.group(1), m.group(2)


def clean_copy(source, dest):
    """The files of a clean checkout: what git tracks or would track; the whole tree without its
    build folders when it is no git checkout."""
    r = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if r.returncode == 0 and r.stdout:
        for rel in r.stdout.decode().split("\0"):
            src = os.path.join(source, rel)
            if rel and os.path.lexists(src):
                os.makedirs(os.path.dirname(os.path.join(dest, rel)), exist_ok=True)
                shutil.copy2(src, os.path.join(dest, rel), follow_symlinks=False)
    else:
        shutil.copytree(source, dest, symlinks=True, dirs_exist_ok=True,
                        ignore=shutil.ignore_patterns("build", ".git"))


def build(snapshot, work, jobs):
    """Builds the package from a copy of snapshot in work/NAME-VERSION; returns work, which
    then holds the results."""
    name, version = changelog_version(snapshot)
    tree = os.path.join(work, f"{name}-{version.rsplit('-', 1)[0]}")
    shutil.copytree(snapshot, tree, symlinks=True)
    log = os.path.join(work, "dpkg-buildpackage.log")
    start = time.monotonic()
    with open(log, "w") as out:
        r = subprocess.run(["dpkg-buildpackage", "-us", "-uc", "-b", f"-j{jobs}"], cwd=tree,
                           stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    if r.returncode != 0:
        with open(log) as f:
            tail = f.readlines()[-40:]
        fail(f"dpkg-buildpackage failed ({r.returncode}), log {log}:\n{''.join(tail)}")
    print(f"dpkg-buildpackage: {time.monotonic() - start:.0f} s in {tree}")
    return work


def deb_path(folder, name, version, suffix=""):
    arch = subprocess.run(["dpkg", "--print-architecture"], stdout=subprocess.PIPE, text=True,
                          check=True).stdout.strip()
    path = os.path.join(folder, f"{name}{suffix}_{version}_{arch}.deb")
    if not os.path.isfile(path):
        fail(f"no package {path}")
    return path, os.path.join(folder, f"{name}_{version}_{arch}.changes")


def run_lintian(changes):
    r = subprocess.run(["lintian", "--fail-on", "error,warning", changes], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    findings = [line for line in r.stdout.splitlines() if re.match(r"[EW]: ", line)]
    if r.returncode != 0 or findings:
        fail(f"lintian ({r.returncode}):\n{r.stdout}")
    print("lintian: no error, no warning")


def check_files(deb, expected_list):
    listing = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], stdout=subprocess.PIPE, check=True).stdout
    names = subprocess.run(["tar", "-tvf", "-"], input=listing, stdout=subprocess.PIPE, check=True).stdout
    found = sorted(line.split()[-1].lstrip(".") for line in names.decode().splitlines()
                   if not line.startswith("d"))
    with open(expected_list, encoding="utf-8") as f:
        expected = sorted(line.strip() for line in f if line.strip() and not line.startswith("#"))
    if found != expected:
        fail("the package's files differ from the list " + expected_list +
             "\nnot listed:\n  " + "\n  ".join(sorted(set(found) - set(expected))) +
             "\nmissing:\n  " + "\n  ".join(sorted(set(expected) - set(found))))
    print(f"the package holds exactly the {len(found)} listed files")


def check_program(deb, work, project_version):
    root = os.path.join(work, "unpacked")
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    r = subprocess.run([os.path.join(root, "usr", "games", "kadro"), "--version"], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True, timeout=30, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if r.returncode != 0 or r.stdout.strip() != f"KALEIDROP {project_version}":
        fail(f"the packaged kadro --version ({r.returncode}): {r.stdout!r}")
    print(f"the packaged program says: {r.stdout.strip()}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--version", required=True, help="the project's version (CMake)")
    ap.add_argument("--expected", required=True, help="the list of the package's files")
    ap.add_argument("--twice", action="store_true", help="build twice and compare the packages")
    ap.add_argument("--jobs", type=int, default=0,
                    help="the build's jobs (KADRO_JOBS when set, else one a processor)")
    args = ap.parse_args()

    name, version = changelog_version(args.source)
    if version.rsplit("-", 1)[0] != args.version:
        fail(f"debian/changelog names version {version}, the project (CMakeLists.txt) {args.version}: "
             f"add a changelog entry for {args.version}-1")
    missing = [t for t in TOOLS if shutil.which(t) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} missing (Debian: dpkg-dev, debhelper, lintian)")
        return SKIP

    jobs = str(args.jobs or os.environ.get("KADRO_JOBS") or os.cpu_count() or 4)
    work = tempfile.mkdtemp(prefix="kadro-deb-")
    try:
        # One copy of the sources for both builds, so that edits meanwhile do not count.
        snapshot = os.path.join(work, "sources")
        os.makedirs(snapshot)
        clean_copy(args.source, snapshot)
        first = build(snapshot, os.path.join(work, "one"), jobs)
        deb, changes = deb_path(first, name, version)
        run_lintian(changes)
        check_files(deb, args.expected)
        check_program(deb, work, args.version)
        if args.twice:
            second = build(snapshot, os.path.join(work, "second-build"), jobs)
            for suffix in ("", "-dbgsym"):
                a, _ = deb_path(first, name, version, suffix)
                b, _ = deb_path(second, name, version, suffix)
                if open(a, "rb").read() != open(b, "rb").read():
                    if shutil.which("diffoscope"):
                        subprocess.run(["diffoscope", "--max-report-size", "20000", a, b])
                    fail(f"two builds differ: {a} {b}")
                print(f"two builds in different folders give the same {os.path.basename(a)}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
