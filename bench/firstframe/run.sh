#!/bin/sh
# Time to the first complete frame of zol beside mc, vifm and nnn.
#   bench/firstframe/run.sh [BUILD_DIR] [firstframe_bench options]
# Installs the peers from Debian when they are missing and this runs as
# root; a peer that cannot be had is skipped (the benchmark says so).
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
missing=
for p in mc vifm nnn; do
  command -v "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get update -qq >/dev/null 2>&1 || true
  for p in $missing; do
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null 2>&1 || echo "could not install $p" >&2
  done
fi
cmake --build "$build" --target firstframe_bench >/dev/null
exec "$build/bench/firstframe/firstframe_bench" "$@"
