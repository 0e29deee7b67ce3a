#!/bin/sh
# with_peers.sh FOLDER TARGET [BUILD_DIR] [options]: installs the peer file
# managers (mc, vifm, nnn) from Debian when they are missing and this runs
# as root (a peer that cannot be had is named, and the benchmark leaves it
# out), builds TARGET in BUILD_DIR (build) and runs it with the options.
set -eu
folder=$1 target=$2
shift 2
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
cmake --build "$build" --target "$target" >/dev/null
exec "$build/bench/$folder/$target" "$@"
