#!/bin/sh
# Zolix beside mc, vifm and nnn, one markdown table on stdout.
#   bench/peers/run.sh [BUILD_DIR] [peers_bench options]
# e.g. --runs 9; --skip copy leaves out the 1 GiB copy, --skip idle,copy
# makes a quick look. Installs the peers from Debian when they are missing
# and this runs as root; a peer that cannot be had is left out (the output
# says so).
set -eu
here=$(dirname "$0")
build=${1:-build}
[ $# -gt 0 ] && shift
"$here/../support/install_peers.sh"
cmake --build "$build" --target peers_bench >/dev/null
exec "$build/bench/peers/peers_bench" "$@"
