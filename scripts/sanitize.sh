#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the suite there. Leaks inside system libraries are suppressed by
# scripts/lsan.supp; every other finding fails its test.
#   scripts/sanitize.sh [ctest arguments...]      e.g. scripts/sanitize.sh -R tst_TextFile
# The build is clang's in build-fuzz/, shared with scripts/fuzz.sh: the fuzz
# targets and the checked tests compile the same objects once.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
packages=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
export CCACHE_BASEDIR="$here" CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_NOHASHDIR=true
build="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_FUZZ=ON \
    -DKORVEX_SANITIZE=ON >/dev/null
nice -n 19 cmake --build "$build" -j "$(nproc)"
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox"
fi
cd "$build"
QT_QPA_PLATFORM=offscreen nice -n 19 ctest --output-on-failure -j "$(nproc)" "$@"
