#!/usr/bin/env bash
# Takes a screenshot of the real main window on a virtual screen:
#   bash router/manager/resources/tools/screenshot.sh [build dir] [output] [device type]
# With a device type (1 or 1025) the manager first reads the configuration of
# the device simulator (build/bin/devsim) over a pseudo-terminal.
# Needs xvfb-run, xdotool and ImageMagick (import).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/screenshot.png}
type=${3:-}
if [ -z "${BV_SCREENSHOT_INNER:-}" ]; then
  exec env BV_SCREENSHOT_INNER=1 xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" "$build" "$out" "$type"
fi
home=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$home"' EXIT
if [ -n "$type" ]; then
  "$build/bin/devsim" --type "$type" --link "$home/tty" --quiet >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "$home/tty" ] && break; sleep 0.1; done
  printf '[ComConfig]\nComType=2\nComDevice=%s\n' "$home/tty" > "$home/global.conf"
  export BV_GLOBAL_CONFIG="$home/global.conf"
fi
HOME=$home XDG_CONFIG_HOME=$home/.config LANG=de_DE.UTF-8 LC_ALL= "$build/bin/manager" &
pid=$!
pids+=($pid)
win=""
for _ in $(seq 1 100); do
  win=$(xdotool search --all --onlyvisible --pid "$pid" --name 'Brindeval Manager' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no window" >&2; exit 1; }
sleep 1 # let the first paint finish
eval "$(xdotool getwindowgeometry --shell "$win")"
if [ -n "$type" ]; then
  # The read tool is the fourth tool of the toolbar.
  xdotool mousemove $((X + 147)) $((Y + 45)) click 1
  sleep 6
  xdotool mousemove $((X + 700)) $((Y + 580))
  sleep 1
fi
mkdir -p "$(dirname "$out")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "$out: ${WIDTH}x${HEIGHT}"
