#!/usr/bin/env bash
# Runs the sweep of sheets in the release build, and counts for each class the sheets that are right, refused,
# imprecise and wrong. With KQ5_SWEEP_STRICT=1 the cases that failed before fail again, instead of being skipped.
#
#   scripts/sweep.sh [file that receives each case's verdict]
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-8}
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target sweep_tests --parallel "$jobs"

verdicts=${1:-$(mktemp)}
status=0
ctest --preset release -R '^sweep\.' --parallel "$jobs" -V >build/release/sweep.log 2>&1 || status=$?
sed -n 's/^[0-9]*: SWEEP //p' build/release/sweep.log | sort >"$verdicts"

awk -F'|' '
    !($1 in seen) { seen[$1] = 1; classes[++n] = $1 }
    { count[$1, $3]++; total[$3]++ }
    END {
        printf "| %-32s | %5s | %7s | %9s | %5s |\n", "Class", "Right", "Refused", "Imprecise", "Wrong"
        printf "|%s|%s|%s|%s|%s|\n", "----------------------------------", "------:", "--------:", "----------:", "------:"
        for (i = 1; i <= n; i++) {
            c = classes[i]
            printf "| %-32s | %5d | %7d | %9d | %5d |\n", c, count[c, "right"], count[c, "refused"], count[c, "imprecise"], count[c, "wrong"]
        }
        printf "| %-32s | %5d | %7d | %9d | %5d |\n", "all", total["right"], total["refused"], total["imprecise"], total["wrong"]
    }' "$verdicts"
grep -E '^[0-9]+% tests passed|tests failed' build/release/sweep.log || true
exit "$status"
