#!/usr/bin/env bash
# Builds the Debian package from the build tree (cpack -G DEB into a scratch
# directory) and checks what would be shipped:
#   - lintian shows no error, no warning and no hardening hint (info tags are
#     shown with -I, so that hints such as hardening-no-fortify-functions are
#     seen; other info tags are printed but pass);
#   - hardening-check passes on every ELF file of the package (PIE, stack
#     protector, fortify, RELRO, BIND_NOW, and control-flow protection where
#     the C library's start files allow it);
#   - no ELF file of the package, nor the unstripped build copy of an installed
#     program, holds the absolute source or build directory;
#   - the packaged programs carry no .comment section.
# Exit 77 (skipped) when a tool is missing or the build is not a hardened one
# (sanitizer, fuzzing and Debug builds are not packaged).
#
# usage: package_test.sh BUILD_DIR CPACK HARDENED SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
cpack=$2
hardened=$3
source_dir=$(cd "$4" && pwd)

for tool in "$cpack" lintian hardening-check dpkg-deb readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
case "$hardened" in
  ON|1|TRUE) ;;
  *) echo "SKIP: not a hardened build (BV_HARDEN off, a sanitizer or fuzzing build, or no optimisation)"
     exit 77 ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/bv-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail=0
check() { # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi
}

if ! "$cpack" -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
  echo "FAILED: cpack -G DEB"
  tail -30 "$work/cpack.log"
  exit 1
fi
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb")"

# lintian: errors, warnings and hardening hints fail; everything is printed.
lintian_rc=0
lintian -I --tag-display-limit 0 "$deb" >"$work/lintian.out" 2>&1 || lintian_rc=$?
sed 's/^/lintian: /' "$work/lintian.out"
check "lintian ran" test "$lintian_rc" = 0 -o "$lintian_rc" = 1 -o "$lintian_rc" = 2
check "lintian: no error and no warning" bash -c "! grep -q '^[EW]: ' '$work/lintian.out'"
check "lintian: no hardening hint" bash -c "! grep -q '^[A-Z]: .*hardening' '$work/lintian.out'"

dpkg-deb -x "$deb" "$work/root"
elves=()
while IFS= read -r -d '' f; do
  if [ "$(head -c 4 "$f" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ]; then elves+=("$f"); fi
done < <(find "$work/root" -type f -print0)
check "the package holds the programs" test "${#elves[@]}" -ge 4

# cleanup links no checked (__*_chk) function although it is built with
# fortify (see dist/lintian-overrides): its compile command is checked
# instead, and hardening-check is told not to look for them there.
check "cleanup is compiled with _FORTIFY_SOURCE=2" \
  grep -q -- '-D_FORTIFY_SOURCE=2 .*router/cleanup/cleanup\.c' "$build/compile_commands.json"
# Control-flow protection (IBT, SHSTK) is compiled in, but the linker marks a
# program with it only when every object it links carries the mark, the C
# library's start files included; bookworm's do not (and the check knows
# only the x86 mark). Where the start files lack it, it is not asked for.
cfi=()
scrt=$(cc -print-file-name=Scrt1.o 2>/dev/null || true)
if [ ! -f "$scrt" ] || ! readelf -n "$scrt" | grep -q 'x86 feature: IBT, SHSTK'; then
  echo "note: $scrt carries no IBT/SHSTK mark: hardening-check --nocfprotection"
  cfi=(--nocfprotection)
fi
for f in "${elves[@]}"; do
  name=${f#"$work/root"}
  opts=("${cfi[@]}")
  [ "$name" = /usr/lib/brindeval-manager/cleanup ] && opts+=(--nofortify)
  out=$(hardening-check "${opts[@]}" "$f" 2>&1) && rc=0 || rc=$?
  sed 's/^/hardening-check: /' <<<"$out"
  check "hardening-check $name" test "$rc" = 0
  check "no .comment section in $name" bash -c "! readelf -S -W '$f' | grep -q ' \\.comment '"
done

# The absolute directories of this build, in the shipped files and in the
# build's own unstripped programs (debug information, __FILE__).
paths=("$source_dir" "$build")
for f in "${elves[@]}" "$build"/bin/manager "$build"/bin/bvtool "$build"/bin/cleanup "$build"/bin/devsim; do
  for p in "${paths[@]}"; do
    check "${f#"$work/root"} does not hold $p" bash -c "! grep -q -a -F '$p' '$f'"
  done
done

if [ "$fail" != 0 ]; then
  echo "--- cpack.log"; tail -20 "$work/cpack.log"
  exit 1
fi
