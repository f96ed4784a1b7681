#!/usr/bin/env bash
# Whole-process benchmark of the real game beside Debian's kblocks, each on its own Xvfb.
# Builds nothing.  Usage: bench/e2e/run.sh BUILD_DIR [bench.py options, e.g. --seconds 5]
#
# Needs the targets kadro (with its generated assets) built in BUILD_DIR, Debian's xvfb, xdotool,
# imagemagick, x11-utils and dbus, and kblocks (installed here when missing and run as root).
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [options]}
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
game="$build/bin/kadro"
template="$build/resources/generated/BLCK.png"
[[ -x $game && -f $template ]] || {
  echo "missing $game or $template: build the target kadro first (cmake --build $build --target kadro)" >&2
  exit 1
}

if [[ ! -x /usr/games/kblocks ]]; then
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing kblocks (the reference game) ..."
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq kblocks >/dev/null
  else
    echo "kblocks missing: sudo apt-get install -y kblocks" >&2
    exit 1
  fi
fi

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), load $(cut -d' ' -f1-3 /proc/loadavg)"
exec python3 -B "$here/bench.py" --game "$game" --info "$build/bin/KD_INFO.pdf" --template "$template" "$@"
