#!/usr/bin/env bash
# Installs the build into a staging root (DESTDIR, prefix /usr) and runs the
# installed programs from there, with the program directory read-only as on
# a real installation:
#   - launchers, desktop entry, MIME type, icons, metainfo and manual pages
#     are in place, and the desktop entry and metainfo validate (when the
#     validators are installed);
#   - cleanup stays in the program directory (no launcher, no manual page)
#     and, started with an argument, deletes nothing;
#   - the MIME database built from the staged tree names a configuration by
#     its content (whatever its name) and leaves text *.cnf files text;
#   - the installed brindeval-devsim plays a device, the installed bvtool
#     reads it: the call records land in $XDG_DATA_HOME/brindeval-manager;
#   - the installed manager starts under the display with a *.cnf file on its
#     command line, says in its log where the data lives, and writes its
#     crash report there.
# A read-only program directory is a read-only bind mount in a private mount
# namespace (root ignores mode bits), or the mode bits for anybody else.
#
# usage: install_test.sh BUILD_DIR [CMAKE]
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cmake=${2:-cmake}

if [ "${BV_INSTALL_TEST_INNER:-}" != 1 ]; then
  stage=$(mktemp -d "${TMPDIR:-/tmp}/bv-install.XXXXXX")
  pids=()
  cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    chmod -R u+w "$stage" 2>/dev/null || true
    rm -rf "$stage"
  }
  trap cleanup EXIT
  DESTDIR="$stage/root" "$cmake" --install "$build" --prefix /usr >"$stage/install.log"
  prog="$stage/root/usr/lib/brindeval-manager"
  if [ "$(id -u)" = 0 ]; then
    if ! unshare -m true 2>/dev/null; then
      echo "SKIP: root without mount namespaces cannot make the program directory read-only"
      exit 77
    fi
    rc=0
    unshare -m env BV_INSTALL_TEST_INNER=1 BV_STAGE="$stage" BV_RO_MOUNT="$prog" "$0" "$build" || rc=$?
    exit $rc
  fi
  chmod -R a-w "$prog"
  rc=0
  BV_INSTALL_TEST_INNER=1 BV_STAGE="$stage" "$0" "$build" || rc=$?
  exit $rc
fi

# ---- inside: the staged tree, its program directory read-only ----------
stage=$BV_STAGE
root=$stage/root
prog=$root/usr/lib/brindeval-manager
if [ -n "${BV_RO_MOUNT:-}" ]; then
  mount --make-rprivate / 2>/dev/null || true
  mount --bind "$prog" "$prog"
  mount -o remount,bind,ro "$prog"
fi
fail=0
check() { # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi
}
kill_later=()
trap 'for p in "${kill_later[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

check "program directory is read-only" bash -c "! touch '$prog/probe' 2>/dev/null"
for f in installed manager bvtool cleanup devsim en/manager.mo de/manager.mo manual.htb protocol.wmf filecopy.gif; do
  check "program directory has $f" test -e "$prog/$f"
done
for l in brindeval-manager bvtool brindeval-devsim; do
  check "launcher $l is a relative link that resolves" \
    bash -c "[ -L '$root/usr/bin/$l' ] && [[ \$(readlink '$root/usr/bin/$l') == ../lib/* ]] && [ -x '$root/usr/bin/$l' ]"
done
launchers=$(ls "$root/usr/bin" | tr '\n' ' ')
check "only these launchers are on the PATH: $launchers" test "$launchers" = "brindeval-devsim brindeval-manager bvtool "
# cleanup deletes whatever its environment names; by hand it refuses.
mkdir -p "$stage/cleanup-cwd"
touch "$stage/cleanup-cwd/MODE=draft"
cleanup_rc=0
(cd "$stage/cleanup-cwd" && MODE=draft "$prog/cleanup" --help 2>"$stage/cleanup.err") || cleanup_rc=$?
check "cleanup with an argument exits 2" test "$cleanup_rc" = 2
check "cleanup with an argument deletes nothing" test -e "$stage/cleanup-cwd/MODE=draft"
check "cleanup with an argument says what it is for" grep -q 'takes no arguments' "$stage/cleanup.err"
share=$root/usr/share
desktop=$(ls "$share"/applications/*.desktop)
metainfo=$(ls "$share"/metainfo/*.metainfo.xml)
check "MIME type with the *.cnf glob of low weight" \
  grep -q 'glob pattern="\*.cnf" weight="10"' "$share/mime/packages/brindeval-manager.xml"
check "desktop entry offers the MIME type" grep -q '^MimeType=application/x-brindeval-configuration;' "$desktop"
for s in 16 22 24 32 48 64 128 256; do
  check "icon ${s}x${s}" test -s "$share/icons/hicolor/${s}x${s}/apps/brindeval-manager.png"
done
check "scalable icon" test -s "$share/icons/hicolor/scalable/apps/brindeval-manager.svg"
for m in brindeval-manager bvtool brindeval-devsim; do
  check "manual page $m" test -s "$share/man/man1/$m.1.gz"
done
check "no manual page for cleanup" bash -c "! find '$share/man' -name '*cleanup*' | grep -q ."
if command -v desktop-file-validate >/dev/null; then
  check "desktop-file-validate" desktop-file-validate "$desktop"
fi
if command -v appstreamcli >/dev/null; then
  check "appstreamcli validate --no-net" appstreamcli validate --no-net --no-color "$metainfo"
fi

export HOME=$stage/home XDG_DATA_HOME=$stage/xdg XDG_CONFIG_HOME=$stage/home/.config
mkdir -p "$HOME"
data=$XDG_DATA_HOME/brindeval-manager

# MIME by content: the database of the staged tree, as a desktop session sees
# it. xdg-mime outside a known desktop asks file(1), which knows nothing of
# the shared MIME database; in a GNOME session it asks gio, which reads
# XDG_DATA_DIRS and sniffs the content, so that is what is queried here.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null && command -v xdg-mime >/dev/null; then
  update-mime-database "$share/mime"
  mime=$stage/mime
  mkdir -p "$mime"
  filetype() { XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS="$share:/usr/local/share:/usr/share" xdg-mime query filetype "$1"; }
  cnf_type=application/x-brindeval-configuration
  types=$("$root/usr/bin/bvtool" --help 2>&1 | sed -n 's/.*bvtool new TYPE.*(TYPE: \([0-9, ]*\)).*/\1/p' | tr -d ',')
  check "bvtool names the types of a new configuration" test -n "$types"
  for t in $types; do
    "$root/usr/bin/bvtool" new "$t" "$mime/type$t.cnf" >/dev/null
    check "a new configuration of type $t is $cnf_type" test "$(filetype "$mime/type$t.cnf")" = "$cnf_type"
  done
  for f in "$source_dir"/fuzz/corpus/fuzz_config_file/*.cnf; do
    cp "$f" "$mime/"
    check "$(basename "$f") of the fuzz corpus is $cnf_type" test "$(filetype "$mime/$(basename "$f")")" = "$cnf_type"
  done
  cp "$mime/type257.cnf" "$mime/saved-without-extension"
  check "a configuration without the extension is $cnf_type" test "$(filetype "$mime/saved-without-extension")" = "$cnf_type"
  printf '[ req ]\ndefault_bits = 2048\n' >"$mime/text.cnf"
  check "a text *.cnf is text/plain" test "$(filetype "$mime/text.cnf")" = text/plain
  if [ -f /etc/ssl/openssl.cnf ]; then
    cp /etc/ssl/openssl.cnf "$mime/openssl.cnf"
    check "a copy of openssl.cnf is text/plain" test "$(filetype "$mime/openssl.cnf")" = text/plain
  fi
else
  echo "no update-mime-database, gio or xdg-mime: the MIME part is left out"
fi

# bvtool and the simulator, from the staged launchers.
"$root/usr/bin/brindeval-devsim" --link "$stage/tty" --quiet >"$stage/devsim.out" 2>"$stage/devsim.err" &
kill_later+=($!)
for _ in $(seq 100); do [ -e "$stage/tty" ] && break; sleep 0.05; done
check "installed bvtool reads the simulator" \
  bash -c "timeout 60 '$root/usr/bin/bvtool' read '$stage/tty' '$stage/read.cnf' >'$stage/bvtool.out' 2>'$stage/bvtool.err'"
check "bvtool's call log is in the XDG folder" test -s "$data/protocol.db"
check "bvtool says where the call log is" grep -q "data directory $data (not the program directory: " "$stage/bvtool.err"
check "no call log in the program directory" bash -c "! ls '$prog' | grep -q 'protocol\\.\\(db\\|spool\\)'"
check "bvtool stats finds the manager's call log" \
  bash -c "'$root/usr/bin/bvtool' stats --csv | grep -q '^key;calls;seconds;charges;savings'"
if declare -F filetype >/dev/null; then
  check "the configuration read from the simulator is $cnf_type" test "$(filetype "$stage/read.cnf")" = "$cnf_type"
fi

# The manager on the display, with the configuration just read.
if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null; then
  "$root/usr/bin/brindeval-manager" --version >"$stage/version.out"
  check "manager --version" grep -q '^Brindeval Manager ' "$stage/version.out"
  LANG=C.UTF-8 "$root/usr/bin/brindeval-manager" "$stage/read.cnf" 2>"$stage/manager.err" &
  app=$!
  kill_later+=($app)
  shown=0
  for _ in $(seq 300); do
    if xdotool search --all --onlyvisible --pid "$app" --name 'Brindeval Manager' >/dev/null 2>&1; then shown=1; break; fi
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  check "installed manager shows its window" test "$shown" = 1
  check "manager logs the data directory" grep -q "data directory $data (not the program directory: " "$stage/manager.err"
  check "manager opened the file without complaint" bash -c "! grep -qi 'cannot be read\\|kann nicht gelesen' '$stage/manager.err'"
  kill -SEGV "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  check "crash report in the XDG folder" grep -q 'crash report' "$data/manager.dmp"
  check "data folder is private" bash -c "[ \$(stat -c %a '$data') = 700 ]"
else
  echo "no display or xdotool: the manager part is left out"
fi

if [ "$fail" != 0 ]; then
  for f in install.log bvtool.err devsim.err manager.err cleanup.err; do
    [ -s "$stage/$f" ] && { echo "--- $f"; tail -20 "$stage/$f"; }
  done
  exit 1
fi
