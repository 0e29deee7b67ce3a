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
"$(dirname "$0")/../common/install_peers.sh" mc vifm nnn
cmake --build "$build" --target "$target" >/dev/null
exec "$build/bench/$folder/$target" "$@"
