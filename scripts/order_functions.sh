#!/usr/bin/env bash
# order_functions.sh [BUILD_DIR]: makes src/core/main/start_functions.txt
# again, the order in which the Release link places the functions of
# ZOLMAIN.EXE, from traces of starts and of short sessions (the cursor put
# into the file pane, moves down, the quit): first the functions every
# cursor move runs, then what else a session runs after its first frame,
# then the rest of what the starts run. A waiting program gives its code
# pages back and the kernel maps them again in 64 KB windows, so the code of
# a key lies in few windows and a start's code in few more. The runs are
# traced with callgrind in the benchmarks' pty, in a Release build that
# keeps its symbols (BUILD_DIR, build-order unless given). Run it after
# changes to what the start or a move does; the list is only an order, so a
# stale one still builds.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
build=${1:-$here/build-order}
list=$here/src/core/main/start_functions.txt
command -v valgrind >/dev/null || { echo "order_functions: valgrind is needed" >&2; exit 1; }

"$here/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZOL_KEEP_SYMBOLS=ON -DZOL_TESTS=OFF >/dev/null
cmake --build "$build" --target programs start_trace move_trace >/dev/null
traces=$(mktemp -d)
trap 'rm -rf "$traces"' EXIT
callgrind=("$(command -v valgrind)" -q --tool=callgrind --trace-children=yes --demangle=no)
"$build/bench/memory/start_trace" "$build/zol/ZOL.EXE" "${callgrind[@]}" --callgrind-out-file="$traces/run.%p"
# ZOLMAIN.EXE's traces, the start that met a tree file first.
mapfile -t runs < <(ls -t $(grep -l '^cmd: .*ZOLMAIN\.EXE' "$traces"/run.*))
[ ${#runs[@]} = 2 ] || { echo "order_functions: ${#runs[@]} traces of ZOLMAIN.EXE, not 2" >&2; exit 1; }
# Sessions of 2 and of 22 moves, each trace cut where the program first
# waits after its first frame (and gives its code back): what runs after
# that is what a session needs resident; what costs more in the longer one
# is what a move runs. (The benchmark's first, untraced run scans the tree.)
for moves in 2 22; do
  mkdir "$traces/moves$moves"
  "$build/bench/terminal/move_trace" "$build/zol/ZOL.EXE" $moves "${callgrind[@]}" \
    --dump-after=_ZN8platform16ReleaseCodePagesEv --callgrind-out-file="$traces/moves$moves/run.%p" >/dev/null
done
after_wait() { grep -l '^cmd: .*ZOLMAIN\.EXE' "$traces/moves$1"/run.* | grep -Ev 'run\.[0-9]+\.[0-9]+$'; }
short=$(after_wait 2) long=$(after_wait 22)
# Own functions by their cost, one "cost name" line each.
own_costs() {
  callgrind_annotate --threshold=100 "$1" | awk '
    match($0, /^ *[0-9,]+ \( *[0-9.]+%\)  \?\?\?:/) && / \[.*\/ZOLMAIN\.EXE\]$/ {
      cost = $1; gsub(",", "", cost)
      name = substr($0, RLENGTH + 1); sub(/ \[[^]]*\]$/, "", name)
      if (name !~ /^0x|[ ]/) print cost, name
    }'
}
own_costs "$short" >"$traces/short.costs"
own_costs "$long" >"$traces/long.costs"
# Within each of these two groups the order does not matter (all of it is
# needed at once); by name, a list made again differs only where the
# functions do.
awk 'NR == FNR { before[$2] = $1; next } $1 > before[$2] + 0 { print $2 }' \
  "$traces/short.costs" "$traces/long.costs" | LC_ALL=C sort >"$traces/moves.list"
awk '{ print $2 }' "$traces/short.costs" | LC_ALL=C sort >"$traces/session.list"

# callgrind names each object and function in full once, with a number that
# stands for it afterwards: "ob=(2) /path", later "ob=(2)"; the first naming
# may be that of a callee (cob=, cfn=); the numbers hold within one trace.
# Kept: the functions that ran inside ZOLMAIN.EXE, in the order the start
# traces name them.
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
' "${runs[@]}" >"$traces/runs.list"
awk '!seen[$0]++' "$traces/moves.list" "$traces/session.list" "$traces/runs.list" >"$list.new"
[ -s "$list.new" ] || { rm -f "$list.new"; echo "order_functions: the trace named no functions" >&2; exit 1; }
mv "$list.new" "$list"
echo "order_functions: $(wc -l <"$list") functions in ${list#"$here"/}, $(wc -l <"$traces/moves.list") of them a move's"
