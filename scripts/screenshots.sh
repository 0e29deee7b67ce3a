#!/usr/bin/env bash
# screenshots.sh [OUTDIR]: the README's pictures, made from the real program.
# Zolix runs in tmux (80 x 25) on a small home of its own; each screen is
# captured with its colours and drawn into a PNG by render_screen.py with a
# Japanese font (docs/screenshots/ unless OUTDIR is given). Not part of the
# build: run it again when the screens change.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
out=${1:-$here/docs/screenshots}
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
python=/usr/bin/python3  # Debian's, which python3-pil serves

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
need=()
for p in tmux python3-pil fonts-ipafont-gothic; do have_pkg "$p" || need+=("$p"); done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "screenshots: installing ${need[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null || true
    apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  else
    echo "screenshots: install these Debian packages first: sudo apt-get install ${need[*]}" >&2
    exit 1
  fi
fi
"$here/scripts/build.sh" "$here/build" --target programs -DCMAKE_BUILD_TYPE=Release >&2

work=$(mktemp -d /tmp/zol-screenshots-XXXXXX)
sock=$work/tmux.sock
cleanup() {
  tmux -S "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The home Zolix is shown in (drive A:), with fixed sizes and dates so that
# the pictures change only when the screens do.
home=$work/home
mkdir -p "$home"/{DOCS/MEMO,DOCS/REPORT,SRC/ZOLIX/TESTS,GAMES,TOOLS,写真}
stamp() { touch -d "$1" "${@:2}"; }
printf '会議のメモ\r\n\r\n・来週の予定を決める\r\n・資料をまとめる\r\n・ZOLIX の画面を撮る\r\n' | iconv -f UTF-8 -t CP932 >"$home/DOCS/MEMO.TXT"
printf 'Zolix\r\nA two-pane file manager.\r\n' >"$home/DOCS/README.DOC"
head -c 18432 /dev/zero >"$home/DOCS/BUDGET.XLS"
head -c 4096 /dev/zero >"$home/DOCS/LETTER.DOC"
printf '予定表  2026年11月\r\n\r\n11/04 (水) 設計の見直し\r\n11/06 (金) 試験と修正\r\n11/10 (火) パッケージを作る\r\n11/12 (木) 画面写真を撮る\r\n11/16 (月) 公開\r\n' |
  iconv -f UTF-8 -t CP932 >"$home/DOCS/予定表.TXT"
head -c 2200 /dev/zero >"$home/DOCS/ARCHIVE.LZH"
printf 'Long host names get stable aliases.\n' >"$home/DOCS/notes from the meeting.txt"
head -c 1536 /dev/zero >"$home/DOCS/INDEX.HTM"
printf '@echo off\r\n' >"$home/DOCS/START.BAT"
for f in MAIN.CPP MAIN.H MAKEFILE; do printf 'int main() {}\n' >"$home/SRC/ZOLIX/$f"; done
stamp '2026-04-01 09:30' "$home"/DOCS/* "$home"/SRC/ZOLIX/*
stamp '2026-11-03 18:05' "$home/DOCS/MEMO.TXT" "$home/DOCS/予定表.TXT"
stamp '2025-12-24 21:00' "$home/DOCS/BUDGET.XLS"

cat >"$work/tmux.conf" <<'EOF'
set -g status off
set -g remain-on-exit on
set -g history-limit 0
set -g default-terminal xterm-256color
set -sg escape-time 0
EOF
mkdir -m 700 "$work/run" "$work/emm"
tmux -S "$sock" -f "$work/tmux.conf" new-session -d -s zol -x 80 -y 25 -c "$home/DOCS" \
  env -i PATH=/usr/bin:/bin HOME="$home" TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache" ZOL_EMM_DIR="$work/emm" \
  "$here/build/zol/ZOL.EXE"

# The screen once it has not changed for half a second.
settled() {
  local last="" now tries=0
  while :; do
    sleep 0.5
    now=$(tmux -S "$sock" capture-pane -p -e -N -t zol)
    [ -n "$(tr -d ' \n' <<<"$now")" ] && [ "$now" = "$last" ] && break
    last=$now
    tries=$((tries + 1))
    [ "$tries" -lt 40 ] || { echo "screenshots: the screen did not settle" >&2; exit 1; }
  done
  printf '%s\n' "$now"
}
# Keys one at a time, as somebody types them.
keys() {
  local k
  for k in "$@"; do
    tmux -S "$sock" send-keys -t zol "$k"
    sleep 0.2
  done
}
shot() {
  settled >"$work/$1.txt"
  "$python" "$here/scripts/render_screen.py" "$work/$1.txt" "$out/$1.png" "$font"
  echo "screenshots: $out/$1.png" >&2
}

mkdir -p "$out"
settled >/dev/null
# The file pane with two files marked, the cursor on one of them and the
# quick view over the tree showing it.
keys Right Down Down Space Down Down Space Up
shot panes
# The sort dialog over it.
keys s
shot dialog
keys Escape Escape y
