#!/usr/bin/env bash
# Builds everything and runs every test (second command of the README):
# a normal build under a UTF-8 locale and the time zone Europe/Berlin (whose
# daylight-saving gap shows any device time passed through local-time
# arithmetic), then a sanitizer build (address, undefined, leaks) under LANG=C
# and UTC.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
jobs=$(nproc)
xvfb=(xvfb-run -a -s '-screen 0 1600x1200x24')

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && TZ=Europe/Berlin LANG=C.UTF-8 LC_ALL=C.UTF-8 "${xvfb[@]}" ctest --output-on-failure -j"$jobs" --timeout 300)

if [ "${BV_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DBV_SANITIZE=ON >/dev/null
  cmake --build build-san -j"$jobs"
  # With the leak checker: every test and the programs it starts (bvtool,
  # devsim, cleanup, the manager). tests/support/lsan.supp names the leaks
  # that belong to libraries, never to the program; GTK's accessibility
  # bridge, which keeps its bus connection until the process ends and no
  # test uses, stays off (NO_AT_BRIDGE).
  supp="$PWD/tests/support/lsan.supp"
  (cd build-san && TZ=UTC LANG=C LC_ALL=C NO_AT_BRIDGE=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
     LSAN_OPTIONS="suppressions=$supp:print_suppressions=0" \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "${xvfb[@]}" ctest --output-on-failure -j"$jobs" --timeout 600)
fi

# The fuzz targets of fuzz/ for a few seconds each (clang, address sanitizer;
# a finding fails the run and leaves its input in build-fuzz/). The first run
# builds them uncached.
if [ "${BV_SKIP_FUZZ:-0}" != 1 ]; then
  bash scripts/fuzz.sh 3
fi
