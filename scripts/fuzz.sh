#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) in
# build-fuzz/ and runs each for SECONDS (default 600). Seeds come from the
# shipped data and the tests' fixtures; findings land in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
shift || true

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
targets=(fuzz_object_text fuzz_settings_xml fuzz_decode fuzz_language fuzz_filetypes fuzz_theme fuzz_project fuzz_journal)
(($#)) && targets=("$@")
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

seeds() {
    case "$1" in
        fuzz_object_text) ls "$here"/data/*.cfg "$here"/data/Themes/*.cfg "$here"/tests/data/filetypes/* "$here"/tests/data/settings/*.cfg ;;
        fuzz_settings_xml) ls "$here"/tests/data/settings/* ;;
        fuzz_decode) ls "$here"/data/changelog.txt "$here"/data/Language/* "$here"/fuzz/corpus/decode/* ;;
        fuzz_language) ls "$here"/data/Language/* ;;
        fuzz_filetypes) ls "$here"/data/filetypes.cfg "$here"/tests/data/filetypes/default-filetypes.cfg ;;
        fuzz_theme) ls "$here"/data/Themes/*.cfg "$here"/tests/data/filetypes/default-theme.cfg ;;
        fuzz_project) ls "$here"/fuzz/corpus/project/* ;;
        fuzz_journal) ls "$here"/fuzz/corpus/journal/* ;;
    esac 2>/dev/null || true
}

status=0
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t" findings="$build/findings/$t"
    mkdir -p "$corpus" "$findings"
    while IFS= read -r seed; do cp -n "$seed" "$corpus/" 2>/dev/null || true; done < <(seeds "$t")
    echo "== $t: ${seconds} s"
    if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/fuzz/$t" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 2>"$build/$t.log"; then
        status=1
        echo "   FINDING: see $findings and $build/$t.log"
    fi
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/$t.log" | sed 's/^/   /' || true
done
exit $status
