#!/usr/bin/env bash
# debian_package_test.sh CPACK CPackConfig.cmake: cpack makes the package of
# this build; unpacked into a root of its own, it holds the programs, the
# data files and the manual, depends on the package of every library the
# programs link, and its `zol` runs from there and finds its programs.
set -euo pipefail
cpack=$1 config=$2
work=$(mktemp -d /tmp/zol-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "debian_package: $*" >&2; exit 1; }

"$cpack" --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
root=$work/root
dpkg-deb -x "$deb" "$root"

[ -f "$root/usr/share/man/man1/zol.1" ] || fail "no manual page"
[ -L "$root/usr/bin/zol" ] || fail "no usr/bin/zol link"
case $(readlink "$root/usr/bin/zol") in
  /*) fail "usr/bin/zol links to an absolute path, outside any root it is unpacked into" ;;
esac
program_dir=$(dirname "$(readlink -f "$root/usr/bin/zol")")
case $program_dir in "$root"/usr/lib/*) ;; *) fail "the program directory is $program_dir" ;; esac
for f in ZOL.EXE ZOLMAIN.EXE ZOLCUST.EXE ZOLLZH.EXE saver ZOL.CFG ZOL.HLP; do
  [ -f "$program_dir/$f" ] || fail "$f is not in the program directory"
done
for f in ZOL.EXE ZOLMAIN.EXE ZOLCUST.EXE ZOLLZH.EXE saver; do
  [ -x "$program_dir/$f" ] || fail "$f is not executable"
done

# Every library an installed program links comes from a package the
# package depends on.
depends=$(dpkg-deb -f "$deb" Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')  # the package names alone
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
while IFS= read -r -d '' f; do
  file -b "$f" | grep -q '^ELF' || continue
  for lib in $(objdump -p "$f" | awk '$1 == "NEEDED" { print $2 }'); do
    owner=$(dpkg -S "$multiarch/$lib" 2>/dev/null | grep -E "/$multiarch/$lib\$" | head -1 | cut -d: -f1) ||
      true
    [ -n "$owner" ] || fail "${f#"$root"} links $lib, which no installed package holds"
    grep -qxF -- "$owner" <<<"$depended" ||
      fail "${f#"$root"} links $lib of $owner, which Depends ($depends) leaves out"
  done
done < <(find "$root" -type f -print0)

home=$work/home
mkdir -p "$home/start"
run() {
  (cd "$home/start" && env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color \
    XDG_RUNTIME_DIR="$home/run" XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" "$@")
}
mkdir -m 700 "$home/run"

out=$(run timeout 20 "$root/usr/bin/zol" --help) || fail "zol --help failed"
grep -q '^usage: zol' <<<"$out" || fail "zol --help printed: $out"

# A whole session without a terminal: the launcher starts ZOLMAIN.EXE from
# its program directory, which quits with Y and leaves its last directory.
printf 'ESC Y\n' >"$work/quit.keys"
status=0
run ZOL_TERMINAL=none ZOL_EMM_DIR=none ZOL_KEYS="$work/quit.keys" \
  timeout 20 "$root/usr/bin/zol" --lastdir="$work/lastdir" >"$work/session.log" 2>&1 || status=$?
[ "$status" = 0 ] || { cat "$work/session.log" >&2; fail "the session ended with $status"; }
[ "$(cat "$work/lastdir" 2>/dev/null)" = "$home/start" ] ||
  fail "the session left '$(cat "$work/lastdir" 2>/dev/null)' as its last directory, not $home/start"
