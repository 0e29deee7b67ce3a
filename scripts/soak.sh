#!/usr/bin/env bash
# soak.sh [KEYS] [SEED]: drives zol in tmux through KEYS random keys (10000
# unless told; seed 21 unless told, the same seed gives the same keys) on a
# fixture of every drive, and checks that nothing outside it changed, no file
# was lost but by a deleting command, and every run ended cleanly. Builds the
# Release build (build/) first. ./test runs a few hundred keys of it.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
cd "$here"
scripts/deps.sh
export LANG=C.UTF-8 LC_ALL=C.UTF-8
scripts/build.sh build --target soak_e2e_test -DCMAKE_BUILD_TYPE=Release
ZOL_SOAK_KEYS=${1:-10000} ZOL_SOAK_SEED=${2:-21} exec build/tests/e2e/soak_e2e_test
