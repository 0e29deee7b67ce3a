#!/bin/sh
# Time to the first complete frame of zol beside mc, vifm and nnn.
#   bench/firstframe/run.sh [BUILD_DIR] [firstframe_bench options]
exec "$(dirname "$0")/../support/with_peers.sh" firstframe firstframe_bench "$@"
