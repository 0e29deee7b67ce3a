#!/bin/sh
# The archiver's timings beside lhasa and gzip -6.
#   bench/archiver/run.sh [BUILD_DIR] [archiver_bench options]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
cmake --build "$build" --target archiver_bench >/dev/null
exec "$build/bench/archiver/archiver_bench" "$@"
