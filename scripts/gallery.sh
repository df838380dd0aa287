#!/usr/bin/env bash
# Pictures of every page and dialog of the real manager at the smallest
# window size (800 x 600), in German and English:
#   bash scripts/gallery.sh [build dir]
# writes docs/gallery/de/*.png and docs/gallery/en/*.png. The manager reads a
# router (type 1, with 3000 calls for the call log) and a telephone system
# (type 1025) from the device simulator (build/bin/devsim) over a
# pseudo-terminal, in a private home directory. Page pictures are the whole
# frame; dialog pictures the whole screen with the dialog over the frame.
# Needs xvfb-run, xdotool and ImageMagick; takes a few minutes (not for CI).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
if [ -z "${BV_GALLERY_INNER:-}" ]; then
  exec env BV_GALLERY_INNER=1 xvfb-run -a -s '-screen 0 800x600x24' bash "$0" "$build"
fi
. "$root/router/manager/resources/tools/manager_session.sh"
session_begin "$build"
out=""

page_shot() { session_shot "$out/$1.png"; echo "$out/$1.png"; }
screen_shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }

# Waits until a window other than the frame shows (up to 10 s).
wait_dialog() {
  local _
  for _ in $(seq 1 40); do
    [ "$(session_top)" != "$session_win" ] && return 0
    sleep 0.25
  done
  echo "no dialog for $1" >&2
  return 1
}

# Shows the open dialog as NAME and closes it with Escape.
dialog_shot() {
  wait_dialog "$1" || return 0
  sleep 1
  screen_shot "$1"
  local top
  top=$(session_top)
  xdotool windowfocus --sync "$top" 2>/dev/null || true
  xdotool key Escape
  local _
  for _ in $(seq 1 40); do
    [ "$(session_top)" = "$session_win" ] && break
    sleep 0.25
  done
  sleep 0.5
}

# Chooses a menu item by position, the same in every language: menu index
# (0 = first menu), item (1 = first enabled item; separators and disabled
# items are skipped by the keyboard), and for a submenu its item.
menu() {
  xdotool windowfocus --sync "$session_win" 2>/dev/null || true
  xdotool key F10
  sleep 0.4
  local i
  for ((i = 0; i < $1; i++)); do xdotool key Right; sleep 0.15; done
  for ((i = 0; i < $2; i++)); do xdotool key Down; sleep 0.1; done
  if [ -n "${3:-}" ]; then
    xdotool key Right
    sleep 0.4
    for ((i = 1; i < $3; i++)); do xdotool key Down; sleep 0.1; done
  fi
  xdotool key Return
}

# Selects tree item N (0 = first; the tree is fully expanded) by a click.
tree_item() {
  session_geometry
  xdotool mousemove $((X + 90)) $((Y + 83 + 23 * $1)) click 1
  sleep 1.5
  # Keep the mouse away from the pages (no tool tips, no hover).
  xdotool mousemove $((X + 100)) $((Y + 560))
  sleep 0.3
}

pages() {
  local i=0 name
  for name in "$@"; do
    tree_item "$i"
    page_shot "$name"
    i=$((i + 1))
  done
}

for lang in de en; do
  out=$root/docs/gallery/$lang
  rm -rf "$out"
  mkdir -p "$out"
  locale=de_DE.UTF-8
  [ "$lang" = en ] && locale=en_US.UTF-8

  # A router with a long call log.
  session_devsim 1 --calls 3000
  session_start "$locale"
  xdotool mousemove 700 580
  page_shot start
  menu 0 1 && dialog_shot new-configuration
  menu 4 3 && dialog_shot about
  session_read
  pages router-info router-status router-settings router-charges router-numbers router-providers calllog statistics
  menu 0 5 && dialog_shot configuration-text
  menu 0 7 && dialog_shot manager-password
  menu 1 2 && dialog_shot link-settings-serial
  menu 2 1 3 && dialog_shot clear-provider-statistics
  menu 2 7 && dialog_shot date-time
  menu 1 6 && sleep 4 && dialog_shot compare-device
  menu 1 1 1 && sleep 0.5 && menu 1 2 && dialog_shot link-settings-isdn
  menu 1 1 2 && sleep 0.5 && menu 1 2 && dialog_shot link-settings-capi
  menu 1 1 3
  session_stop

  # A telephone system, on a slow line: the transfer dialog stays a while.
  session_devsim 1025 --baud 19200
  session_start "$locale"
  session_read_start
  sleep 2
  screen_shot transfer
  session_read_wait
  pages pbx-extensions pbx-settings pbx-speed-dials pbx-blocked-numbers pbx-lcr-info pbx-status \
    pbx-router-settings pbx-charges pbx-numbers pbx-providers pbx-calllog pbx-statistics
  tree_item 0
  xdotool key alt+n && dialog_shot new-extension
  tree_item 1
  xdotool key alt+p && dialog_shot pin
  session_stop
done
