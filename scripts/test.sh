#!/usr/bin/env bash
# Sets the machine up, builds and runs the tests.
#
#   scripts/test.sh [release|asan|tsan] [ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-release}
scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset" --parallel "$(nproc)"
ctest --preset "$preset" --parallel "$(nproc)" "${@:2}"
