#!/usr/bin/env bash
# Sets the machine up, builds the fuzzers and runs each for a time.
#
#   scripts/fuzz.sh [seconds each] [wire|definition|file]...
#
# Each works in build/fuzz/runs/<name>/, where its corpus grows from run to run and an input that breaks the library is
# left. Once the fault is mended, keep that input in tests/fuzz/findings/<name>/: the ordinary tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-180}
names=("${@:2}")
((${#names[@]})) || names=(wire definition file)

scripts/setup.sh clang-14 libclang-rt-14-dev llvm-14
cmake --preset fuzz
cmake --build --preset fuzz --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

for name in "${names[@]}"; do
    mkdir -p "build/fuzz/runs/$name/corpus"
    env -C "build/fuzz/runs/$name" UBSAN_OPTIONS=print_stacktrace=1 "$PWD/build/fuzz/tests/fuzz/${name}_fuzzer" corpus \
        -max_total_time="$seconds" -max_len=20000 -timeout=20 -print_final_stats=1
done
