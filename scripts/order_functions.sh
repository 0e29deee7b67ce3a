#!/usr/bin/env bash
# order_functions.sh [BUILD_DIR]: makes src/core/main/start_functions.txt
# again, the functions of ZOLMAIN.EXE that a start runs to its first frame and
# its quit, which the Release link places side by side. The start is traced
# with callgrind in the benchmarks' pty, in a Release build that keeps its
# symbols (BUILD_DIR, build-order unless given). Run it after changes to what
# the start does; the list is only an order, so a stale one still builds.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
build=${1:-$here/build-order}
list=$here/src/core/main/start_functions.txt
command -v valgrind >/dev/null || { echo "order_functions: valgrind is needed" >&2; exit 1; }

"$here/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZOL_KEEP_SYMBOLS=ON -DZOL_TESTS=OFF >/dev/null
cmake --build "$build" --target programs start_trace >/dev/null
traces=$(mktemp -d)
trap 'rm -rf "$traces"' EXIT
"$build/bench/memory/start_trace" "$build/zol/ZOL.EXE" "$(command -v valgrind)" -q --tool=callgrind --trace-children=yes \
  --demangle=no --callgrind-out-file="$traces/run.%p"
# ZOLMAIN.EXE's traces, the start that met a tree file first.
mapfile -t runs < <(ls -t $(grep -l '^cmd: .*ZOLMAIN\.EXE' "$traces"/run.*))
[ ${#runs[@]} = 2 ] || { echo "order_functions: ${#runs[@]} traces of ZOLMAIN.EXE, not 2" >&2; exit 1; }

# callgrind names each object and function in full once, with a number that
# stands for it afterwards: "ob=(2) /path", later "ob=(2)"; the first naming
# may be that of a callee (cob=, cfn=); the numbers hold within one trace.
# Kept: the functions that ran inside ZOLMAIN.EXE, in the order the traces
# name them.
awk '
  function named(line, table,    id, rest) {
    if (match(line, /^\([0-9]+\)/)) {
      id = substr(line, 1, RLENGTH); rest = substr(line, RLENGTH + 2)
      if (rest != "") table[id] = rest
      return table[id]
    }
    return line
  }
  FNR == 1 { delete objects; delete functions; object = "" }
  /^cob=/ { named(substr($0, 5), objects); next }
  /^cfn=/ { named(substr($0, 5), functions); next }
  /^ob=/ { object = named(substr($0, 4), objects); next }
  /^fn=/ {
    name = named(substr($0, 4), functions)
    if (object ~ /\/ZOLMAIN\.EXE$/ && name !~ /^0x|[ ]/ && !(name in seen)) { seen[name] = 1; print name }
  }
' "${runs[@]}" >"$list.new"
[ -s "$list.new" ] || { rm -f "$list.new"; echo "order_functions: the trace named no functions" >&2; exit 1; }
mv "$list.new" "$list"
echo "order_functions: $(wc -l <"$list") functions in ${list#"$here"/}"
