#!/usr/bin/env bash
# Runs the platform benchmarks from an existing build directory and prints their figures.
# Builds nothing.  Usage: bench/platform/run.sh BUILD_DIR
#
# The real-loop figures are taken headless (offscreen) and, when Xvfb is installed, on a
# real X server started here on a free display and stopped afterwards.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
bin="$build/bin"
loop="$bin/kadro-bench-loop"
sim="$bin/kadro-bench-sim"
[[ -x $loop ]] || { echo "missing $loop: build the target kadro-bench-loop first" >&2; exit 1; }

echo "== virtual loop (Google Benchmark)"
if [[ -x $sim ]]; then
  "$sim" --benchmark_min_time=0.5 2>&1 | grep -v '^\*\*\*WARNING'
else
  echo "kadro-bench-sim not built (Google Benchmark missing)"
fi

echo
echo "== real loop, headless"
QT_QPA_PLATFORM=offscreen "$loop" 2>/dev/null

echo
echo "== real loop, X server"
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb not installed: skipped"
  exit 0
fi
display=57
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
xcpu() { awk '{print $14 + $15}' "/proc/$xvfb/stat"; }
before=$(xcpu)
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$loop" 2>/dev/null
after=$(xcpu)
echo "X server (Xvfb :$display) cpu during the run: $(( (after - before) * 1000 / $(getconf CLK_TCK) )) ms"
