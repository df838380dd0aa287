#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address sanitizer) and runs
# each for a few seconds: bash scripts/fuzz.sh [seconds per target, default 10].
# Seeds come from fuzz/corpus/<target>/ when that folder exists; findings are
# written to the build folder (crash-*, leak-*, timeout-*, oom-*). Exit code 1
# when a target finds a fault (or none was built), so a test run fails on it.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-10}
build=${BV_FUZZ_BUILD:-build-fuzz}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBV_FUZZ=ON -DBV_BUILD_TESTS=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j2 --target bv_fuzz_all
status=0
ran=0
root=$(pwd)
out=$(realpath "$build")
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The targets bv_fuzz_all builds now (a folder may hold programs of an older tree).
targets=$(sed -n 's/^bv_fuzz_target(\(fuzz_[a-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt fuzz/*/CMakeLists.txt \
          fuzz/*/*/CMakeLists.txt 2>/dev/null | sort)
for name in $targets; do
  exe=$out/bin/$name
  if [ ! -x "$exe" ]; then
    echo "!! $name was not built"
    status=1
    continue
  fi
  work=$(mktemp -d)
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
  echo "== $name: ${secs}s"
  rc=0
  (cd "$out" && ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$secs" \
      -rss_limit_mb=2048 -print_final_stats=1 "$work" "${seeds[@]}") >"$log" 2>&1 || rc=$?
  tail -n 12 "$log"
  ran=$((ran + 1))
  if [ "$rc" != 0 ]; then
    # The fault itself (sanitizer report and stack), not only the statistics.
    grep -E '^==[0-9]+==|^SUMMARY|^ +#[0-9]+ |^artifact_prefix|Test unit written' "$log" | head -n 60 || true
    echo "!! $name found a fault (exit $rc; the input is in $out)"
    status=1
  fi
  rm -rf "$work"
done
if [ "$ran" = 0 ]; then
  echo "!! no fuzz target was run"
  status=1
fi
exit $status
