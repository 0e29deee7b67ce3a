#!/bin/sh
# Zolix beside mc, vifm and nnn, one markdown table on stdout.
#   bench/peers/run.sh [BUILD_DIR] [peers_bench options]
# e.g. --runs 9; --skip copy leaves out the 1 GiB copy, --skip idle,copy
# makes a quick look.
exec "$(dirname "$0")/../support/with_peers.sh" peers peers_bench "$@"
