# Shell functions that drive the real manager on a virtual screen; sourced by
# screenshot.sh and scripts/gallery.sh. Needs Xvfb (run inside xvfb-run),
# xdotool and ImageMagick (import).
#
#   session_begin BUILD_DIR       private HOME, settings and program copy
#   session_devsim TYPE [ARGS..]  device simulator on a pseudo-terminal, and
#                                 settings that make the manager use it
#   session_start LANG            starts the manager (de_DE.UTF-8, en_US.UTF-8)
#   session_read                  reads the device with the toolbar's read tool
#                                 (session_read_start, then session_read_wait)
#   session_shot FILE             the whole frame as a PNG
#   session_top                   the window id of the newest visible window
#                                 of the manager (a dialog, else the frame)
#   session_stop                  ends the manager (and the simulator)
# session_begin installs a trap that ends everything on exit.

session_pids=()
session_home=""
session_pid=""
session_win=""
session_sim=""

session_cleanup() {
  local p
  for p in "${session_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${session_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -n "$session_home" ] && rm -rf "$session_home"
}

session_begin() {
  local build=$1
  session_home=$(mktemp -d)
  trap session_cleanup EXIT
  # A copy of the program directory: the call log beside the program (or in
  # the private data directory) starts empty and the build's own stays as it is.
  mkdir -p "$session_home/bin" "$session_home/.config" "$session_home/.local/share"
  cp -a "$build/bin/manager" "$session_home/bin/"
  local f
  for f in "$build/bin"/*; do
    case "$(basename "$f")" in manager|protocol.*|data) ;; *) cp -a "$f" "$session_home/bin/" ;; esac
  done
  session_devsim_bin=$build/bin/devsim
}

session_devsim() {
  local type=$1
  shift
  if [ -n "$session_sim" ]; then
    kill "$session_sim" 2>/dev/null || true
    wait "$session_sim" 2>/dev/null || true
  fi
  rm -f "$session_home/tty"
  "$session_devsim_bin" --type "$type" --link "$session_home/tty" --quiet "$@" >/dev/null 2>&1 &
  session_sim=$!
  session_pids+=($session_sim)
  local _
  for _ in $(seq 50); do [ -e "$session_home/tty" ] && break; sleep 0.1; done
  printf '[ComConfig]\nComType=2\nComDevice=%s\n' "$session_home/tty" > "$session_home/global.conf"
  export BV_GLOBAL_CONFIG="$session_home/global.conf"
}

session_start() {
  local lang=$1
  HOME=$session_home XDG_CONFIG_HOME=$session_home/.config XDG_DATA_HOME=$session_home/.local/share \
    LANG=$lang LANGUAGE= LC_ALL= "$session_home/bin/manager" >>"$session_home/manager.log" 2>&1 &
  session_pid=$!
  session_pids+=($session_pid)
  session_win=""
  local _
  for _ in $(seq 1 100); do
    session_win=$(xdotool search --all --onlyvisible --pid "$session_pid" --name 'Brindeval Manager' 2>/dev/null | head -1 || true)
    [ -n "$session_win" ] && break
    sleep 0.1
  done
  [ -n "$session_win" ] || { echo "no window" >&2; return 1; }
  sleep 1 # let the first paint finish
}

# Geometry of the main window: X, Y, WIDTH, HEIGHT.
session_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$session_win")"
}

session_read() {
  session_read_start
  session_read_wait
}

session_read_start() {
  session_geometry
  # The read tool is the fourth tool of the toolbar.
  xdotool mousemove $((X + 147)) $((Y + 45)) click 1
}

session_read_wait() {
  # The transfer dialog closes when the read has ended.
  local _
  sleep 1
  for _ in $(seq 1 120); do
    [ "$(xdotool search --all --onlyvisible --pid "$session_pid" 2>/dev/null | wc -l)" -le 1 ] && break
    sleep 0.25
  done
  sleep 1
}

session_shot() {
  local out=$1
  session_geometry
  mkdir -p "$(dirname "$out")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
}

session_top() {
  xdotool search --all --onlyvisible --pid "$session_pid" 2>/dev/null | tail -1
}

session_stop() {
  [ -n "$session_pid" ] && kill "$session_pid" 2>/dev/null || true
  [ -n "$session_pid" ] && wait "$session_pid" 2>/dev/null || true
  session_pid=""
}
