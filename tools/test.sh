#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# an AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/) in which
# any sanitizer report fails the run, and a normal build (build/). The last
# line says how many tests passed in both.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs="$(nproc)"
results=()

# Runs ctest on a build folder and keeps its pass/fail line for the summary.
run_suite() {
    local name=$1 dir=$2 log
    log=$(mktemp)
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    results+=("$name: $(grep -E 'tests passed' "$log" | tail -n 1)")
    rm -f "$log"
    return "$status"
}

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON -DVELTRANE_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    run_suite "sanitizer build" build-asan

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
run_suite "normal build" build

printf '%s\n' "${results[@]}"
