#!/usr/bin/env bash
# Builds the manager and starts it (first command of the README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target manager cleanup
if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: starting the manager on a virtual screen (xvfb-run)."
  exec xvfb-run -a -s '-screen 0 1280x1024x24' build/bin/manager
fi
exec build/bin/manager
