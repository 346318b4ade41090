#!/usr/bin/env bash
# Installs those of the project's Debian packages, and of the ones named as arguments, that this machine lacks.
set -euo pipefail

packages=(
    g++ cmake make ninja-build ccache             # to build
    libopencv-dev                                 # the library's one dependency
    libgtest-dev libgmock-dev libbenchmark-dev    # tests and benchmarks
    argyll                                        # makes printer targets for the tests
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
done
((${#missing[@]})) || exit 0

as_root=()
((EUID == 0)) || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
