#!/usr/bin/env bash
# The long soak: COUNT (default 20000) random kadro-sim scripts under ASan + UBSan, every report's
# invariants checked (tests/soak/soak.py). Builds kadro-sim with the asan preset first.
#   bench/soak/run.sh [COUNT] [SEED]
# Failing scripts land in build/asan/soak/; replay one with build/asan/bin/kadro-sim FILE.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
kadro_ensure_packages "${KADRO_BUILD_PACKAGES[@]}" python3
kadro_soak "${1:-20000}" "${2:-$RANDOM}"
