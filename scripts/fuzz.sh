#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) in
# build-fuzz/ and runs each for SECONDS (default 600). Seeds come from the
# shipped data and the tests' fixtures; findings land in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
shift || true

source "$here/scripts/clang-setup.sh"
targets=(fuzz_object_text fuzz_settings_xml fuzz_mru fuzz_decode fuzz_detect fuzz_block_reader fuzz_language
         fuzz_filetypes fuzz_theme fuzz_project fuzz_print_settings fuzz_autocorrect fuzz_templates fuzz_spell_words
         fuzz_journal fuzz_session fuzz_registry fuzz_mimeapps fuzz_encoding_candidates fuzz_instance_message
         fuzz_tool_output fuzz_decrypt)
(($#)) && targets=("$@")
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_FUZZ=ON >/dev/null
nice -n 19 cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

seeds() {
    case "$1" in
        fuzz_object_text) ls "$here"/data/*.cfg "$here"/data/Themes/*.cfg "$here"/tests/data/filetypes/* "$here"/tests/data/settings/*.cfg ;;
        fuzz_settings_xml) ls "$here"/tests/data/settings/* ;;
        fuzz_decode) ls "$here"/data/changelog.txt "$here"/data/Language/* "$here"/fuzz/corpus/decode/* ;;
        fuzz_language) ls "$here"/data/Language/* ;;
        fuzz_filetypes) ls "$here"/data/filetypes.cfg "$here"/tests/data/filetypes/default-filetypes.cfg ;;
        fuzz_theme) ls "$here"/data/Themes/*.cfg "$here"/tests/data/filetypes/default-theme.cfg ;;
        fuzz_project) ls "$here"/fuzz/corpus/project/* ;;
        fuzz_mru) ls "$here"/fuzz/corpus/mru/* "$here"/tests/data/settings/* ;;
        fuzz_detect) ls "$here"/fuzz/corpus/detect/* ;;
        fuzz_block_reader) ls "$here"/fuzz/corpus/block/* ;;
        fuzz_print_settings) ls "$here"/fuzz/corpus/print/* ;;
        fuzz_autocorrect) ls "$here"/fuzz/corpus/autocorrect/* ;;
        fuzz_templates) ls "$here"/data/Autocomplete/* "$here"/data/html.lib ;;
        fuzz_spell_words) ls "$here"/fuzz/corpus/spell/* ;;
        fuzz_journal) ls "$here"/fuzz/corpus/journal/* ;;
        fuzz_session) ls "$here"/tests/data/session/* ;;
        fuzz_registry) ls "$here"/fuzz/corpus/registry/* ;;
        fuzz_mimeapps) ls "$here"/fuzz/corpus/mimeapps/* ;;
        fuzz_encoding_candidates) ls "$here"/fuzz/corpus/candidates/* "$here"/fuzz/corpus/detect/* ;;
        fuzz_instance_message) ls "$here"/fuzz/corpus/instance/* ;;
        fuzz_tool_output) ls "$here"/fuzz/corpus/tool_output/* ;;
        fuzz_decrypt) ls "$here"/fuzz/corpus/decrypt/* ;;
    esac 2>/dev/null || true
}

status=0
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t" findings="$build/findings/$t"
    mkdir -p "$corpus" "$findings"
    while IFS= read -r seed; do cp -n "$seed" "$corpus/" 2>/dev/null || true; done < <(seeds "$t")
    echo "== $t: ${seconds} s"
    # Leaks count as findings, except those of system libraries (lsan.supp).
    if ! LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        nice -n 19 "$build/fuzz/$t" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 2>"$build/$t.log"; then
        status=1
        echo "   FINDING: see $findings and $build/$t.log"
    fi
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/$t.log" | sed 's/^/   /' || true
done
exit $status
