#!/usr/bin/env bash
# The long run: 500 reads and writes (or as many as given) against the
# simulated device on a line that loses and damages frames, through the
# manager's connection and through bvtool (read, write and backup as
# separate processes), both at once. Prints resident memory and open
# descriptors after the warm-up, every 100 cycles and at the end, and fails
# when they grew (the bounds are explained in tests/com/connection/test_soak.cpp).
# The normal test pass runs a short round of the same test (test_soak).
#
#   scripts/soak.sh [CYCLES] [BUILD_DIR]     (default 500, build)
set -euo pipefail
cd "$(dirname "$0")/.."
cycles=${1:-500}
build=${2:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target test_soak bvtool devsim >/dev/null
root=$(pwd)
bin=$(cd "$build/bin" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
echo "soak: $cycles cycles each, $(date -u '+%Y-%m-%d %H:%M:%SZ')"
# The connection and bvtool in two processes at once: most of the time goes
# into waiting for the line, not into the processor.
status=0
for t in TheConnectionReadsAndWritesWithoutGrowing BvtoolReadWriteAndBackupRunsStayFlat; do
  mkdir -p "$home/$t"
  HOME="$home/$t" XDG_CONFIG_HOME="$home/$t/.config" BV_BIN_DIR="$bin" BV_SOURCE_DIR="$root" \
    BV_SOAK_CYCLES="$cycles" TZ=Europe/Berlin LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    "$bin/test_soak" --gtest_filter="Soak.$t" >"$home/$t.log" 2>&1 &
done
for job in $(jobs -p); do
  wait "$job" || status=1
done
for t in TheConnectionReadsAndWritesWithoutGrowing BvtoolReadWriteAndBackupRunsStayFlat; do
  grep -Ev '^(\[|Note: |[0-9]{2}:[0-9]{2}:[0-9]{2}: |$)' "$home/$t.log" || true
  grep -q '^\[  PASSED  \] 1 test' "$home/$t.log" || { echo "soak: Soak.$t FAILED"; status=1; }
done
echo "soak: $( [ $status = 0 ] && echo passed || echo FAILED ), $(date -u '+%Y-%m-%d %H:%M:%SZ')"
exit $status
