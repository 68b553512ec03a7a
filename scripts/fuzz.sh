#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short, bounded time.
# Fails on a crash, a sanitizer report or a leak. Usage: scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOVASI_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-20}"

launcher=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTOVASI_FUZZ=ON -DTOVASI_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
targets=(save_store_fuzz csv_reader_fuzz settings_json_fuzz nrbf_model_fuzz)
cmake --build "$build" -j"${TOVASI_JOBS:-8}" --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
    corpus="$build/fuzz-corpus/$t"
    mkdir -p "$corpus"
    # Genuine files of a target's format start its corpus.
    seeds=()
    [[ -d "$root/fuzz/seeds/$t" ]] && seeds=("$root/fuzz/seeds/$t")
    echo "== $t (${seconds}s)"
    if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/fuzz-corpus/$t-" "$corpus" "${seeds[@]}" >"$build/$t.log" 2>&1; then
        echo "FAILED: $t (see $build/$t.log)"
        tail -n 40 "$build/$t.log"
        status=1
    elif grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:" "$build/$t.log"; then
        echo "FAILED: $t reported a sanitizer error (see $build/$t.log)"
        status=1
    fi
done
exit $status
