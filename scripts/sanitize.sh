#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the suite there. Leaks inside system libraries are suppressed by
# scripts/lsan.supp; every other finding fails its test.
#   scripts/sanitize.sh [ctest arguments...]      e.g. scripts/sanitize.sh -R tst_TextFile
# The build is clang's in build-fuzz/, shared with scripts/fuzz.sh: the fuzz
# targets and the checked tests compile the same objects once.
# A finding ends its test at once (UBSan halts too) and its report is in the
# test's output; `ctest -R name -V` in build-fuzz/ shows the options it ran with.
# Programs a test starts report into a folder the test reads back and fails on
# (tests/common/ChildReports.h), so a killed or quiet child's finding counts too.
# Both build and run go at the lowest priority: on a shared two-core machine a
# cold build takes well over an hour.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/clang-setup.sh"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_FUZZ=ON \
    -DKORVEX_SANITIZE=ON >/dev/null
nice -n 19 cmake --build "$build" -j "$(nproc)"
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox"
fi
cd "$build"
QT_QPA_PLATFORM=offscreen nice -n 19 ctest --output-on-failure -j "$(nproc)" "$@"
