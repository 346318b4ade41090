#!/usr/bin/env bash
# Runs clang-tidy over the library and the simulator. It prints nothing when all is well.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh clang-tidy
cmake --preset release >/dev/null
find platform recognition sdk simulator -name '*.cpp' -print0 |
    xargs -0 -n 1 -P "$(nproc)" clang-tidy -p build/release --quiet --warnings-as-errors='*' 2>/dev/null
