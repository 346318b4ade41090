#!/usr/bin/env bash
# Sets the machine up, builds and runs the benchmarks. Each prints its time in U, beside its target where it has one.
#
#   scripts/benchmark.sh [--benchmark_filter=WholeScan]
#
# The whole A4 recognition runs both on one thread and by default threads, as a host runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release
cmake --build --preset release --parallel "$(nproc)" --target kq5_benchmarks
build/release/benchmarks/kq5_benchmarks "$@"
