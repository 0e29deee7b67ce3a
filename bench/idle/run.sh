#!/bin/sh
# Idle CPU and wake-ups of ZOLMAIN.EXE beside a peer file manager.
#   bench/idle/run.sh [BUILD_DIR] [idle_bench options]
# Installs nnn from Debian when no peer (mc, vifm, nnn) is there and this
# runs as root.
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
if ! command -v mc >/dev/null 2>&1 && ! command -v vifm >/dev/null 2>&1 && ! command -v nnn >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    apt-get update -qq >/dev/null 2>&1 || true
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nnn >/dev/null 2>&1 || echo "could not install nnn" >&2
  fi
fi
cmake --build "$build" --target idle_bench >/dev/null
exec "$build/bench/idle/idle_bench" "$@"
