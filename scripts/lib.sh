# Shared set-up for scripts/run and scripts/test: Debian packages, configure, build.
# Sourced, not executed.

KADRO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Packages needed to build and run the game.
KADRO_BUILD_PACKAGES=(cmake g++ make ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-multimedia-dev libqt6multimedia6 libxcb1-dev libxcb-xkb-dev
  libsdl2-dev
  libqt6sql6-sqlite
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  fonts-comfortaa fonts-liberation2)
# Extra packages needed by the tests: GoogleTest, Google Benchmark and a real X server with tools;
# weston and Qt's Wayland platform; Debian's packaging tools, man and qpdf for the package, the
# manual page and the guides (poppler-utils), appstream-compose for the software centre's view; the AT-SPI stack and Orca with speech-dispatcher
# (which opens a PulseAudio sound device) for the screen reader's tests; PulseAudio's recorder and
# numpy to find the game's cues in what a private sound server recorded.
KADRO_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev python3
  xvfb xauth xdotool imagemagick x11-utils openbox xserver-xephyr x11-xserver-utils
  desktop-file-utils appstream
  weston qt6-wayland
  debhelper dpkg-dev lintian man-db qpdf poppler-utils appstream-compose
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  orca speech-dispatcher pulseaudio pulseaudio-utils python3-numpy)
# Extra packages of the Windows build (scripts/windows): mingw-w64, the host's Qt tools of the
# same version (moc, rcc, qsb, ...), Wine to run the asset generator and the tests, NSIS and zip
# for what is handed out, Debian's googletest sources, tclsh for SQLite's one-file form, and an
# Xvfb for the program under Wine.
KADRO_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  wine64 nsis zip dpkg-dev python3 qt6-shadertools-dev googletest tcl
  xvfb xauth xdotool imagemagick x11-utils)
# Extra packages of the fuzz build (preset fuzz): clang with libFuzzer and the sanitizer runtimes.
KADRO_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# The fuzz targets and how many inputs the short run (scripts/test) gives each: fixed counts, so
# a run takes the same few seconds every time (the score file's target does real file writes).
KADRO_FUZZ_TARGETS=(score_file:2000 cursor:20000 acon:10000 scenario:20000 settings:20000)

kadro_missing_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  printf '%s\n' "${missing[@]}"
}

# kadro_ensure_packages PKG...: installs what is missing (as root), or tells a normal user what to run.
kadro_ensure_packages() {
  local missing
  mapfile -t missing < <(kadro_missing_packages "$@")
  [ "${#missing[@]}" -eq 0 ] || [ -z "${missing[0]}" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing Debian packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || { echo "apt-get update failed" >&2; exit 1; }
    apt-get install -y -qq --no-install-recommends "${missing[@]}" || { echo "apt-get install failed" >&2; exit 1; }
  else
    local cmd="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Run this as root, then run this command again:" >&2
    echo "  $cmd" >&2
    echo "for example with: su -c '$cmd'" >&2
    if command -v sudo >/dev/null 2>&1; then
      echo "or with: sudo sh -c '$cmd'" >&2
    fi
    exit 1
  fi
}

# kadro_jobs: how many jobs the build runs at once: KADRO_JOBS when set (a whole number of 1 or
# more), otherwise one per processor.
kadro_jobs() {
  if [ -n "${KADRO_JOBS:-}" ]; then
    case "$KADRO_JOBS" in
      *[!0-9]*) ;;
      *) if [ "$((10#$KADRO_JOBS))" -ge 1 ]; then echo "$((10#$KADRO_JOBS))"; return 0; fi ;;
    esac
    echo "KADRO_JOBS must be a whole number of 1 or more, not '$KADRO_JOBS'" >&2
    exit 1
  else
    nproc 2>/dev/null || echo 2
  fi
}

# kadro_build PRESET [TARGET...]: configure once, then build incrementally.
# KADRO_CMAKE_ARGS (an array) adds options to the first configure.
kadro_build() {
  local preset="$1"; shift
  local dir="$KADRO_ROOT/build/$preset"
  cd "$KADRO_ROOT" || exit 1
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake --preset "$preset" -G Ninja "${KADRO_CMAKE_ARGS[@]}" || exit 1
  fi
  local jobs
  jobs=$(kadro_jobs) || exit 1
  if [ "$#" -gt 0 ]; then
    cmake --build "$dir" -j "$jobs" --target "$@" || exit 1
  else
    cmake --build "$dir" -j "$jobs" || exit 1
  fi
}

# kadro_soak COUNT [SEED]: builds kadro-sim with the asan preset (ASan + UBSan) and plays COUNT
# random scripts with it (tests/soak/soak.py); failing scripts are kept in build/asan/soak.
kadro_soak() {
  local count="$1" seed="${2:-1207}"
  kadro_build asan kadro-sim
  mkdir -p "$KADRO_ROOT/build/asan/soak"
  python3 "$KADRO_ROOT/tests/soak/soak.py" --sim "$KADRO_ROOT/build/asan/bin/kadro-sim" --count "$count" \
    --seed "$seed" --supp "$KADRO_ROOT/tests/lsan.supp" --keep "$KADRO_ROOT/build/asan/soak"
}

# kadro_fuzz_short: builds the fuzz preset and runs every fuzz target for its fixed number of
# inputs from the seed corpus in fuzz/corpus (new inputs go to a scratch folder, not the tree).
kadro_fuzz_short() {
  kadro_build fuzz fuzzers
  local dir="$KADRO_ROOT/build/fuzz" status=0 entry target runs work log start
  mkdir -p "$dir/artifacts"
  for entry in "${KADRO_FUZZ_TARGETS[@]}"; do
    target="${entry%%:*}" runs="${entry##*:}"
    work=$(mktemp -d) log="$dir/fuzz_$target.log" start=$SECONDS
    if "$dir/bin/fuzz_$target" -runs="$runs" -seed=1 -dict="$KADRO_ROOT/fuzz/dict/$target.dict" \
         -artifact_prefix="$dir/artifacts/$target-" "$work" "$KADRO_ROOT/fuzz/corpus/$target" >"$log" 2>&1; then
      echo "fuzz_$target: $runs inputs in $((SECONDS - start)) s ($(grep -o 'cov: [0-9]*' "$log" | tail -1))"
    else
      echo "fuzz_$target FAILED (log: $log, input: $dir/artifacts/):" >&2
      grep -v '^libpng' "$log" | tail -40 >&2
      status=1
    fi
    rm -rf "$work"
  done
  return "$status"
}
