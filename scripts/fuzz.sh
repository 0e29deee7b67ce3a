#!/usr/bin/env bash
# fuzz.sh TARGET|all [SECONDS] [libFuzzer options...]
# Builds the libFuzzer programs (build-fuzz/, clang with ASan + UBSan) and
# fuzzes TARGET (input_decoder, key_script, dos_path, treefile, zolcfg; all: every
# one at once) for SECONDS each (default 600), starting from the seeds in
# fuzz/seeds/TARGET/. Inputs found on the way collect in
# build-fuzz/corpus/TARGET/, faults in build-fuzz/artifacts/ (replay one with
# build-fuzz/fuzz/fuzz_TARGET FILE). Exit status 0 only when no fault was
# found; 77 when clang or libFuzzer is missing.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
cd "$here"
targets=(input_decoder key_script dos_path treefile zolcfg)
what=${1:?usage: scripts/fuzz.sh TARGET|all [SECONDS] [libFuzzer options...]}
seconds=${2:-600}
shift $(( $# >= 2 ? 2 : 1 ))
if [ "$what" = all ]; then
  run=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $what "* ]]; then
  run=("$what")
else
  echo "fuzz: no target '$what' (${targets[*]} or all)" >&2
  exit 2
fi

if ! command -v clang++ >/dev/null 2>&1 ||
   ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
     clang++ -x c++ - -fsanitize=fuzzer -o /dev/null >/dev/null 2>&1; then
  echo "fuzz: clang++ with libFuzzer is not installed (Debian: clang and libclang-rt-*-dev)" >&2
  exit 77
fi

if [ ! -f build-fuzz/build.ninja ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOL_FUZZ=ON \
    -DZOL_TESTS=OFF -DZOL_BENCH=OFF >/dev/null
fi
cmake --build build-fuzz --target fuzz -- -j"$(nproc)" >/dev/null

mkdir -p build-fuzz/artifacts
pids=()
for t in "${run[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  # New inputs go into the first directory only: the seeds stay as committed.
  "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$t-" "$@" \
    "build-fuzz/corpus/$t" "fuzz/seeds/$t" >"build-fuzz/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!run[@]}"; do
  t=${run[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz: $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/$t.log" | grep -o '[0-9]*$') inputs in ${seconds}s, no fault"
  else
    failed=1
    echo "fuzz: $t: FAULT (build-fuzz/$t.log):" >&2
    grep -E 'property failed|ERROR|runtime error|SUMMARY|Test unit written' "build-fuzz/$t.log" | head -8 >&2 || tail -20 "build-fuzz/$t.log" >&2
  fi
done
exit "$failed"
