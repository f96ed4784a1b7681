# Shared set-up for scripts/run and scripts/test: Debian packages, configure, build.
# Sourced, not executed.

KADRO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Packages needed to build and run the game.
KADRO_BUILD_PACKAGES=(cmake g++ make ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-multimedia-dev libqt6multimedia6
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-comfortaa fonts-liberation2)
# Extra packages needed by the tests: GoogleTest, Google Benchmark and a real X server with tools.
KADRO_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev python3
  xvfb xauth xdotool imagemagick x11-utils openbox xserver-xephyr x11-xserver-utils
  desktop-file-utils appstream)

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
