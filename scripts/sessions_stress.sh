#!/usr/bin/env bash
# sessions_stress.sh [SECONDS] [WORKERS] [OTHER_ZOL.EXE]: many Zolix sessions of
# one user side by side in one runtime directory (so one EMS handle directory),
# headless and driven by key scripts: some quit, some hand over to an editor
# and come back, some have their launcher or file manager killed, while new
# ones start. Every second worker runs OTHER_ZOL.EXE when given (another build,
# as after an upgrade with a session still open). Prints each run that crashed,
# lost its launcher's pages or tripped a sanitizer; exit status 1 if any did.
set -uo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
secs=${1:-20}; workers=${2:-12}
exes=("$here/build/zol/ZOL.EXE" "${3:-$here/build/zol/ZOL.EXE}")
root=$(mktemp -d /tmp/zol-stress-XXXXXX); trap 'rm -rf "$root"' EXIT
mkdir -m 700 "$root/run"
printf '#!/bin/sh\nprintf "ESC y\\n" > "$ZOL_KEYS"\n' > "$root/editor"; chmod +x "$root/editor"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 ZOL_TERMINAL=none XDG_RUNTIME_DIR=$root/run EDITOR=$root/editor
unset ZOL_EMM_DIR VISUAL
bad='signal 11\|Segmentation\|失われた\|AddressSanitizer\|runtime error'
end=$((SECONDS + secs))
worker() {
  local w=$1 n=0 keys=$root/w$1/keys exe=${exes[$(($1 % 2))]}
  mkdir -p "$root/w$w/home"; cd "$root/w$w/home" || return; echo hello > a.txt
  while [ $SECONDS -lt $end ]; do
    n=$((n + 1)); local kind=$((RANDOM % 4)) out=$root/w$w/out
    case $kind in
      0) echo 'ESC y' > "$keys";;
      1) echo 'RIGHT e' > "$keys";;   # the editor writes the quit for the restart
      2) echo 'wait 20 ESC y' > "$keys";;
      3) echo 'wait 3000 ESC y' > "$keys";;
    esac
    ZOL_KEYS=$keys HOME=$PWD XDG_CACHE_HOME=$root/w$w/cache timeout 10 "$exe" </dev/null >"$out" 2>&1 & local pid=$!
    if [ $kind = 3 ]; then
      sleep "0.0$((RANDOM % 9 + 1))"
      local launcher; launcher=$(pgrep -P $pid)
      if [ $((RANDOM % 2)) = 0 ]; then kill -9 $launcher 2>/dev/null; else pkill -9 -P "$launcher" 2>/dev/null; fi
    fi
    wait $pid 2>/dev/null
    if grep -q "$bad" "$out"; then echo "worker $w run $n (kind $kind): $(tail -2 "$out")"; touch "$root/failed"; fi
  done
}
for w in $(seq "$workers"); do worker "$w" & done
wait
[ ! -e "$root/failed" ]
