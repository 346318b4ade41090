#!/usr/bin/env bash
# Runs the sweep of sheets in the release build, and counts for each class the sheets that are right, refused,
# imprecise and wrong. With KQ5_SWEEP_STRICT=1 the cases that failed before fail again, instead of being skipped.
#
#   scripts/sweep.sh [name]            also writes <name>.verdicts (one line a case) and <name>.visits (one a visit)
#   scripts/sweep.sh --moved OLD NEW   lists the cases that were right in OLD and whose visits moved by more than
#                                      0.1 px in NEW, or changed in number, order or key
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} == --moved ]]; then
    old=$2
    new=$3
    # sort and join must order the keys alike, whatever the caller's locale.
    export LC_ALL=C
    # The cases that were right before, then each visit of theirs, as "case index area row column x y".
    awk -F'|' '$3 == "right" { print $2 }' "$old.verdicts" | sort >"$new.compared"
    number() { awk '{ n[$1]++; print $1, n[$1], $2, $3, $4, $5, $6 }' "$1"; }
    join -j1 <(number "$old.visits" | sort -k1,1 -k2,2n | awk '{ print $1 ":" $2, $3, $4, $5, $6, $7 }' | sort) \
        <(number "$new.visits" | sort -k1,1 -k2,2n | awk '{ print $1 ":" $2, $3, $4, $5, $6, $7 }' | sort) -a1 -a2 |
        awk -v limit=0.1 '
            NR == FNR { compared[$1] = 1; next }
            {
                split($1, id, ":")
                if (!(id[1] in compared)) next
                if (NF != 11 || $2 != $7 || $3 != $8 || $4 != $9) { changed[id[1]] = "other visits"; next }
                d = sqrt(($5 - $10) ^ 2 + ($6 - $11) ^ 2)
                if (d > worst[id[1]]) worst[id[1]] = d
            }
            END {
                for (c in changed) print c, changed[c]
                for (c in worst) if (worst[c] > limit && !(c in changed)) printf "%s moved %.3f px\n", c, worst[c]
            }' "$new.compared" - | sort
    rm -f "$new.compared"
    exit 0
fi

jobs=${JOBS:-8}
name=${1:-build/release/sweep}
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target sweep_tests --parallel "$jobs"

status=0
KQ5_SWEEP_VISITS=1 ctest --preset release -R '^sweep\.' --parallel "$jobs" -V >"$name.log" 2>&1 || status=$?
sed -n 's/^[0-9]*: SWEEP //p' "$name.log" | sort >"$name.verdicts"
sed -n 's/^[0-9]*: VISIT //p' "$name.log" >"$name.visits"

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
    }' "$name.verdicts"
grep -E '^[0-9]+% tests passed|tests failed' "$name.log" || true
exit "$status"
