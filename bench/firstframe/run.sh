#!/bin/sh
# Time to the first complete frame of zol beside mc, vifm and nnn.
#   bench/firstframe/run.sh [BUILD_DIR] [firstframe_bench options]
# Installs the peers from Debian when they are missing and this runs as
# root; a peer that cannot be had is skipped (the benchmark says so).
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
"$(dirname "$0")/../common/install_peers.sh" mc vifm nnn
cmake --build "$build" --target firstframe_bench >/dev/null
exec "$build/bench/firstframe/firstframe_bench" "$@"
