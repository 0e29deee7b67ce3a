#!/usr/bin/env bash
# build.sh DIR [--target NAME] [cmake options...]: configure once, then build
# everything (or only NAME).
set -euo pipefail
dir=$1; shift
target=()
if [ "${1:-}" = --target ]; then
  target=(--target "$2"); shift 2
fi
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja "$@" >/dev/null
fi
cmake --build "$dir" "${target[@]}" -- -j"$(nproc)"
