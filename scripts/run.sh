#!/usr/bin/env bash
# Builds the manager and starts it (first command of the README).
#
# Without a device of your own: unless a port or link was chosen in the
# manager (or a machine-wide settings file exists), the manager starts
# connected over RS232 to the device simulator (tools/devsim) on a
# pseudo-terminal, so reading, editing, sending and the call log work at
# once. BV_DEVSIM=0 turns this off.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target manager cleanup devsim

run=(build/bin/manager)
if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: starting the manager on a virtual screen (xvfb-run)."
  run=(xvfb-run -a -s '-screen 0 1280x1024x24' build/bin/manager)
fi

user_conf="${XDG_CONFIG_HOME:-$HOME/.config}/Morvath Aktiengesellschaft/Brindeval Manager.conf"
global_conf="/etc/Morvath Aktiengesellschaft/Brindeval Manager.conf"
if [ "${BV_DEVSIM:-1}" != 0 ] && [ -z "${BV_GLOBAL_CONFIG:-}" ] && [ ! -e "$global_conf" ] &&
   ! grep -qsE '^(ComType|ComPort|ComDevice)=' "$user_conf"; then
  mkdir -p build/devsim
  tty="$PWD/build/devsim/tty"
  build/bin/devsim --type 1 --calls 200 --link "$tty" > build/devsim/devsim.log 2>&1 &
  sim=$!
  trap 'kill $sim 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -e "$tty" ] && break; sleep 0.1; done
  # Settings the manager falls back on where the user has none of his own.
  printf '[ComConfig]\nComType=2\nComDevice=%s\n' "$tty" > build/devsim/global.conf
  export BV_GLOBAL_CONFIG="$PWD/build/devsim/global.conf"
  echo "Device simulator on $tty (log: build/devsim/devsim.log); read it with Datenübertragung > Konfiguration auslesen."
fi
"${run[@]}"
