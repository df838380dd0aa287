#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address sanitizer) and runs
# each for a few seconds: bash scripts/fuzz.sh [seconds per target, default 10].
# Seeds come from fuzz/corpus/<target>/ when that folder exists; findings are
# written to the build folder (crash-*, leak-*, timeout-*).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-10}
build=${BV_FUZZ_BUILD:-build-fuzz}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBV_FUZZ=ON -DBV_BUILD_TESTS=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j2 --target bv_fuzz_all
status=0
root=$(pwd)
for exe in "$(realpath "$build")"/bin/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  work=$(mktemp -d)
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
  echo "== $name: ${secs}s"
  if ! (cd "$(dirname "$exe")/.." && ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$secs" \
          -rss_limit_mb=2048 -print_final_stats=1 "$work" "${seeds[@]}" 2>&1 | tail -n 12); then
    echo "!! $name found a fault (see above; the input is in $(dirname "$exe")/..)"
    status=1
  fi
  rm -rf "$work"
done
exit $status
