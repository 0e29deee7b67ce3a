#!/bin/sh
# The hand-over round trip beside the launcher's bare restart, in one run.
#   bench/handover/run.sh [BUILD_DIR] [handover_bench options]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
cmake --build "$build" --target handover_bench launcher_bench >/dev/null
"$build/bench/launcher/launcher_bench"
exec "$build/bench/handover/handover_bench" "$@"
