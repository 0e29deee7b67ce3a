#!/bin/sh
# PSS and RSS of ZOL.EXE and ZOLMAIN.EXE at the first frame beside nnn.
#   bench/memory/run.sh [BUILD_DIR] [memory_bench options]
# Installs nnn from Debian when it is missing and this runs as root.
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
if ! command -v nnn >/dev/null 2>&1 && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get update -qq >/dev/null 2>&1 || true
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nnn >/dev/null 2>&1 || echo "could not install nnn" >&2
fi
cmake --build "$build" --target memory_bench >/dev/null
exec "$build/bench/memory/memory_bench" "$@"
