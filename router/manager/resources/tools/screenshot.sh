#!/usr/bin/env bash
# Takes the README's screenshot of the real main window on a virtual screen:
#   bash router/manager/resources/tools/screenshot.sh [build dir] [output]
# Needs xvfb-run, xdotool and ImageMagick (import, convert).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/screenshot.png}
if [ -z "${BV_SCREENSHOT_INNER:-}" ]; then
  exec env BV_SCREENSHOT_INNER=1 xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" "$build" "$out"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/.config LANG=de_DE.UTF-8 LC_ALL= "$build/bin/manager" &
pid=$!
win=""
for _ in $(seq 1 100); do
  win=$(xdotool search --all --onlyvisible --pid "$pid" --name 'Brindeval Manager' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no window" >&2; kill "$pid"; exit 1; }
sleep 1 # let the first paint finish
eval "$(xdotool getwindowgeometry --shell "$win")"
mkdir -p "$(dirname "$out")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "$out: ${WIDTH}x${HEIGHT}"
