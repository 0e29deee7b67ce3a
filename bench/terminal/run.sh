#!/bin/sh
# Bytes and key-to-last-byte time per cursor move of zol beside mc and nnn,
# on a terminal without left/right margins and on one with them.
#   bench/terminal/run.sh [BUILD_DIR] [cursor_bytes_bench options]
# Installs mc and nnn from Debian when they are missing and this runs as
# root; a peer that cannot be had is skipped.
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
missing=
for p in mc nnn; do
  command -v "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get update -qq >/dev/null 2>&1 || true
  for p in $missing; do
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null 2>&1 || echo "could not install $p" >&2
  done
fi
cmake --build "$build" --target cursor_bytes_bench >/dev/null
"$build/bench/terminal/cursor_bytes_bench" "$@"
exec "$build/bench/terminal/cursor_bytes_bench" --margins "$@"
