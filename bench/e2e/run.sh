#!/usr/bin/env bash
# Whole-process benchmark of the real game beside Debian's kblocks and the minimal Qt program
# kadro-bench-reference, each on its own Xvfb.
# Builds nothing.  Usage: bench/e2e/run.sh BUILD_DIR [bench.py options, e.g. --seconds 5]
#
# Needs the targets kadro (with its generated assets) and kadro-bench-reference built in
# BUILD_DIR, Debian's xvfb, xdotool,
# imagemagick, x11-utils and dbus, and kblocks (installed here when missing and run as root).
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [options]}
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
game="$build/bin/kadro"
template="$build/resources/generated/BLCK.png"
reference="$build/bin/kadro-bench-reference"
[[ -x $game && -f $template && -x $reference ]] || {
  echo "missing $game, $template or $reference: build them first" \
    "(cmake --build $build --target kadro kadro-bench-reference)" >&2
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
exec python3 -B "$here/bench.py" --game "$game" --info "$build/bin/KD_INFO.pdf" --template "$template" \
  --reference "$reference" "$@"
