#!/usr/bin/env bash
# Takes a screenshot of the real main window on a virtual screen:
#   bash router/manager/resources/tools/screenshot.sh [build dir] [output] [device type]
# With a device type (1 or 1025) the manager first reads the configuration of
# the device simulator (build/bin/devsim) over a pseudo-terminal.
# Needs xvfb-run, xdotool and ImageMagick (import).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/screenshot.png}
type=${3:-}
if [ -z "${BV_SCREENSHOT_INNER:-}" ]; then
  exec env BV_SCREENSHOT_INNER=1 xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" "$build" "$out" "$type"
fi
. "$here/manager_session.sh"
session_begin "$build"
[ -n "$type" ] && session_devsim "$type"
session_start de_DE.UTF-8
if [ -n "$type" ]; then
  session_read
  session_geometry
  xdotool mousemove $((X + 700)) $((Y + 580))
  sleep 1
fi
session_shot "$out"
session_geometry
echo "$out: ${WIDTH}x${HEIGHT}"
