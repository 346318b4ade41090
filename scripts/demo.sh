#!/usr/bin/env bash
# Sets the machine up, builds and installs the SDK under build/demo, and lets the example host measure an A4 chart on
# the simulated instrument.
set -euo pipefail
cd "$(dirname "$0")/.."

demo=$PWD/build/demo
scripts/setup.sh
mkdir -p "$demo"

build() {
    cmake --preset release &&
        cmake --build --preset release --parallel "$(nproc)" --target kq5sdk kq5_simulator &&
        cmake --install build/release --prefix "$demo/sdk" &&
        cmake -S examples -B "$demo/host" -G Ninja -DCMAKE_PREFIX_PATH="$demo/sdk" &&
        cmake --build "$demo/host"
}
echo "Building (the first time takes a few minutes; see build/demo/build.log)"
build >"$demo/build.log" 2>&1 || { cat "$demo/build.log"; exit 1; }

# The instrument's port is fixed, so each run takes a loopback address of its own.
address=127.$((1 + ($$ >> 16))).$((($$ >> 8) & 255)).$(($$ & 255))
exec {report}< <(exec build/release/simulator/demo/kq5_simulator "$address")
simulator=$!
trap 'kill "$simulator" 2>/dev/null || true' EXIT
read -r -t 60 -u "$report" greeting
echo "$greeting"

timeout 300 "$demo/host/measure_sheet" "$address"

kill "$simulator"
cat <&"$report"
wait "$simulator"
