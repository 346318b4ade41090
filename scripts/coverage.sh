#!/usr/bin/env bash
# Runs the tests and prints which of the library's lines they never reach; build/coverage/report/ shows them in place.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh gcovr
mkdir -p build/coverage/report
find build/coverage -name '*.gcda' -delete
scripts/test.sh coverage
gcovr build/coverage -j "$(nproc)" --filter '(platform|recognition|sdk)/' --gcov-ignore-parse-errors \
    --html-details build/coverage/report/index.html --txt --print-summary
