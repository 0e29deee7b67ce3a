#!/bin/sh
# Bytes and key-to-last-byte time per cursor move of zol beside mc and nnn,
# on a terminal without left/right margins and on one with them.
#   bench/terminal/run.sh [BUILD_DIR] [cursor_bytes_bench options]
# Installs mc and nnn from Debian when they are missing and this runs as
# root; a peer that cannot be had is skipped.
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
"$(dirname "$0")/../common/install_peers.sh" mc nnn
cmake --build "$build" --target cursor_bytes_bench >/dev/null
"$build/bench/terminal/cursor_bytes_bench" "$@"
exec "$build/bench/terminal/cursor_bytes_bench" --margins "$@"
